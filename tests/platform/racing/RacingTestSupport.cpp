/*
 * Builds what the racing tests run in: scene texts for a flat ground, a circuit and a shipped
 * scene, and cars instantiated from the shipped templates. Before the first test, a global test
 * environment writes stripped copies of the car templates to a temporary folder and makes that
 * folder the first resource root, so SpawnCar finds the copies under the shipped names. In those
 * copies and in shipped scenes alike, a component stays only if the ComponentRegistry finds its
 * class. The scene functions return JSON text, which the caller still has to load.
 */
#include "RacingTestSupport.h"

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "platform/engine/Registry.h"

namespace chicane::testing {

std::string FlatGroundScene(float length) {
    // Tiles of 200 m: wheel rays on one box kilometres long lose precision.
    json objects = json::array();
    // Rounded up to whole tiles, two rows at least. 400 m gives centres at z = -100 and 100, four
    // boxes with both columns. The first row starts at -length / 2, so any surplus lies at the +z
    // end: 500 m gives three rows reaching from -250 to 350.
    const int tiles = std::max(2, static_cast<int>(std::ceil(length / 200.0f)));
    for (int i = 0; i < tiles; ++i)
        for (float x : {-100.0f, 100.0f})
            objects.push_back(
                {{"name", "Ground"},
                 {"transform", {{"position", {x, -1.0f, -length * 0.5f + 100.0f + 200.0f * i}}}},
                 {"components",
                  {{{"class", "RigidBody"}, {"mass", 0}, {"size", {200, 2, 200}}, {"friction", 1}}}}});
    return json{{"objects", objects}}.dump();
}

SceneObject* SpawnCar(const std::string& name, Vector3 position, float yaw) {
    std::string error;
    auto tmpl = Resources::Load<Template>("Cars/" + name, &error);
    // EXPECT because gtest's ASSERT macros return no value and so fit only void functions. A
    // failed load marks the test as failed and the caller gets null.
    EXPECT_TRUE(tmpl) << error;
    if (!tmpl) return nullptr;
    return Instantiate(*tmpl, position, Quaternion::Euler({0, yaw, 0}));
}

std::string CircuitScene(const std::string& track, const json& setupFields, bool withGrid) {
    json setup = setupFields;
    // Set after the copy, so a "class" among the caller's fields cannot replace it.
    setup["class"] = "RaceSetup";
    json race = {{"name", "Race"},
                 {"components", json::array({{{"class", "RaceStats"}}, {{"class", "RaceManager"}}})}};
    if (withGrid) race["components"].push_back({{"class", "GridPlacer"}});
    json scene = {{"objects",
                   {{{"name", "Setup"}, {"components", json::array({setup})}},
                    {{"name", "Track"},
                     {"components",
                      json::array({{{"class", "RaceTrack"}, {"trackFile", track}, {"drawScenery", false}}})}},
                    race}}};
    return scene.dump();
}

namespace {
// A file that cannot be opened reads as empty text, on which json::parse throws.
json ReadJson(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream ss;
    ss << in.rdbuf();
    return json::parse(ss.str());
}

// The shipped car templates, stripped, in a resource folder of their own searched before the shipped one.
class StrippedCars : public ::testing::Environment {
public:
    void SetUp() override {
        // The process id keeps test programs running at the same time out of each other's folder.
        dir_ =
            std::filesystem::temp_directory_path() / ("chicane-racing-tests-" + std::to_string(::getpid()));
        const std::filesystem::path shipped = std::filesystem::path(CHICANE_ASSET_DIR) / "resources";
        for (const char* folder : {"Cars", "TeamCars"})
            for (auto& e : std::filesystem::recursive_directory_iterator(shipped / folder)) {
                if (e.path().extension() != ".json") continue;
                // The path below the resource root is kept, so a copy answers to the same resource
                // name as its original.
                auto out = dir_ / std::filesystem::relative(e.path(), shipped);
                std::filesystem::create_directories(out.parent_path());
                std::ofstream(out) << StripUnknownClasses(ReadJson(e.path())).dump(1);
            }
        Resources::SetRoots({dir_, shipped, std::filesystem::path(CHICANE_GENERATED_DIR) / "resources"});
    }
    void TearDown() override {
        // With an error code, remove_all reports a failure there instead of throwing out of the
        // teardown.
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

private:
    std::filesystem::path dir_;
};
// The variable exists only so that its initialiser registers the environment before main runs.
// gtest owns the object and deletes it.
[[maybe_unused]] ::testing::Environment* const kStrippedCars =
    ::testing::AddGlobalTestEnvironment(new StrippedCars);
}  // namespace

// Works on its own copy and calls itself for each child, so the whole tree is filtered while the
// order of the remaining components stays the same.
json StripUnknownClasses(json content) {
    if (content.contains("components")) {
        json kept = json::array();
        for (auto& c : content["components"])
            if (ComponentRegistry::Get().Find(c.value("class", std::string()))) kept.push_back(c);
        content["components"] = kept;
    }
    if (content.contains("children"))
        for (auto& child : content["children"]) child = StripUnknownClasses(child);
    return content;
}

std::string ShippedScene(const std::string& name) {
    json scene = ReadJson(std::filesystem::path(CHICANE_ASSET_DIR) / "scenes" / (name + ".json"));
    // Filters an object in place and tells whether it stays. It is a std::function because a
    // lambda cannot name itself to recurse into the children.
    std::function<bool(json&)> keep = [&](json& obj) {
        // Tested first: an object made from a template goes with its whole subtree, unlike in
        // StripUnknownClasses, which drops components only.
        if (obj.contains("template")) return false;  // the game's own templates (menus)
        if (obj.contains("components")) {
            json kept = json::array();
            for (auto& c : obj["components"])
                if (ComponentRegistry::Get().Find(c.value("class", std::string()))) kept.push_back(c);
            obj["components"] = kept;
        }
        if (obj.contains("children")) {
            json kids = json::array();
            for (auto& child : obj["children"])
                if (keep(child)) kids.push_back(child);
            obj["children"] = kids;
        }
        return true;
    };
    json objects = json::array();
    for (auto& obj : scene["objects"])
        if (keep(obj)) objects.push_back(obj);
    scene["objects"] = objects;
    return scene.dump();
}

}  // namespace chicane::testing
