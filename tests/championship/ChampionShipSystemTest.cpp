/*
 * Runs the championship system inside loaded scenes and checks what it captures from the race
 * setup, how it adds the player's record, how it follows the race from scene to scene, and how it
 * draws a car for a team. Most tests load a startup scene through the ChampionshipTest fixture,
 * then change scenes, raise events or call the system directly. The current instance, the scripted
 * random draws and the log are reached through static calls, so tests set or measure them around
 * the call under test.
 */
#include <gtest/gtest.h>

#include "championship/ChampionshipTestSupport.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Random.h"

namespace chicane::testing {
namespace {

using Team = ChampionShipSystem::ChampionShipTeam;

class ChampionShipSystemTest : public ChampionshipTest {};

TEST_F(ChampionShipSystemTest, CreationCapturesTheRaceSetupsCarListsSharingTheGroups) {
    LoadStartup({}, {{"carsFolders", {"Cars", "Extra"}},
                     {"preloadedCarsPath", {Group("Cars", {"Cars\\Vortex"}), Group("Old", {"Old\\Bolt"})}},
                     {"CarsForRace", {"TestCars/Direct/Rocket"}}});
    ChampionShipSystem& sys = System();
    RaceSetup& setup = LevelLoad();
    EXPECT_EQ(ChampionShipSystem::defaultLevelload.get(), &setup);
    ASSERT_EQ(sys.defaultCarsPath.size(), 2u);
    // Comparing the pointers proves sharing; an equal copy of the group would fail here.
    EXPECT_EQ(sys.defaultCarsPath[0], setup.preloadedCarsPath[0]);  // the same entry objects
    ASSERT_EQ(sys.originalCars.size(), 1u);
    EXPECT_EQ(sys.originalCars[0]->name(), "Rocket");

    // The lists are copies, the entries are shared.
    setup.preloadedCarsPath.pop_back();
    setup.carsFolders.clear();
    setup.CarsForRace.clear();
    // The pop above removed the "Old" entry, so index 0 is still the "Cars" group. Changing it
    // through the setup must show through the system's own list.
    setup.preloadedCarsPath[0]->enabledForAI = false;
    EXPECT_EQ(sys.defaultCarsPath.size(), 2u);
    EXPECT_EQ(sys.originalCarFolders, (std::vector<std::string>{"Cars", "Extra"}));
    EXPECT_EQ(sys.originalCars.size(), 1u);
    EXPECT_FALSE(sys.defaultCarsPath[0]->enabledForAI);
}

TEST(ChampionShipSystem, StartAddsOnePlayerRecordUnlessThePoolHasOne) {
    struct Case {
        const char* what;
        json drivers;
        size_t expectedCount;
        size_t playerIndex;
    } cases[] = {
        {"no player record", {Driver("Ana"), Driver("Ben")}, 3, 2},
        {"configured player record",
         {Driver("Ana"), {{"imPlayer", true}, {"AIcarsDrivers", {{"driverName", ""}}}}},
         2,
         1},
        {"empty pool", json::array(), 1, 0},
    };
    for (auto& c : cases) {
        // Each case gets its own world, because adding the player changes the driver pool and a
        // second case would start with the first one's records.
        TestWorld fresh;
        ASSERT_TRUE(fresh.Load(StartupScene({{"championShipDrivers", c.drivers}}), "Startup"));
        fresh.AddScene("Next", R"({"objects": []})");
        fresh.Step();
        auto* sys = fresh.Get<ChampionShipSystem>("/RaceSetup/ChampionShipSystem");
        ASSERT_NE(sys, nullptr);
        // A scene change and then a direct call give the system two more chances to add the
        // player. With Ana and Ben in the pool the count must stay at 3, the player being appended
        // at index 2 so that the indices held by team rosters keep their meaning.
        fresh.engine().LoadScene("Next");
        fresh.Step(2);
        sys->AddPlayerToChampionshipDrivers();
        ASSERT_EQ(sys->championShipDrivers.size(), c.expectedCount) << c.what;
        const auto& player = sys->championShipDrivers[c.playerIndex];
        EXPECT_TRUE(player.imPlayer) << c.what;
        ASSERT_NE(player.AIcarsDrivers, nullptr) << c.what;
        EXPECT_EQ(player.AIcarsDrivers->driverName, "") << c.what;
        EXPECT_FLOAT_EQ(player.driverPoints, 0) << c.what;
    }
}

TEST_F(ChampionShipSystemTest, InstanceIsTheNewestSystemAndFallsBackToAnotherWhenDestroyed) {
    LoadStartup({});
    ChampionShipSystem& first = System();
    EXPECT_EQ(ChampionShipSystem::Instance(), &first);

    SceneObject* other = world.engine().CreateObject("Other");
    auto* second = other->AddComponent<ChampionShipSystem>();
    EXPECT_EQ(ChampionShipSystem::Instance(), second);  // creation replaces the remembered one

    world.engine().DestroyImmediate(other);
    EXPECT_EQ(ChampionShipSystem::Instance(), &first);  // found again among the loaded scenes
    // The first system sits on a child of this object and goes with it, which leaves no system to
    // fall back to.
    world.engine().DestroyImmediate(world.Find("/RaceSetup"));
    EXPECT_EQ(ChampionShipSystem::Instance(), nullptr);
}

TEST_F(ChampionShipSystemTest, WithoutARaceSetupItSaysSoAndStaysUsable) {
    std::string scene = R"({"objects": [{"name": "Champ", "components": [{"class": "ChampionShipSystem",
        "championshipTeams": [{"teamName": "Reds", "teamDrivers": [0],
                               "teamCars": {"teamCars": [{"folderName": "F", "preloadedCarsPath": ["F\\Comet"]}]}}],
        "championShipDrivers": [{"AIcarsDrivers": {"driverName": "Ana"}}],
        "championShipData": [{"ChampionShipName": "Cup", "championshipTeams": [0],
                              "championshipTracks": [{"name": "A", "sceneName": "TrackA", "laps": 2}]}]}]}]})";
    ASSERT_TRUE(world.Load(scene));
    world.Step();
    EXPECT_EQ(Log::Count("no RaceSetup in the loaded scenes"), 1u) << PrintToString(LogLines());
    auto* sys = ChampionShipSystem::Instance();
    ASSERT_NE(sys, nullptr);
    EXPECT_TRUE(sys->originalCars.empty());
    // Ana from the scene plus the added player make two.
    EXPECT_EQ(sys->championShipDrivers.size(), 2u);  // the player's record was still added

    // A race setup that turns up later can still be filled.
    auto* setup = world.engine().CreateObject("Setup")->AddComponent<RaceSetup>();
    // Team 0 has Ana as its one driver and a single car path, so the result is one computer driver
    // with the part after the backslash, "Comet", whatever number is drawn.
    sys->ApplyChampionShipToLevelLoad(setup, sys->championShipData[0]);
    EXPECT_EQ(setup->trackToRace, "TrackA");
    ASSERT_EQ(setup->carsDrivers.size(), 1u);
    EXPECT_EQ(setup->carsDrivers[0]->car, "Comet");
}

