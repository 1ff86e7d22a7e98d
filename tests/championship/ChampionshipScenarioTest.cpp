// A whole championship played through the game's own road: the race setup filled from the
// championship, track scenes loaded by name, the player's race end scored, the next track loaded, and
// back to the menu.
#include <gtest/gtest.h>

#include "championship/ChampionshipTestSupport.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Random.h"

namespace chicane::testing {
namespace {

// Drivers 0 Ana, 1 Ben (Reds), 2 Cleo, 3 Dan (Blues), 4 Eve, 5 Finn (Greens), 6 Gus (Spares, not
// raced); the player Zed becomes record 7 and takes Ana's seat in the Reds.
json Definitions() {
    return {
        {"mainMenuScene", "Menu"},
        {"championShipPoints", {{"points", {10, 6, 4, 3, 2}}}},
        {"championShipDrivers",
         {Driver("Ana"), Driver("Ben"), Driver("Cleo"), Driver("Dan"), Driver("Eve"), Driver("Finn"),
          Driver("Gus")}},
        {"championshipTeams",
         {Team("Reds", {0, 1}, {Group("TeamCars/Reds", {"TeamCars\\Reds\\Falcon", "TeamCars\\Reds\\Viper"})}),
          Team("Blues", {2, 3}, {Group("TeamCars/Blues", {"TeamCars\\Blues\\Comet"})},
               {"TestCars/Direct/Rocket"}),
          Team("Greens", {4, 5}, {Group("TeamCars/Greens", {"TeamCars\\Greens\\Titan"})}),
          Team("Spares", {6}, {Group("TeamCars/Spares", {"TeamCars\\Spares\\Bolt"})})}},
        {"championShipData",
         {Championship("Test Cup", {0, 1, 2},
                       {Track("Harbour", "T_Harbour", 2), Track("Canyon", "T_Canyon", 3),
                        Track("Forest", "T_Forest", 4)})}},
    };
}

class ChampionshipScenarioTest : public ChampionshipTest {
protected:
    void SetUp() override {
        LoadStartup(Definitions(), {{"playerName", "Zed"}});
        for (const char* scene : {"T_Harbour", "T_Canyon", "T_Forest"}) world.AddScene(scene, RaceScene());
        world.AddScene("Menu", R"({"objects": [{"name": "MenuRoot"}]})");
    }
    float Points(const std::string& driver) { return System().GetDriverByName(driver)->driverPoints; }
    float TeamTotal(int team) {
        return System().championshipTeams[static_cast<size_t>(team)].TeamPoints(System().championShipDrivers);
    }
    float LastRace(int team) { return System().championshipTeams[static_cast<size_t>(team)].lastRacePoints; }
};

TEST_F(ChampionshipScenarioTest, ThreeTracksScoredInTurnGiveEveryDriverAndTeamItsTotal) {
    ChampionShipSystem& sys = System();
    RaceSetup& setup = LevelLoad();
    // The player joins the Reds in the selection screen and picks the championship.
    sys.playerSelectedTeam = 0;
    sys.championshipTeams[0].isPlayerAssignedToTeam = true;
    sys.championshipTeams[0].playerReplacesFirstAI = true;
    Random::Script({0, 0, 0, 1, 0, 0});  // Blues draw Comet then Rocket
    sys.ApplyChampionShipToLevelLoad(&setup, sys.championShipData[0]);
    EXPECT_EQ(setup.selectedCar, "Falcon");
    world.engine().LoadScene(setup.trackToRace);
    world.Step(2);

    // Track 1: Harbour.
    ASSERT_EQ(world.engine().activeSceneName(), "T_Harbour");
    EXPECT_EQ(setup.laps, 2);
    const std::vector<std::string> grid{"Ben", "Cleo", "Dan", "Eve", "Finn", "Zed"};
    ASSERT_EQ(RaceDriverNames(), grid);
    EXPECT_EQ(CarOf("Dan")->carName(), "Rocket");
    FinishRace({"Zed", "Cleo", "Ben", "Eve", "Dan", "Finn"});
    EXPECT_FLOAT_EQ(LastRace(0), 10 + 4);
    EXPECT_FLOAT_EQ(LastRace(1), 6 + 2);
    EXPECT_FLOAT_EQ(LastRace(2), 3 + 0);

    // Track 2: Canyon. The drivers and their cars stay as the championship set them.
    sys.LoadNextTrack();
    world.Step(2);
    ASSERT_EQ(world.engine().activeSceneName(), "T_Canyon");
    EXPECT_EQ(setup.laps, 3);
    EXPECT_EQ(setup.trackToRace, "T_Harbour");
    ASSERT_EQ(RaceDriverNames(), grid);
    EXPECT_EQ(CarOf("Dan")->carName(), "Rocket");
    FinishRace({"Cleo", "Eve", "Zed", "Finn", "Ben", "Dan"});

    // Track 3: Forest.
    sys.LoadNextTrack();
    world.Step(2);
    ASSERT_EQ(world.engine().activeSceneName(), "T_Forest");
    EXPECT_EQ(setup.laps, 4);
    FinishRace({"Ben", "Zed", "Dan", "Cleo", "Finn", "Eve"});

    // Drivers: the sums of their three races; Ana gave up her seat, Gus's team was not raced.
    struct Expect {
        const char* driver;
        float total;
    } drivers[] = {{"Zed", 10 + 4 + 6}, {"Ben", 4 + 2 + 10}, {"Cleo", 6 + 10 + 3}, {"Dan", 2 + 0 + 4},
                   {"Eve", 3 + 6 + 0},  {"Finn", 0 + 3 + 2}, {"Ana", 0},           {"Gus", 0}};
    for (auto& d : drivers) EXPECT_FLOAT_EQ(Points(d.driver), d.total) << d.driver;
    EXPECT_EQ(sys.championshipTeams[0].teamDrivers, (std::vector<int>{0, 1, 7}));
    EXPECT_FLOAT_EQ(TeamTotal(0), 36);
    EXPECT_FLOAT_EQ(TeamTotal(1), 25);
    EXPECT_FLOAT_EQ(TeamTotal(2), 14);
    EXPECT_FLOAT_EQ(TeamTotal(3), 0);
    EXPECT_FLOAT_EQ(LastRace(0), 10 + 6);
    EXPECT_FLOAT_EQ(LastRace(1), 4 + 3);
    EXPECT_FLOAT_EQ(LastRace(2), 2 + 0);
    EXPECT_FLOAT_EQ(LastRace(3), 0);

    // The score record: one race per track, drivers in grid order.
    auto record = ChampionShipSystem::currentChampionshipScore;
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->name, "Test Cup");
    ASSERT_EQ(record->rScores.size(), 3u);
    const char* trackNames[] = {"Harbour", "Canyon", "Forest"};
    for (size_t t = 0; t < 3; ++t) {
        ASSERT_NE(record->rScores[t], nullptr) << t;
        EXPECT_EQ(record->rScores[t]->name, trackNames[t]);
        ASSERT_EQ(record->rScores[t]->scores.size(), grid.size());
        for (size_t i = 0; i < grid.size(); ++i) EXPECT_EQ(record->rScores[t]->scores[i].name, grid[i]);
    }
    EXPECT_FLOAT_EQ(record->GetTotalTeamScore("Reds"), 36);
    EXPECT_FLOAT_EQ(record->GetTotalDriverScore("Zed"), 20);

