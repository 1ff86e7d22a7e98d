#pragma once
// The engine's physics: one PhysicsWorld stepped in every fixed step of the frame (after FixedUpdate on
// all components), with the rigid-body components kept in step with their objects' transforms.
//
// One fixed step, in this order:
//   1. every RigidBody takes over a placement that code gave its transform since the last step;
//   2. beforeStep listeners run (cars hand their input channel to their vehicle here);
//   3. the world steps by the fixed step (Time::fixedDeltaTime());
//   4. every dynamic RigidBody writes its body's placement to its transform;
//   5. afterStep listeners run (race statistics count laps here).
// Every engine gets one at start-up. A scene load that leaves no body behind starts a fresh world.
#include <memory>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Event.h"
#include "platform/engine/Math.h"
#include "platform/physics/PhysicsWorld.h"

namespace chicane {

class RigidBody;

class PhysicsSystem : public EngineSubsystem {
public:
    PhysicsSystem();
    ~PhysicsSystem() override;

    // The physics of the current engine; null when no engine exists.
    static PhysicsSystem* Get();
    // Gravity of the current engine's world, m/s^2 (default (0, -9.81, 0)); the default when none exists.
    static Vector3 gravity();
    // Sets the world's gravity; bodies that do not use gravity keep none.
    static void SetGravity(Vector3 g);

    PhysicsWorld& world() { return *world_; }
    // Fixed steps taken by this engine's physics so far.
    long long stepCount() const { return steps_; }

    // Listeners around the world step, called in subscription order (subscribe with an owner key and
    // remove it when the owner goes).
    Event<>& beforeStep() { return beforeStep_; }
    Event<>& afterStep() { return afterStep_; }

    // RigidBody components register while they are awake; kept in registration order.
    void Register(RigidBody* body);
    void Unregister(RigidBody* body);
    const std::vector<RigidBody*>& bodies() const { return bodies_; }

    void FixedStep(float dt) override;
    void SceneUnloaded() override;

private:
    std::unique_ptr<PhysicsWorld> world_;
    std::vector<RigidBody*> bodies_;
    Event<> beforeStep_, afterStep_;
    long long steps_ = 0;
};

}  // namespace chicane
