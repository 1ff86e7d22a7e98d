/*
 * Runs whole races between computer cars and checks the results. Field supplies the same eleven
 * entries to every race, so laps, seed and track are what differ between the tests. The first test
 * runs once per game track and bounds rescues and lap times; the second repeats one race and
 * compares the two outcomes.
 */
#include <gtest/gtest.h>

#include "platform/physics/ai/SimRace.h"
#include "platform/physics/sim/SimTestSupport.h"

using namespace chicane;

namespace {
// Eleven computer cars of all six kinds, skills spread from 0.7 to 1.
std::vector<SimRace::Entry> Field() {
    std::vector<SimRace::Entry> entries;
    // Cars repeat after six and skills after four: i = 7 drives kCarNames[1] with skill 0.7 + 0.1
    // * 3 = 1.0.
    for (int i = 0; i < 11; ++i)
        entries.push_back({"Driver " + std::to_string(i + 1), test::LoadCar(test::kCarNames[i % 6]),
                           0.7f + 0.1f * static_cast<float>(i % 4)});
    return entries;
}
}  // namespace

class RaceOnEachTrack : public ::testing::TestWithParam<const char*> {};

TEST_P(RaceOnEachTrack, ElevenCarsFinishThreeLapsCleanlyAndCloseTogether) {
    auto track = test::LoadTrack(GetParam());
    ASSERT_TRUE(track);
    SimRace::Settings settings;
    settings.laps = 3;
    settings.seed = 7;
    SimRace race(*track, Field(), settings);
    race.Run();
    EXPECT_FALSE(race.SawNonFinite());
    double best = 1e9, worst = 0;
    for (const SimRace::Result& r : race.Results()) {
        SCOPED_TRACE(r.driver + " in " + r.car);
        EXPECT_TRUE(r.finished);
        EXPECT_EQ(r.laps, 3);
        EXPECT_LE(r.maxStuck, 10.0f);
        // The bound is 0.6, so one rescue in three laps passes (0.33) and two fail (0.67).
        EXPECT_LT(r.rescues / 3.0, 0.2 * 3) << "far too many rescues for one car";
        EXPECT_GT(r.bestLap, 0);
        best = std::min(best, r.bestLap);
        worst = std::max(worst, r.bestLap);
    }
    int rescues = 0;
    for (const SimRace::Result& r : race.Results()) rescues += r.rescues;
    // With eleven cars this allows six rescues in all, since 33 * 0.2 = 6.6.
    EXPECT_LT(rescues / (3.0 * race.CarCount()), 0.2) << "rescues per car per lap";
    EXPECT_LT(worst / best, 1.15) << "best laps " << best << " .. " << worst;
}

INSTANTIATE_TEST_SUITE_P(Tracks, RaceOnEachTrack, ::testing::ValuesIn(test::kTrackNames));

TEST(SimRace, TheSameSeedGivesTheSameRaceToTheStep) {
    auto track = test::LoadTrack("Track_Harbour");
    ASSERT_TRUE(track);
    SimRace::Settings settings;
    settings.laps = 1;
    settings.seed = 3;
    auto run = [&] {
        SimRace race(*track, Field(), settings);
        race.Run();
        return race.Results();
    };
    auto a = run(), b = run();
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].position, b[i].position);
        // Compared without a tolerance, because a repeated race must match exactly.
        EXPECT_EQ(a[i].totalTime, b[i].totalTime);
        EXPECT_EQ(a[i].damage, b[i].damage);
        EXPECT_EQ(a[i].rescues, b[i].rescues);
    }
}
