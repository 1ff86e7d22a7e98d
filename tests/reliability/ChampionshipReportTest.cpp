// A headless championship from the command line: its report gives, race by race, the finishing order,
// the points each driver got and the standings after it, and these add up; a player's car that nobody
// drives is said at the start and fails the run unless a DNF is allowed.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "reliability/ReliabilitySupport.h"

namespace chicane::reliability {
namespace {

using nlohmann::json;

json ReadReport(const std::filesystem::path& p) {
    std::ifstream in(p);
    return json::parse(in, nullptr, false);
}

double Sum(const json& rows, const char* field) {
    double sum = 0;
    for (const json& r : rows) sum += r.value(field, 0.0);
    return sum;
}

TEST(ChampionshipReport, EveryRaceGivesItsOrderPointsAndStandingsAndTheyAddUp) {
    ScratchDir dir("championship-report");
    const auto file = dir / "r.json";
    ProgramResult r = RunGame({"--headless", "--championship", "0", "--team", "0", "--autopilot", "--seed",
                               "3", "--report", file.string()});
    ASSERT_EQ(r.code, 0) << r.out;
    const json report = ReadReport(file);
    ASSERT_TRUE(report.contains("races")) << r.out;
    ASSERT_EQ(report["races"].size(), 3u);  // Coastal Cup: Harbour, Canyon, Forest
    const std::vector<double> table{25, 18, 15, 12, 10, 8, 6, 4, 2, 1};
    double driversSoFar = 0;
    for (const json& race : report["races"]) {
        SCOPED_TRACE(race.value("track", std::string()));
        const json& cars = race["cars"];
        int finished = 0, position = 0;
        for (const json& car : cars) {
            EXPECT_EQ(car["position"].get<int>(), ++position) << "finishing order";
            ASSERT_TRUE(car.contains("points")) << car.dump();
            if (car["finished"].get<bool>()) ++finished;
        }
        double tableTotal = 0;
        for (int i = 0; i < finished && i < static_cast<int>(table.size()); ++i)
            tableTotal += table[static_cast<size_t>(i)];
        EXPECT_DOUBLE_EQ(Sum(cars, "points"), tableTotal);
        const json& standings = race["standings"];
        driversSoFar += tableTotal;
        EXPECT_DOUBLE_EQ(Sum(standings["drivers"], "points"), driversSoFar);
        EXPECT_DOUBLE_EQ(Sum(standings["teams"], "points"), driversSoFar);  // the player counts for one team
    }
    EXPECT_EQ(report["standings"], report["races"].back()["standings"]);
}

TEST(ChampionshipReport, WithoutAutopilotTheRunSaysSoAndFailsUnlessADnfIsAllowed) {
    ScratchDir dir("championship-dnf");
    struct Case {
        std::vector<std::string> extra;
        int code;
        size_t races;
    } cases[] = {{{}, 1, 1}, {{"--allow-dnf"}, 0, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.extra.empty() ? "no --allow-dnf" : "--allow-dnf");
        const auto file = dir / "r.json";
        std::vector<std::string> args{"--headless", "--championship", "0",          "--team", "1", "--seed",
                                      "3",          "--report",       file.string()};
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        ProgramResult r = RunGame(args);
        EXPECT_EQ(r.code, c.code) << r.out;
        EXPECT_NE(r.out.find("nobody drives the player's car"), std::string::npos) << r.out;
        const json report = ReadReport(file);
        ASSERT_TRUE(report.contains("races")) << r.out;
        EXPECT_EQ(report["races"].size(), c.races);
        // With the DNF allowed every race is still scored: the standings are not all zero.
        if (c.code == 0) {
            EXPECT_GT(Sum(report["standings"]["drivers"], "points"), 0.0);
        }
    }
}

}  // namespace
}  // namespace chicane::reliability
