#include "platform/render/RenderView.h"

namespace chicane {

Matrix4 RenderView::ViewMatrix() const {
    Quaternion inv = rotation.Normalized().Inverse();
    // Columns of the inverse rotation; the third row is negated because GL eye space looks down -Z.
    Vector3 c0 = inv * Vector3::Right(), c1 = inv * Vector3::Up(), c2 = inv * Vector3::Forward();
    Vector3 t = inv * (-position);
    Matrix4 m;
    m.at(0, 0) = c0.x, m.at(0, 1) = c1.x, m.at(0, 2) = c2.x, m.at(0, 3) = t.x;
    m.at(1, 0) = c0.y, m.at(1, 1) = c1.y, m.at(1, 2) = c2.y, m.at(1, 3) = t.y;
    m.at(2, 0) = -c0.z, m.at(2, 1) = -c1.z, m.at(2, 2) = -c2.z, m.at(2, 3) = -t.z;
    return m;
}

Matrix4 RenderView::ProjectionMatrix(float aspect, float farOverride) const {
    float n = std::max(nearClip, 0.01f);
    float f = farOverride > 0 ? farOverride : farClip;
    if (f <= n) f = n + 1;
    float fov = std::clamp(fieldOfView, 1.0f, 179.0f);
    return Matrix4::Perspective(fov, aspect > 0 ? aspect : 1.0f, n, f);
}

}  // namespace chicane
