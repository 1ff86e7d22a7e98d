/*
 * Keeps a scene object's transform and its physics body in step, whether the body is a box built
 * on first use or one lent through Attach. PushPlacement carries the transform to the body and
 * PullPlacement carries it back; both finish with NoteWritten, whose record lets MovedByCode tell
 * outside writes from the component's own. The setters reach the body through body(), which may
 * build it on the spot, so fields are assigned first where building reads them.
 */
#include "platform/physics/RigidBody.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

#include "platform/engine/Registry.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsSystem.h"

namespace chicane {

CHICANE_COMPONENT(RigidBody) {
    c.Field("mass", &RigidBody::mass)
        .Field("useGravity", &RigidBody::useGravity)
        .Field("isKinematic", &RigidBody::isKinematic)
        .Field("constraints", &RigidBody::constraints)
        .Field("size", &RigidBody::size)
        .Field("center", &RigidBody::center)
        .Field("friction", &RigidBody::friction);
}

namespace {
// Bullet wants a kinematic body massless and flagged; the body leaves and re-enters the world so the
// broadphase files it under its new kind.
void MakeKinematic(PhysicsBody& b, bool on, float mass, Vector3 inertia) {
    btRigidBody* rb = b.Native();
    PhysicsWorld* world = b.World();
    if (world) world->Remove(b);
    if (on) {
        rb->setCollisionFlags(rb->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        rb->setMassProps(0.0f, btVector3(0, 0, 0));
        rb->setLinearVelocity(btVector3(0, 0, 0));
        rb->setAngularVelocity(btVector3(0, 0, 0));
        // Bullet stops following a kinematic body that has gone to sleep, so sleeping is ruled
        // out.
        rb->setActivationState(DISABLE_DEACTIVATION);
    } else {
        rb->setCollisionFlags(rb->getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
        rb->setMassProps(mass, btVector3(inertia.x, inertia.y, inertia.z));
        // A plain setActivationState does not leave DISABLE_DEACTIVATION, so the state is forced;
        // otherwise the body could never sleep again.
        rb->forceActivationState(ACTIVE_TAG);
    }
    // Rebuilds the world-space inverse inertia from the mass properties just set.
    rb->updateInertiaTensor();
    if (world) world->Add(b);
}

bool IsKinematic(const PhysicsBody& b) { return b.Native()->isKinematicObject(); }
}  // namespace

void RigidBody::Awake() {
    system_ = PhysicsSystem::Get();
    if (system_) system_->Register(this);
    NoteWritten();
}

void RigidBody::OnDestroy() {
    // Set first, so that a late body() call returns null instead of building a new box.
    dead_ = true;
    if (system_) system_->Unregister(this);
    system_ = nullptr;
    teleport_ = nullptr;
    body_ = nullptr;
    own_.reset();
}

// Covers a component deleted without OnDestroy; after OnDestroy system_ is null and nothing is
// unregistered twice.
RigidBody::~RigidBody() {
    if (system_) system_->Unregister(this);
}

PhysicsBody* RigidBody::body() {
    if (!body_ && !dead_) MakeOwnBody();
    return body_;
}

void RigidBody::MakeOwnBody() {
    // Signs are dropped and each half extent is at least 5 mm: a size of -2 gives 1, and a size of
    // 0 gives a box 1 cm thick.
    Vector3 half{std::max(0.005f, std::fabs(size.x) * 0.5f), std::max(0.005f, std::fabs(size.y) * 0.5f),
                 std::max(0.005f, std::fabs(size.z) * 0.5f)};
    own_ = std::make_unique<PhysicsBody>(Collider::Box(half, center), std::max(0.0f, mass),
                                         transform().position(), transform().rotation());
    body_ = own_.get();
    body_->SetFriction(std::max(0.0f, friction));
    // `center` is built into the collider, so body and object share an origin; this also clears an
    // offset left by an earlier Attach.
    originOffset_ = {};
    if (system_) system_->world().Add(*body_);
    // Must follow Add, which gives the body the world's gravity and would undo a switched-off
    // useGravity.
    ApplySwitches();
    NoteWritten();
}

void RigidBody::Attach(PhysicsBody& external, Vector3 originOffset,
                       std::function<void(Vector3, Quaternion)> teleport) {
    if (dead_) return;
    own_.reset();
    body_ = &external;
    originOffset_ = originOffset;
    teleport_ = std::move(teleport);
    mass = external.Mass();
    ApplySwitches();
    // Counts the present transform as taken over, so attaching does not itself set off a teleport
    // at the next PushPlacement.
    NoteWritten();
}

// Does nothing to a body of its own. Once a lent body is let go, the next body() call builds a
// box, unless the component is destroyed.
void RigidBody::Detach() {
    if (body_ && body_ != own_.get()) {
        body_ = nullptr;
        teleport_ = nullptr;
    }
}

// Pushes only switches that differ from their defaults, so a lent body otherwise keeps the
// constraints and gravity its owner gave it.
void RigidBody::ApplySwitches() {
    if (!body_) return;
    if (constraints != kConstraintNone) body_->SetConstraints(constraints);
    if (!useGravity) body_->SetGravity({});
    if (isKinematic && !body_->IsStatic() && !IsKinematic(*body_)) {
        savedInertia_ = body_->InertiaTensor();
        MakeKinematic(*body_, true, body_->Mass(), savedInertia_);
    }
}

void RigidBody::NoteWritten() {
    const Transform& t = transform();
    writtenPosition_ = t.localPosition;
    writtenRotation_ = t.localRotation;
    if (t.parent()) {
        writtenWorldPosition_ = t.position();
        writtenWorldRotation_ = t.rotation();
    }
}

bool RigidBody::MovedByCode() const {
    const Transform& t = transform();
    if (t.localPosition != writtenPosition_ || t.localRotation != writtenRotation_) return true;
    if (!t.parent()) return false;
    // A parent that moved (a turntable) carries the object along. Tolerances absorb the rounding of
    // going from world to local placement and back.
    const Quaternion q = t.rotation(), w = writtenWorldRotation_;
    // q and -q are the same rotation, hence the absolute value. The limits below come to 0.1 mm of
    // travel and about 0.16 degrees of turn.
    const float dot = std::fabs(q.x * w.x + q.y * w.y + q.z * w.z + q.w * w.w);
    return (t.position() - writtenWorldPosition_).SqrLength() > 1e-8f || dot < 1.0f - 1e-6f;
}

float RigidBody::GetMass() {
    PhysicsBody* b = body();
    return b ? b->Mass() : mass;
}

void RigidBody::SetMass(float kg) {
    // Written as a negated comparison so that NaN is refused too.
    if (!(kg > 0.0f) || !std::isfinite(kg)) return;
    mass = kg;
    if (PhysicsBody* b = body(); b && !isKinematic) b->SetMass(kg);
}

Vector3 RigidBody::inertiaTensor() {
    PhysicsBody* b = body();
    return b ? b->InertiaTensor() : Vector3{};
}

void RigidBody::SetInertiaTensor(Vector3 inertia) {
    if (!(inertia.x > 0 && inertia.y > 0 && inertia.z > 0) ||
        !std::isfinite(inertia.x + inertia.y + inertia.z))
        return;
    if (PhysicsBody* b = body()) b->SetInertiaTensor(inertia);
}

void RigidBody::ScaleInertiaTensor(float k) {
    if (!(k > 0.0f) || !std::isfinite(k)) return;
    if (PhysicsBody* b = body()) b->ScaleInertiaTensor(k);
}

Vector3 RigidBody::velocity() {
    PhysicsBody* b = body();
    return b ? b->LinearVelocity() : Vector3{};
}

void RigidBody::SetVelocity(Vector3 v) {
    // One NaN or infinite component makes the sum non-finite, so a single test covers all three.
    if (PhysicsBody* b = body(); b && std::isfinite(v.x + v.y + v.z)) b->SetLinearVelocity(v);
}

Vector3 RigidBody::angularVelocity() {
    PhysicsBody* b = body();
    return b ? b->AngularVelocity() : Vector3{};
}

void RigidBody::SetAngularVelocity(Vector3 w) {
    if (PhysicsBody* b = body(); b && std::isfinite(w.x + w.y + w.z)) b->SetAngularVelocity(w);
}

void RigidBody::AddForce(Vector3 force) {
    if (PhysicsBody* b = body(); b && std::isfinite(force.x + force.y + force.z)) b->AddForce(force);
}

void RigidBody::AddForceAtPosition(Vector3 force, Vector3 worldPoint) {
    if (PhysicsBody* b = body(); b && std::isfinite(force.x + force.y + force.z))
        b->AddForceAtPosition(force, worldPoint);
}

Vector3 RigidBody::position() {
    PhysicsBody* b = body();
    return b ? b->Position() : transform().position();
}

Quaternion RigidBody::rotation() {
    PhysicsBody* b = body();
    return b ? b->Rotation() : transform().rotation();
}

void RigidBody::SetConstraints(int flags) {
    constraints = flags & kFreezeAll;
    if (PhysicsBody* b = body()) b->SetConstraints(constraints);
}

void RigidBody::SetUseGravity(bool on) {
    useGravity = on;
    if (PhysicsBody* b = body(); b && !b->IsStatic())
        b->SetGravity(on ? PhysicsSystem::gravity() : Vector3{});
}

void RigidBody::SetKinematic(bool on) {
    // Set before body(): a box built by that call already comes up kinematic, and the next test
    // then returns early.
    isKinematic = on;
    PhysicsBody* b = body();
    if (!b || b->IsStatic() || IsKinematic(*b) == on) return;
    if (on) savedInertia_ = b->InertiaTensor();
    MakeKinematic(*b, on, b->Mass(), savedInertia_);
    // MakeKinematic re-adds the body to its world, which resets its gravity, so the switch is
    // applied again.
    if (!on) SetUseGravity(useGravity);
}

void RigidBody::PushPlacement() {
    PhysicsBody* b = body();
    if (!b) return;
    // A kinematic body is placed on every call, a dynamic one only after an outside move, so the
    // solver's motion is not overwritten.
    if (!isKinematic && !MovedByCode()) return;
    const Transform& t = transform();
    Vector3 p = t.position();
    Quaternion q = t.rotation().Normalized();
    if (teleport_ && !isKinematic)
        teleport_(p, q);
    else
        b->SetPose(p + q * originOffset_, q);
    NoteWritten();
}

void RigidBody::PullPlacement() {
    // Reads body_ directly, so no body is built here. For kinematic and static bodies the
    // transform leads and is left alone.
    if (!body_ || isKinematic || body_->IsStatic()) return;
    Quaternion q = body_->Rotation();
    // Undoes the offset PushPlacement adds: with an offset of (0, 0.5, 0) and no rotation, a body
    // at (10, 0.5, 0) puts the object at (10, 0, 0).
    transform().SetPosition(body_->Position() - q * originOffset_);
    transform().SetRotation(q);
    // Without this the next PushPlacement would take the simulated motion for a move by code.
    NoteWritten();
}

}  // namespace chicane
