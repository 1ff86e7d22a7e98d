// The headless race benchmark: on each of the four tracks, 11 cars over 3 laps under the computer
// driver, each race run twice with the same seed, through the game's own command line (each race in a
// process of its own, so its peak memory is its own). Prints per track: cars finished, rescues per car
// per lap, the longest time a car went without progress, the spread of the field's best laps, the
// real-time factor and peak memory, whether anything went non-finite, and whether the two runs gave the
// same results to the millisecond. Then the cost per car per step for 1, 6, 11 and 16 cars.
//
//   race_bench [--chicane PATH] [--seed N] [--laps N]
//
// With --rollovers N it runs instead N races on each track (or on --track NAME only), seeds N, N+1, ...,
// with the computer driving every car, the player's too, and prints per track how often cars rolled onto
// their side or roof per car-hour of racing and how often the player's car had to be put back on the road.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Json = nlohmann::json;
namespace fs = std::filesystem;

fs::path g_chicane;
int g_run = 0;

// The machine figures of a run, from the figure line it prints ("cars .., real-time factor 383.2x, wall
// 0.532 s, peak memory 37.5 MB" in any order of the three); false when the line is not there.
bool ReadFigures(const std::string& output, Json& figures) {
    size_t at = output.rfind("\ncars ");
    if (at == std::string::npos) at = output.rfind("cars ", 0) == 0 ? 0 : std::string::npos;
    if (at == std::string::npos) return false;
    const std::string line = output.substr(at, output.find('\n', at + 1) - at);
    auto number = [&](const char* label, const char* name) {
        size_t p = line.find(label);
        if (p == std::string::npos) return false;
        figures[name] = std::strtod(line.c_str() + p + std::strlen(label), nullptr);
        return true;
    };
    return number("wall ", "wallSeconds") && number("real-time factor ", "realTimeFactor") &&
           number("peak memory ", "peakMemoryMB");
}

// Runs one race; the report with the machine figures of its figure line added, or null when the run
// failed.
Json Race(const std::string& track, int opponents, int laps, int seed) {
    const std::string stem = "race_bench_" + std::to_string(::getpid()) + "_" + std::to_string(++g_run);
    fs::path report = fs::temp_directory_path() / (stem + ".json");
    fs::path output = fs::temp_directory_path() / (stem + ".out");
    std::ostringstream cmd;
    cmd << '"' << g_chicane.string() << "\" --headless --race " << track << " --opponents " << opponents
        << " --laps " << laps << " --autopilot --seed " << seed << " --report \"" << report.string()
        << "\" > \"" << output.string() << "\" 2>&1";
    int rc = std::system(cmd.str().c_str());
    Json j;
    std::ifstream in(report);
    std::ifstream out(output);
    if (rc == 0 && in && out) {
        std::stringstream ss, printed;
        ss << in.rdbuf();
        printed << out.rdbuf();
        j = Json::parse(ss.str(), nullptr, false);
        if (j.is_discarded() || !j.is_object() || !ReadFigures(printed.str(), j)) j = Json();
    }
    std::error_code ec;
    fs::remove(report, ec);
    fs::remove(output, ec);
    if (j.is_null())
        std::fprintf(stderr, "race_bench: the race on %s failed (exit %d): %s\n", track.c_str(), rc,
                     cmd.str().c_str());
    return j;
}

// What two runs of the same race must agree on.
Json Results(const Json& report) {
    Json out = Json::array();
    for (const Json& c : report["cars"])
        out.push_back({c["position"], c["driver"], c["car"], c["finished"], c["totalTime"], c["fastestLap"],
                       c["rescues"]});
    return out;
}

