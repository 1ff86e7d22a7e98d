#include "platform/racing/ContactShadow.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/engine/Registry.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/Material.h"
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

void ContactShadow::Build() {
    auto shader = Shader::Find("ContactShadow");
    if (!shader) return;
    // The patch is its own object beside the car, not a child: it lies on the ground, not in the car's
    // frame, and it must not count as part of the car's own meshes.
    SceneObject* patch = CreateObject(gameObject()->name + " Contact Shadow");
    MeshBuilder b;
    Vector2 h = size * 0.5f;
    b.AddQuad({-h.x, 0, -h.y}, {-h.x, 0, h.y}, {h.x, 0, h.y}, {h.x, 0, -h.y}, Vector3::Up());
    material_ = std::make_shared<Material>(shader);
    material_->name = "Contact Shadow";
    renderer_ = patch->AddComponent<MeshRenderer>();
    renderer_->mesh = b.Build("Contact Shadow");
    renderer_->sharedMaterials = {material_};
    renderer_->castShadows = false;
    renderer_->SetEnabled(false);
    patch_ = patch;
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
    SceneObject* patch = patch_.get();
    if (!patch || !renderer_) return;
    PhysicsSystem* physics = PhysicsSystem::Get();
    std::optional<Placement> place;
    if (!QualitySettings::Current().shadows && physics) {
        PhysicsBody* self = body_.get() ? body_->body() : nullptr;
        place = Place(physics->world(), transform().position(), transform().forward(), self, fadeHeight);
    }
    if (!place || place->fade <= 0) {
        renderer_->SetEnabled(false);
        return;
    }
    patch->transform.SetPositionAndRotation(place->position, place->rotation);
    material_->SetColor(Color{0, 0, 0, strength * place->fade});
    renderer_->SetEnabled(true);
}

void ContactShadow::OnDestroy() {
    if (SceneObject* patch = patch_.get()) Destroy(patch);
    patch_ = nullptr;
    renderer_ = nullptr;
}

}  // namespace chicane
