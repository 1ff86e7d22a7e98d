/*
 * Keeps one shared list of enabled renderers and gives a renderer its own material copies on
 * demand. Enabling adds to the list; disabling and destruction remove from it. The copies replace
 * the entries of sharedMaterials in place, and ownsMaterials_ records that this has happened.
 */
#include "platform/render/MeshRenderer.h"

#include <algorithm>

#include "platform/engine/Registry.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/RenderFields.h"

namespace chicane {

CHICANE_COMPONENT(MeshRenderer) {
    c.Field("mesh", &MeshRenderer::mesh)
        .Field("materials", &MeshRenderer::sharedMaterials)
        .Field("castShadows", &MeshRenderer::castShadows);
}

namespace {
std::vector<MeshRenderer*>& Enabled() {
    static std::vector<MeshRenderer*> list;
    return list;
}
}  // namespace

const std::vector<MeshRenderer*>& MeshRenderer::all() { return Enabled(); }

void MeshRenderer::OnEnable() {
    // A repeated enable must not list the renderer twice.
    if (std::find(Enabled().begin(), Enabled().end(), this) == Enabled().end()) Enabled().push_back(this);
}

void MeshRenderer::OnDisable() { std::erase(Enabled(), this); }

// A renderer destroyed while still listed would leave a dangling pointer; erasing an absent one
// does nothing.
MeshRenderer::~MeshRenderer() { std::erase(Enabled(), this); }

const std::vector<std::shared_ptr<Material>>& MeshRenderer::materials() {
    if (!ownsMaterials_) {
        for (auto& m : sharedMaterials)
            if (m) m = std::make_shared<Material>(*m);
        ownsMaterials_ = true;
    }
    return sharedMaterials;
}

Material* MeshRenderer::material() {
    auto& m = materials();
    return m.empty() ? nullptr : m.front().get();
}

void MeshRenderer::SetMaterial(std::shared_ptr<Material> m) {
    sharedMaterials.assign(1, std::move(m));
    // With the flag cleared, the next materials() call copies the new material instead of handing
    // out the caller's.
    ownsMaterials_ = false;
}

Bounds MeshRenderer::worldBounds() const {
    if (!mesh) return {transform().position(), {}};
    return mesh->bounds().Transformed(transform().localToWorldMatrix());
}

}  // namespace chicane
