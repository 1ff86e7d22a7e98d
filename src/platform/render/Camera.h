#pragma once
// A camera component: renders the scene from its object's placement each frame (cameras in order of
// `depth`), then runs the screen effects on the same object (components whose IsScreenEffect() is true,
// in component order) as OnRenderImage(source, destination) steps, and the last destination is the screen
// (or the camera's target image). Without effects, and at full render scale without antialiasing, it
// draws straight to the screen.
#include <memory>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/render/RenderView.h"

namespace chicane {

class RenderImage;

class Camera : public Component {
public:
    float fieldOfView = 60.0f;    // vertical, degrees
    float nearClipPlane = 0.3f;   // metres
    float farClipPlane = 1000.0f; // metres (the quality level's draw distance may clamp it)
    float depth = 0.0f;           // lower depths render first
    bool drawSky = true;          // false: clear to backgroundColor
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1};
    // Part of the destination drawn into, as fractions of its size, from the bottom-left corner.
    Rect rect{0, 0, 1, 1};
    // Render into this image instead of the screen (the image needs a depth buffer).
    std::shared_ptr<RenderImage> targetTexture;

    // The camera tagged "MainCamera" if one is enabled, else the first enabled camera; nullptr if none.
    static Camera* main();
    // Enabled cameras on active objects, in the order they were enabled.
    static const std::vector<Camera*>& allCameras();

    // Width / height of the image this camera draws.
    float aspect() const;
    // The view the renderer uses, from the object's world placement.
    RenderView View() const;
    // A world point in screen pixels (x from the left, y from the bottom; z = distance in front of the
    // camera, negative behind it).
    Vector3 WorldToScreenPoint(Vector3 world) const;
    // The components of this object that run as screen effects, in component order.
    void CollectScreenEffects(std::vector<Component*>& out) const;

    void OnEnable() override;
    void OnDisable() override;
    ~Camera() override;
};

}  // namespace chicane
