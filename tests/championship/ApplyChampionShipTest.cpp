#include <gtest/gtest.h>

#include "championship/ChampionshipTestSupport.h"
#include "platform/engine/Random.h"

namespace chicane::testing {
namespace {

// Drivers 0 Ana, 1 Ben (Reds), 2 Cleo, 3 Dan (Blues), 4 Eve (Greens); the player's record becomes 5.
json Definitions() {
    return {
        {"championShipDrivers",
         {Driver("Ana", "Old"), Driver("Ben", "Old"), Driver("Cleo"), Driver("Dan"), Driver("Eve")}},
        {"championshipTeams",
         {Team("Reds", {0, 1},
               {Group("TeamCars/Reds", {"TeamCars\\Reds\\Falcon", "TeamCars\\Reds\\Viper"}),
                Group("Shared", {"Shared\\Bolt"}, true, true, false)},
               {"TestCars/Direct/Rocket"}),
          Team("Blues", {2, 3}, {Group("TeamCars/Blues", {"TeamCars\\Blues\\Comet"}, true, true, false)}),
          Team("Greens", {4}, json::array(), {"TestCars/Direct/Meteor"})}},
        {"championShipData",
         {Championship("Cup", {1, 0, 2}, {Track("A", "SceneA", 2), Track("B", "SceneB", 5)}),
          Championship("Blues Only", {1}, {Track("C", "SceneC", 4)})}},
    };
}

json SetupFields() {
    return {{"playerName", "Zed"},
            {"preloadedCarsPath",
             {Group("Cars", {"Cars\\Vortex"}), Group("Shared", {"Shared\\Titan"}, true, false, true)}}};
}

std::vector<std::string> Names(const std::vector<std::shared_ptr<DriverProfile>>& profiles) {
    std::vector<std::string> out;
    for (auto& p : profiles) out.push_back(p->driverName);
    return out;
}

struct Flags {
    bool enabled, ai, players;
    bool operator==(const Flags&) const = default;
};
Flags FlagsOf(const CarPathGroup& g) { return {g.enabled, g.enabledForAI, g.enabledForPlayers}; }

class ApplyChampionShipTest : public ChampionshipTest {
protected:
    void SetUp() override { LoadStartup(Definitions(), SetupFields()); }
    // The player joins `team`; `replaces` makes the player take the team's first seat.
    void JoinTeam(int team, bool replaces) {
        System().playerSelectedTeam = team;
        System().championshipTeams[static_cast<size_t>(team)].isPlayerAssignedToTeam = true;
        System().championshipTeams[static_cast<size_t>(team)].playerReplacesFirstAI = replaces;
    }
    void Apply(int championship) {
        System().ApplyChampionShipToLevelLoad(&LevelLoad(),
                                              System().championShipData[static_cast<size_t>(championship)]);
    }
};

TEST_F(ApplyChampionShipTest, FillsTheRaceSetupForTheCurrentTrackTeamsAndDrivers) {
    ChampionShipSystem& sys = System();
    RaceSetup& setup = LevelLoad();
    auto setupCars = setup.preloadedCarsPath[0], setupShared = setup.preloadedCarsPath[1];
    const auto& reds = sys.championshipTeams[0];
    const auto& blues = sys.championshipTeams[1];
    JoinTeam(0, true);
    sys.championShipData[0]->currentTrack = 1;
    // Draws in order: Cleo, Dan (Blues), the player's car (Reds group), Ben (Reds), Eve (Greens).
    Random::Script({0, 0, 1, 2, 0});
    Apply(0);

    EXPECT_EQ(ChampionShipSystem::currentChampionShip, sys.championShipData[0]);
    EXPECT_EQ(setup.trackToRace, "SceneB");
    EXPECT_EQ(setup.laps, 5);
    EXPECT_TRUE(setup.assignCarsToAIDrivers);
    EXPECT_TRUE(setup.preloadCarsEnabled);

    // Championship team order, roster order; Ana's seat goes to the player.
    EXPECT_EQ(Names(setup.carsDrivers), (std::vector<std::string>{"Cleo", "Dan", "Ben", "Eve"}));
    EXPECT_EQ(setup.carsDrivers[2], sys.championShipDrivers[1].AIcarsDrivers);  // the pool's own profile
    std::vector<std::string> cars;
    for (auto& p : setup.carsDrivers) cars.push_back(p->car);
    EXPECT_EQ(cars, (std::vector<std::string>{"Comet", "Comet", "Bolt", "Meteor"}));
    EXPECT_EQ(sys.championShipDrivers[0].AIcarsDrivers->car, "Old");  // Ana did not race
    EXPECT_EQ(setup.selectedCar, "Viper");

    // The player's record carries the player's name and sits on the chosen team's roster.
    ASSERT_EQ(sys.championShipDrivers.size(), 6u);
    EXPECT_EQ(sys.championShipDrivers[5].AIcarsDrivers->driverName, "Zed");
    EXPECT_EQ(reds.teamDrivers, (std::vector<int>{0, 1, 5}));

    // Car groups: defaults off; a team group of a known folder lends its flags; new folders join as the
    // very same objects.
    ASSERT_EQ(setup.preloadedCarsPath.size(), 4u);
    EXPECT_EQ(FlagsOf(*setupCars), (Flags{false, false, false}));
    EXPECT_EQ(FlagsOf(*setupShared), (Flags{true, true, false}));
    EXPECT_EQ(setupShared->preloadedCarsPath, (std::vector<std::string>{"Shared\\Titan"}));
    EXPECT_EQ(setup.preloadedCarsPath[2], blues.teamCars.teamCars[0]);
    EXPECT_EQ(setup.preloadedCarsPath[3], reds.teamCars.teamCars[0]);
    EXPECT_FALSE(sys.defaultCarsPath[0]->enabled);  // the captured defaults are the same entries

    // Direct templates once per car group of their team: Reds has two groups, Greens none.
    ASSERT_EQ(setup.CarsForRace.size(), 2u);
    EXPECT_EQ(setup.CarsForRace[0]->name(), "Rocket");
    EXPECT_EQ(setup.CarsForRace[1]->name(), "Rocket");

    // A car changed through the race setup is the driver record's car too.
    setup.carsDrivers[0]->car = "Titan";
    EXPECT_EQ(sys.championShipDrivers[2].AIcarsDrivers->car, "Titan");
}

TEST_F(ApplyChampionShipTest, ThePlayersCarIsPickedOnlyWhenNoneIsChosenFromAPlayerGroupOfTheJoinedTeam) {
    auto group = [](std::string folder, std::vector<std::string> paths) {
        auto g = std::make_shared<CarPathGroup>();
        g->folderName = std::move(folder);
        g->preloadedCarsPath = std::move(paths);
        return g;
    };
    struct Case {
        const char* what;
        std::string chosen;
        bool joined;
        std::vector<std::shared_ptr<CarPathGroup>> groups;
        std::string expected;
    } cases[] = {
        {"a chosen car stays, even one of no team", "Nowhere", true, {group("P", {"P\\Falcon"})}, "Nowhere"},
        {"no car chosen: drawn from the team's group",
         "",
         true,
         {group("P", {"P\\Falcon", "P\\Viper"})},
         "Viper"},
        {"a group without paths offers nothing; the next group's car is drawn",
         "",
         true,
         {group("Empty", {}), group("Q", {"Q\\Comet"})},
         "Comet"},
        {"the player has not joined the team", "", false, {group("P", {"P\\Falcon"})}, ""},
    };
    for (auto& c : cases) {
        RaceSetup& setup = LevelLoad();
        setup.selectedCar = c.chosen;
        JoinTeam(1, false);
        System().championshipTeams[1].isPlayerAssignedToTeam = c.joined;
        System().championshipTeams[1].teamCars.teamCars = c.groups;
        Random::Script({1, 1, 1});  // the pick draws first: the team's drivers draw after it
        Apply(1);
        EXPECT_EQ(setup.selectedCar, c.expected) << c.what;
    }
}

TEST_F(ApplyChampionShipTest, FirstSeatIsOnlyGivenUpWhenThePlayerHasJoinedTheTeam) {
    struct Case {
        bool joined, replaces;
        std::vector<std::string> drivers;
    } cases[] = {
        {true, true, {"Dan"}},
        {true, false, {"Cleo", "Dan"}},
        {false, true, {"Cleo", "Dan"}},
    };
    for (auto& c : cases) {
        JoinTeam(1, c.replaces);
        System().championshipTeams[1].isPlayerAssignedToTeam = c.joined;
        Apply(1);
        EXPECT_EQ(Names(LevelLoad().carsDrivers), c.drivers)
            << "joined " << c.joined << " replaces " << c.replaces;
    }
}

TEST_F(ApplyChampionShipTest, AnIndexOutsideItsPoolStopsThereWithOneLineAndKeepsTheStepsDone) {
    struct Case {
        const char* what;
        std::function<void(ChampionShipSystem&)> spoil;
        std::string line;  // part of the one log line
        std::string trackToRace;
        std::vector<std::string> drivers;
    } cases[] = {
        {"track",
         [](ChampionShipSystem& s) { s.championShipData[0]->currentTrack = 2; },
         "has no track 2",
         "Before",
         {}},
        {"player's team",
         [](ChampionShipSystem& s) { s.playerSelectedTeam = 3; },
         "playerSelectedTeam 3",
         "SceneA",
         {}},
        {"team of the championship",
         [](ChampionShipSystem& s) {
             s.championShipData[0]->championshipTeams = {1, 7, 0};
         },
         "names team 7",
         "SceneA",
         {"Cleo", "Dan"}},
        {"roster",
         [](ChampionShipSystem& s) {
             s.championshipTeams[0].teamDrivers = {1, 40};
         },
         "lists driver 40",
         "SceneA",
         {"Cleo", "Dan", "Ben"}},
    };
    for (auto& c : cases) {
        TestWorld fresh;
        ASSERT_TRUE(fresh.Load(StartupScene(Definitions(), SetupFields()), "Startup"));
        fresh.Step();
        auto* sys = ChampionShipSystem::Instance();
        RaceSetup* setup = RaceSetup::Instance();
        setup->trackToRace = "Before";
        setup->carsDrivers = {std::make_shared<DriverProfile>()};
        c.spoil(*sys);
        const size_t linesBefore = Log::Lines().size();
        sys->ApplyChampionShipToLevelLoad(setup, sys->championShipData[0]);

        auto lines = Log::Lines();
        ASSERT_EQ(lines.size(), linesBefore + 1) << c.what << ": " << PrintToString(lines);
        EXPECT_NE(lines.back().find(c.line), std::string::npos) << c.what << ": " << lines.back();
        EXPECT_EQ(ChampionShipSystem::currentChampionShip, sys->championShipData[0]) << c.what;
        EXPECT_EQ(setup->trackToRace, c.trackToRace) << c.what;
        if (c.trackToRace != "Before") {
            EXPECT_EQ(Names(setup->carsDrivers), c.drivers) << c.what;
        }
    }
}

TEST_F(ApplyChampionShipTest, ATeamRacedAgainGetsItsOwnCarGroupsBack) {
    // The Blues group joins the race setup's list as the team's own object; later calls clear the list's
    // flags, and racing the Blues again must not leave their drivers without a car.
    RaceSetup& setup = LevelLoad();
    auto& bluesGroup = System().championshipTeams[1].teamCars.teamCars[0];
    Apply(1);
    Apply(0);
    System().championshipTeams[2].teamCars.teamCars = {};  // nothing else in play
    setup.carsDrivers.clear();
    Apply(1);
    EXPECT_EQ(FlagsOf(*bluesGroup), (Flags{true, true, false}));
    ASSERT_EQ(setup.carsDrivers.size(), 2u);
    EXPECT_EQ(setup.carsDrivers[0]->car, "Comet");
    EXPECT_FALSE(Log::Contains("has no car to pick")) << PrintToString(LogLines());
    // Groups of teams not raced now are off.
    auto redsGroup = System().championshipTeams[0].teamCars.teamCars[0];
    EXPECT_EQ(FlagsOf(*redsGroup), (Flags{false, false, false}));
    EXPECT_EQ(std::count(setup.preloadedCarsPath.begin(), setup.preloadedCarsPath.end(), bluesGroup), 1);
}

// Joining a team leaves the one before: the player is on one roster only and no other team keeps the
// player's mark (a marked team gives up its first seat), so every team total is its own drivers' points.
TEST_F(ApplyChampionShipTest, APlayerWhoChangesTeamLeavesTheFirstTeamsRosterAndSeat) {
    JoinTeam(0, true);
    Apply(0);
    JoinTeam(1, false);  // the first team's mark is left in place, as a screen may leave it
    Apply(0);
    Apply(0);
    ChampionShipSystem& sys = System();
    EXPECT_EQ(sys.championshipTeams[0].teamDrivers, (std::vector<int>{0, 1}));
    EXPECT_EQ(sys.championshipTeams[1].teamDrivers, (std::vector<int>{2, 3, 5}));
    EXPECT_FALSE(sys.championshipTeams[0].isPlayerAssignedToTeam);
    EXPECT_TRUE(sys.championshipTeams[1].isPlayerAssignedToTeam);
    std::vector<std::string> raced;
    for (auto& d : LevelLoad().carsDrivers) raced.push_back(d->driverName);
    EXPECT_NE(std::find(raced.begin(), raced.end(), "Ana"),
              raced.end());  // the first team's first seat races
    sys.championShipDrivers[5].driverPoints = 7;
    EXPECT_FLOAT_EQ(sys.championshipTeams[0].TeamPoints(sys.championShipDrivers), 0);
    EXPECT_FLOAT_EQ(sys.championshipTeams[1].TeamPoints(sys.championShipDrivers), 7);
}

// A championship started from its first track starts everybody's points from zero; one taken up again
// further on (its current track past the first) keeps them.
TEST_F(ApplyChampionShipTest, StartingAChampionshipStartsItsPointsFromZero) {
    ChampionShipSystem& sys = System();
    for (auto& d : sys.championShipDrivers) d.driverPoints = 36;
    for (auto& t : sys.championshipTeams) t.lastRacePoints = 12;
    sys.championShipData[0]->currentTrack = 1;
    Apply(0);
    EXPECT_FLOAT_EQ(sys.championShipDrivers[0].driverPoints, 36);
    sys.championShipData[0]->currentTrack = 0;
    Apply(0);
    for (auto& d : sys.championShipDrivers) EXPECT_FLOAT_EQ(d.driverPoints, 0);
    for (auto& t : sys.championshipTeams) EXPECT_FLOAT_EQ(t.lastRacePoints, 0);
}

}  // namespace
}  // namespace chicane::testing
