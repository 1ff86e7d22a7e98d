// Cost of the driving simulation, headless: microseconds per car per fixed step for fields of
// 1, 10, 50 and 100 computer-driven cars, and the real-time factor of an 11-car, 3-lap race on
// each track. One core, fixed step 0.02 s. Run from the build tree: ./sim_bench
#include <chrono>
#include <cstdio>
#include <string>
#include <variant>
#include <vector>

#include "platform/physics/ai/SimRace.h"
#include "platform/physics/track/TrackModel.h"

using namespace chicane;

namespace {
const char* kCars[] = {"Vortex", "Sprint", "Titan", "Falcon", "Apex", "Ranger"};
const char* kTracks[] = {"Track_Harbour", "Track_Canyon", "Track_Forest", "Track_Speedway"};

// Specs are dealt out in rotation, so the list must not be empty: the index is taken modulo its
// size. The third value cycles through 0.7, 0.8, 0.9 and 1.0. With six specs, i = 7 gives "Driver
// 8", the second spec (7 % 6 = 1) and 1.0 (7 % 4 = 3). Nothing is random, so fields of equal size
// are alike.
std::vector<SimRace::Entry> Field(int n, std::vector<VehicleSpec>& specs) {
    std::vector<SimRace::Entry> entries;
    for (int i = 0; i < n; ++i)
        entries.push_back({"Driver " + std::to_string(i + 1), specs[static_cast<size_t>(i) % specs.size()],
                           0.7f + 0.1f * static_cast<float>(i % 4)});
    return entries;
}

// Reads the clock when called, so call it straight after the timed work, before any printing.
double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}
}  // namespace

int main() {
    std::vector<VehicleSpec> specs;
    for (const char* name : kCars) {
        auto r = VehicleSpec::Load(std::string(CHICANE_ASSET_DIR) + "/vehicles/" + name + ".json");
        // The first file that fails to load ends the run with exit code 1, before any table is
        // printed.
        if (auto* e = std::get_if<ContentError>(&r)) {
            std::fprintf(stderr, "%s\n", e->Message().c_str());
            return 1;
        }
        specs.push_back(std::get<VehicleSpec>(r));
    }
    std::vector<TrackModel> tracks;
    for (const char* name : kTracks) {
        auto r = TrackModel::Load(std::string(CHICANE_ASSET_DIR) + "/tracks/" + name + ".json");
        if (auto* e = std::get_if<ContentError>(&r)) {
            std::fprintf(stderr, "%s\n", e->Message().c_str());
            return 1;
        }
        tracks.push_back(std::move(std::get<TrackModel>(r)));
    }

    std::printf("Cost per car per step (%s, cars spread round the lap, 1000 steps after 100)\n",
                tracks[0].Name().c_str());
    std::printf("%6s %14s %14s\n", "cars", "us/car/step", "us/step");
    for (int cars : {1, 10, 50, 100}) {
        SimRace::Settings s;
        s.spreadOverLap = true;
        // Keeps the finish out of reach: the 1,100 steps below cover only 22 s of simulated time.
        s.laps = 1000;
        SimRace race(tracks[0], Field(cars, specs), s);
        // Untimed steps, so that the start of the race does not weigh on the average.
        for (int i = 0; i < 100; ++i) race.Step();
        auto t0 = std::chrono::steady_clock::now();
        const int steps = 1000;
        for (int i = 0; i < steps; ++i) race.Step();
        // For example, 0.05 s for 1,000 steps is 50 us per step, or 5 us per car with 10 cars.
        double us = Seconds(t0) * 1e6 / steps;
        std::printf("%6d %14.2f %14.1f\n", cars, us / cars, us);
    }

    std::printf("\n11 cars, 3 laps, seed 1\n");
    std::printf("%-10s %9s %9s %8s %9s %9s %9s %8s\n", "track", "sim s", "wall s", "RTF", "best lap",
                "worst bst", "winner s", "rescues");
    for (const TrackModel& track : tracks) {
        SimRace::Settings s;
        s.laps = 3;
        s.seed = 1;
        SimRace race(track, Field(11, specs), s);
        auto t0 = std::chrono::steady_clock::now();
        race.Run();
        double wall = Seconds(t0);
        // The starting values give way to the first real lap. Both figures compare the cars' own
        // best laps, so worst is the slowest of those, not the slowest lap driven.
        double best = 1e9, worst = 0, winner = 0;
        int rescues = 0, finished = 0;
        for (const SimRace::Result& r : race.Results()) {
            best = std::min(best, r.bestLap);
            worst = std::max(worst, r.bestLap);
            if (r.position == 1) winner = r.totalTime;
            rescues += r.rescues;
            finished += r.finished ? 1 : 0;
        }
        std::printf("%-10s %9.1f %9.3f %7.0fx %9.2f %9.2f %9.2f %8d%s%s\n", track.Name().c_str(), race.Time(),
                    wall, race.Time() / wall, best, worst, winner, rescues,
                    finished == race.CarCount() ? "" : "  UNFINISHED",
                    race.SawNonFinite() ? "  NON-FINITE" : "");
    }
    // An unfinished or non-finite race only marks its row; the exit code stays 0.
    return 0;
}
