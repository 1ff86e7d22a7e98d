// The grid from the race setup: the player's car and name, drawn or assigned computer drivers, where
// cars are found, the fallback car for a name no source holds, and a grid too small for the field.
#include <gtest/gtest.h>

#include <set>

#include "RacingTestSupport.h"
#include "platform/racing/CarLivery.h"
#include "platform/racing/GridPlacer.h"
#include "platform/racing/RaceManager.h"
#include "platform/racing/RaceSetup.h"
#include "platform/racing/RaceStats.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"

namespace chicane::testing {
namespace {

// Loads a circuit from a race setup and keeps its drivers in grid order, the player last. Tests
// compare that list with the setup, and use the number of log lines to tell a silent choice from a
// reported fallback.
class GridPlacerTest : public ::testing::Test {
protected:
    // Appends to `cars` without clearing it, so call it once per test. A failed ASSERT leaves only
    // this helper, not the test that called it; the tests check the size of `cars` before they
    // index it.
    void Load(const json& setup) {
        ASSERT_TRUE(world.Load(CircuitScene("Track_Harbour", setup)))
            << ::testing::PrintToString(Log::Lines());
        stats = RaceStats::Instance();
        ASSERT_TRUE(stats);
        for (auto& d : stats->allDrivers()) cars.push_back(d.get());
    }
    size_t Warnings() const { return Log::Count("GridPlacer"); }
    // Returns the colour of the first material called "Paint", or a default colour if the car has
    // none, so a missing material shows up as a failed comparison.
    static Color PaintOf(DriverController* car) {
        for (MeshRenderer* r : car->gameObject()->GetComponentsInChildren<MeshRenderer>())
            for (auto& m : r->materials())
                if (m->name == "Paint") return m->color();
        return {};
    }

    TestWorld world;
    RaceStats* stats = nullptr;
    std::vector<DriverController*> cars;
};

TEST_F(GridPlacerTest, ASingleRaceDrawsTheComputerDriversAndPutsThePlayerLast) {
    Load({{"playerName", "Zed"},
          {"selectedCar", "Falcon"},
          {"selectedCarColor", {{10, 20, 30, 255}}},
          {"carAiColors", {{200, 0, 0, 255}, {0, 200, 0, 255}}},
          {"carShader", {"CarPaint"}},
          {"numberOfAiCars", 3},
          {"laps", 4}});
    // Three computer drivers and the player. Grid positions count from 1, so cars[0] stands on
    // position 1 and the player on position 4.
    ASSERT_EQ(cars.size(), 4u);
    std::set<std::string> names;
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(cars[static_cast<size_t>(i)]->gridPosition(), i + 1);
        names.insert(cars[static_cast<size_t>(i)]->driverName());
    }
    EXPECT_EQ(names.size(), 4u) << "drawn names do not repeat";
    DriverController* player = cars.back();
    EXPECT_TRUE(player->isPlayer());
    EXPECT_EQ(player->driverName(), "Zed");
    EXPECT_EQ(player->carName(), "Falcon");
    EXPECT_TRUE(player->inputs()->isPlayerPiloted());
    EXPECT_FALSE(cars[0]->inputs()->isPlayerPiloted());
    EXPECT_NEAR(PaintOf(player).b, 30.0f / 255.0f, 1e-4f);
    // Green tells the two palette entries apart: the first has 0 there, the second 200.
    EXPECT_NEAR(PaintOf(cars[0]).g, 200.0f / 255.0f, 1e-4f)
        << "computer cars start from the palette's second entry";
    EXPECT_EQ(stats->currentCar(), player);
    EXPECT_EQ(stats->laps, 4);
    EXPECT_EQ(FindObjectOfType<RaceManager>()->cars().size(), 4u);
    EXPECT_EQ(Warnings(), 0u);
}

TEST_F(GridPlacerTest, AssignedDriversRaceTheirOwnCarsAndAnUnknownCarFallsBackWithOneLogLine) {
    Load({{"assignCarsToAIDrivers", true},
          {"carsDrivers",
           {{{"driverName", "Lena"}, {"car", "Titan"}}, {{"driverName", "Tomas"}, {"car", "Hovercraft"}}}},
          {"selectedCar", "Comet"}});
    // The setup gives no number of computer cars; the two assigned drivers make the field, and the
    // player comes on top.
    ASSERT_EQ(cars.size(), 3u);
    EXPECT_EQ(cars[0]->driverName(), "Lena");
    EXPECT_EQ(cars[0]->carName(), "Titan");
    EXPECT_EQ(cars[1]->driverName(), "Tomas");
    EXPECT_EQ(cars[1]->carName(), "Bolt") << "the first car of the \"Cars\" folder";
    EXPECT_EQ(cars[2]->carName(), "Comet");
    // Two of the three cars are found as named, so the only warning is for the one replaced by
    // Bolt.
    EXPECT_EQ(Warnings(), 1u);
    EXPECT_TRUE(Log::Contains("\"Hovercraft\""));
}

TEST_F(GridPlacerTest, ThePlayersCarComesFromAGroupBeforeTheCarsFolderAndAnUnknownOneFallsBack) {
    // The folder name has forward slashes and the car's path has backslashes, so the lookup must
    // cope with both. The group is open to players but closed to computer drivers.
    json group = {{"folderName", "TeamCars/TitanWorks"},
                  {"preloadedCarsPath", {"TeamCars\\TitanWorks\\Falcon"}},
                  {"enabled", true},
                  {"enabledForAI", false},
                  {"enabledForPlayers", true}};
    Load({{"numberOfAiCars", 0}, {"preloadedCarsPath", {group}}, {"selectedCar", "Falcon"}});
    ASSERT_EQ(cars.size(), 1u);
    // Both sources hold a Falcon, so the name alone proves nothing. The livery component is what
    // tells the team's car from the plain one.
    EXPECT_TRUE(cars[0]->GetComponent<CarLivery>()) << "the team's Falcon, not the plain one";

    // A second world, read through RaceStats::Instance() because `stats` and `cars` still belong
    // to the first one.
    TestWorld fresh;
    ASSERT_TRUE(fresh.Load(CircuitScene("Track_Harbour", {{"numberOfAiCars", 0}, {"selectedCar", "Ghost"}})));
    ASSERT_EQ(RaceStats::Instance()->driverCount(), 1);
    EXPECT_EQ(RaceStats::Instance()->allDrivers()[0]->carName(), "Bolt");
    EXPECT_EQ(Log::Count("\"Ghost\""), 1u);
}

// With the player added, the setup asks for five cars more than the limit. Computer drivers give
// way, the player still gets the last slot, and a single warning covers all the cars left out.
TEST_F(GridPlacerTest, CarsBeyondTheGridStayOutButThePlayerRaces) {
    // Every track's grid holds the most cars a race may have.
    Load({{"numberOfAiCars", RaceSetup::kMaxCars + 4}});
    EXPECT_EQ(cars.size(), static_cast<size_t>(RaceSetup::kMaxCars));
    EXPECT_TRUE(cars.back()->isPlayer());
    EXPECT_EQ(Warnings(), 1u);
}

}  // namespace
}  // namespace chicane::testing
