// The racing package's records and services as the championship relies on them.
#include <gtest/gtest.h>

#include "championship/ChampionshipTestSupport.h"
#include "platform/engine/Engine.h"

namespace chicane::testing {
namespace {

// Rounding to whole milliseconds comes before the split into minutes and seconds: 59.9996 becomes
// 60000 ms and reads 1:00.000, never 0:60.000. Negative and infinite times read as zero.
TEST(DriverController, TimesReadAsMinutesSecondsAndMilliseconds) {
    struct Case {
        float seconds;
        const char* text;
    } cases[] = {{0, "0:00.000"},       {83.4567f, "1:23.457"}, {59.9996f, "1:00.000"},
                 {600.5f, "10:00.500"}, {-3, "0:00.000"},       {INFINITY, "0:00.000"}};
    for (auto& c : cases) EXPECT_EQ(DriverController::TimeText(c.seconds), c.text) << c.seconds;
}

// The middle lap is the quickest, so keeping the first or the latest lap instead of the minimum
// would fail here.
TEST(DriverController, FastestLapIsTheBestLapAndReadsAsDashesBeforeTheFirst) {
    TestWorld world;
    auto* car = world.engine().CreateObject("Car")->AddComponent<DriverController>();
    EXPECT_EQ(car->fastestLapText(), "-:--.---");
    for (float lap : {31.25f, 29.5f, 30.0f}) car->RecordLap(lap);
    EXPECT_EQ(car->fastestLapText(), "0:29.500");
}

// The second EndRace is ignored entirely: no event is raised and the total stays at 95.5 s, read
// as 1:35.500, instead of becoming 99. ResetRace arms the car again, so a later end raises the
// event a second time.
TEST(DriverController, TheRaceEndsOnceUntilTheRaceStartsOver) {
    TestWorld world;
    auto* car = world.engine().CreateObject("Car")->AddComponent<DriverController>();
    int raised = 0;
    car->raceEndedEvent().Add([&] { ++raised; });
    car->EndRace(95.5f);
    car->EndRace(99);
    EXPECT_TRUE(car->raceEnded());
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(car->totalTimeText(), "1:35.500");
    car->ResetRace();
    EXPECT_FALSE(car->raceEnded());
    car->EndRace(90);
    EXPECT_EQ(raised, 2);
}

TEST(RaceStats, ListsEachCarOnceInOrderAndForgetsDestroyedCars) {
    TestWorld world;
    auto* stats = world.engine().CreateObject("Race")->AddComponent<RaceStats>();
    std::vector<DriverController*> cars;
    for (const char* name : {"A", "B", "C"}) {
        cars.push_back(world.engine().CreateObject(name)->AddComponent<DriverController>());
        cars.back()->SetDriverName(name);
        stats->RegisterDriver(cars.back());
    }
    // Registering a car again neither adds an entry nor moves the car from its place.
    stats->RegisterDriver(cars[0]);
    EXPECT_EQ(RaceDriverNames(), (std::vector<std::string>{"A", "B", "C"}));
    // The car is gone after this call, so cars[1] must not be used any more.
    world.engine().DestroyImmediate(cars[1]->gameObject());
    EXPECT_EQ(RaceDriverNames(), (std::vector<std::string>{"A", "C"}));
    // Registration also links the car back to the statistics that list it.
    EXPECT_EQ(cars[0]->stats(), stats);
}

TEST(RaceStats, CurrentCarChangesAreAnnouncedOnlyWhenTheCarChanges) {
    TestWorld world;
    auto* stats = world.engine().CreateObject("Race")->AddComponent<RaceStats>();
    auto* a = world.engine().CreateObject("A")->AddComponent<DriverController>();
    auto* b = world.engine().CreateObject("B")->AddComponent<DriverController>();
    std::vector<DriverController*> seen;
    // The handler reads the current car from the statistics, so it also checks that the new value
    // is stored before the event is raised.
    stats->currentCarChangedEvent().Add([&] { seen.push_back(stats->currentCar()); });
    // Five calls give three events, since the repeated a and the repeated null change nothing.
    // Going from b to null does count as a change.
    const std::vector<DriverController*> order{a, a, b, nullptr, nullptr};
    for (DriverController* car : order) stats->SetCurrentCar(car);
    EXPECT_EQ(seen, (std::vector<DriverController*>{a, b, nullptr}));
}

TEST(RaceStats, RacingIsAllowedOnceAtTheClockOfThatMomentAndARestartStartsOver) {
    TestWorld world;
    auto* stats = world.engine().CreateObject("Race")->AddComponent<RaceStats>();
    auto* car = world.engine().CreateObject("A")->AddComponent<DriverController>();
    stats->RegisterDriver(car);
    EXPECT_FALSE(stats->canRace());
    EXPECT_EQ(stats->raceStartTime(), 0);
    world.Step(30, 0.1f);
    stats->AllowRacing();
    const float start = stats->raceStartTime();
    // Thirty steps of 0.1 s add up to about 3; the tolerance allows for float rounding in the sum.
    EXPECT_NEAR(start, 3.0f, 1e-3f);
    world.Step(5, 0.1f);
    stats->AllowRacing();
    EXPECT_EQ(stats->raceStartTime(), start);
    car->SetRacePosition(1);
    car->EndRace(10);
    // A restart clears the clock and each car's position and ended flag, but keeps the cars
    // registered.
    stats->Restart();
    EXPECT_FALSE(stats->canRace());
    EXPECT_EQ(stats->raceStartTime(), 0);
    EXPECT_FALSE(car->raceEnded());
    EXPECT_EQ(car->racePosition(), 0);
    EXPECT_EQ(stats->driverCount(), 1);
}

// A second race setup arriving with a scene does not take over: Instance still returns the first,
// with its settings, and both objects exist side by side.
TEST(RaceSetup, TheFirstRaceSetupIsTheLiveOneAndSurvivesSceneLoads) {
    TestWorld world;
    ASSERT_TRUE(
        world.Load(R"({"objects": [{"name": "Setup", "components": [{"class": "RaceSetup", "laps": 7}]}]})"));
    world.AddScene("Track", R"({"objects": [{"name": "Second", "components": [{"class": "RaceSetup"}]}]})");
    RaceSetup* first = RaceSetup::Instance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->laps, 7);
    world.engine().LoadScene("Track");
    world.Step();
    EXPECT_EQ(RaceSetup::Instance(), first);
    EXPECT_NE(world.Find("/Second"), nullptr);  // a second one is not removed either
}

}  // namespace
}  // namespace chicane::testing
