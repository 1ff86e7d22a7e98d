// One short race on a shipped track scene, start to finish, with every car under the computer driver.
#include <gtest/gtest.h>

#include <set>

#include "RacingTestSupport.h"
#include "platform/racing/CarCameraRig.h"
#include "platform/racing/RaceStats.h"

namespace chicane::testing {

TEST(FullRace, EveryCarOfAShortRaceFinishesInItsOwnPlace) {
    TestWorld world;
    world.AddScene("Track_Harbour", ShippedScene("Track_Harbour"));
    ASSERT_TRUE(world.Load(CircuitScene(
        "Track_Harbour", {{"numberOfAiCars", 3}, {"laps", 1}, {"keepAcrossScenes", true}}, false)));
    world.engine().LoadScene("Track_Harbour");
    world.Step();
    RaceStats* stats = RaceStats::Instance();
    ASSERT_TRUE(stats);
    ASSERT_EQ(stats->driverCount(), 4);
    for (auto& d : stats->allDrivers()) d->inputs()->SetPlayerPiloted(false);
    // The flight ends where the game's race control would end it.
    ASSERT_TRUE(StepUntil(world, 30, 0.1f, [] { return !FindObjectOfType<CarCameraRig>()->flying(); }));
    CarCameraRig::SetInitialView(false);
    ASSERT_TRUE(StepUntil(world, 150, 0.1f, [&] { return stats->allFinished(); }));

    std::set<int> places;
    for (auto& d : stats->allDrivers()) {
        places.insert(d->racePosition());
        EXPECT_GT(d->fastestLap(), 40.0f);
        EXPECT_LT(d->fastestLap(), 90.0f);
        EXPECT_EQ(d->rescues(), 0);
    }
    EXPECT_EQ(places, (std::set<int>{1, 2, 3, 4}));
    EXPECT_EQ(stats->finishOrder().front()->racePosition(), 1);
    EXPECT_FALSE(stats->sawNonFinite());
}

}  // namespace chicane::testing
