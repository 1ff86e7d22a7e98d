// VehicleSim: construction, the raycast vehicle hook, state and teleports.
// The drivetrain lives in VehicleSim_Drivetrain.cpp, tyres and aids in VehicleSim_Tyres.cpp.
#include "platform/physics/vehicle/VehicleSim.h"

#include <btBulletDynamicsCommon.h>

#include <cmath>

#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/vehicle/VehicleSimInternal.h"

namespace chicane {

VehicleSim::VehicleSim(PhysicsWorld& world, const VehicleSpec& spec, Vector3 position, Quaternion rotation)
    : spec_(spec), world_(world), comOffset_(spec.centreOfMass) {
    Vector3 half = spec_.size * 0.5f;
    auto collider = Collider::Box(half, spec_.bodyCentre - comOffset_);
    Quaternion q = rotation.Normalized();
    body_ = std::make_unique<PhysicsBody>(collider, spec_.mass, position + q * comOffset_, q);
    body_->ScaleInertiaTensor(spec_.inertiaScale);
    body_->SetAlwaysActive(true);
    body_->SetFriction(0.4f);  // body against walls and other cars: slide along rather than stick
    body_->Native()->setDamping(0.0f, 0.05f);
    world_.Add(*body_);  // the world sets the body's gravity from its own here
    body_->SetCollisionCallback([this](const CollisionReport& r) {
        lastImpact_ = r.impulse;
        if (r.impulse > spec_.damageThreshold)
            damage_ += (r.impulse - spec_.damageThreshold) * spec_.damagePerImpulse;
        if (onImpact_) onImpact_(r);
    });

    raycaster_ = std::make_unique<Raycaster>(world_, *body_);
    btRaycastVehicle::btVehicleTuning tuning;
    tuning.m_suspensionStiffness = spec_.suspensionStiffness;
    tuning.m_suspensionCompression = spec_.suspensionCompression;
    tuning.m_suspensionDamping = spec_.suspensionRelaxation;
    tuning.m_maxSuspensionTravelCm = spec_.suspensionTravel * 100.0f;
    tuning.m_frictionSlip = spec_.grip;
    tuning.m_maxSuspensionForce = spec_.mass * 9.81f * 4.0f;
    vehicle_ = std::make_unique<RaycastCar>(tuning, body_->Native(), raycaster_.get(), this);
    vehicle_->setCoordinateSystem(0, 1, 2);
    // Hard points sit so that the wheel centres end at their rest positions under the static load.
    float sag = std::min(9.81f / (4.0f * spec_.suspensionStiffness), 0.8f * spec_.suspensionRestLength);
    for (int i = 0; i < 4; ++i) {
        Vector3 p = spec_.wheelPositions[static_cast<size_t>(i)] - comOffset_ +
                    Vector3::Up() * (spec_.suspensionRestLength - sag);
        btWheelInfo& w =
            vehicle_->addWheel(btVector3(p.x, p.y, p.z), btVector3(0, -1, 0), btVector3(-1, 0, 0),
                               spec_.suspensionRestLength, spec_.wheelRadius, tuning, spec_.IsFront(i));
        w.m_rollInfluence = spec_.rollInfluence;
    }
    world_.AddAction(vehicle_.get());
    wantedGear_ = gear_ = shiftTarget_ = std::min(2, spec_.TopGear());
    rpm_ = spec_.idleRpm;
    steerHelp_.enabled = false;
    for (int i = 0; i < 4; ++i) vehicle_->updateWheelTransformsWS(vehicle_->getWheelInfo(i), false);
    SyncWheels();
}

VehicleSim::~VehicleSim() {
    world_.RemoveAction(vehicle_.get());
    world_.Remove(*body_);
}

void VehicleSim::Step(float dt) {
    for (Aid* a : {&abs_, &tcs_, &esc_, &steerHelp_}) a->acting = false;
    Vector3 local = LocalVelocity();
    UpdateDrivetrain(dt, local.z);
    SolveTyres(dt);
    ApplyResistance(dt);
}

void VehicleSim::SetThrottle(float v) { throttle_ = std::isfinite(v) ? Clamp01(v) : 0.0f; }
void VehicleSim::SetBrake(float v) { brake_ = std::isfinite(v) ? Clamp01(v) : 0.0f; }
void VehicleSim::SetHandbrake(float v) { handbrake_ = std::isfinite(v) ? Clamp01(v) : 0.0f; }
void VehicleSim::SetSteering(float v) { steering_ = std::isfinite(v) ? std::clamp(v, -1.0f, 1.0f) : 0.0f; }

// The steps ask for these many times each: they turn directions by the body's matrix, never by a quaternion.
Vector3 VehicleSim::Position() const {
    // The body's origin less the centre-of-mass offset turned by its basis (the body's own conversions,
    // without the calls: this is asked for several times a car a step).
    const btTransform& t = body_->Native()->getWorldTransform();
    const btVector3 offset = t.getBasis() * btVector3(comOffset_.x, comOffset_.y, comOffset_.z);
    const btVector3& o = t.getOrigin();
    return Vector3{o.x(), o.y(), o.z()} - Vector3{offset.x(), offset.y(), offset.z()};
}
Quaternion VehicleSim::Rotation() const { return body_->Rotation(); }
Vector3 VehicleSim::Forward() const { return body_->LocalToWorldDirection(Vector3::Forward()); }
Vector3 VehicleSim::Up() const { return body_->LocalToWorldDirection(Vector3::Up()); }
Vector3 VehicleSim::Velocity() const { return body_->LinearVelocity(); }
Vector3 VehicleSim::LocalVelocity() const { return body_->WorldToLocalDirection(body_->LinearVelocity()); }
Vector3 VehicleSim::WorldToLocalDirection(Vector3 v) const { return body_->WorldToLocalDirection(v); }
float VehicleSim::ForwardSpeed() const { return std::fabs(LocalVelocity().z); }

int VehicleSim::GroundedWheels() const {
    int n = 0;
    for (const WheelState& w : wheels_) n += w.grounded ? 1 : 0;
    return n;
}

void VehicleSim::Reset(Vector3 position, Quaternion rotation) {
    Quaternion q = rotation.Normalized();
    body_->SetPose(position + q * comOffset_, q);
    body_->Stop();
    vehicle_->resetSuspension();
    for (int i = 0; i < 4; ++i) {
        vehicle_->getWheelInfo(i).m_deltaRotation = 0;
        vehicle_->updateWheelTransformsWS(vehicle_->getWheelInfo(i), false);
    }
    steerAngle_ = 0;
    shiftTimer_ = 0;
    if (automatic_) {
        SetGear(std::min(2, spec_.TopGear()));
        wantedGear_ = gear_;
    }
    rpm_ = engineRunning_ ? spec_.idleRpm : 0.0f;
    SyncWheels();
}

bool VehicleSim::FlipUpright() {
    Vector3 up = Up();
    if (up.y > 0.7f) return true;
    if (Velocity().Length() > 3.0f || body_->AngularVelocity().Length() > 2.0f) return false;
    Vector3 f = Forward();
    Vector3 flat{f.x, 0.0f, f.z};
    if (flat.SqrLength() < 1e-4f) {  // nose straight up or down: take the heading from the roof
        flat = Vector3{up.x, 0.0f, up.z} * (f.y > 0 ? -1.0f : 1.0f);
    }
    float yaw = std::atan2(flat.x, flat.z) * kRad2Deg;
    // Lift clear of whatever the car lies on so the wheels come down onto it.
    Reset(Position() + Vector3::Up() * (spec_.size.y * 0.5f + 0.3f),
          Quaternion::AngleAxis(yaw, Vector3::Up()));
    return true;
}

void VehicleSim::SyncWheels() {
    float deepest = 0;
    int grounded = 0;
    for (int i = 0; i < 4; ++i) {
        const btWheelInfo& w = vehicle_->m_wheelInfo[i];
        WheelState& s = wheels_[static_cast<size_t>(i)];
        s.grounded = w.m_raycastInfo.m_isInContact;
        s.steerAngle = w.m_steering * kRad2Deg;
        s.rotation = w.m_rotation;
        float travel = std::max(1e-3f, spec_.suspensionTravel);
        s.compression =
            s.grounded ? Clamp01((spec_.suspensionRestLength - w.m_raycastInfo.m_suspensionLength) / travel)
                       : 0.0f;
        // The wheel centre: down the suspension from its hard point, as far as the spring is long now.
        const btWheelInfo::RaycastInfo& ray = w.m_raycastInfo;
        const btVector3 centre = ray.m_hardPointWS + ray.m_wheelDirectionWS * ray.m_suspensionLength;
        s.position = {centre.x(), centre.y(), centre.z()};
        s.ground = raycaster_->Hit(i);
        if (s.grounded) {
            ++grounded;
            deepest = std::max(deepest, s.compression);
        }
        if (!s.grounded) {
            s.load = 0;
            s.unitSlip = 0;
            s.unitAngle = 0;
        }
    }
    // The body needs the road's collision only when it is not carried by its wheels: tipped,
    // airborne, or with a suspension near its bump stop.
    body_->SetOnWheels(grounded >= 3 && deepest < 0.85f && Up().y > 0.7f);
}

}  // namespace chicane
