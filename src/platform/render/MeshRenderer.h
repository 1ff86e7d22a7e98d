#pragma once
// Draws a mesh at its object's placement: submesh i with material i (submeshes without a material are
// not drawn). Meshes and materials are shared records; `materials()` gives the renderer its own copies
// (made on first call) so that painting one car leaves the others alone.
#include <memory>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/render/Bounds.h"

namespace chicane {

class Material;
class Mesh;

class MeshRenderer : public Component {
public:
    std::shared_ptr<Mesh> mesh;
    std::vector<std::shared_ptr<Material>> sharedMaterials;
    bool castShadows = true;

    // This renderer's own material instances: on the first call each shared material is replaced by a
    // copy, and later calls return the same copies.
    const std::vector<std::shared_ptr<Material>>& materials();
    // The first material (own copy), or nullptr when there is none.
    Material* material();
    void SetMaterial(std::shared_ptr<Material> m);  // one material for submesh 0 (shared, not copied)

    // The mesh's box in world space.
    Bounds worldBounds() const;

    // Enabled renderers on active objects (the draw list of every camera).
    static const std::vector<MeshRenderer*>& all();

    void OnEnable() override;
    void OnDisable() override;
    ~MeshRenderer() override;

private:
    bool ownsMaterials_ = false;
};

}  // namespace chicane
