// The race on a circuit: the start, lap counting across the start line (never by reversing over it),
// race end, positions, times as text, and both restarts.
#include <gtest/gtest.h>

#include "RacingTestSupport.h"
#include "platform/engine/Time.h"
#include "platform/physics/track/TrackModel.h"
#include "platform/racing/CarCameraRig.h"
#include "platform/racing/GridPlacer.h"
#include "platform/racing/RaceStats.h"
#include "platform/racing/RaceTrack.h"

namespace chicane::testing {
namespace {

// Loads a circuit on which no car moves by itself, then lets tests carry cars along the track's
// waypoints. Laps, positions and finishes thus follow from chosen waypoint numbers and not from
// how a car drives. The usual order is Load, WaitForStart, then Carry.
class RaceTest : public ::testing::Test {
protected:
    void Load(const json& setup) {
        ASSERT_TRUE(world.Load(CircuitScene("Track_Harbour", setup)))
            << ::testing::PrintToString(Log::Lines());
        stats = RaceStats::Instance();
        model = RaceTrack::Current()->model();
        ASSERT_TRUE(stats && model);
        // Every car waits for the test to move it.
        for (auto& d : stats->allDrivers()) d->inputs()->SetPlayerPiloted(true);
    }
    // A failed wait ends only this helper; the test that called it goes on.
    void WaitForStart() {
        ASSERT_TRUE(StepUntil(world, 10, 0.02f, [&] { return stats->canRace(); }));
    }
    // Carries a car along the waypoints to waypoint `to` (counting on from `from`, either way), one
    // waypoint per physics step, as if it drove there.
    void Carry(DriverController* car, int from, int to) {
        // The loop runs until one past `to`, so the car also stands on `to` itself. Numbers may
        // leave the range 0 to count - 1: on a track of 400 waypoints, 380 to 420 crosses the
        // start line and ends at waypoint 20.
        int dir = to >= from ? 1 : -1;
        for (int i = from; i != to + dir; i += dir) {
            Pose p = model->PoseAt(i);
            car->transform().SetPositionAndRotation(p.position + Vector3{0, 0.05f, 0}, p.rotation);
            world.Step(1, 0.02f);
        }
    }
    // Gives the plain waypoint number, without the laps driven, so it can serve as the `from` of
    // the next Carry.
    int Here(DriverController* car) { return model->Nearest(car->transform().position()); }