// The rollover figures: `races` races per track, 11 cars, the computer driving all of them.
int Rollovers(int races, int laps, int seed, const std::string& only) {
    std::printf("11 cars, %d laps, the computer drives every car, %d races per track from seed %d\n\n", laps,
                races, seed);
    std::printf("%-10s %6s %10s %10s %14s %14s %10s\n", "track", "races", "car-hours", "rollovers",
                "per car-hour", "player rescues", "rescues");
    int failed = 0;
    for (const char* track : {"Harbour", "Canyon", "Forest", "Speedway"}) {
        if (!only.empty() && only != track) continue;
        int ran = 0, rollovers = 0, playerRescues = 0, rescues = 0;
        double carSeconds = 0;
        for (int i = 0; i < races; ++i) {
            Json r = Race(track, 10, laps, seed + i);
            if (r.is_null()) {
                ++failed;
                continue;
            }
            ++ran;
            for (const Json& c : r["cars"]) {
                carSeconds += c["totalTime"].get<double>();
                rollovers += c.value("rollovers", 0);
                rescues += c["rescues"].get<int>();
                if (c["player"].get<bool>()) playerRescues += c["rescues"].get<int>();
            }
        }
        const double hours = carSeconds / 3600.0;
        std::printf("%-10s %6d %10.2f %10d %14.2f %14d %10d\n", track, ran, hours, rollovers,
                    hours > 0 ? rollovers / hours : 0.0, playerRescues, rescues);
        std::fflush(stdout);
    }
    return failed ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
    g_chicane = fs::path(argv[0]).parent_path() / "chicane";
    int seed = 1, laps = 3, rollovers = 0;
    std::string track;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string a = argv[i];
        if (a == "--rollovers")
            rollovers = std::max(1, std::atoi(argv[i + 1]));
        else if (a == "--track")
            track = argv[i + 1];
        else if (a == "--chicane")
            g_chicane = argv[i + 1];
        else if (a == "--seed")
            seed = std::atoi(argv[i + 1]);
        else if (a == "--laps")
            laps = std::max(1, std::atoi(argv[i + 1]));
    }
    if (!fs::exists(g_chicane)) {
        std::fprintf(stderr, "race_bench: no game binary at %s (give --chicane PATH)\n",
                     g_chicane.string().c_str());
        return 2;
    }
    if (rollovers > 0) return Rollovers(rollovers, laps, seed, track);

    std::printf("11 cars, %d laps, computer drivers, seed %d; each race twice\n\n", laps, seed);
    std::printf("%-15s %8s %11s %9s %9s %7s %8s %6s %13s\n", "track", "finished", "rescues/l", "stuck s",
                "best-lap", "rtf", "peak MB", "NaN", "same results");
    bool allGood = true;
    for (const char* track : {"Harbour", "Canyon", "Forest", "Speedway"}) {
        Json a = Race(track, 10, laps, seed), b = Race(track, 10, laps, seed);
        if (a.is_null() || b.is_null()) {
            allGood = false;
            continue;
        }
        int cars = 0, finished = 0, rescues = 0;
        double stuck = 0, best = 1e9, worst = 0;
        for (const Json& c : a["cars"]) {
            ++cars;
            finished += c["finished"].get<bool>();
            rescues += c["rescues"].get<int>();
            stuck = std::max(stuck, c.value("maxStuckSeconds", 0.0));
            if (c["fastestLap"].is_number()) {
                best = std::min(best, c["fastestLap"].get<double>());
                worst = std::max(worst, c["fastestLap"].get<double>());
            }
        }
        double perLap = cars ? static_cast<double>(rescues) / (cars * laps) : 0;
        double spread = best < 1e9 ? (worst / best - 1.0) * 100.0 : 100.0;
        double rtf = std::min(a["realTimeFactor"].get<double>(), b["realTimeFactor"].get<double>());
        double peak = std::max(a["peakMemoryMB"].get<double>(), b["peakMemoryMB"].get<double>());
        bool nan = a.value("nonFinite", false) || b.value("nonFinite", false);
        bool same = Results(a) == Results(b);
        bool good = finished == cars && perLap < 0.2 && stuck <= 10 && spread <= 15 && rtf >= 300 &&
                    peak < 150 && !nan && same;
        allGood = allGood && good;
        std::printf("%-15s %5d/%-2d %11.3f %9.2f %8.1f%% %6.0fx %8.1f %6s %13s%s\n", track, finished, cars,
                    perLap, stuck, spread, rtf, peak, nan ? "yes" : "no", same ? "yes" : "NO",
                    good ? "" : "   <- misses a target");
    }
    std::printf(
        "\ntargets: every car finishes, rescues per car per lap < 0.2, nobody stuck > 10 s, best laps within "
        "15 %%,\n"
        "real-time factor >= 300x, peak memory < 150 MB, no NaN, the same seed gives the same results\n\n");

    // Cost per car per step as the field grows (whole runs: loading, opening flight and race).
    std::printf("%6s %10s %10s %14s\n", "cars", "sim s", "wall s", "us/car/step");
    for (int cars : {1, 6, 11, 16}) {
        Json r = Race("Harbour", cars - 1, 1, seed);
        if (r.is_null()) continue;
        double sim = r["simulatedSeconds"].get<double>(), wall = r["wallSeconds"].get<double>();
        double steps = sim / 0.02;
        std::printf("%6d %10.1f %10.3f %14.2f\n", cars, sim, wall, wall * 1e6 / steps / cars);
    }
    return allGood ? 0 : 1;
}
