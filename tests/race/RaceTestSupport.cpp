/*
 * Cars, ground and statistics are built as JSON values, and Scene joins them into the text a
 * TestWorld can load. After loading, PartsOf and RegisterCars find the live components by object
 * path. RegisterCars works through the RaceStats instance, so a scene that uses it needs the Stats
 * object. The touch helpers turn GUI points into touch positions with the current screen height.
 */
#include "race/RaceTestSupport.h"

#include "platform/engine/Input.h"
#include "platform/physics/RigidBody.h"
#include "platform/racing/CarDrivetrain.h"
#include "platform/racing/CarInputs.h"
#include "platform/racing/DriverController.h"
#include "platform/racing/RaceStats.h"

namespace chicane::testing {

json Car(const std::string& name, Vector3 position, json extra, bool controller, bool playerPiloted) {
    json components = json::array({
        {{"class", "RigidBody"}, {"mass", 1200}},
        {{"class", "CarBody"}},
        {{"class", "CarInputs"}, {"playerPiloted", playerPiloted}},
        {{"class", "CarDrivetrain"}},
        {{"class", "CarDamage"}},
    });
    if (controller) components.push_back({{"class", "DriverController"}});
    // An array is expected: its elements are appended after the standard parts, and an empty one
    // adds nothing.
    for (auto& c : extra) components.push_back(c);
    json wheels = json::array();
    const char* names[] = {"Wheel FL", "Wheel FR", "Wheel RL", "Wheel RR"};
    // The loop index ties name to wheel number: 0 is "Wheel FL", 3 is "Wheel RR".
    for (int i = 0; i < 4; ++i)
        wheels.push_back(
            {{"name", names[i]}, {"components", json::array({{{"class", "CarWheel"}, {"index", i}}})}});
    return {{"name", name},
            {"transform", {{"position", {position.x, position.y, position.z}}}},
            {"components", components},
            {"children", wheels}};
}

json Ground() {
    // The box is 2 high and centred at y = -1, so its top lies at -1 + 1 = 0. Mass 0 makes it
    // static.
    return {{"name", "Ground"},
            {"transform", {{"position", {0, -1, 0}}}},
            {"components", json::array({{{"class", "RigidBody"}, {"mass", 0}, {"size", {2000, 2, 2000}}}})}};
}

json Stats() { return {{"name", "Race"}, {"components", json::array({{{"class", "RaceStats"}}})}}; }

std::string Scene(const std::vector<json>& objects) {
    json all = json::array();
    for (auto& o : objects) all.push_back(o);
    return json{{"objects", all}}.dump();
}

CarParts PartsOf(TestWorld& world, const std::string& path) {
    CarParts p;
    p.inputs = world.Get<CarInputs>(path);
    p.drivetrain = world.Get<CarDrivetrain>(path);
    p.driver = world.Get<DriverController>(path);
    p.body = world.Get<RigidBody>(path);
    return p;
}

void RegisterCars(TestWorld& world, const std::vector<std::string>& paths) {
    RaceStats* stats = RaceStats::Instance();
    // A failed ASSERT leaves only this helper, so the calling test carries on with the cars
    // registered so far.
    ASSERT_NE(stats, nullptr);
    for (auto& p : paths) {
        auto* d = world.Get<DriverController>(p);
        ASSERT_NE(d, nullptr) << p;
        stats->RegisterDriver(d);
    }
    if (!paths.empty()) stats->SetCurrentCar(world.Get<DriverController>(paths.front()));
}

void TouchGui(TestWorld& world, int finger, Vector2 gui) {
    // On a screen 720 high, GUI y 660 becomes touch y 60.
    world.TouchDown(finger, {gui.x, float(Screen::height()) - gui.y});
}
void ReleaseGui(TestWorld& world, int finger, Vector2 gui) {
    world.TouchUp(finger, {gui.x, float(Screen::height()) - gui.y});
}

}  // namespace chicane::testing
