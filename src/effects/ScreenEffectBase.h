#pragma once
// The base of the game's screen effects: components on a camera's object that reshape the camera image in
// OnRenderImage(source, destination). It holds the effect's shader (set in the scene), makes the material
// the effect draws with on first use, switches the effect off before its first frame when the device or
// the shader cannot run it (the picture then passes unchanged), and frees the material when the effect is
// disabled.
#include <memory>

#include "platform/engine/Component.h"

namespace chicane {

class Material;
class Shader;

class ScreenEffectBase : public Component {
public:
    // The effect's shader, by name in the scene file ("effects/MotionBlurEdge").
    std::shared_ptr<Shader> shader;

    ScreenEffectBase();
    ~ScreenEffectBase() override;

    // The material drawn with: made from `shader` on the first call, then the same one until the effect
    // is disabled. Owned by the effect; it is the effect's own and never saved with the scene.
    Material* material();
    // The material if it exists, without making one.
    Material* existingMaterial() const { return material_.get(); }

    // Before the first frame: the effect disables itself (with a log line naming its object) when the
    // device runs no screen effects, the shader is missing, or the device cannot run the shader.
    void Start() override;
    // The material is destroyed at once. Derived effects call this first from their own OnDisable.
    void OnDisable() override;
    bool IsScreenEffect() const override { return true; }

private:
    std::unique_ptr<Material> material_;
};

}  // namespace chicane
