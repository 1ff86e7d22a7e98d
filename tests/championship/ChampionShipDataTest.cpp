/*
 * Checks the championship's plain data records: how a team's points are summed from the driver
 * pool, how a finishing position turns into points, which values a new record starts with, and how
 * a championship definition is read from JSON. The records are filled in place, with no scene
 * loaded. Rosters refer to drivers by their index in the pool that DriversWithPoints builds.
 */
#include <gtest/gtest.h>

#include "championship/ChampionShipData.h"

namespace chicane {
namespace {

using Drivers = std::vector<ChampionShipData::ChampionShipDrivers>;

// A value's place in the list becomes the driver's pool index, the number a roster holds.
Drivers DriversWithPoints(std::initializer_list<float> points) {
    Drivers drivers;
    for (float p : points) {
        ChampionShipData::ChampionShipDrivers d;
        d.AIcarsDrivers = std::make_shared<DriverProfile>();
        d.driverPoints = p;
        drivers.push_back(d);
    }
    return drivers;
}

TEST(ChampionShipTeam, TeamPointsSumsTheRosterDriversPoints) {
    // With this pool, roster {0, 2} gives 25 + 12.5 = 37.5 and {1, 1} gives 18 + 18 = 36. In {3,
    // 7, -1} only index 3 lies within 0 to 3, so the total is 4.
    const Drivers drivers = DriversWithPoints({25, 18, 12.5f, 4});
    struct Case {
        const char* what;
        std::vector<int> roster;
        float total;
    } cases[] = {
        {"empty roster", {}, 0},
        {"two drivers", {0, 2}, 37.5f},
        {"a driver listed twice counts twice", {1, 1}, 36},
        {"an index outside the pool counts nothing", {3, 7, -1}, 4},
    };
    for (auto& c : cases) {
        ChampionShipData::ChampionShipTeam team;
        team.teamDrivers = c.roster;
        EXPECT_FLOAT_EQ(team.TeamPoints(drivers), c.total) << c.what;
    }
}

TEST(ChampionShipPoints, PositionsBeyondTheTableAndUnplacedCarsScoreNothing) {
    // Positions count from 1, so position 3 reads the third entry, 2.5. Position 0 must score 0
    // rather than reach before the table.
    ChampionShipData::ChampionShipPoints three{{10, 5, 2.5f}};
    ChampionShipData::ChampionShipPoints empty;
    struct Case {
        const ChampionShipData::ChampionShipPoints* table;
        int position;
        float points;
    } cases[] = {
        {&three, 1, 10}, {&three, 3, 2.5f}, {&three, 4, 0},
        {&three, 11, 0}, {&three, 0, 0},  // no position yet
        {&empty, 1, 0},
    };
    for (auto& c : cases)
        EXPECT_FLOAT_EQ(c.table->PointsFor(c.position), c.points) << "position " << c.position;
}

TEST(ChampionShipData, NewRecordsHoldTheirDefaults) {
    ChampionShipData champ;
    EXPECT_EQ(champ.currentTrack, 0);
    EXPECT_TRUE(champ.useGlobalPoints);
    EXPECT_TRUE(champ.championShipPoints.points.empty());
    ChampionShipData::ChampionShipTeam team;
    EXPECT_TRUE(team.teamCars.teamCars.empty());
    EXPECT_FALSE(team.isPlayerAssignedToTeam);
    EXPECT_FALSE(team.playerReplacesFirstAI);
    ChampionShipData::ChampionShipDrivers driver;
    EXPECT_FALSE(driver.imPlayer);
    EXPECT_EQ(driver.AIcarsDrivers, nullptr);
}

TEST(ChampionShipData, DefinitionsReadFromContentWithErrorsThatNameThePlace) {
    ReadContext ctx;
    ctx.source = "Startup.json";
    ChampionShipData champ;
    Json good = Json::parse(R"({"ChampionShipName": "Cup", "championshipTeams": [2, 0],
        "championshipTracks": [{"name": "Harbour", "sceneName": "Track_Harbour", "laps": 3}],
        "useGlobalPoints": false, "championShipPoints": {"points": [9, 4.5]}})");
    ASSERT_TRUE(ReadRecord(good, champ, ctx)) << ctx.error;
    EXPECT_EQ(champ.championshipTeams, (std::vector<int>{2, 0}));
    EXPECT_EQ(champ.championshipTracks.at(0).sceneName, "Track_Harbour");
    EXPECT_FALSE(champ.useGlobalPoints);
    EXPECT_FLOAT_EQ(champ.championShipPoints.PointsFor(2), 4.5f);

    // The error has to carry both the source name from the context and the path to the field,
    // including the list index, so that a content author can find the bad entry.
    ChampionShipData bad;
    Json wrong = Json::parse(R"({"championshipTracks": [{"name": "A", "laps": "three"}]})");
    EXPECT_FALSE(ReadRecord(wrong, bad, ctx));
    EXPECT_NE(ctx.error.find("Startup.json"), std::string::npos) << ctx.error;
    EXPECT_NE(ctx.error.find("championshipTracks[0].laps"), std::string::npos) << ctx.error;
}

}  // namespace
}  // namespace chicane
