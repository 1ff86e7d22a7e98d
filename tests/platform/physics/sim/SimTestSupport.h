/*
 * Loads cars and tracks by name from the asset folder and offers a flat world to drive in. A file
 * that fails to load is recorded as a test failure, and the loader still returns, so the caller
 * decides whether to stop. ProvingGround owns its world and bodies, and its Run advances them by
 * whole fixed steps.
 */
#pragma once
// Small fixtures shared by the simulation tests: a flat proving ground, loading the game's
// car and track files.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <variant>

#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/track/TrackModel.h"
#include "platform/physics/vehicle/VehicleSpec.h"

namespace chicane::test {

inline const char* kCarNames[] = {"Vortex", "Sprint", "Titan", "Falcon", "Apex", "Ranger"};
inline const char* kTrackNames[] = {"Track_Harbour", "Track_Canyon", "Track_Forest", "Track_Speedway"};

inline VehicleSpec LoadCar(const std::string& name) {
    auto r = VehicleSpec::Load(std::string(CHICANE_ASSET_DIR) + "/vehicles/" + name + ".json");
    if (auto* e = std::get_if<ContentError>(&r)) {
        ADD_FAILURE() << e->Message();
        return {};
    }
    return std::get<VehicleSpec>(r);
}

inline std::shared_ptr<const TrackModel> LoadTrack(const std::string& name) {
    auto r = TrackModel::Load(std::string(CHICANE_ASSET_DIR) + "/tracks/" + name + ".json");
    if (auto* e = std::get_if<ContentError>(&r)) {
        ADD_FAILURE() << e->Message();
        return nullptr;
    }
    return std::make_shared<TrackModel>(std::move(std::get<TrackModel>(r)));
}

// A flat road 20 km square, grip 1, and an optional wall across the +Z direction.
struct ProvingGround {
    // Declared before the bodies, so it is destroyed after them.
    PhysicsWorld world;
    std::unique_ptr<PhysicsBody> ground;
    std::unique_ptr<PhysicsBody> wall;

    explicit ProvingGround(float friction = 1.0f) {
        const float e = 10000;
        // Both triangles are wound so that their normals point up, to +Y.
        ground = std::make_unique<PhysicsBody>(
            Collider::TriangleMesh({{-e, 0, -e}, {e, 0, -e}, {e, 0, e}, {-e, 0, e}}, {0, 3, 1, 1, 3, 2}),
            0.0f);
        ground->SetFriction(friction);
        world.Add(*ground);
        world.AddWheelSurface(*ground);
    }
    void AddWall(float z) {
        wall = std::make_unique<PhysicsBody>(Collider::Box({50, 2, 1}), 0.0f, Vector3{0, 2, z + 1});
        world.Add(*wall);
    }
    void Run(float seconds) {
        // Adding 0.5 rounds to the nearest step; plain truncation would turn a quotient of 49.9999
        // into 49 steps.
        for (int i = 0, n = static_cast<int>(seconds / world.FixedStep() + 0.5f); i < n; ++i) world.Step();
    }
};

}  // namespace chicane::test
