#pragma once
// The rigid-body world: broadphase, solver, gravity, fixed stepping, ray casts and the collision
// impulse reports that feed car damage. Bodies and vehicles are owned by their creators; the
// world only references them, and must outlive them.
#include <memory>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/physics/PhysicsBody.h"

class btDiscreteDynamicsWorld;
class btDynamicsWorld;
class btActionInterface;

namespace chicane {

class TriangleGrid;

struct RaycastHit {
    PhysicsBody* body = nullptr;  // none for a hit on something that is not a PhysicsBody
    Vector3 point;
    Vector3 normal;
    float distance = 0;  // metres from the ray's start
};

class PhysicsWorld {
public:
    struct Settings {
        float fixedStep = 0.02f;  // seconds per Step() call, the engine's fixed step
        int subSteps = 1;         // internal steps per Step() (each fixedStep / subSteps long)
        Vector3 gravity{0.0f, -9.81f, 0.0f};
    };

    PhysicsWorld();
    explicit PhysicsWorld(const Settings& settings);
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    float FixedStep() const { return settings_.fixedStep; }
    void SetFixedStep(float seconds);
    int SubSteps() const { return settings_.subSteps; }
    void SetSubSteps(int n);
    Vector3 Gravity() const { return settings_.gravity; }
    // Sets the world gravity and that of every dynamic body in the world.
    void SetGravity(Vector3 g);

    // Adds a body (its gravity becomes the world's). Adding twice, or to a second world, is ignored.
    void Add(PhysicsBody& body);
    void Remove(PhysicsBody& body);
    // Drops the contacts the body has now, so a change of what it collides with acts from the next step
    // (contacts kept from before would still push).
    void ForgetContacts(PhysicsBody& body);
    int BodyCount() const { return bodyCount_; }

    // Actions (vehicles) are updated inside every internal step.
    void AddAction(btActionInterface* action);
    void RemoveAction(btActionInterface* action);

    // Advances the world by one fixed step, then reports collision impulses.
    void Step();
    // Simulated seconds stepped so far.
    double Time() const { return time_; }

    // Closest hit along the segment from `from` to `to`, skipping `ignore`.
    bool Raycast(Vector3 from, Vector3 to, RaycastHit* hit, const PhysicsBody* ignore = nullptr) const;

    // Static bodies that wheels ride on (road, ground), tested before anything else by
    // CastWheelRay. They must be in this world; a removed body leaves the list.
    void AddWheelSurface(PhysicsBody& body);
    // A wheel's suspension ray: the first wheel surface (in the order added) the segment hits;
    // only when none is hit, the closest hit on anything else, skipping `self`. This keeps a
    // car's four rays per step to one tree walk each on the road.
    bool CastWheelRay(Vector3 from, Vector3 to, RaycastHit* hit, const PhysicsBody* self) const;

    btDiscreteDynamicsWorld* Native() const;

private:
    friend class PhysicsBody;
    struct Impl;
    static void OnTick(btDynamicsWorld* world, float timeStep);
    void CollectReports();

    Settings settings_;
    std::unique_ptr<Impl> impl_;
    std::vector<std::pair<PhysicsBody*, CollisionReport>> reports_;
    struct WheelSurface {
        PhysicsBody* body;
        std::unique_ptr<TriangleGrid> grid;  // for mesh surfaces
    };
    std::vector<WheelSurface> wheelSurfaces_;
    int bodyCount_ = 0;
    int reportingBodies_ = 0;
    double time_ = 0;
};

}  // namespace chicane
