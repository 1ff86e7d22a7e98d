// The race options of the program's command line, run as a separate process.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

struct RaceRun {
    int code = -1;
    nlohmann::json report;
    std::string log;
};

RaceRun RunRace(const std::string& args) {
    static int n = 0;
    const std::string stem = "chicane-race-options-" + std::to_string(getpid()) + "-" + std::to_string(++n);
    const fs::path report = fs::temp_directory_path() / (stem + ".json");
    const fs::path log = fs::temp_directory_path() / (stem + ".log");
    const std::string cmd = std::string(CHICANE_BINARY) + " --headless " + args + " --report " +
                            report.string() + " --log " + log.string() + " > /dev/null 2>&1";
    RaceRun r;
    const int status = std::system(cmd.c_str());
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (std::ifstream in(report); in) r.report = nlohmann::json::parse(in, nullptr, false);
    std::stringstream ss;
    ss << std::ifstream(log).rdbuf();
    r.log = ss.str();
    fs::remove(report);
    fs::remove(log);
    return r;
}

const nlohmann::json* PlayerOf(const RaceRun& r) {
    if (!r.report.is_object()) return nullptr;
    for (const auto& c : r.report["cars"])
        if (c.value("player", false)) return &c;
    return nullptr;
}

TEST(RaceOptions, AScriptedFingerOnTheTouchPedalsDrivesTheCarRoundALap) {
    // Frames of one sixtieth of a second, as the touch controls see them on a phone; the computer car
    // races two laps, so the race lasts long enough for the player's first.
    RaceRun r = RunRace("--race Harbour --laps 2 --opponents 1 --seed 2 --dt 0.0166667 --drive-by-touch");
    ASSERT_EQ(r.code, 0) << r.log;
    const nlohmann::json* player = PlayerOf(r);
    ASSERT_NE(player, nullptr);
    ASSERT_TRUE((*player)["fastestLap"].is_number()) << "the player's car completed no lap";
    EXPECT_LT((*player)["fastestLap"].get<double>(), 120.0);
}

TEST(RaceOptions, AutoThrottlePutsTheHelperOnThePlayersCar) {
    RaceRun r = RunRace("--race Speedway --laps 1 --opponents 1 --seed 2 --auto-throttle");
    ASSERT_EQ(r.code, 0) << r.log;
    EXPECT_NE(r.log.find("Auto throttle on the player's car"), std::string::npos);
    RaceRun without = RunRace("--race Speedway --laps 1 --opponents 1 --seed 2");
    EXPECT_EQ(without.log.find("Auto throttle"), std::string::npos);
}

}  // namespace
