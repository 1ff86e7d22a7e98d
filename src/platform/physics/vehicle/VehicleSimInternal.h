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

class VehicleSim::Raycaster : public btVehicleRaycaster {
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

    void updateVehicle(btScalar step) override {
        raycaster_->BeginUpdate();
        btRaycastVehicle::updateVehicle(step);
        owner_->SyncWheels();
    }
    // Replaces the built-in friction (no drive model, no slip figures) with the car's tyre step.
    void updateFriction(btScalar step) override { owner_->Step(step); }

private:
    Raycaster* raycaster_;
    VehicleSim* owner_;
};

}  // namespace chicane
