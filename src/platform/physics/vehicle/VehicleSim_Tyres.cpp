// VehicleSim: steering, tyre forces with a friction circle, brakes, the driving aids, drag and
// rolling resistance. All forces are applied as impulses inside the physics step.
#include <btBulletDynamicsCommon.h>

#include <cmath>

#include "platform/physics/PhysicsBody.h"
#include "platform/physics/vehicle/VehicleSimInternal.h"

namespace chicane {

namespace {
constexpr float kAirDensity = 1.225f;
constexpr float kGravity = 9.81f;

// Share of the grip a tyre gives at a normalised slip angle x (1 = peak): rises steeply, peaks
// at 1, then falls a little so a sliding car loses some grip.
float SideCurve(float x) {
    if (x < 1.0f) return x * (2.0f - x);
    return 1.0f - 0.15f * std::min(1.0f, (x - 1.0f) * 0.5f);
}

// Impulse needed along `dir` at `rel` (from the centre of mass) to change the point's
// velocity by one unit.
float EffectiveMass(const btRigidBody& body, const btVector3& rel, const btVector3& dir) {
    btVector3 c = rel.cross(dir);
    float inv = body.getInvMass() + c.dot(body.getInvInertiaTensorWorld() * c);
    return inv > 1e-9f ? 1.0f / inv : 0.0f;
}
}  // namespace

float VehicleSim::SteerAngle(float dt, float speed) {
    float lock = spec_.steeringLock;
    float target = steering_ * lock;
    if (steerHelp_.enabled) {
        // Less lock at speed, and the front wheels follow the direction of travel in a slide.
        float helped = target / (1.0f + std::max(0.0f, speed - 8.0f) / 30.0f);
        Vector3 local = LocalVelocity();
        if (local.z > 5.0f) {
            float rearLateral = local.x - body_->AngularVelocity().y * spec_.wheelPositions[2].z;
            float slip = std::atan2(rearLateral, local.z) * kRad2Deg;
            if (std::fabs(slip) > 4.0f) helped += 0.8f * slip;
        }
        helped = std::clamp(helped, -lock, lock);
        if (std::fabs(helped - target) > 2.0f) steerHelp_.acting = true;
        target = helped;
    }
    steerAngle_ = MoveTowards(steerAngle_, target, spec_.steeringRate * lock * dt);
    return steerAngle_;
}

void VehicleSim::SolveTyres(float dt) {
    btRigidBody& chassis = *body_->Native();
    const btMatrix3x3& basis = chassis.getWorldTransform().getBasis();
    const btVector3 carRight = basis.getColumn(0), carUp = basis.getColumn(1);
    const btVector3 com = chassis.getCenterOfMassPosition();
    Vector3 local = LocalVelocity();

    float angle = SteerAngle(dt, std::fabs(local.z));
    vehicle_->setSteeringValue(angle * kDeg2Rad, 0);
    vehicle_->setSteeringValue(angle * kDeg2Rad, 1);
    btVector3 frontAxle = carRight.rotate(carUp, angle * kDeg2Rad);

    int contacts = 0, driven = 0;
    for (int i = 0; i < 4; ++i) {
        contacts += vehicle_->m_wheelInfo[i].m_raycastInfo.m_isInContact ? 1 : 0;
        driven += spec_.IsDriven(i) ? 1 : 0;
    }
    if (contacts == 0) return;

    // Brake force caps per wheel (N); the handbrake holds the rear wheels only.
    std::array<float, 4> brakeCap{};
    const float r = spec_.wheelRadius;
    for (int i = 0; i < 4; ++i) {
        float share = spec_.IsFront(i) ? spec_.brakeBias : 1.0f - spec_.brakeBias;
        brakeCap[static_cast<size_t>(i)] = spec_.brakeTorque * brake_ * share * 0.5f / r;
        if (!spec_.IsFront(i))
            brakeCap[static_cast<size_t>(i)] += spec_.handbrakeTorque * handbrake_ * 0.5f / r;
    }

    // Stability control: against a yaw rate the steering does not ask for, brake the wheel
    // that turns the car back and ease the brakes of the axle that is losing grip.
    float throttleScale = 1.0f;
    std::array<float, 4> brakeScale{1, 1, 1, 1};
    if (esc_.enabled && std::fabs(local.z) > 5.0f) {
        float yaw = carUp.dot(chassis.getAngularVelocity());
        float limit = spec_.grip * kGravity / std::fabs(local.z);
        float expected = std::clamp(local.z * std::tan(angle * kDeg2Rad) / spec_.Wheelbase(), -limit, limit);
        float error = yaw - expected;
        if (std::fabs(error) > 0.12f) {
            bool oversteer = std::fabs(yaw) > std::fabs(expected);
            float turn = oversteer ? yaw : expected;  // > 0: turning right
            int wheel = oversteer ? (turn > 0 ? 0 : 1) : (turn > 0 ? 3 : 2);
            float amount = std::min(1.0f, (std::fabs(error) - 0.12f) * 2.0f);
            brakeCap[static_cast<size_t>(wheel)] += amount * spec_.brakeTorque * 0.3f / r;
            for (int i = 0; i < 4; ++i)
                if (spec_.IsFront(i) != oversteer) brakeScale[static_cast<size_t>(i)] = 1.0f - 0.7f * amount;
            if (oversteer) throttleScale = 1.0f - 0.7f * amount;
            esc_.acting = true;
        }
    }
    for (size_t i = 0; i < 4; ++i) brakeCap[i] *= brakeScale[i];

    // Every tyre sees the body's motion at the start of the step; the impulses are applied
    // together afterwards, so no wheel's answer depends on the order the wheels are visited in.
    struct Push {
        btVector3 impulse, at;
        bool valid = false;
    };
    std::array<Push, 4> drive{}, side{}, reaction{};
    const float driveForce = driven > 0 ? driveTorque_ * throttleScale / (r * driven) : 0.0f;
    const float peak = spec_.peakSlipAngle * kDeg2Rad;
    for (int i = 0; i < 4; ++i) {
        btWheelInfo& w = vehicle_->m_wheelInfo[i];
        WheelState& state = wheels_[static_cast<size_t>(i)];
        if (!w.m_raycastInfo.m_isInContact) continue;
        const btVector3& n = w.m_raycastInfo.m_contactNormalWS;
        btVector3 rel = w.m_raycastInfo.m_contactPointWS - com;
        btVector3 axle = spec_.IsFront(i) ? frontAxle : carRight;
        axle -= n * axle.dot(n);
        if (axle.length2() < 1e-6f) continue;
        axle.normalize();
        btVector3 fwd = axle.cross(n);

        btVector3 v = chassis.getVelocityInLocalPoint(rel);
        float vx = v.dot(fwd), vy = v.dot(axle);
        float load = std::max(0.0f, w.m_wheelsSuspensionForce);
        const PhysicsBody* ground = raycaster_->Hit(i);
        float mu =
            spec_.grip * (ground ? ground->Friction() : 1.0f) * (spec_.IsFront(i) ? 1.0f : spec_.rearGrip);
        float limit = mu * load * dt;  // largest impulse the tyre can pass this step

        // Side: the tyre force by slip angle, never more than stopping the sideways motion.
        float slipAngle = std::atan2(vy, std::max(std::fabs(vx), 1.0f));
        float x = std::fabs(slipAngle) / peak;
        float sideLimit = limit * SideCurve(x);
        if (!spec_.IsFront(i)) sideLimit *= 1.0f - 0.5f * handbrake_;
        float cancel = -vy * EffectiveMass(chassis, rel, axle) / static_cast<float>(contacts);
        float jy = std::clamp(cancel, -sideLimit, sideLimit);
        float available = std::sqrt(std::max(0.0f, limit * limit - jy * jy));

        // Length: drive, and brakes that at most stop the wheel's ground speed.
        float jDrive = spec_.IsDriven(i) ? driveForce * dt : 0.0f;
        if (tcs_.enabled && throttle_ > 0.05f && std::fabs(jDrive) > 0.9f * available) {
            jDrive = std::copysign(0.9f * available, jDrive);
            tcs_.acting = true;
        }
        float stop = -vx * EffectiveMass(chassis, rel, fwd) / static_cast<float>(contacts);
        float brakeImpulse = brakeCap[static_cast<size_t>(i)] * dt;
        // ABS keeps each tyre just under its limit; the rears keep more in hand so the tail
        // holds its line under braking.
        float absLimit = (spec_.IsFront(i) ? 0.9f : 0.75f) * available;
        if (abs_.enabled && brakeImpulse > absLimit && std::fabs(stop) > absLimit && std::fabs(vx) > 1.0f &&
            handbrake_ < 0.05f) {
            brakeImpulse = absLimit;
            abs_.acting = true;
        }
        float jBrake = std::clamp(stop, -brakeImpulse, brakeImpulse);
        float jx = jDrive + jBrake;

        state.load = load;
        state.unitSlip = limit > 1e-6f ? std::fabs(jx) / limit : 0.0f;
        state.unitAngle = x;

        // Friction circle: past the limit the tyre slides and passes only the limit.
        float total = std::sqrt(jx * jx + jy * jy);
        if (total > limit && total > 0.0f) {
            float s = limit / total;
            jx *= s;
            jy *= s;
        }
        // Side forces act nearer the centre of mass height, as the raycast vehicle's roll
        // influence does, so cars do not roll over on every kerb.
        float h = rel.dot(carUp);
        btVector3 sidePoint = rel - carUp * (h * (1.0f - spec_.rollInfluence));
        btVector3 drivePoint = rel - carUp * (h * 0.5f);
        drive[static_cast<size_t>(i)] = {fwd * jx, drivePoint, true};
        side[static_cast<size_t>(i)] = {axle * jy, sidePoint, true};
        if (ground && !ground->IsStatic()) {
            btRigidBody* other = ground->Native();
            reaction[static_cast<size_t>(i)] = {
                -(fwd * jx + axle * jy), w.m_raycastInfo.m_contactPointWS - other->getCenterOfMassPosition(),
                true};
        }
    }
    for (int i = 0; i < 4; ++i) {
        size_t k = static_cast<size_t>(i);
        if (drive[k].valid) chassis.applyImpulse(drive[k].impulse, drive[k].at);
        if (side[k].valid) chassis.applyImpulse(side[k].impulse, side[k].at);
        if (reaction[k].valid)
            raycaster_->Hit(i)->Native()->applyImpulse(reaction[k].impulse, reaction[k].at);
    }
}

void VehicleSim::ApplyResistance(float dt) {
    btRigidBody& chassis = *body_->Native();
    const btMatrix3x3& basis = chassis.getWorldTransform().getBasis();
    btVector3 up = basis.getColumn(1), fwd = basis.getColumn(2);
    btVector3 v = chassis.getLinearVelocity();
    float speed = v.length();
    btVector3 force = -0.5f * kAirDensity * spec_.dragCoefficient * spec_.frontalArea * speed * v;
    float vz = v.dot(fwd);
    force -= up * (0.5f * kAirDensity * spec_.downforceCoefficient * vz * vz);
    int grounded = 0;
    for (int i = 0; i < 4; ++i) grounded += vehicle_->m_wheelInfo[i].m_raycastInfo.m_isInContact ? 1 : 0;
    if (grounded > 0) {
        float roll = spec_.rollingResistance * spec_.mass * kGravity * (static_cast<float>(grounded) / 4.0f);
        // Fades out near standstill so it never pushes a stopped car backwards.
        force -= fwd * (roll * std::clamp(vz / 0.5f, -1.0f, 1.0f));
    }
    chassis.applyCentralImpulse(force * dt);
}

}  // namespace chicane
