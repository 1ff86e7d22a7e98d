#pragma once
// Scenes and race helpers for the championship tests: a start-up scene holding the race setup with the
// championship system on a child object (kept across scene loads), small race scenes whose grid is
// built from the race setup the way the racing side builds it, and scripted race finishes.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "championship/ChampionShipSystem.h"
#include "platform/engine/Component.h"
#include "platform/engine/Resources.h"
#include "support/TestWorld.h"

namespace chicane::testing {

using nlohmann::json;
using ::testing::PrintToString;

// The resource folder with the tests' small car templates.
std::filesystem::path TestResources();

// {"objects": [RaceSetup object with `setupFields`, its child ChampionShipSystem with `systemFields`]}.
std::string StartupScene(const json& systemFields, const json& setupFields = json::object());
// A race scene: race statistics and a grid that spawns the race setup's drivers and the player.
std::string RaceScene();

// Places one car per computer driver of the race setup (named after its profile, with its car) and
// then the player's car, registers them with the scene's race statistics in that order and makes the
// player's car the current car. Runs at Start, as the racing side's grid does.
class ScriptedGrid : public Component {
public:
    void Start() override;
};

// Cars of the running race by driver name.
DriverController* CarOf(const std::string& driverName);
// Gives every listed driver its position (list order, 1 first), a total time and a fastest lap, and
// then ends the player's race. Cars not listed keep position 0.
void FinishRace(const std::vector<std::string>& finishingOrder);
// The driver names of the race statistics' list, in order.
std::vector<std::string> RaceDriverNames();

// Content builders for definitions.
json Driver(const std::string& name, const std::string& car = "");
json Group(const std::string& folder, std::vector<std::string> paths, bool enabled = true, bool forAI = true,
           bool forPlayers = true);
json Team(const std::string& name, std::vector<int> drivers, json groups = json::array(),
          std::vector<std::string> direct = {});
json Track(const std::string& name, const std::string& scene, int laps);
json Championship(const std::string& name, std::vector<int> teams, json tracks);

// A test world whose resource store is the tests' templates; restores the store afterwards.
class ChampionshipTest : public ::testing::Test {
protected:
    ChampionshipTest();
    ~ChampionshipTest() override;
    // Loads StartupScene(systemFields, setupFields) as the first scene and runs one frame.
    void LoadStartup(const json& systemFields, const json& setupFields = json::object());
    ChampionShipSystem& System();
    RaceSetup& LevelLoad();
    // Log lines written since the world was made.
    std::vector<std::string> LogLines() const { return Log::Lines(); }

    TestWorld world;

private:
    std::vector<std::filesystem::path> savedRoots_;
};

}  // namespace chicane::testing