    TestWorld world;
    RaceStats* stats = nullptr;
    const TrackModel* model = nullptr;
};

TEST_F(RaceTest, TheRaceIsHeldDuringTheOpeningFlightThenCountsDownToTheStart) {
    // Set before loading, so that the race is held from its very first step.
    CarCameraRig::SetInitialView(true);
    Load({{"numberOfAiCars", 0}});
    world.StepSeconds(5.0f, 0.02f);
    EXPECT_FALSE(stats->canRace());
    // The start time stays 0 for as long as the race has not started.
    EXPECT_EQ(stats->raceStartTime(), 0.0f);
    CarCameraRig::SetInitialView(false);
    world.Step(1, 0.02f);
    EXPECT_TRUE(stats->countdownRunning());
    // Read one step after the flag was cleared, when the countdown is already running. The
    // tolerance of 0.05 leaves room for two steps of 0.02.
    const float cleared = Time::time();
    WaitForStart();
    EXPECT_NEAR(stats->raceStartTime() - cleared, stats->countdownSeconds, 0.05f);
}

TEST_F(RaceTest, LapsCountAcrossTheStartLineAndNeverByReversingOverIt) {
    Load({{"numberOfAiCars", 0}, {"laps", 2}});
    WaitForStart();
    DriverController* car = stats->allDrivers().front().get();
    int ended = 0;
    car->raceEndedEvent().Add([&] { ++ended; });
    const int n = model->WaypointCount();
    int start = Here(car);
    // The number must be near the end of the lap. From waypoint 5, the first Carry would be a
    // whole lap and not a short run over the line.
    ASSERT_GT(start, n / 2) << "the grid stands behind the line";
    Carry(car, start, n + 20);  // over the line: lap 1 begins, nothing is complete
    EXPECT_EQ(car->lapsCompleted(), 0);
    // Waypoint n + 20 is the same place as 20, so each leg can start again at 20 without moving
    // the car.
    Carry(car, 20, n + 20);  // once round
    EXPECT_EQ(car->lapsCompleted(), 1);
    // Waypoint -20 is the same place as n - 20, so the next line picks the car up exactly where
    // this one leaves it.
    Carry(car, 20, -20);         // back over the line...
    Carry(car, n - 20, n + 20);  // ...and forward over it again
    EXPECT_EQ(car->lapsCompleted(), 1) << "reversing over the line and crossing it again counts nothing";
    EXPECT_FALSE(car->raceEnded());
    // The second full round reaches the two laps of the setup, which ends the race and fires the
    // ended event once.
    Carry(car, 20, n + 20);
    EXPECT_EQ(car->lapsCompleted(), 2);
    EXPECT_TRUE(car->raceEnded());
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(car->racePosition(), 1);
    EXPECT_TRUE(car->hasFastestLap());
    // With two laps driven, the total must be more than the faster one alone.
    EXPECT_GT(car->totalTime(), car->fastestLap());
    EXPECT_TRUE(stats->allFinished());
    EXPECT_FALSE(car->inputs()->isPlayerPiloted()) << "the finished player's car goes on under the computer";
}

TEST_F(RaceTest, PositionsFollowTheDistanceCoveredAndFinishersKeepTheirPlaces) {
    Load({{"numberOfAiCars", 2}, {"laps", 1}});
    WaitForStart();
    std::vector<DriverController*> cars;
    for (auto& d : stats->allDrivers()) cars.push_back(d.get());
    ASSERT_EQ(cars.size(), 3u);
    EXPECT_EQ(cars[0]->racePosition(), 1) << "the grid order before anyone moves";
    EXPECT_EQ(cars[2]->racePosition(), 3);
    const int n = model->WaypointCount();
    // The car at the back of the grid goes furthest and takes the lead. The next one stops at n +
    // 10, short of n + 30, and so slots in behind it.
    Carry(cars[2], Here(cars[2]), n + 30);
    EXPECT_EQ(cars[2]->racePosition(), 1);
    Carry(cars[1], Here(cars[1]), n + 10);
    EXPECT_EQ(cars[1]->racePosition(), 2);
    EXPECT_EQ(cars[0]->racePosition(), 3);
    // The last car finishes first and keeps first place however far the others go.
    Carry(cars[0], Here(cars[0]), n + 10);
    // The race has one lap, so this second crossing of the line finishes it.
    Carry(cars[0], 10, n + 40);
    EXPECT_TRUE(cars[0]->raceEnded());
    EXPECT_EQ(cars[0]->racePosition(), 1);
    // This car finishes too and ends up further on, at n + 60 against n + 40, but the order of
    // finishing decides and it stays second.
    Carry(cars[2], 30, n + 60);
    EXPECT_EQ(cars[0]->racePosition(), 1);
    EXPECT_EQ(cars[2]->racePosition(), 2);
}

TEST(DriverController, TimesReadAsMinutesSecondsAndMilliseconds) {
    struct Case {
        float seconds;
        const char* text;
    };
    // Rounding happens before the split into minutes: 59.9996 becomes 60.000 and must read
    // 1:00.000, not 0:60.000. Minutes do not roll over into hours, so 3725.5 is 62 * 60 + 5.5, and
    // negative times read as zero.
    for (const Case& c : {Case{0, "0:00.000"}, Case{83.4567f, "1:23.457"}, Case{59.9996f, "1:00.000"},
                          Case{3725.5f, "62:05.500"}, Case{-4, "0:00.000"}})
        EXPECT_EQ(DriverController::TimeText(c.seconds), c.text) << c.seconds;
}

TEST_F(RaceTest, ARestartOfTheStatisticsKeepsTheCarsWhereTheyStand) {
    Load({{"numberOfAiCars", 1}, {"laps", 1}});
    WaitForStart();
    DriverController* car = stats->allDrivers().front().get();
    const int n = model->WaypointCount();
    // The first Carry takes the car over the line to begin lap 1, the second completes it and ends
    // the one-lap race.
    Carry(car, Here(car), n + 10);
    Carry(car, 10, n + 10);
    ASSERT_TRUE(car->raceEnded());
    // Kept to prove that the restart clears the results but goes on with the same car object.
    SceneObject* object = car->gameObject();
    stats->Restart();
    EXPECT_FALSE(stats->canRace());
    EXPECT_FALSE(car->raceEnded());
    EXPECT_EQ(car->lapsCompleted(), 0);
    EXPECT_EQ(stats->allDrivers().front()->gameObject(), object);
    EXPECT_GT(car->raceDistance(), 0.0) << "the car stands past the line: it is on lap 1 already";
    WaitForStart();
}

TEST_F(RaceTest, AGridRestartPlacesFreshCarsOnTheirSlotsAndStartsTheRaceOver) {
    Load({{"numberOfAiCars", 3}, {"playerName", "Zed"}});
    WaitForStart();
    GridPlacer* grid = FindObjectOfType<GridPlacer>();
    // Refs, not plain pointers: they turn false once their car is destroyed, which is checked
    // after the restart. The names are copied out now, as the old cars cannot be asked later.
    std::vector<Ref<DriverController>> old(stats->allDrivers().begin(), stats->allDrivers().end());
    std::vector<std::string> names;
    for (auto& d : old) names.push_back(d->driverName() + "/" + d->carName());
    // Moves one car well off its slot, so that the position check below cannot pass just because
    // nothing had moved.
    Carry(old[1].get(), Here(old[1].get()), Here(old[1].get()) + 100);
    int changes = 0;
    stats->currentCarChangedEvent().Add([&] { ++changes; });

    grid->RestartRace();
    EXPECT_FALSE(stats->canRace());
    for (auto& d : old) EXPECT_FALSE(d) << "the old cars are gone";
    ASSERT_EQ(stats->driverCount(), 4);
    std::vector<Transform*> slots;
    // The slots are taken in child order, which must match the order of the drivers: the first
    // child belongs to grid position 1.
    for (Transform* t : grid->gridPositions()->transform.children()) slots.push_back(t);
    for (int i = 0; i < 4; ++i) {
        DriverController* d = stats->allDrivers()[static_cast<size_t>(i)].get();
        EXPECT_EQ(d->driverName() + "/" + d->carName(), names[static_cast<size_t>(i)]);
        EXPECT_EQ(d->gridPosition(), i + 1);
        EXPECT_LT(Distance(d->transform().position(), slots[static_cast<size_t>(i)]->position()), 0.2f);
    }
    // Four cars are replaced, yet listeners hear of a new current car only once.
    EXPECT_EQ(changes, 1) << "the player's new car is the current car";
    EXPECT_EQ(stats->currentCar()->driverName(), "Zed");
    // The new field must also get through its own countdown to a start.
    WaitForStart();
}

}  // namespace
}  // namespace chicane::testing
