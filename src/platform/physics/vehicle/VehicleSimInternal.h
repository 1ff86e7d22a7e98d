#pragma once
// Private to VehicleSim's sources: the raycast vehicle that hands its tyre step to VehicleSim,
// and the wheel ray caster that skips the car's own body and remembers what each wheel touches.
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <array>

#include "platform/physics/PhysicsBody.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/vehicle/VehicleSim.h"

namespace chicane {

class VehicleSim::Raycaster final : public btVehicleRaycaster {
public:
    Raycaster(const PhysicsWorld& world, const PhysicsBody& self) : world_(world), self_(self) {}

    void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override {
        RaycastHit hit;
        const PhysicsBody* ground = nullptr;
        Vector3 a{from.x(), from.y(), from.z()}, b{to.x(), to.y(), to.z()};
        if (world_.CastWheelRay(a, b, &hit, &self_) && hit.body) {
            ground = hit.body;
            result.m_hitPointInWorld = btVector3(hit.point.x, hit.point.y, hit.point.z);
            result.m_hitNormalInWorld = btVector3(hit.normal.x, hit.normal.y, hit.normal.z);
            result.m_distFraction = hit.distance / std::max(1e-6f, (b - a).Length());
        }
        // The vehicle casts one ray per wheel, in wheel order, at the start of each update.
        if (next_ < hits_.size()) hits_[next_] = ground;
        ++next_;
        return const_cast<PhysicsBody*>(ground);
    }

    void BeginUpdate() { next_ = 0; }
    const PhysicsBody* Hit(int wheel) const { return hits_[static_cast<size_t>(wheel)]; }

private:
    const PhysicsWorld& world_;
    const PhysicsBody& self_;
    std::array<const PhysicsBody*, 4> hits_{};
    size_t next_ = 0;
};

class VehicleSim::RaycastCar : public btRaycastVehicle {
public:
    RaycastCar(const btVehicleTuning& tuning, btRigidBody* chassis, Raycaster* raycaster, VehicleSim* owner)
        : btRaycastVehicle(tuning, chassis, raycaster), raycaster_(raycaster), owner_(owner) {}

    // The raycast vehicle's step without its wheel frames: it would build each wheel's full world transform
    // (two axis rotations, three matrix products) four times a step for a pose that only the picture
    // reads, once a frame; SyncWheels gives the wheel centre instead. The rest is the same sums in the same
    // order as the library's own step, so a race comes out the same: rays, springs and dampers, their
    // impulses, the tyres, then the wheels' spin.
    void updateVehicle(btScalar step) override {
        raycaster_->BeginUpdate();
        btRigidBody& chassis = *getRigidBody();
        for (int i = 0; i < getNumWheels(); ++i) CastWheel(m_wheelInfo[i], chassis);
        updateSuspension(step);
        for (int i = 0; i < getNumWheels(); ++i) {
            const btWheelInfo& w = m_wheelInfo[i];
            const btScalar force = std::min(w.m_wheelsSuspensionForce, w.m_maxSuspensionForce);
            const btVector3 impulse = w.m_raycastInfo.m_contactNormalWS * force * step;
            chassis.applyImpulse(impulse, w.m_raycastInfo.m_contactPointWS - chassis.getCenterOfMassPosition());
        }
        owner_->Step(step);
        const btMatrix3x3& basis = chassis.getCenterOfMassTransform().getBasis();
        for (int i = 0; i < getNumWheels(); ++i) {
            btWheelInfo& w = m_wheelInfo[i];
            if (w.m_raycastInfo.m_isInContact) {
                // The contact point's speed along the ground, under the car's nose direction.
                const btVector3 vel =
                    chassis.getVelocityInLocalPoint(w.m_raycastInfo.m_hardPointWS - chassis.getCenterOfMassPosition());
                const btVector3& n = w.m_raycastInfo.m_contactNormalWS;
                btVector3 fwd(basis[0][2], basis[1][2], basis[2][2]);
                fwd -= n * fwd.dot(n);
                w.m_deltaRotation = (fwd.dot(vel) * step) / w.m_wheelsRadius;
            }
            w.m_rotation += w.m_deltaRotation;
            w.m_deltaRotation *= btScalar(0.99);  // a wheel in the air slows down
        }
        owner_->SyncWheels();
    }
    // Replaces the built-in friction (no drive model, no slip figures) with the car's tyre step.
    void updateFriction(btScalar step) override { owner_->Step(step); }

private:
    // One wheel's suspension ray, as the library's own ray step reckons it (the same sums in the same order),
    // without its per-wheel calls: where the wheel hangs now, the ray from its hard point down past the tyre,
    // and from the hit the spring's length, clamped to its travel, and how fast it closes.
    void CastWheel(btWheelInfo& w, const btRigidBody& chassis) {
        btWheelInfo::RaycastInfo& ray = w.m_raycastInfo;
        const btTransform& frame = chassis.getCenterOfMassTransform();
        ray.m_isInContact = false;
        ray.m_hardPointWS = frame(w.m_chassisConnectionPointCS);
        ray.m_wheelDirectionWS = frame.getBasis() * w.m_wheelDirectionCS;
        ray.m_wheelAxleWS = frame.getBasis() * w.m_wheelAxleCS;
        const btScalar rest = w.m_suspensionRestLength1;
        const btScalar length = rest + w.m_wheelsRadius;
        ray.m_contactPointWS = ray.m_hardPointWS + ray.m_wheelDirectionWS * length;
        btVehicleRaycaster::btVehicleRaycasterResult hit;
        ray.m_groundObject = raycaster_->castRay(ray.m_hardPointWS, ray.m_contactPointWS, hit);
        if (!ray.m_groundObject) {
            ray.m_suspensionLength = rest;
            w.m_suspensionRelativeVelocity = btScalar(0.0);
            ray.m_contactNormalWS = -ray.m_wheelDirectionWS;
            w.m_clippedInvContactDotSuspension = btScalar(1.0);
            return;
        }
        ray.m_contactNormalWS = hit.m_hitNormalInWorld;
        ray.m_isInContact = true;
        const btScalar travel = w.m_maxSuspensionTravelCm * btScalar(0.01);
        ray.m_suspensionLength = hit.m_distFraction * length - w.m_wheelsRadius;
        if (ray.m_suspensionLength < rest - travel) ray.m_suspensionLength = rest - travel;
        if (ray.m_suspensionLength > rest + travel) ray.m_suspensionLength = rest + travel;
        ray.m_contactPointWS = hit.m_hitPointInWorld;
        const btScalar denominator = ray.m_contactNormalWS.dot(ray.m_wheelDirectionWS);
        const btVector3 velocity = chassis.getVelocityInLocalPoint(ray.m_contactPointWS - chassis.getCenterOfMassPosition());
        const btScalar closing = ray.m_contactNormalWS.dot(velocity);
        if (denominator >= btScalar(-0.1)) {
            // The ground stands nearly along the suspension: no spring speed, and a capped lever.
            w.m_suspensionRelativeVelocity = btScalar(0.0);
            w.m_clippedInvContactDotSuspension = btScalar(1.0) / btScalar(0.1);
        } else {
            const btScalar inv = btScalar(-1.) / denominator;
            w.m_suspensionRelativeVelocity = closing * inv;
            w.m_clippedInvContactDotSuspension = inv;
        }
    }

    Raycaster* raycaster_;
    VehicleSim* owner_;
};

}  // namespace chicane
