#pragma once
// A rigid body: a collider, a mass (0 = static), pose, velocities, inertia and per-axis locks.
// The body's origin is its centre of mass. A body lives outside any world until
// PhysicsWorld::Add; it leaves its world when destroyed, so a world must outlive its bodies.
#include <functional>
#include <memory>

#include "platform/engine/Math.h"

class btRigidBody;

namespace chicane {

class Collider;
class PhysicsWorld;
class PhysicsBody;

// One contact pair's impulse during a step, as reported to a body's collision callback.
// Transient: valid during the call only.
struct CollisionReport {
    PhysicsBody* other = nullptr;  // the other body (may be static track geometry)
    float impulse = 0;             // summed normal impulse of the pair's contacts, N s
    Vector3 point;                 // a contact point, world
    Vector3 normal;                // contact normal pointing toward this body, world
};

// Constraint flags, values as the game's content stores them (combine with |).
enum BodyConstraints : int {
    kConstraintNone = 0,
    kFreezePositionX = 2,
    kFreezePositionY = 4,
    kFreezePositionZ = 8,
    kFreezeRotationX = 16,
    kFreezeRotationY = 32,
    kFreezeRotationZ = 64,
    kFreezePosition = 14,
    kFreezeRotation = 112,
    kFreezeAll = 126,
};

class PhysicsBody {
public:
    // `mass` in kg; 0 makes a static body. Inertia comes from the collider's shape.
    PhysicsBody(std::shared_ptr<Collider> collider, float mass, Vector3 position = {},
                Quaternion rotation = Quaternion::Identity());
    ~PhysicsBody();
    PhysicsBody(const PhysicsBody&) = delete;
    PhysicsBody& operator=(const PhysicsBody&) = delete;

    bool IsStatic() const { return mass_ <= 0.0f; }
    float Mass() const { return mass_; }
    // Changes the mass and keeps the inertia tensor scaled to it (static bodies stay static).
    void SetMass(float mass);

    Vector3 Position() const;
    Quaternion Rotation() const;
    // Teleports: sets the pose directly, velocities are kept (see also PhysicsBody::Stop).
    void SetPose(Vector3 position, Quaternion rotation);
    void SetPosition(Vector3 position);
    void SetRotation(Quaternion rotation);

    Vector3 LinearVelocity() const;   // m/s, world
    Vector3 AngularVelocity() const;  // rad/s, world
    void SetLinearVelocity(Vector3 v);
    void SetAngularVelocity(Vector3 w);
    void Stop();  // zero linear and angular velocity
    // Velocity of a world point moving with the body, m/s.
    Vector3 PointVelocity(Vector3 worldPoint) const;
    // A direction turned by the body's rotation (local to world) and back. Read straight off the rotation
    // matrix the physics keeps: cheaper than Rotation(), which works a quaternion out of that matrix.
    Vector3 LocalToWorldDirection(Vector3 v) const;
    Vector3 WorldToLocalDirection(Vector3 v) const;

    // Force in N through the centre of mass, or at a world point; acts for the next step.
    void AddForce(Vector3 force);
    void AddForceAtPosition(Vector3 force, Vector3 worldPoint);
    // Impulse in N s, applied at once.
    void AddImpulse(Vector3 impulse);

    // Diagonal inertia tensor in the body frame, kg m^2 (0 on a static body).
    Vector3 InertiaTensor() const;
    void SetInertiaTensor(Vector3 inertia);
    // Multiplies each component of the inertia tensor by `k` (k > 0).
    void ScaleInertiaTensor(float k);

    // BodyConstraints flags: 2/4/8 hold position x/y/z, 16/32/64 hold rotation x/y/z (world axes).
    int Constraints() const { return constraints_; }
    void SetConstraints(int flags);

    // Gravity acting on this body alone (m/s^2); a world sets it from its own when adding.
    Vector3 Gravity() const;
    void SetGravity(Vector3 g);

    // Sliding friction coefficient of the surface (static track parts use it as a grip factor).
    float Friction() const;
    void SetFriction(float f);
    // Keeps the body awake even when it comes to rest (cars, anything driven each step).
    void SetAlwaysActive(bool on);

    // Called after each world step for every contact pair with a positive impulse.
    // Must not add or destroy bodies; defer that to after the step.
    void SetCollisionCallback(std::function<void(const CollisionReport&)> cb);
    bool HasCollisionCallback() const { return static_cast<bool>(onCollision_); }

    // A body held clear of the wheel surfaces by its own suspension (an upright car with its
    // wheels down) does not collide with them; the vehicle updates this every step.
    bool OnWheels() const { return onWheels_; }
    void SetOnWheels(bool on) { onWheels_ = on; }
    bool IsWheelSurface() const { return wheelSurface_; }
    // Contacts with a body that pushes sideways (a barrier wall) lose their vertical part: the wall pushes
    // a car back, never up, so a car that hits it at an angle, or catches an edge between two of its
    // triangles, is not lifted off. Contacts between other bodies stay as they are.
    bool PushesSideways() const { return sideways_; }
    void SetPushesSideways(bool on);
    // A body that passes through every other moving body (a finished car among the cars still racing)
    // while it still collides with static ones.
    bool PassesMovingBodies() const { return passesMoving_; }
    void SetPassesMovingBodies(bool on);

    void* UserData() const { return userData_; }
    void SetUserData(void* p) { userData_ = p; }

    PhysicsWorld* World() const { return world_; }
    btRigidBody* Native() const { return body_.get(); }
    const std::shared_ptr<Collider>& GetCollider() const { return collider_; }

private:
    friend class PhysicsWorld;
    void Report(const CollisionReport& r) { onCollision_(r); }

    std::shared_ptr<Collider> collider_;
    std::unique_ptr<btRigidBody> body_;
    float mass_ = 0;
    int constraints_ = kConstraintNone;
    PhysicsWorld* world_ = nullptr;
    void* userData_ = nullptr;
    bool onWheels_ = false;
    bool wheelSurface_ = false;
    bool passesMoving_ = false;
    bool sideways_ = false;
    std::function<void(const CollisionReport&)> onCollision_;
};

}  // namespace chicane
