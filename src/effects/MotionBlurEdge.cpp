#include "effects/MotionBlurEdge.h"

#include <algorithm>
#include <cmath>

#include "effects/ScreenEffectSettings.h"
#include "platform/engine/Registry.h"
#include "platform/engine/Time.h"
#include "platform/render/Graphics.h"
#include "platform/render/Material.h"
#include "platform/render/RenderImage.h"
#include "platform/render/Shader.h"

namespace chicane {

CHICANE_COMPONENT(MotionBlurEdge) {
    c.Field("shader", &ScreenEffectBase::shader)
        .Field("blurAmount", &MotionBlurEdge::blurAmount)
        .Field("endRadius", &MotionBlurEdge::endRadius)
        .Field("startRadius", &MotionBlurEdge::startRadius)
        .Field("minSpeed", &MotionBlurEdge::minSpeed)
        .Field("maxSpeed", &MotionBlurEdge::maxSpeed)
        .Field("centerOffsetX", &MotionBlurEdge::centerOffsetX)
        .Field("centerOffsetY", &MotionBlurEdge::centerOffsetY)
        .Field("transitionCurve", &MotionBlurEdge::transitionCurve)
        .Field("debugView", &MotionBlurEdge::debugView);
}

namespace {

constexpr float kMinRadius = 0.01f;
constexpr float kMaxRadius = 10.0f;

// Ids of the names set every frame, looked up once.
struct Ids {
    int windowsCorrection = Shader::PropertyToID("_WindowsCorrection");
    int accumOrig = Shader::PropertyToID("_AccumOrig");
    int centerPos = Shader::PropertyToID("_CenterPos");
    int transitionCurve = Shader::PropertyToID("_TransitionCurve");
};
const Ids& Id() {
    static const Ids ids;
    return ids;
}

}  // namespace

MotionBlurEdge::MotionBlurEdge() = default;
MotionBlurEdge::~MotionBlurEdge() = default;

bool MotionBlurEdge::IsScreenEffect() const { return ScreenEffectSettings::BlurAllowed(); }

void MotionBlurEdge::MeasureSpeed() {
    if (maxSpeed < 0) maxSpeed = 0;
    minSpeed = std::clamp(minSpeed, 0.0f, maxSpeed);
    // The camera moves once per frame (after the frame's updates), so its speed is its movement over the
    // frame's time; measured per physics step it would read the whole movement in one step and none in
    // the others whenever the frame rate is not the physics rate.
    const float frame = Time::deltaTime();
    if (!(frame > 0)) return;  // paused: the picture holds, and so does the blur
    Vector3 pos = transform().position();
    Vector3 d = pos - lastPos;
    speed = std::fabs(Dot(transform().forward(), d)) / frame;
    lastPos = pos;
    speedFactor =
        maxSpeed == minSpeed ? 0.0f : std::clamp((speed - minSpeed) / (maxSpeed - minSpeed), 0.0f, 1.0f);
}

void MotionBlurEdge::LateUpdate() {
    if (accumTexture && !IsScreenEffect()) accumTexture.reset();
}

void MotionBlurEdge::OnRenderImage(RenderImage* source, RenderImage* destination) {
    Accumulate(source);
    Graphics::Blit(accumTexture.get(), destination);
}

RenderImage* MotionBlurEdge::OnRenderImageInPlace(RenderImage* source) {
    // The accumulation image holds the result already: the next effect reads it, with no copy between.
    Accumulate(source);
    return accumTexture.get();
}

void MotionBlurEdge::Accumulate(RenderImage* source) {
    MeasureSpeed();
    const int wi = source->width(), hi = source->height();
    if (!accumTexture || accumTexture->width() != wi || accumTexture->height() != hi) {
        accumTexture.reset();
        accumTexture = std::make_unique<RenderImage>(wi, hi, 0);
        accumTexture->name = "MotionBlurEdge accumulation";
        Graphics::Blit(source, accumTexture.get());
    } else if (accumHoldsDebug_ && !debugView) {
        Graphics::Blit(source, accumTexture.get());
    }
    accumHoldsDebug_ = debugView;

    if (debugView) {
        Shader::EnableKeyword("MOTIONBLUREDGE_DEBUG");
        Shader::DisableKeyword("MOTIONBLUREDGE_NORMAL");
    } else {
        Shader::EnableKeyword("MOTIONBLUREDGE_NORMAL");
        Shader::DisableKeyword("MOTIONBLUREDGE_DEBUG");
    }

    endRadius = std::clamp(endRadius, kMinRadius, kMaxRadius);
    startRadius = std::clamp(startRadius, kMinRadius, kMaxRadius);

    const float w = float(wi), h = float(hi);
    const Ids& id = Id();
    Shader::SetGlobalVector(id.windowsCorrection, Vector4{w, h, 0, 0});

    const float s = startRadius * h * 0.5f, e = endRadius * h * 0.5f;
    // Equal radii would make the scale infinite (and the shader's r * k - offset NaN): the band is then
    // one pixel wide at the radius, a hard edge.
    const float band = e - s;
    const float k = band != 0.0f ? 1.0f / band : 1.0f;
    const float offset = k * s;

    Material& m = *material();
    m.SetFloat(id.accumOrig, 1.0f - speedFactor * blurAmount);
    m.SetVector(id.centerPos, Vector4{w * (centerOffsetX + 0.5f), h * (centerOffsetY + 0.5f), k, offset});
    m.SetFloat(id.transitionCurve, transitionCurve);
    if (transitionCurve != 1.0f)
        m.EnableKeyword("MOTIONBLUREDGE_CURVE");
    else
        m.DisableKeyword("MOTIONBLUREDGE_CURVE");

    Graphics::Blit(source, accumTexture.get(), m);
}

void MotionBlurEdge::OnDisable() {
    ScreenEffectBase::OnDisable();
    accumTexture.reset();
}

}  // namespace chicane
