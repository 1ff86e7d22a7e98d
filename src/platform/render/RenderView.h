#pragma once
// What the renderer needs from a camera: where it is, where it looks and its projection.
#include "platform/engine/Math.h"

namespace chicane {

struct RenderView {
    Vector3 position;
    Quaternion rotation;            // looks along rotation * +Z, up rotation * +Y
    float fieldOfView = 60.0f;      // vertical, degrees
    float nearClip = 0.3f;          // metres
    float farClip = 1000.0f;        // metres (also limited by the quality level's draw distance)
    bool drawSky = true;            // false: clear to clearColor instead of drawing the sky
    Color clearColor{0.19f, 0.30f, 0.47f, 1};

    // Camera (view) and projection matrices for an image of the given aspect (width / height). The view
    // matrix turns the left-handed world into GL's right-handed eye space (looking down -Z).
    Matrix4 ViewMatrix() const;
    Matrix4 ProjectionMatrix(float aspect, float farOverride = -1) const;
};

}  // namespace chicane