    // The dump: championship, then each race and its drivers.
    const size_t before = Log::Lines().size();
    sys.DebugCurrenChampScores();
    auto lines = Log::Lines();
    std::vector<std::string> dump(lines.begin() + static_cast<std::ptrdiff_t>(before), lines.end());
    ASSERT_EQ(dump.size(), 1u + 3u * (1u + 6u));
    EXPECT_EQ(dump[0], "Championship name ->Test Cup");
    EXPECT_EQ(dump[1], "Race name->Harbour");
    EXPECT_EQ(dump[2], "Driver name-> Ben Total Time->1:33.000 Fastest Time->0:30.000 Team->Reds Points->4");
    EXPECT_EQ(dump[7], "Driver name-> Zed Total Time->1:30.000 Fastest Time->0:29.500 Team->Reds Points->10");
    EXPECT_EQ(dump[8], "Race name->Canyon");
    EXPECT_EQ(dump[21], "Driver name-> Zed Total Time->1:31.500 Fastest Time->0:29.750 Team->Reds Points->6");

    // No track after the last: one line, nothing loaded.
    const size_t beforeLast = Log::Lines().size();
    sys.LoadNextTrack();
    EXPECT_EQ(Log::Lines().size(), beforeLast + 1);
    EXPECT_EQ(sys.championShipData[0]->currentTrack, 2);
    EXPECT_FALSE(world.engine().sceneLoadPending());