TEST_F(ChampionShipSystemTest, RaceEndIsSubscribedOncePerCarAndOnlyTheFirstEndCounts) {
    // No drivers or teams are configured, so the race grid holds just the player's car. The driver
    // counts further down rely on that.
    LoadStartup({});
    world.AddScene("Race", RaceScene());
    world.engine().LoadScene("Race");
    world.Step(2);
    ChampionShipSystem& sys = System();
    RaceStats* stats = RaceStats::Instance();
    ASSERT_NE(stats, nullptr);
    DriverController* player = stats->currentCar();
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(stats->currentCarChangedEvent().Count(&sys, "CarHasChanged"), 1u);

    // Repeated notices about the same car must not add a second subscription, or one race end
    // would be handled several times.
    for (int i = 0; i < 4; ++i) sys.CarHasChanged();
    EXPECT_EQ(player->raceEndedEvent().Count(&sys, "ProcessEndRace"), 1u);

    // The camera moves to another car: both cars stay subscribed.
    DriverController* other = world.engine().CreateObject("Other")->AddComponent<DriverController>();
    stats->RegisterDriver(other);
    // Changing the current car raises the event the system listens to, and its handler subscribes
    // to the new car. The earlier car keeps its subscription, so either one can end the race.
    stats->SetCurrentCar(other);
    EXPECT_EQ(other->raceEndedEvent().Count(&sys, "ProcessEndRace"), 1u);
    EXPECT_EQ(player->raceEndedEvent().Count(&sys, "ProcessEndRace"), 1u);

    other->EndRace(60);
    EXPECT_TRUE(sys.enableGUI);
    // The player's car and "Other" are registered at this point, which makes two.
    EXPECT_EQ(sys.driversCount, 2);
    // Another car joins; the second race end of this scene changes nothing.
    stats->RegisterDriver(world.engine().CreateObject("Late")->AddComponent<DriverController>());
    // Three cars are registered now, so a second round of processing would show as a count of 3.
    // The direct call to CheckIfResultsProcessed must leave the count alone as well.
    player->EndRace(61);
    sys.CheckIfResultsProcessed();
    EXPECT_EQ(sys.driversCount, 2);
}

