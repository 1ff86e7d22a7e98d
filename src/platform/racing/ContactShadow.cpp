#include "platform/racing/ContactShadow.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/engine/Registry.h"
#include "platform/engine/StaticState.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/RenderDevice.h"
#include "platform/render/Shader.h"

namespace chicane {

CHICANE_COMPONENT(ContactShadow) {
    c.Field("size", &ContactShadow::size)
        .Field("strength", &ContactShadow::strength)
        .Field("fadeHeight", &ContactShadow::fadeHeight);
}

void ContactShadow::Start() {
    if (!RenderDevice::IsAvailable()) return;
    body_ = GetComponent<RigidBody>();
    Build();
}

namespace {
// Every car's patch in one mesh, four corners in a slot of each car's own, so the field's patches are one
// draw: each draw costs a software renderer as much as thousands of pixels. The batch is an object of
// the scene (it goes with a scene load and is made again by the next patch).
struct Batch {
    Ref<SceneObject> object;
    std::shared_ptr<Mesh> mesh;
    std::vector<Vector3> positions;
    std::vector<Vector2> uvs;
    std::vector<Color32> colors;
    std::vector<int> freeSlots;
    uint64_t serial = 0;  // bumped each time the batch is made again
};
Batch& TheBatch() {
    static Batch b;
    return b;
}
[[maybe_unused]] const bool kReset = RegisterStaticReset([] { TheBatch() = Batch{}; });

// Collapses a slot to one point: nothing is drawn there.
void HideSlot(Batch& b, int slot) {
    for (int k = 0; k < 4; ++k) b.positions[size_t(slot * 4 + k)] = b.positions[size_t(slot * 4)];
}

void Push(Batch& b) {
    b.mesh->SetVertices(b.positions);
    b.mesh->SetColors(b.colors);
}
}  // namespace

void ContactShadow::Build() {
    Batch& b = TheBatch();
    if (!b.object.get()) {
        auto shader = Shader::Find("ContactShadow");
        if (!shader) return;
        // Its own object, not a car's child: the patches lie on the ground, not in a car's frame, and
        // must not count as part of a car's meshes.
        b = Batch{};
        b.serial = ++serialCounter_;
        SceneObject* batch = CreateObject("Contact Shadows");
        auto material = std::make_shared<Material>(shader);
        material->name = "Contact Shadow";
        material->SetColor(Color{0, 0, 0, 1});  // each patch's darkness is in its corners' alpha
        auto* renderer = batch->AddComponent<MeshRenderer>();
        b.mesh = std::make_shared<Mesh>();
        b.mesh->name = "Contact Shadows";
        renderer->mesh = b.mesh;
        renderer->sharedMaterials = {material};
        renderer->castShadows = false;
        b.object = batch;
    }
    if (!b.freeSlots.empty()) {
        slot_ = b.freeSlots.back();
        b.freeSlots.pop_back();
    } else {
        slot_ = int(b.positions.size() / 4);
        const Vector2 corners[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        for (const Vector2& c : corners) {
            b.positions.push_back({});
            b.uvs.push_back(c);
            b.colors.push_back({0, 0, 0, 0});
        }
        std::vector<uint32_t> indices;
        for (uint32_t q = 0; q < b.positions.size() / 4; ++q)
            indices.insert(indices.end(), {q * 4, q * 4 + 1, q * 4 + 2, q * 4, q * 4 + 2, q * 4 + 3});
        b.mesh->SetVertices(b.positions);
        b.mesh->SetUVs(b.uvs);
        b.mesh->SetTriangles(std::move(indices), 0);
    }
    batchSerial_ = b.serial;
    HideSlot(b, slot_);
    Push(b);
}

std::optional<ContactShadow::Placement> ContactShadow::Place(const PhysicsWorld& world, Vector3 centre,
                                                             Vector3 forward, const PhysicsBody* self,
                                                             float fadeHeight) {
    fadeHeight = std::max(0.01f, fadeHeight);
    RaycastHit hit;
    if (!world.CastWheelRay(centre + Vector3::Up() * 0.5f, centre - Vector3::Up() * fadeHeight, &hit, self))
        return std::nullopt;
    Vector3 n = hit.normal.SqrLength() > 0 ? hit.normal.Normalized() : Vector3::Up();
    float above = std::max(0.0f, Dot(centre - hit.point, n));
    float fade = std::clamp(1.0f - above / fadeHeight, 0.0f, 1.0f);
    Vector3 along = forward - n * Dot(forward, n);
    if (along.SqrLength() < 1e-6f) along = Cross(n, Vector3::Right());
    // A few centimetres up, so the road never pokes through it at a distance.
    return Placement{hit.point + n * 0.04f, Quaternion::LookRotation(along, n), fade};
}

void ContactShadow::LateUpdate() {
    Batch& b = TheBatch();
    if (slot_ < 0 || batchSerial_ != b.serial || !b.object.get()) {
        // The batch went with the scene, or was never made: take a slot in the next one.
        slot_ = -1;
        if (!RenderDevice::IsAvailable()) return;
        Build();
        if (slot_ < 0) return;
    }
    PhysicsSystem* physics = PhysicsSystem::Get();
    std::optional<Placement> place;
    if (!QualitySettings::Current().shadows && physics) {
        PhysicsBody* self = body_.get() ? body_->body() : nullptr;
        place = Place(physics->world(), transform().position(), transform().forward(), self, fadeHeight);
    }
    if (!place || place->fade <= 0) {
        HideSlot(b, slot_);
    } else {
        // The slot's corners in order: (-x, -z), (-x, +z), (+x, +z), (+x, -z), texture u along the car.
        Vector2 h = size * 0.5f;
        const Vector3 local[4] = {{-h.x, 0, -h.y}, {-h.x, 0, h.y}, {h.x, 0, h.y}, {h.x, 0, -h.y}};
        auto alpha = uint8_t(std::clamp(strength * place->fade, 0.0f, 1.0f) * 255.0f + 0.5f);
        for (int k = 0; k < 4; ++k) {
            b.positions[size_t(slot_ * 4 + k)] = place->position + place->rotation * local[k];
            b.colors[size_t(slot_ * 4 + k)] = {0, 0, 0, alpha};
        }
    }
    Push(b);
}

void ContactShadow::OnDestroy() {
    Batch& b = TheBatch();
    if (slot_ >= 0 && batchSerial_ == b.serial && b.object.get()) {
        HideSlot(b, slot_);
        Push(b);
        b.freeSlots.push_back(slot_);
    }
    slot_ = -1;
}

}  // namespace chicane
