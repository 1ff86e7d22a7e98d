// The shipped car templates: every one is a whole car (parts, materials the paint list picks out),
// the six cars differ, each team car the championship definitions name exists, and each car reaches a
// top speed and stops from it in a plausible distance.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

#include "RacingTestSupport.h"
#include "platform/physics/vehicle/VehicleSim.h"
#include "platform/racing/ParticleEffect.h"
#include "platform/racing/CarBody.h"
#include "platform/racing/CarDrivetrain.h"
#include "platform/racing/CarWheel.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Shader.h"

namespace chicane::testing {
namespace {

// The six names are both the templates below "Cars/" and the number of distinct specs expected
// further down.
const char* kCars[] = {"Bolt", "Comet", "Falcon", "Titan", "Viper", "Vortex"};

// Every template path the shipped championship definitions name for the teams' cars.
std::vector<std::string> TeamCarPaths() {
    std::ifstream in(std::string(CHICANE_ASSET_DIR) + "/scenes/Startup.json");
    std::stringstream ss;
    ss << in.rdbuf();
    std::vector<std::string> paths;
    // Searches the whole document, since the team lists may sit at any depth. Keys are tested with
    // contains first because operator[] on a const json must not be given a missing key.
    std::function<void(const json&)> walk = [&](const json& j) {
        if (j.is_object()) {
            if (j.contains("championshipTeams") && j["championshipTeams"].is_array())
                for (const json& team : j["championshipTeams"])
                    if (team.is_object() && team.contains("teamCars")) {
                        // A team names its cars in two ways, in groups with a preloadedCarsPath
                        // list and in a flat carsArray. Both are collected, a missing list counts
                        // as empty, and a path named twice is kept twice.
                        for (const json& g : team["teamCars"].value("teamCars", json::array()))
                            for (const json& p : g.value("preloadedCarsPath", json::array()))
                                paths.push_back(p);
                        for (const json& p : team["teamCars"].value("carsArray", json::array()))
                            paths.push_back(p);
                    }
            for (auto& [k, v] : j.items()) walk(v);
        } else if (j.is_array()) {
            for (const json& v : j) walk(v);
        }
    };
    walk(json::parse(ss.str()));
    return paths;
}

TEST(ShippedCars, EveryCarIsAWholeCarAndTheSixDiffer) {
    TestWorld world;
    ASSERT_TRUE(world.Load(FlatGroundScene()));
    std::set<std::string> specs;
    for (const char* name : kCars) {
        SCOPED_TRACE(name);
        SceneObject* car = SpawnCar(name, {0, 0, 0});
        ASSERT_TRUE(car);
        EXPECT_EQ(car->name, std::string(name) + "(Clone)");
        ASSERT_TRUE(car->GetComponent<DriverController>() && car->GetComponent<CarInputs>());
        EXPECT_EQ(car->GetComponent<CarInputs>()->wheels().size(), 4u);
        // A multiset, because the number of material slots per shader is what gets checked, not
        // just which shaders occur.
        std::multiset<std::string> shaders;
        for (MeshRenderer* r : car->GetComponentsInChildren<MeshRenderer>()) {
            if (r->GetComponent<ParticleEffect>()) continue;  // smoke, dust, sparks: drawn as they come
            ASSERT_TRUE(r->mesh) << r->gameObject()->name << " has no mesh";
            // The far mesh is checked here and then skipped, so its two materials do not enter the
            // shader counts below.
            if (r->gameObject()->name == "Far") {
                // The far look: the whole car in one plain submesh, and the body's own brake lights.
                EXPECT_GT(r->mesh->GetTriangles(0).size(), 300u);
                EXPECT_FALSE(r->mesh->GetTriangles(1).empty());
                ASSERT_EQ(r->sharedMaterials.size(), 2u);
                EXPECT_TRUE(r->sharedMaterials[1] && r->sharedMaterials[1]->name == "BrakeLight");
                continue;
            }
            EXPECT_GT(r->mesh->triangleCount(), 10);
            // Each slot counts, also when several share one material. A slot without a material or
            // shader goes in as "(none)", which must not occur.
            for (auto& m : r->sharedMaterials)
                shaders.insert(m && m->shader() ? m->shader()->name() : "(none)");
        }
        EXPECT_EQ(shaders.count("CarPaint"), 2u) << "body and roof take the car colour";
        EXPECT_EQ(shaders.count("CarGlass"), 1u);
        EXPECT_EQ(shaders.count("CarTyre"), 9u) << "trim, four tyres, four rims";
        EXPECT_EQ(shaders.count("CarLight"), 2u);
        EXPECT_EQ(shaders.count("(none)"), 0u);
        const VehicleSpec& s = car->GetComponent<CarBody>()->vehicleSpec();
        // Five values joined into one key. The set merges equal keys, so two cars alike in all
        // five would leave fewer than six entries; a difference in one value is enough.
        specs.insert(std::to_string(s.mass) + "/" + std::to_string(s.PeakTorque()) + "/" +
                     std::to_string(s.grip) + "/" + std::to_string(s.size.z) + "/" +
                     std::to_string(s.gearRatios[2]));
        // Removed at once, as the next car is spawned on the same spot.
        DestroyImmediate(car);
    }
    EXPECT_EQ(specs.size(), 6u) << "mass, power, grip, size and gears differ from car to car";
    // Loading and spawning all six must not have logged a single line.
    EXPECT_EQ(Log::Lines().size(), 0u) << ::testing::PrintToString(Log::Lines());
}

TEST(ShippedCars, EveryTeamCarTheChampionshipsNameIsACarOfThatName) {
    std::vector<std::string> paths = TeamCarPaths();
    // Guards against a search that finds nothing, with which the loop below would pass without
    // checking a car.
    ASSERT_GE(paths.size(), 10u);
    for (const std::string& p : paths) {
        std::string error;
        auto t = Resources::Load<Template>(p, &error);
        ASSERT_TRUE(t) << p << ": " << error;
        // The part after the last slash of either kind. Without a slash, find_last_of gives npos,
        // and npos + 1 wraps to 0, so the whole path is the name.
        EXPECT_EQ(t->name(), p.substr(p.find_last_of("/\\") + 1)) << "the name the car is found by";
    }
}

TEST(ShippedCars, EachCarReachesATopSpeedAndStopsFromItInAPlausibleDistance) {
    for (const char* name : kCars) {
        SCOPED_TRACE(name);
        TestWorld world;
        // The ground reaches from z = -3000 to 3000 and the car starts 50 m inside its near end,
        // facing +z. Even 45 s at the 90 m/s limit is 4050 m, which ends near z = 1100 and leaves
        // room to brake.
        ASSERT_TRUE(world.Load(FlatGroundScene(6000)));
        SceneObject* car = SpawnCar(name, {0, 0, -2950});
        CarInputs* in = car->GetComponent<CarInputs>();
        in->SetPlayerPiloted(true);
        in->SetThrottle(1);
        world.StepSeconds(40.0f, 0.02f);
        const float before = in->carSpeed();
        world.StepSeconds(5.0f, 0.02f);
        const float top = in->carSpeed();
        // Two readings 5 s apart: a gain of under 2 m/s shows that the car has levelled off, so
        // the second reading can stand for its top speed.
        EXPECT_LT(top - before, 2.0f) << "drag and rolling resistance level the speed off";
        EXPECT_GT(top, 45.0f);
        EXPECT_LT(top, 90.0f);
        in->SetThrottle(0);
        in->SetBrake(1);
        const float from = car->transform.position().z;
        // 20 s is ample: from 90 m/s at 0.6 g a stop takes about 15 s. The threshold is 0.5 m/s
        // instead of zero, and the distance still to roll from there is negligible.
        ASSERT_TRUE(StepUntil(world, 20, 0.02f, [&] { return in->carSpeed() < 0.5f; }));
        float distance = car->transform.position().z - from;
        // Braking distance is v * v / (2 * mu * g), with mu from 1.6 down to 0.6. For a top speed
        // of 60 m/s the stop must lie between about 115 m and 306 m.
        EXPECT_GT(distance, top * top / (2 * 1.6f * 9.81f)) << "no car brakes harder than its tyres allow";
        EXPECT_LT(distance, top * top / (2 * 0.6f * 9.81f)) << "top speed " << top;
    }
}

}  // namespace
}  // namespace chicane::testing
