/*
 * Builds the JSON scenes for the championship tests and plays their races. The small builders
 * return fragments that StartupScene nests into a race setup object with the championship system
 * on its child. When a race scene starts, ScriptedGrid turns the setup's drivers into cars
 * registered with RaceStats; FinishRace then gives them results and ends the race.
 * ChampionshipTest swaps the resource roots for its lifetime and offers access to both startup
 * components.
 */
#include "championship/ChampionshipTestSupport.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Registry.h"
#include "platform/racing/RaceStats.h"

namespace chicane {

// Registered in the chicane namespace so that scene files can name it like any other component.
using testing::ScriptedGrid;
CHICANE_COMPONENT(ScriptedGrid) {}

namespace testing {

std::filesystem::path TestResources() { return std::filesystem::path(CHICANE_TEST_DATA) / "resources"; }

std::string StartupScene(const json& systemFields, const json& setupFields) {
    json setup = setupFields;
    // The class is set after copying the caller's fields, so a "class" key among them cannot
    // replace it.
    setup["class"] = "RaceSetup";
    json system = systemFields;
    system["class"] = "ChampionShipSystem";
    json scene = {
        {"objects", json::array({{{"name", "RaceSetup"},
                                  {"components", json::array({setup})},
                                  {"children", json::array({{{"name", "ChampionShipSystem"},
                                                             {"components", json::array({system})}}})}}})}};
    return scene.dump();
}

json Driver(const std::string& name, const std::string& car) {
    return {{"AIcarsDrivers", {{"driverName", name}, {"car", car}}}};
}

json Group(const std::string& folder, std::vector<std::string> paths, bool enabled, bool forAI,
           bool forPlayers) {
    return {{"folderName", folder},
            {"preloadedCarsPath", paths},
            {"enabled", enabled},
            {"enabledForAI", forAI},
            {"enabledForPlayers", forPlayers}};
}

// The drivers are indices into championShipDrivers, so their order there matters. The direct
// entries are resource paths to car templates, kept apart from the path groups.
json Team(const std::string& name, std::vector<int> drivers, json groups, std::vector<std::string> direct) {
    return {{"teamName", name},
            {"teamDrivers", drivers},
            {"teamCars", {{"teamCars", groups}, {"carsArray", direct}}}};
}

json Track(const std::string& name, const std::string& scene, int laps) {
    return {{"name", name}, {"sceneName", scene}, {"laps", laps}};
}

json Championship(const std::string& name, std::vector<int> teams, json tracks) {
    return {{"ChampionShipName", name}, {"championshipTeams", teams}, {"championshipTracks", tracks}};
}

// Both components sit on one object because ScriptedGrid looks for RaceStats beside itself.
std::string RaceScene() {
    return R"({"objects": [{"name": "Race", "components": [{"class": "RaceStats"}, {"class": "ScriptedGrid"}]}]})";
}

// Computer drivers take grid places from 1 in the order of carsDrivers and the player comes last,
// so five drivers put the player sixth. The player's car is registered before it becomes the
// current car, so listeners to that change find it already in the race.
void ScriptedGrid::Start() {
    RaceSetup* setup = RaceSetup::Instance();
    RaceStats* stats = GetComponent<RaceStats>();
    if (!setup || !stats) return;
    int grid = 0;
    auto place = [&](const std::string& driver, const std::string& car, bool player) {
        SceneObject* obj = CreateObject(player ? "PlayerCar" : "Car " + driver);
        auto* c = obj->AddComponent<DriverController>();
        c->SetDriverName(driver);
        c->SetCarName(car);
        c->SetPlayer(player);
        c->SetGridPosition(++grid);
        stats->RegisterDriver(c);
        return c;
    };
    for (auto& profile : setup->carsDrivers) place(profile->driverName, profile->car, false);
    stats->SetCurrentCar(place(setup->playerName, setup->selectedCar, true));
}

DriverController* CarOf(const std::string& driverName) {
    RaceStats* stats = RaceStats::Instance();
    if (!stats) return nullptr;
    for (auto& d : stats->allDrivers())
        if (d && d->driverName() == driverName) return d.get();
    return nullptr;
}

// Results follow from the finishing order: the third name has i = 2 and gets position 3, a total
// of 90 + 3 = 93 seconds and a lap of 29.5 + 0.5 = 30 seconds. Cars not named keep what they had.
// A failed ASSERT leaves only this function, and the calling test carries on.
void FinishRace(const std::vector<std::string>& finishingOrder) {
    RaceStats* stats = RaceStats::Instance();
    ASSERT_NE(stats, nullptr);
    for (size_t i = 0; i < finishingOrder.size(); ++i) {
        DriverController* car = CarOf(finishingOrder[i]);
        ASSERT_NE(car, nullptr) << finishingOrder[i] << " is not in the race";
        car->SetRacePosition(static_cast<int>(i) + 1);
        car->SetTotalTime(90.0f + 1.5f * static_cast<float>(i));
        car->RecordLap(29.5f + 0.25f * static_cast<float>(i));
    }
    ASSERT_NE(stats->currentCar(), nullptr);
    // Ending the race comes last because the system scores inside that event and needs the
    // positions and times in place.
    stats->currentCar()->EndRace(stats->currentCar()->totalTime());
}

std::vector<std::string> RaceDriverNames() {
    std::vector<std::string> names;
    if (RaceStats* stats = RaceStats::Instance())
        for (auto& d : stats->allDrivers()) names.push_back(d ? d->driverName() : "<gone>");
    return names;
}

// The old roots are saved in the initializer list, before the body replaces them, so the
// destructor can put them back for later tests.
ChampionshipTest::ChampionshipTest() : savedRoots_(Resources::roots()) {
    Resources::SetRoots({TestResources()});
}

ChampionshipTest::~ChampionshipTest() { Resources::SetRoots(savedRoots_); }

void ChampionshipTest::LoadStartup(const json& systemFields, const json& setupFields) {
    ASSERT_TRUE(world.Load(StartupScene(systemFields, setupFields), "Startup"))
        << ::testing::PrintToString(Log::Lines());
    world.Step();
}

// The path repeats the object names written by StartupScene; renaming either object there breaks
// this lookup.
ChampionShipSystem& ChampionshipTest::System() {
    auto* s = world.Get<ChampionShipSystem>("/RaceSetup/ChampionShipSystem");
    EXPECT_NE(s, nullptr);
    return *s;
}

RaceSetup& ChampionshipTest::LevelLoad() {
    auto* s = world.Get<RaceSetup>("/RaceSetup");
    EXPECT_NE(s, nullptr);
    return *s;
}

}  // namespace testing
}  // namespace chicane
