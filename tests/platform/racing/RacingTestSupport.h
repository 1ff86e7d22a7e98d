#pragma once
// Scenes and helpers for the racing tests: a flat test ground, the shipped car templates, a circuit with
// the race objects and a race setup, and the shipped track scenes. Shipped content also carries the
// game's own components, which this test program does not link: the tests see it without them (the
// car templates through a resource folder of stripped copies that comes first in the store).
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/Resources.h"
#include "platform/racing/CarInputs.h"
#include "platform/racing/DriverController.h"
#include "support/TestWorld.h"

namespace chicane::testing {

using nlohmann::json;

// A scene with a static ground of road grip, 400 m wide and `length` long along z around the origin,
// whose top is at y = 0.
std::string FlatGroundScene(float length = 400.0f);
// Instantiates the car template "Cars/<name>" standing on the ground at `position`, facing `yaw` degrees.
SceneObject* SpawnCar(const std::string& name, Vector3 position = {}, float yaw = 0);
// A race scene on a shipped circuit: a race setup with `setupFields` (kept across loads), the track,
// the race statistics, the race manager and, when `withGrid`, the grid placer.
std::string CircuitScene(const std::string& track, const json& setupFields = json::object(),
                         bool withGrid = true);
// A shipped scene file, less the objects, templates and components of classes this program lacks.
std::string ShippedScene(const std::string& name);
// Content less the components (and templates) of classes this program lacks.
json StripUnknownClasses(json content);

// Steps until `done` holds or `seconds` of game time have passed. True if `done` held.
template <class F>
bool StepUntil(TestWorld& world, float seconds, float dt, F done) {
    for (float t = 0; t < seconds; t += dt) {
        if (done()) return true;
        world.Step(1, dt);
    }
    return done();
}

}  // namespace chicane::testing
