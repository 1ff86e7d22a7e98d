/*
 * Wraps a Bullet rigid body behind the engine's own vector types. Pose, velocities, inertia and
 * friction live in the Bullet object and are read back from it, while mass, axis locks and contact
 * flags are also kept here. The Bullet object points back to its wrapper, which is how
 * PhysicsWorld gets from a contact to a body. PhysicsWorld sets and clears world_ as the body is
 * added and removed.
 */
#include "platform/physics/PhysicsBody.h"

#include <btBulletDynamicsCommon.h>

#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"

namespace chicane {

namespace {
btVector3 ToBt(Vector3 v) { return {v.x, v.y, v.z}; }
Vector3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
}  // namespace

PhysicsBody::PhysicsBody(std::shared_ptr<Collider> collider, float mass, Vector3 position,
                         Quaternion rotation)
    : collider_(std::move(collider)), mass_(mass > 0.0f ? mass : 0.0f) {
    // InertiaFor gives a triangle mesh no inertia, so such a body is static whatever mass was
    // asked for.
    if (collider_->GetKind() == Collider::Kind::TriangleMesh) mass_ = 0.0f;
    Vector3 inertia = collider_->InertiaFor(mass_);
    // With no motion state, Bullet takes the start pose from this info. It keeps only a raw
    // pointer to the shape; collider_ is declared before body_ and so is destroyed after it.
    btRigidBody::btRigidBodyConstructionInfo info(mass_, nullptr, collider_->Shape(), ToBt(inertia));
    info.m_startWorldTransform.setOrigin(ToBt(position));
    info.m_startWorldTransform.setRotation(btQuaternion(rotation.x, rotation.y, rotation.z, rotation.w));
    body_ = std::make_unique<btRigidBody>(info);
    body_->setUserPointer(this);
}

PhysicsBody::~PhysicsBody() {
    // Runs before the members are destroyed, so the world can still take out a live Bullet body.
    if (world_) world_->Remove(*this);
}

void PhysicsBody::SetMass(float mass) {
    // Leaving static bodies out also keeps the division by mass_ below away from zero.
    if (IsStatic() || mass <= 0.0f) return;
    // Going from 1000 to 1500 kg turns an inertia of 400 into 600, which keeps earlier changes to
    // the tensor.
    Vector3 inertia = InertiaTensor() * (mass / mass_);
    mass_ = mass;
    body_->setMassProps(mass_, ToBt(inertia));
    body_->updateInertiaTensor();
}

Vector3 PhysicsBody::Position() const { return FromBt(body_->getWorldTransform().getOrigin()); }

Quaternion PhysicsBody::Rotation() const {
    btQuaternion q = body_->getWorldTransform().getRotation();
    return {q.x(), q.y(), q.z(), q.w()};
}

Vector3 PhysicsBody::LocalToWorldDirection(Vector3 v) const {
    return FromBt(body_->getWorldTransform().getBasis() * ToBt(v));
}

Vector3 PhysicsBody::WorldToLocalDirection(Vector3 v) const {
    return FromBt(ToBt(v) * body_->getWorldTransform().getBasis());  // the transposed basis: its inverse
}

void PhysicsBody::SetPose(Vector3 position, Quaternion rotation) {
    btTransform t;
    t.setOrigin(ToBt(position));
    Quaternion n = rotation.Normalized();
    t.setRotation(btQuaternion(n.x, n.y, n.z, n.w));
    body_->setWorldTransform(t);
    // Bullet holds a second transform for interpolation, which would otherwise stay at the old
    // pose.
    body_->setInterpolationWorldTransform(t);
    // The world-frame inverse inertia depends on the rotation, so it is worked out again.
    body_->updateInertiaTensor();
    // The forced wake reaches static bodies too; the world refreshes bounds only for awake ones,
    // so a moved static body would otherwise keep its old bounds.
    body_->activate(true);
}

void PhysicsBody::SetPosition(Vector3 position) { SetPose(position, Rotation()); }
void PhysicsBody::SetRotation(Quaternion rotation) { SetPose(Position(), rotation); }

Vector3 PhysicsBody::LinearVelocity() const { return FromBt(body_->getLinearVelocity()); }
Vector3 PhysicsBody::AngularVelocity() const { return FromBt(body_->getAngularVelocity()); }

// Bullet filters forces and impulses by the axis locks but not a velocity set directly.
void PhysicsBody::SetLinearVelocity(Vector3 v) {
    body_->setLinearVelocity(ToBt(v) * body_->getLinearFactor());
    body_->activate(true);
}

void PhysicsBody::SetAngularVelocity(Vector3 w) {
    body_->setAngularVelocity(ToBt(w) * body_->getAngularFactor());
    body_->activate(true);
}

void PhysicsBody::Stop() {
    body_->setLinearVelocity(btVector3(0, 0, 0));
    body_->setAngularVelocity(btVector3(0, 0, 0));
    // Drops forces already queued, which would set the body moving again in the next step.
    body_->clearForces();
}

Vector3 PhysicsBody::PointVelocity(Vector3 worldPoint) const {
    // Despite the name of the Bullet call, the offset is in world axes. Turning at (0, 2, 0) with
    // an offset of (0, 0, 3) adds (6, 0, 0) to the linear velocity.
    btVector3 rel = ToBt(worldPoint) - body_->getCenterOfMassPosition();
    return FromBt(body_->getVelocityInLocalPoint(rel));
}

void PhysicsBody::AddForce(Vector3 force) {
    body_->applyCentralForce(ToBt(force));
    body_->activate(true);
}

void PhysicsBody::AddForceAtPosition(Vector3 force, Vector3 worldPoint) {
    body_->applyForce(ToBt(force), ToBt(worldPoint) - body_->getCenterOfMassPosition());
    body_->activate(true);
}

void PhysicsBody::AddImpulse(Vector3 impulse) {
    body_->applyCentralImpulse(ToBt(impulse));
    body_->activate(true);
}

Vector3 PhysicsBody::InertiaTensor() const {
    const btVector3& inv = body_->getInvInertiaDiagLocal();
    // Bullet stores inverses, with 0 for an axis that cannot be turned; that 0 is passed on as 0
    // rather than divided by.
    auto f = [](float v) { return v != 0.0f ? 1.0f / v : 0.0f; };
    return {f(inv.x()), f(inv.y()), f(inv.z())};
}

void PhysicsBody::SetInertiaTensor(Vector3 inertia) {
    if (IsStatic()) return;
    body_->setMassProps(mass_, ToBt(inertia));
    body_->updateInertiaTensor();
}

void PhysicsBody::ScaleInertiaTensor(float k) {
    if (k > 0.0f) SetInertiaTensor(InertiaTensor() * k);
}

void PhysicsBody::SetConstraints(int flags) {
    // Bits outside the six axis flags are dropped. Flags of 10 (2 + 8) give a linear factor of (0,
    // 1, 0): free along y only.
    constraints_ = flags & kFreezeAll;
    auto free = [&](int bit) { return (constraints_ & bit) ? 0.0f : 1.0f; };
    body_->setLinearFactor(btVector3(free(kFreezePositionX), free(kFreezePositionY), free(kFreezePositionZ)));
    body_->setAngularFactor(
        btVector3(free(kFreezeRotationX), free(kFreezeRotationY), free(kFreezeRotationZ)));
    // A held axis stops at once rather than coasting on the velocity it had.
    btVector3 v = body_->getLinearVelocity() * body_->getLinearFactor();
    btVector3 w = body_->getAngularVelocity() * body_->getAngularFactor();
    body_->setLinearVelocity(v);
    body_->setAngularVelocity(w);
}

Vector3 PhysicsBody::Gravity() const { return FromBt(body_->getGravity()); }
// PhysicsWorld::Add and PhysicsWorld::SetGravity overwrite this on dynamic bodies, so set it again
// after either.
void PhysicsBody::SetGravity(Vector3 g) { body_->setGravity(ToBt(g)); }

float PhysicsBody::Friction() const { return body_->getFriction(); }
void PhysicsBody::SetFriction(float f) { body_->setFriction(f); }

void PhysicsBody::SetAlwaysActive(bool on) {
    // Forced, because Bullet's plain setter ignores a change once deactivation is disabled.
    body_->forceActivationState(on ? DISABLE_DEACTIVATION : ACTIVE_TAG);
}

void PhysicsBody::SetCollisionCallback(std::function<void(const CollisionReport&)> cb) {
    bool had = HasCollisionCallback();
    onCollision_ = std::move(cb);
    // The world skips collecting reports while its count is 0. Swapping one callback for another
    // leaves the count alone; outside a world, Add does the counting.
    if (world_ && had != HasCollisionCallback()) world_->reportingBodies_ += HasCollisionCallback() ? 1 : -1;
}

void PhysicsBody::SetPushesSideways(bool on) {
    sideways_ = on;
    int flags = body_->getCollisionFlags();
    // This flag makes Bullet call the contact hook that PhysicsWorld installs; the other flags are
    // kept.
    flags = on ? (flags | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK)
               : (flags & ~btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
    body_->setCollisionFlags(flags);
}

void PhysicsBody::SetPassesMovingBodies(bool on) {
    if (passesMoving_ == on) return;
    passesMoving_ = on;
    // The dispatcher will now skip or allow different pairs, but contacts found earlier stay
    // cached, so they are dropped for the change to take hold.
    if (world_) world_->ForgetContacts(*this);
}

}  // namespace chicane
