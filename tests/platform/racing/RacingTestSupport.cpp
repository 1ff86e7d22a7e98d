#include "RacingTestSupport.h"

#include <fstream>
#include <functional>
#include <sstream>

#include "platform/engine/Registry.h"

namespace chicane::testing {

std::string FlatGroundScene() {
    return R"({"objects": [{"name": "Ground", "transform": {"position": [0, -1, 0]},
                           "components": [{"class": "RigidBody", "mass": 0, "size": [400, 2, 400]}]}]})";
}

SceneObject* SpawnCar(const std::string& name, Vector3 position, float yaw) {
    std::string error;
    auto tmpl = Resources::Load<Template>("Cars/" + name, &error);
    EXPECT_TRUE(tmpl) << error;
    if (!tmpl) return nullptr;
    return Instantiate(*tmpl, position, Quaternion::Euler({0, yaw, 0}));
}

std::string CircuitScene(const std::string& track, const json& setupFields, bool withGrid) {
    json setup = setupFields;
    setup["class"] = "RaceSetup";
    json race = {{"name", "Race"}, {"components", json::array({{{"class", "RaceStats"}}, {{"class", "RaceManager"}}})}};
    if (withGrid) race["components"].push_back({{"class", "GridPlacer"}});
    json scene = {{"objects",
                   {{{"name", "Setup"}, {"components", json::array({setup})}},
                    {{"name", "Track"},
                     {"components", json::array({{{"class", "RaceTrack"}, {"trackFile", track}, {"drawScenery", false}}})}},
                    race}}};
    return scene.dump();
}

std::string ShippedScene(const std::string& name) {
    std::ifstream in(std::string(CHICANE_ASSET_DIR) + "/scenes/" + name + ".json");
    std::stringstream ss;
    ss << in.rdbuf();
    json scene = json::parse(ss.str());
    std::function<bool(json&)> keep = [&](json& obj) {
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
