// A headless championship with the same seed, run twice in two processes, writes the same report to
// the byte: the simulation, the computer drivers and the scoring depend on nothing but the seed. What
// the machine measured (wall seconds, real-time factor, peak memory) is printed, never written there.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "reliability/ReliabilitySupport.h"

namespace chicane::reliability {
namespace {

std::string ReadFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

TEST(Determinism, AChampionshipWithTheSameSeedWritesTheSameReportTwice) {
    ScratchDir dir("determinism");
    std::string reports[2];
    for (int run = 0; run < 2; ++run) {
        const auto file = dir / ("report" + std::to_string(run) + ".json");
        ProgramResult r = RunGame({"--headless", "--championship", "0", "--team", "1", "--autopilot", "--seed", "4242", "--report",
                                   file.string()});
        ASSERT_EQ(r.code, 0) << r.out;
        reports[run] = ReadFile(file);
        ASSERT_FALSE(reports[run].empty());
        EXPECT_NE(r.out.find("real-time factor"), std::string::npos) << "the figure line is printed";
    }
    for (const char* machine : {"wallSeconds", "realTimeFactor", "peakMemoryMB"})
        EXPECT_EQ(reports[0].find(machine), std::string::npos) << machine << " is in the report";
    EXPECT_EQ(reports[0], reports[1]);
}

// A different seed is a different championship (the check above is not comparing constant output).
TEST(Determinism, AnotherSeedGivesAnotherRace) {
    ScratchDir dir("determinism-seed");
    std::string reports[2];
    const char* seeds[] = {"1", "2"};
    for (int run = 0; run < 2; ++run) {
        const auto file = dir / ("report" + std::to_string(run) + ".json");
        ProgramResult r = RunGame({"--headless", "--race", "Harbour", "--laps", "1", "--opponents", "5", "--autopilot", "--seed",
                                   seeds[run], "--report", file.string()});
        ASSERT_EQ(r.code, 0) << r.out;
        reports[run] = ReadFile(file);
    }
    EXPECT_NE(reports[0], reports[1]);
}

}  // namespace
}  // namespace chicane::reliability
