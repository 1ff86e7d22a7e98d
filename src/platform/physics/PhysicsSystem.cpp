#include "platform/physics/PhysicsSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Time.h"
#include "platform/physics/RigidBody.h"

namespace chicane {
namespace {
// Every engine has its physics from the start, so no subsystem is ever created inside a frame step.
[[maybe_unused]] const bool kHook = [] {
    Engine::AddStartupHook([](Engine& e) { e.Service<PhysicsSystem>(); });
    return true;
}();

PhysicsWorld::Settings WorldSettings(Vector3 gravity) {
    PhysicsWorld::Settings s;
    s.fixedStep = Time::fixedDeltaTime();
    s.gravity = gravity;
    return s;
}
}  // namespace

PhysicsSystem::PhysicsSystem()
    : world_(std::make_unique<PhysicsWorld>(WorldSettings({0.0f, -9.81f, 0.0f}))) {}

PhysicsSystem::~PhysicsSystem() = default;

PhysicsSystem* PhysicsSystem::Get() {
    Engine* e = Engine::Current();
    return e ? &e->Service<PhysicsSystem>() : nullptr;
}

Vector3 PhysicsSystem::gravity() {
    PhysicsSystem* p = Get();
    return p ? p->world_->Gravity() : Vector3{0.0f, -9.81f, 0.0f};
}

void PhysicsSystem::SetGravity(Vector3 g) {
    PhysicsSystem* p = Get();
    if (!p || !std::isfinite(g.x) || !std::isfinite(g.y) || !std::isfinite(g.z)) return;
    p->world_->SetGravity(g);
    // The world hands its gravity to every dynamic body; those that do not use gravity keep none.
    for (RigidBody* b : p->bodies_)
        if (!b->useGravity) b->SetUseGravity(false);
}

void PhysicsSystem::Register(RigidBody* body) {
    if (body && std::find(bodies_.begin(), bodies_.end(), body) == bodies_.end()) bodies_.push_back(body);
}

void PhysicsSystem::Unregister(RigidBody* body) { std::erase(bodies_, body); }

void PhysicsSystem::FixedStep(float dt) {
    if (dt > 0.0f && std::fabs(world_->FixedStep() - dt) > 1e-7f) world_->SetFixedStep(dt);
    // Index loops: a body registered by a listener joins at the next step.
    for (size_t i = 0; i < bodies_.size(); ++i) bodies_[i]->PushPlacement();
    beforeStep_.Raise();
    world_->Step();
    ++steps_;
    for (size_t i = 0; i < bodies_.size(); ++i) bodies_[i]->PullPlacement();
    afterStep_.Raise();
}

void PhysicsSystem::SceneUnloaded() {
    // Bodies kept across the load stay in their world; otherwise the new scene starts from a fresh one.
    if (world_->BodyCount() == 0) world_ = std::make_unique<PhysicsWorld>(WorldSettings(world_->Gravity()));
}

}  // namespace chicane