    // Leaving: back to the first track, no championship in play; standings stay.
    sys.LoadMainMenuScene();
    world.Step();
    EXPECT_EQ(world.engine().activeSceneName(), "Menu");
    EXPECT_EQ(ChampionShipSystem::currentChampionShip, nullptr);
    EXPECT_EQ(sys.championShipData[0]->currentTrack, 0);
    EXPECT_EQ(ChampionShipSystem::currentChampionshipScore, record);
    EXPECT_FLOAT_EQ(Points("Zed"), 20);
}

TEST_F(ChampionshipScenarioTest, NextTrackAndMenuWithNothingInPlayOnlySayOrDoTheLeast) {
    ChampionShipSystem& sys = System();
    const size_t before = Log::Lines().size();
    sys.LoadNextTrack();
    EXPECT_EQ(Log::Lines().size(), before + 1);
    EXPECT_FALSE(world.engine().sceneLoadPending());

    sys.DebugCurrenChampScores();  // no record yet: nothing to dump
    EXPECT_EQ(Log::Lines().size(), before + 1);

    sys.LoadMainMenuScene();
    world.Step();
    EXPECT_EQ(world.engine().activeSceneName(), "Menu");
}

TEST_F(ChampionshipScenarioTest, LeavingMidChampionshipStartsItAgainFromTheFirstTrack) {
    ChampionShipSystem& sys = System();
    sys.ApplyChampionShipToLevelLoad(&LevelLoad(), sys.championShipData[0]);
    world.engine().LoadScene(LevelLoad().trackToRace);
    world.Step(2);
    sys.LoadNextTrack();
    world.Step(2);
    EXPECT_EQ(sys.championShipData[0]->currentTrack, 1);
    sys.LoadMainMenuScene();
    world.Step();
    sys.ApplyChampionShipToLevelLoad(&LevelLoad(), sys.championShipData[0]);
    EXPECT_EQ(LevelLoad().trackToRace, "T_Harbour");
    EXPECT_EQ(LevelLoad().laps, 2);
}

TEST_F(ChampionshipScenarioTest, TheDumpSkipsTracksNotScored) {
    // Track 2 raced without track 1 having been scored (the player skipped its result).
    ChampionShipSystem& sys = System();
    sys.ApplyChampionShipToLevelLoad(&LevelLoad(), sys.championShipData[0]);
    world.engine().LoadScene("T_Harbour");
    world.Step(2);
    sys.LoadNextTrack();
    world.Step(2);
    FinishRace({"Eve"});
    const size_t before = Log::Lines().size();
    sys.DebugCurrenChampScores();
    auto lines = Log::Lines();
    ASSERT_GE(lines.size(), before + 2);
    EXPECT_EQ(lines[before], "Championship name ->Test Cup");
    EXPECT_EQ(lines[before + 1], "Race name->Canyon");
    EXPECT_EQ(lines.size(), before + 2 + RaceDriverNames().size());
}

}  // namespace
}  // namespace chicane::testing
