#pragma once
// Speed edge blur on the race camera: the faster the camera moves along its view direction, the more of
// the previous frames the picture keeps towards its edges, while the centre stays sharp.
//
// Every rendered frame the effect measures its object's speed along its own forward direction (the
// movement since the last frame over the frame's time, so the figure is steady at any frame rate) and
// turns it into `speedFactor` (0 at `minSpeed` and below, 1 at `maxSpeed` and above). When the camera image is
// rendered, the image is mixed through the shader into `accumTexture`, which is kept from frame to frame,
// and the accumulation image is what the camera shows. Shader parameters: global keywords
// "MOTIONBLUREDGE_NORMAL" / "MOTIONBLUREDGE_DEBUG", global "_WindowsCorrection" (W, H, 0, 0) and material
// values "_AccumOrig", "_CenterPos" (centre x, centre y, scale, offset) and "_TransitionCurve".
//
// The player's settings can switch the blur off (ScreenEffectSettings); the camera then skips it.
#include <memory>

#include "effects/ScreenEffectBase.h"
#include "platform/engine/Math.h"

namespace chicane {

class RenderImage;

class MotionBlurEdge : public ScreenEffectBase {
public:
    float blurAmount = 0.8f;       // share of the new frame held back at full speed, 0 .. 1
    float endRadius = 0.5f;        // outer radius, in half image heights (pixels = endRadius * H * 0.5)
    float startRadius = 0.2f;      // inner radius, same unit; inside it the picture is the new frame only
    float minSpeed = 10.0f;        // scene units per second at and below which there is no blur
    float maxSpeed = 60.0f;        // scene units per second at and above which the blur is full
    float centerOffsetX = 0.0f;    // shift of the sharp centre, in image widths
    float centerOffsetY = 0.0f;    // shift of the sharp centre, in image heights (up is positive)
    float transitionCurve = 1.0f;  // exponent shaping the fall-off between the radii (1 = linear)
    bool debugView = false;        // shows the new frame's weight as a grey ramp instead of the picture
    float speedFactor = 0.0f;      // 0 .. 1, from the last rendered frame
    float speed = 0.0f;            // last measured speed, scene units per second
    Vector3 lastPos{};             // own position at the last rendered frame (starts at the origin)
    // The accumulation image: made at the first rendered frame and again whenever the camera image
    // changes size (starting from a copy of the current image); destroyed when the effect is disabled.
    std::unique_ptr<RenderImage> accumTexture;

    MotionBlurEdge();
    ~MotionBlurEdge() override;

    // An accumulation image kept while the settings switch the blur off would show a long-gone frame at
    // the edges when the blur comes back; it is dropped here so the blur restarts from the current image.
    void LateUpdate() override;
    void OnRenderImage(RenderImage* source, RenderImage* destination) override;
    RenderImage* OnRenderImageInPlace(RenderImage* source) override;
    void OnDisable() override;
    bool IsScreenEffect() const override;

private:
    // Speed and factor from the movement since the last frame (paused frames change nothing).
    void MeasureSpeed();
    // Mixes the new camera image into the accumulation image (made or remade at the source's size).
    void Accumulate(RenderImage* source);
    // The debug variant fills the accumulation image with its grey ramp; leaving the debug view starts
    // the held frames again from the current image instead of fading the ramp out.
    bool accumHoldsDebug_ = false;
};

}  // namespace chicane