TEST_F(ChampionShipSystemTest, EverySceneLoadRewiresToTheNewRaceAndClearsTheProcessedFlag) {
    LoadStartup({});
    world.AddScene("Race", RaceScene());
    world.AddScene("Menu", R"({"objects": []})");
    ChampionShipSystem& sys = System();
    // "Race" comes twice to cover reloading the same scene, where the system must let go of the
    // old race objects and bind to new ones. "Menu" covers a scene with no race at all.
    for (const char* scene : {"Race", "Race", "Menu"}) {
        // Stands in for a race whose results were already processed, so that the check below shows
        // the load itself clearing the flag.
        sys.enableGUI = true;
        world.engine().LoadScene(scene);
        world.Step(2);
        EXPECT_EQ(&System(), &sys) << "the system lives on";
        EXPECT_FALSE(sys.enableGUI) << scene;
        RaceStats* stats = RaceStats::Instance();
        if (std::string(scene) == "Menu") {
            EXPECT_EQ(stats, nullptr);
            continue;
        }
        ASSERT_NE(stats, nullptr);
        EXPECT_EQ(sys.stats.get(), stats);
        // A count of exactly 1 on the new objects rules out both a missed subscription and a
        // doubled one.
        EXPECT_EQ(stats->currentCarChangedEvent().Count(&sys, "CarHasChanged"), 1u);
        EXPECT_EQ(stats->currentCar()->raceEndedEvent().Count(&sys, "ProcessEndRace"), 1u);
    }
}

TEST_F(ChampionShipSystemTest, RandomTeamCarDrawsFromTheGroupsThatPassTheFiltersAndEveryDirectTemplate) {
    LoadStartup({});
    ChampionShipSystem& sys = System();
    auto group = [](std::string folder, std::vector<std::string> paths, bool enabled, bool ai, bool players) {
        auto g = std::make_shared<CarPathGroup>();
        g->folderName = std::move(folder);
        g->preloadedCarsPath = std::move(paths);
        g->enabled = enabled;
        g->enabledForAI = ai;
        g->enabledForPlayers = players;
        return g;
    };
    // Candidates are listed group by group in path order, followed by the direct templates. A
    // switched-off group is left out under all four filter settings, while the AI and player flags
    // matter only when the matching check is asked for.
    Team team;
    team.teamName = "Reds";
    team.teamCars.teamCars = {
        group("A", {"TeamCars\\Reds\\Falcon", "Bolt"}, true, true, true),  // no backslash: the whole path
        group("B", {"TeamCars\\Reds\\Viper"}, true, false, true),          // not for computer drivers
        group("C", {"TeamCars\\Reds\\Titan"}, false, true, true),          // switched off
        group("D", {"TeamCars\\Reds\\"}, true, true, false),               // ends in a backslash: ""
    };
    // A direct template has no group flags, so it passes each filter and contributes its own name,
    // "Rocket".
    team.teamCars.carsArray = {Resources::Load<Template>("TestCars/Direct/Rocket")};
    ASSERT_NE(team.teamCars.carsArray[0], nullptr);

    struct Case {
        bool checkAI, checkPlayer;
        std::vector<std::string> candidates;
    } cases[] = {
        {false, false, {"Falcon", "Bolt", "Viper", "", "Rocket"}},
        {true, false, {"Falcon", "Bolt", "", "Rocket"}},
        {false, true, {"Falcon", "Bolt", "Viper", "Rocket"}},
        {true, true, {"Falcon", "Bolt", "Rocket"}},
    };
    for (auto& c : cases) {
        for (size_t r = 0; r < c.candidates.size(); ++r) {
            // The scripted number is the index into the candidates. With only the AI check on,
            // group B drops out, so draw 1 gives "Bolt", draw 2 the empty name from group D and
            // draw 3 "Rocket".
            Random::Script({static_cast<int>(r)});
            auto car = sys.GetRandomCarTeam(team, c.checkAI, c.checkPlayer);
            ASSERT_TRUE(car.has_value());
            EXPECT_EQ(*car, c.candidates[r])
                << "draw " << r << " ai " << c.checkAI << " player " << c.checkPlayer;
        }
        // The draw spans exactly the candidates: one past the end is clamped to the last.
        Random::Script({static_cast<int>(c.candidates.size())});
        EXPECT_EQ(*sys.GetRandomCarTeam(team, c.checkAI, c.checkPlayer), c.candidates.back());
    }
}

TEST_F(ChampionShipSystemTest, RandomTeamCarWithNoCandidateDrawsNothingAndNamesTheTeam) {
    LoadStartup({});
    Team team;
    team.teamName = "Empty Garage";
    auto off = std::make_shared<CarPathGroup>();
    off->preloadedCarsPath = {"X\\Comet"};
    off->enabledForAI = false;
    // The team is empty for two different reasons: one group has a path but is barred from
    // computer drivers, the other has nothing to offer.
    team.teamCars.teamCars = {off, std::make_shared<CarPathGroup>()};  // the second has no paths
    Random::Script({});
    const auto drawsBefore = Random::IntDraws();
    // The missing value must stay distinct from an empty name, which is a valid result for a path
    // ending in a backslash.
    EXPECT_FALSE(System().GetRandomCarTeam(team, true, false).has_value());
    // No random number may be used up when there is nothing to choose from, otherwise later
    // scripted draws would shift by one.
    EXPECT_EQ(Random::IntDraws(), drawsBefore);
    EXPECT_EQ(Log::Count("\"Empty Garage\""), 1u) << PrintToString(LogLines());
}

}  // namespace
}  // namespace chicane::testing
