/*
 * Drives races to their end and checks what the championship system then holds: points on the
 * driver records, each team's figure for the last race, and a score record with one slot per
 * track. The usual path is to apply a championship to the race setup, load the scene of its
 * current track, let the grid register its cars and script a finish. That order matters, because
 * the grid is built from what applying left in the race setup. The current championship and its
 * score record are static members, so tests read and set them without an instance.
 */
#include <gtest/gtest.h>

#include "championship/ChampionshipTestSupport.h"
#include "platform/engine/Engine.h"

namespace chicane::testing {
namespace {

// Drivers 0 Ana, 1 Ben (Reds), 2 Cleo, 3 Dan (Blues), 4 Eve (Greens, not raced); player record 5.
json Definitions() {
    // The five listed drivers take indices 0 to 4, so the player's record, which is not listed
    // here, comes after them at 5. Both championships start on RaceA, which lets a test run either
    // of them in the same scene.
    return {
        {"mainMenuScene", "Menu"},
        {"championShipPoints", {{"points", {10, 6, 4.5, 3, 2, 1}}}},
        {"championShipDrivers", {Driver("Ana"), Driver("Ben"), Driver("Cleo"), Driver("Dan"), Driver("Eve")}},
        {"championshipTeams",
         {Team("Reds", {0, 1}, {Group("R", {"R\\Falcon"})}),
          Team("Blues", {2, 3}, {Group("B", {"B\\Comet"})}),
          Team("Greens", {4}, {Group("G", {"G\\Viper"})})}},
        {"championShipData",
         {Championship("Cup", {0, 1},
                       {Track("A", "RaceA", 2), Track("B", "RaceB", 3), Track("C", "RaceC", 4)}),
          {{"ChampionShipName", "Short Table"},
           {"championshipTeams", {0, 1}},
           {"championshipTracks", {Track("S", "RaceA", 1)}},
           {"useGlobalPoints", false},
           {"championShipPoints", {{"points", {3, 2, 1}}}}}}},
    };
}

class RaceScoringTest : public ChampionshipTest {
protected:
    // The start-up scene goes in first because the championship system and race setup live there.
    // The three race scenes have identical content and differ only in name, while the menu is
    // empty, so no race statistics exist there.
    void SetUp() override {
        LoadStartup(Definitions(), {{"playerName", "Zed"}});
        for (const char* scene : {"RaceA", "RaceB", "RaceC"}) world.AddScene(scene, RaceScene());
        world.AddScene("Menu", R"({"objects": []})");
    }
    ChampionShipSystem& Sys() { return System(); }
    // Applies championship i and loads its current track's scene.
    void StartChampionship(int i) {
        // Applying must come first: it writes trackToRace, which the next line reads as the scene
        // to load.
        Sys().ApplyChampionShipToLevelLoad(&LevelLoad(), Sys().championShipData[static_cast<size_t>(i)]);
        world.engine().LoadScene(LevelLoad().trackToRace);
        // The grid places and registers its cars in Start, so frames have to run before a race can
        // be finished.
        world.Step(2);
    }
    float PointsOf(int driver) { return Sys().championShipDrivers[static_cast<size_t>(driver)].driverPoints; }
    // A race of hand-placed cars in a scene with race statistics, for name and team lookups.
    void HandRace(const std::vector<std::pair<std::string, int>>& carsAndPositions) {
        // Cars are registered in list order, which is also the order of the score entries. No car
        // is made current and no race is ended here, so the caller has to start the processing
        // itself.
        auto* stats = world.engine().CreateObject("Race")->AddComponent<RaceStats>();
        for (auto& [name, position] : carsAndPositions) {
            auto* car = world.engine().CreateObject("Car")->AddComponent<DriverController>();
            car->SetDriverName(name);
            car->SetRacePosition(position);
            stats->RegisterDriver(car);
        }
    }
};

// No championship is applied, so the grid holds only the player's car. The race end still fills
// the driver list and turns the GUI flag on, but adds no points and makes no score record.
TEST_F(RaceScoringTest, ASingleRaceIsNotedButNotScored) {
    world.engine().LoadScene("RaceA");
    world.Step(2);
    ASSERT_EQ(ChampionShipSystem::currentChampionShip, nullptr);
    FinishRace({"Zed"});
    EXPECT_TRUE(Sys().enableGUI);
    EXPECT_EQ(Sys().driversCount, 1);
    ASSERT_EQ(Sys().allDrivers.size(), 1u);
    EXPECT_EQ(Sys().allDrivers[0]->driverName(), "Zed");
    for (auto& d : Sys().championShipDrivers) EXPECT_FLOAT_EQ(d.driverPoints, 0);
    EXPECT_EQ(ChampionShipSystem::currentChampionshipScore, nullptr);
}

// With the player replacing the first computer driver of Reds, Ana stays out and Ben, Cleo and Dan
// start with Zed. Under the shared table Reds get 6 + 4.5 = 10.5 and Blues 10 + 3 = 13; under the
// short one both get 3, as 2 + 1 and 3 + 0.
TEST_F(RaceScoringTest, EveryDriverScoresItsPositionInTheTableInForceAndIsListedInRaceOrder) {
    struct Case {
        int championship;
        std::vector<float> points;  // for the finishing order Dan, Zed, Ben, Cleo (Ana gave up her seat)
    } cases[] = {
        {0, {10, 6, 4.5f, 3}},  // the shared table
        {1, {3, 2, 1, 0}},      // its own three-entry table: fourth place scores 0 and is still listed
    };
    for (auto& c : cases) {
        // A world for each case keeps the points and roster changes of the first out of the
        // second.
        TestWorld fresh;
        ASSERT_TRUE(fresh.Load(StartupScene(Definitions(), {{"playerName", "Zed"}}), "Startup"));
        fresh.AddScene("RaceA", RaceScene());
        fresh.Step();
        auto* sys = ChampionShipSystem::Instance();
        // The team flags are set before applying, since applying decides from them who is on the
        // grid.
        sys->championshipTeams[0].isPlayerAssignedToTeam = true;
        sys->championshipTeams[0].playerReplacesFirstAI = true;
        sys->ApplyChampionShipToLevelLoad(RaceSetup::Instance(),
                                          sys->championShipData[static_cast<size_t>(c.championship)]);
        fresh.engine().LoadScene("RaceA");
        fresh.Step(2);
        ASSERT_EQ(RaceDriverNames(), (std::vector<std::string>{"Ben", "Cleo", "Dan", "Zed"}));
        FinishRace({"Dan", "Zed", "Ben", "Cleo"});

        auto record = ChampionShipSystem::currentChampionshipScore;
        ASSERT_NE(record, nullptr);
        ASSERT_NE(record->rScores[0], nullptr);
        const auto& scores = record->rScores[0]->scores;
        ASSERT_EQ(scores.size(), 4u);
        EXPECT_EQ(scores[0].name, "Ben");  // race statistics order, not points order
        EXPECT_EQ(scores[3].name, "Zed");
        // The expected points are indexed by finishing place, the scores by registration. Ben
        // registered first but finished third, so entry 0 is compared with points[2], which is 4.5
        // or 1.
        EXPECT_FLOAT_EQ(scores[0].points, c.points[2]);
        EXPECT_FLOAT_EQ(scores[1].points, c.points[3]);
        EXPECT_FLOAT_EQ(scores[2].points, c.points[0]);
        EXPECT_FLOAT_EQ(scores[3].points, c.points[1]);
        EXPECT_EQ(scores[2].team, "Blues");
        EXPECT_EQ(scores[3].team, "Reds");
        EXPECT_EQ(scores[2].tTime, "1:30.000");
        EXPECT_EQ(scores[2].fTime, "0:29.500");
        EXPECT_FLOAT_EQ(sys->championShipDrivers[3].driverPoints, c.points[0]);
        EXPECT_FLOAT_EQ(sys->championShipDrivers[5].driverPoints, c.points[1]);
        EXPECT_FLOAT_EQ(sys->championShipDrivers[0].driverPoints, 0);
        EXPECT_FLOAT_EQ(sys->championshipTeams[0].lastRacePoints, c.points[1] + c.points[2]);
        EXPECT_FLOAT_EQ(sys->championshipTeams[1].lastRacePoints, c.points[0] + c.points[3]);
    }
}

TEST_F(RaceScoringTest, NamesDecideWhoIsCredited) {
    ChampionShipSystem& sys = Sys();
    // Set directly instead of applied, so that no grid is built and the names and rosters edited
    // below meet the scoring just as they stand.
    ChampionShipSystem::currentChampionShip = sys.championShipData[0];
    sys.championShipDrivers[5].AIcarsDrivers->driverName =
        "Cleo";                                     // the player took a computer driver's name
    sys.championshipTeams[2].teamDrivers = {4, 1};  // Ben is on two rosters
    sys.championshipTeams[2].lastRacePoints = 99;   // last race's figure of a team not racing now
    HandRace({{"Stranger", 1}, {"Cleo", 2}, {"Ben", 3}});
    sys.ProcessEndRace();

    // An unknown name goes to the first record of the pool and the first team.
    const auto& scores = ChampionShipSystem::currentChampionshipScore->rScores[0]->scores;
    EXPECT_EQ(scores[0].team, "Reds");
    EXPECT_FLOAT_EQ(PointsOf(0), 10);
    // A shared name goes to the first record that holds it: the computer driver, not the player.
    EXPECT_FLOAT_EQ(PointsOf(2), 6);
    EXPECT_FLOAT_EQ(PointsOf(5), 0);
    // Ben adds to both teams' totals, but only to the first team's race figure.
    EXPECT_FLOAT_EQ(PointsOf(1), 4.5f);
    // The unknown driver's 10 counts for Reds along with Ben's 4.5, because the first team is
    // credited with it.
    EXPECT_FLOAT_EQ(sys.championshipTeams[0].lastRacePoints, 10 + 4.5f);
    EXPECT_FLOAT_EQ(sys.championshipTeams[1].lastRacePoints, 6);
    // The old 99 is cleared although Greens are not in this championship, so the reset covers more
    // than the teams racing.
    EXPECT_FLOAT_EQ(sys.championshipTeams[2].lastRacePoints, 0);
    // TeamPoints sums the driver records on the roster: Eve's 0 and Ben's 4.5.
    EXPECT_FLOAT_EQ(sys.championshipTeams[2].TeamPoints(sys.championShipDrivers), 4.5f);
}

TEST_F(RaceScoringTest, ARaceIsScoredOncePerSceneLoadAndAReloadedTrackReplacesItsSlot) {
    StartChampionship(0);
    FinishRace({"Cleo", "Zed"});
    EXPECT_FLOAT_EQ(PointsOf(2), 10);
    // Holding the pointer keeps the old race scores alive, so the later comparison cannot be
    // misled by a new object at the same address.
    auto firstRecord = ChampionShipSystem::currentChampionshipScore->rScores[0];

    // Another race end and a restart in the same scene change nothing.
    Sys().CheckIfResultsProcessed();
    // Without the restart the second finish would prove nothing, since a car whose race has ended
    // does not raise its end event again.
    RaceStats::Instance()->Restart();
    FinishRace({"Zed", "Cleo"});
    EXPECT_FLOAT_EQ(PointsOf(2), 10);
    EXPECT_FLOAT_EQ(PointsOf(5), 6);

    // The same track loaded again is scored again: points added a second time, the slot replaced.
    world.engine().LoadScene("RaceA");
    world.Step(2);
    FinishRace({"Zed", "Cleo"});
    // Cleo has 10 from the first load and 6 from the second, Zed 6 and then 10, so both reach 16.
    EXPECT_FLOAT_EQ(PointsOf(2), 16);
    EXPECT_FLOAT_EQ(PointsOf(5), 16);
    EXPECT_NE(ChampionShipSystem::currentChampionshipScore->rScores[0], firstRecord);
    // Only two cars were given a position, yet each registered car has an entry.
    EXPECT_EQ(ChampionShipSystem::currentChampionshipScore->rScores[0]->scores.size(),
              5u);  // Ana, Ben, Cleo, Dan, Zed
}

TEST_F(RaceScoringTest, ALaterTrackWithoutThisChampionshipsRecordGetsAFreshRecordAndScoresOnce) {
    struct Case {
        const char* what;
        // A function instead of a ready record, because the records need championship pointers
        // from the world that each case creates later.
        std::function<std::shared_ptr<ChampionShipSystem::ChampionShipScores>(ChampionShipSystem&)> record;
    } cases[] = {
        {"no record", [](ChampionShipSystem&) { return nullptr; }},
        {"another championship's record",
         [](ChampionShipSystem& s) {
             auto r = std::make_shared<ChampionShipSystem::ChampionShipScores>();
             r->name = "Cup";  // same name, other championship
             // Three slots make this record fit in size, so only the championship pointer can rule
             // it out.
             r->rScores.resize(3);
             r->championship = s.championShipData[1];
             return r;
         }},
        {"a record without a slot for the track",
         [](ChampionShipSystem& s) {
             auto r = std::make_shared<ChampionShipSystem::ChampionShipScores>();
             // The championship matches here, but track index 2 needs at least three slots.
             r->rScores.resize(1);
             r->championship = s.championShipData[0];
             return r;
         }},
    };
    for (auto& c : cases) {
        TestWorld fresh;
        ASSERT_TRUE(fresh.Load(StartupScene(Definitions(), {{"playerName", "Zed"}}), "Startup"));
        fresh.AddScene("RaceC", RaceScene());
        fresh.Step();
        auto* sys = ChampionShipSystem::Instance();
        sys->championShipData[0]->currentTrack = 2;
        sys->ApplyChampionShipToLevelLoad(RaceSetup::Instance(), sys->championShipData[0]);
        auto stale = c.record(*sys);
        // Put in place after applying and before the finish, so the processing at the race end is
        // what meets the unsuitable record.
        ChampionShipSystem::currentChampionshipScore = stale;
        fresh.engine().LoadScene("RaceC");
        fresh.Step(2);
        FinishRace({"Dan"});

        auto record = ChampionShipSystem::currentChampionshipScore;
        ASSERT_NE(record, nullptr) << c.what;
        EXPECT_NE(record, stale) << c.what;
        EXPECT_EQ(record->name, "Cup") << c.what;
        ASSERT_EQ(record->rScores.size(), 3u) << c.what;
        // Slots of tracks without a result in this record stay null, which is why readers of
        // rScores must check each slot.
        EXPECT_EQ(record->rScores[0], nullptr) << c.what;
        ASSERT_NE(record->rScores[2], nullptr) << c.what;
        EXPECT_EQ(record->rScores[2]->name, "C") << c.what;
        EXPECT_FLOAT_EQ(sys->championShipDrivers[3].driverPoints, 10) << c.what;
    }
}

TEST_F(RaceScoringTest, TheFirstTrackOfANewChampionshipReplacesTheRecordAndPointsStartAgain) {
    StartChampionship(0);
    FinishRace({"Ben"});
    auto cupRecord = ChampionShipSystem::currentChampionshipScore;
    Sys().LoadMainMenuScene();
    world.Step();
    StartChampionship(1);
    FinishRace({"Ben"});
    auto record = ChampionShipSystem::currentChampionshipScore;
    EXPECT_NE(record, cupRecord);
    EXPECT_EQ(record->name, "Short Table");
    EXPECT_EQ(record->rScores.size(), 1u);
    // A win is worth 10 in the first championship and 3 in this one; 13 would mean that the
    // earlier points were carried over.
    EXPECT_FLOAT_EQ(PointsOf(1), 3);  // only this championship's race
}

TEST_F(RaceScoringTest, WithoutRaceStatisticsOrDriversNothingIsProcessed) {
    // With a championship in force, the lack of race statistics is the only thing left that can
    // stop the processing.
    ChampionShipSystem::currentChampionShip = Sys().championShipData[0];
    Sys().ProcessEndRace();
    EXPECT_FALSE(Sys().enableGUI);
    EXPECT_EQ(ChampionShipSystem::currentChampionshipScore, nullptr);
    // The lookup works on the pool, not on a running race, and returns the address of the pool's
    // own record.
    EXPECT_EQ(Sys().GetDriverByName("Ana"), &Sys().championShipDrivers[0]);
}

TEST(ChampionShipScores, QueriesSumOverScoredRacesAndSkipEmptySlots) {
    using S = ChampionShipSystem;
    auto race = [](std::string name, std::vector<S::DriverScores> scores) {
        auto r = std::make_shared<S::RaceScores>();
        r->name = std::move(name);
        r->scores = std::move(scores);
        return r;
    };
    S::ChampionShipScores record;
    // The null in the middle stands for a track without a result, which the sums have to step
    // over.
    record.rScores = {
        race("A", {{"Ana", "Reds", 10, "", ""}, {"Cleo", "Blues", 6, "", ""}, {"Ben", "Reds", 4.5f, "", ""}}),
        nullptr, race("C", {{"Cleo", "Blues", 10, "", ""}, {"Ana", "Reds", 0, "", ""}})};
    // Reds collect 10 + 4.5 in the first race and 0 in the last, Cleo 6 + 10 over the two.
    EXPECT_FLOAT_EQ(record.GetTotalTeamScore("Reds"), 14.5f);
    EXPECT_FLOAT_EQ(record.GetTotalDriverScore("Cleo"), 16);
    EXPECT_FLOAT_EQ(record.GetTotalTeamScore("Nobody"), 0);
    EXPECT_FLOAT_EQ(record.rScores[0]->GetTeamScore("Reds"), 14.5f);
    // A driver who scored 0 is still found, while a null result means no entry of that name; the
    // match is case-sensitive.
    ASSERT_NE(record.rScores[2]->GetDriverByName("Ana"), nullptr);
    EXPECT_FLOAT_EQ(record.rScores[2]->GetDriverByName("Ana")->points, 0);
    EXPECT_EQ(record.rScores[2]->GetDriverByName("ana"), nullptr);
}

}  // namespace
}  // namespace chicane::testing
