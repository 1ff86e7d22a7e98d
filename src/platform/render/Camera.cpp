/*
 * Keeps the list of enabled cameras and turns a camera's fields and placement into what drawing
 * needs. OnEnable and OnDisable maintain the list that main and allCameras read. View packs the
 * lens and placement, while aspect supplies the proportions separately, and WorldToScreenPoint
 * combines both to project a point.
 */
#include "platform/render/Camera.h"

#include <algorithm>

#include "platform/engine/Input.h"
#include "platform/engine/Registry.h"
#include "platform/render/RenderImage.h"

namespace chicane {

CHICANE_COMPONENT(Camera) {
    c.Field("fieldOfView", &Camera::fieldOfView)
        .Field("nearClipPlane", &Camera::nearClipPlane)
        .Field("farClipPlane", &Camera::farClipPlane)
        .Field("depth", &Camera::depth)
        .Field("drawSky", &Camera::drawSky)
        .Field("backgroundColor", &Camera::backgroundColor)
        .Field("rect", &Camera::rect);
}

namespace {
std::vector<Camera*>& Enabled() {
    static std::vector<Camera*> cams;
    return cams;
}
}  // namespace

// This is the live list, so enabling or disabling a camera while iterating over it invalidates the
// iteration.
const std::vector<Camera*>& Camera::allCameras() { return Enabled(); }

Camera* Camera::main() {
    for (Camera* c : Enabled())
        if (c->gameObject()->CompareTag("MainCamera")) return c;
    return Enabled().empty() ? nullptr : Enabled().front();
}

void Camera::OnEnable() {
    // The check keeps a camera from being listed twice. One that is disabled and enabled again
    // moves to the back, which can change the fallback main() picks.
    if (std::find(Enabled().begin(), Enabled().end(), this) == Enabled().end()) Enabled().push_back(this);
}

void Camera::OnDisable() { std::erase(Enabled(), this); }

// Erasing an absent entry does nothing, so this is harmless after OnDisable and otherwise prevents
// a dangling pointer in the list.
Camera::~Camera() { std::erase(Enabled(), this); }

float Camera::aspect() const {
    float w = targetTexture ? float(targetTexture->width()) : float(Screen::width());
    float h = targetTexture ? float(targetTexture->height()) : float(Screen::height());
    // The shape is that of the drawn part: half the width of a 1920x1080 target gives 960 / 1080,
    // about 0.89. An empty height gives 1 instead of a division by zero.
    w *= std::max(rect.width, 0.0f);
    h *= std::max(rect.height, 0.0f);
    return h > 0 ? w / h : 1.0f;
}

RenderView Camera::View() const {
    RenderView v;
    v.position = transform().position();
    v.rotation = transform().rotation();
    v.fieldOfView = fieldOfView;
    v.nearClip = nearClipPlane;
    v.farClip = farClipPlane;
    v.drawSky = drawSky;
    v.clearColor = backgroundColor;
    return v;
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
    RenderView v = View();
    Matrix4 vp = v.ProjectionMatrix(aspect()) * v.ViewMatrix();
    // Only the x, y and w rows are needed, because the returned z is a distance along the view
    // direction, not a projected depth.
    float x = vp.at(0, 0) * world.x + vp.at(0, 1) * world.y + vp.at(0, 2) * world.z + vp.at(0, 3);
    float y = vp.at(1, 0) * world.x + vp.at(1, 1) * world.y + vp.at(1, 2) * world.z + vp.at(1, 3);
    float w = vp.at(3, 0) * world.x + vp.at(3, 1) * world.y + vp.at(3, 2) * world.z + vp.at(3, 3);
    float sw = targetTexture ? float(targetTexture->width()) : float(Screen::width());
    float sh = targetTexture ? float(targetTexture->height()) : float(Screen::height());
    float depthAlong = Dot(world - v.position, v.rotation * Vector3::Forward());
    // A point in the camera's own plane has w = 0, which would divide by zero below.
    if (std::fabs(w) < 1e-6f) w = 1e-6f;
    float nx = x / w, ny = y / w;
    // Maps -1..1 to 0..1, then into the camera's part of the target. With rect.x and rect.width
    // 0.5 on a 1000 pixel target, nx = 0.5 gives (0.5 + 0.75 * 0.5) * 1000 = 875.
    return {(rect.x + (nx * 0.5f + 0.5f) * rect.width) * sw, (rect.y + (ny * 0.5f + 0.5f) * rect.height) * sh,
            depthAlong};
}

void Camera::CollectScreenEffects(std::vector<Component*>& out) const {
    out.clear();
    for (auto& comp : gameObject()->components())
        if (comp.get() != this && comp->IsScreenEffect() && comp->isActiveAndEnabled()) out.push_back(comp.get());
}

}  // namespace chicane
