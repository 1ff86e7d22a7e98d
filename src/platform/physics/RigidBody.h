#pragma once
// A rigid body on a scene object: mass, inertia tensor, velocities, constraint flags, gravity and the
// kinematic switch, over a PhysicsBody of the engine's PhysicsSystem. The object's transform and the body
// are kept in step: after every physics step the transform takes the body's placement; a placement that
// code gives the transform in between (teleporting, parenting, restarting a race, a parent that moves)
// is taken over by the body before the next step.
//
// A body of its own is a box of `size` around `center` (object frame). A car attaches the body of its
// vehicle instead (Attach), so every caller reaches a car's physics the same way.
//
// The public fields are the content values the body is made with; at run time change them through the
// setters (which keep the fields current) and read the live values through the getters.
#include <functional>
#include <memory>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/physics/PhysicsBody.h"

namespace chicane {

class PhysicsSystem;

class RigidBody : public Component {
public:
    // --- content -------------------------------------------------------------------------------------
    float mass = 1.0f;  // kg; 0 makes a static body
    bool useGravity = true;
    bool isKinematic = false;  // moved only by its transform; pushes dynamic bodies, never pushed itself
    int constraints = kConstraintNone;  // BodyConstraints: 2/4/8 hold position x/y/z, 16/32/64 rotation x/y/z
    Vector3 size{1, 1, 1};              // box of a body of its own, metres
    Vector3 center;                     // its centre in the object's frame
    float friction =
        0.5f;  // sliding friction of a body of its own; tyres take it as the ground's grip (road: 1)

    // --- the body ------------------------------------------------------------------------------------
    // The physics body: one attached when the object was made (a car's), or one of its own made at the
    // first use, start or physics step, whichever comes first. Null once the component is destroyed.
    PhysicsBody* body();

    // Uses a body made elsewhere (a car's vehicle) instead of one of its own. `originOffset` is where the
    // body's origin (its centre of mass) sits in the object's frame. `teleport`, when given, moves the
    // owner's whole machinery when code places the object somewhere else (it receives the object's new
    // world placement); without it the body is placed directly. The owner keeps the body and must Detach
    // before destroying it.
    void Attach(PhysicsBody& external, Vector3 originOffset,
                std::function<void(Vector3, Quaternion)> teleport = nullptr);
    void Detach();

    // --- mass and inertia ----------------------------------------------------------------------------
    float GetMass();
    void SetMass(float kg);
    // Diagonal inertia tensor in the body frame, kg m^2 (zero for a static body).
    Vector3 inertiaTensor();
    void SetInertiaTensor(Vector3 inertia);
    // Multiplies each component of the inertia tensor by k (k > 0): 10 makes the body ten times harder
    // to turn.
    void ScaleInertiaTensor(float k);

    // --- motion --------------------------------------------------------------------------------------
    Vector3 velocity();  // m/s, world
    void SetVelocity(Vector3 v);
    Vector3 angularVelocity();  // rad/s, world
    void SetAngularVelocity(Vector3 w);
    // Force in N for the next step, through the centre of mass or at a world point.
    void AddForce(Vector3 force);
    void AddForceAtPosition(Vector3 force, Vector3 worldPoint);
    // The body's placement now (its origin, which is the centre of mass), world.
    Vector3 position();
    Quaternion rotation();

    // --- switches ------------------------------------------------------------------------------------
    int GetConstraints() const { return constraints; }
    void SetConstraints(int flags);
    void SetUseGravity(bool on);
    void SetKinematic(bool on);

    // --- called by the PhysicsSystem around every step ------------------------------------------------
    void PushPlacement();  // takes over a placement code gave the transform
    void PullPlacement();  // writes the body's placement to the transform

    void Awake() override;
    void Start() override { body(); }
    void OnDestroy() override;
    ~RigidBody() override;

private:
    void MakeOwnBody();
    void ApplySwitches();
    void NoteWritten();
    bool MovedByCode() const;

    std::unique_ptr<PhysicsBody> own_;
    PhysicsBody* body_ = nullptr;
    Vector3 originOffset_;
    Vector3 savedInertia_;  // the inertia a kinematic body gets back when it turns dynamic again
    std::function<void(Vector3, Quaternion)> teleport_;
    PhysicsSystem* system_ = nullptr;
    // The transform's placement as this component last wrote or took it over (world: below a parent).
    Vector3 writtenPosition_, writtenWorldPosition_;
    Quaternion writtenRotation_, writtenWorldRotation_;
    bool dead_ = false;
};

}  // namespace chicane
