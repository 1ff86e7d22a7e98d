#pragma once
// Private to VehicleSim's sources: the raycast vehicle that hands its tyre step to VehicleSim,
// and the wheel ray caster that skips the car's own body and remembers what each wheel touches.
#include <btBulletDynamicsCommon.h>

#include <array>

#include "platform/physics/vehicle/VehicleSim.h"

namespace chicane {

class VehicleSim::Raycaster : public btVehicleRaycaster {
public:
    Raycaster(btDynamicsWorld* world, const btCollisionObject* self) : world_(world), self_(self) {}

    void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override {
        struct Callback : btCollisionWorld::ClosestRayResultCallback {
            using ClosestRayResultCallback::ClosestRayResultCallback;
            const btCollisionObject* self = nullptr;
            bool needsCollision(btBroadphaseProxy* proxy) const override {
                return proxy->m_clientObject != self && ClosestRayResultCallback::needsCollision(proxy);
            }
        };
        Callback cb(from, to);
        cb.self = self_;
        world_->rayTest(from, to, cb);
        const btCollisionObject* hit = nullptr;
        if (cb.hasHit() && cb.m_collisionObject->hasContactResponse()) {
            hit = cb.m_collisionObject;
            result.m_hitPointInWorld = cb.m_hitPointWorld;
            result.m_hitNormalInWorld = cb.m_hitNormalWorld.normalized();
            result.m_distFraction = cb.m_closestHitFraction;
        }
        // The vehicle casts one ray per wheel, in wheel order, at the start of each update.
        if (next_ < hits_.size()) hits_[next_] = hit;
        ++next_;
        return const_cast<btCollisionObject*>(hit);
    }

    void BeginUpdate() { next_ = 0; }
    const btCollisionObject* Hit(int wheel) const { return hits_[static_cast<size_t>(wheel)]; }

private:
    btDynamicsWorld* world_;
    const btCollisionObject* self_;
    std::array<const btCollisionObject*, 4> hits_{};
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
