#pragma once
// Scenes for the race-control tests: flat ground, the race statistics, and cars built from the racing
// package's own parts (vehicle, input channel, drivetrain, damage, four wheels), so the components under
// test drive real cars in a real headless engine.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/engine/Math.h"
#include "support/TestWorld.h"

namespace chicane {
class CarInputs;
class CarDrivetrain;
class DriverController;
class RaceStats;
class RigidBody;
}  // namespace chicane

namespace chicane::testing {

using nlohmann::json;

// A car object named `name` at `position`: RigidBody, CarBody (default figures), CarInputs, CarDrivetrain,
// CarDamage and four CarWheel children, then `extra` components. With `controller` it also carries a
// DriverController (which holds a player-piloted car on its brakes until racing is allowed).
json Car(const std::string& name, Vector3 position = {}, json extra = json::array(), bool controller = true,
         bool playerPiloted = true);
// A large static box whose top face is the plane y = 0.
json Ground();
// An object "Race" with the race statistics.
json Stats();
// {"objects": [...]}.
std::string Scene(const std::vector<json>& objects);

// Shortcuts to a car's parts by object path.
struct CarParts {
    CarInputs* inputs = nullptr;
    CarDrivetrain* drivetrain = nullptr;
    DriverController* driver = nullptr;
    RigidBody* body = nullptr;
};
CarParts PartsOf(TestWorld& world, const std::string& path);

// Registers the cars with the race statistics in this order and makes the first one current.
void RegisterCars(TestWorld& world, const std::vector<std::string>& paths);

// Touch positions count from the bottom edge; these take GUI points (from the top-left corner).
void TouchGui(TestWorld& world, int finger, Vector2 gui);
void ReleaseGui(TestWorld& world, int finger, Vector2 gui);

}  // namespace chicane::testing
