#pragma once
// A headless race of computer-driven cars on one track, physics only: the world, the track's
// static bodies, one VehicleSim + AIDriver + LapProgress per car, lap times, rescues and the
// checks a race must pass (no NaN, nobody stuck). Serves tests and benchmarks, and shows the
// order of work in one fixed step that the engine's race components follow.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/physics/ai/AIDriver.h"
#include "platform/physics/track/LapProgress.h"
#include "platform/physics/vehicle/VehicleSpec.h"

namespace chicane {

class PhysicsBody;
class PhysicsWorld;
class TrackModel;
class VehicleSim;

class SimRace {
public:
    struct Entry {
        std::string driver;
        VehicleSpec spec;
        float skill = 0.8f;
    };
    struct Settings {
        int laps = 3;
        uint32_t seed = 1;        // drivers' habits; the same seed gives the same race
        double timeLimit = 1200;  // simulated seconds before the race is called off
        float fixedStep = 0.02f;
        int subSteps = 1;
        // Start spread evenly round the lap instead of on the grid: any number of cars, for
        // measuring how the cost grows with the field.
        bool spreadOverLap = false;
    };
    struct Result {
        std::string driver;
        std::string car;
        int grid = 0;      // 1 = pole
        int position = 0;  // finishing order (1 = winner); unfinished cars by progress
        int laps = 0;      // completed
        bool finished = false;
        double totalTime = 0;  // s from the start to the finish (0 while running)
        double bestLap = 0;    // s (0 before a lap is done)
        std::vector<double> lapTimes;
        int rescues = 0;
        float maxStuck = 0;  // longest time without progress, s
        float damage = 0;
    };

    // Cars line up on the track's grid in entry order (entry 0 on pole). The track must outlive
    // the race; on the grid, at most as many cars as it has slots, the rest are left out.
    SimRace(const TrackModel& track, const std::vector<Entry>& entries, Settings settings);
    ~SimRace();

    // One fixed step: drivers decide, the world steps, laps and rescues are settled.
    void Step();
    // Steps until every car has finished or the time limit passes.
    void Run();
    bool Done() const;
    double Time() const { return time_; }
    long long Steps() const { return steps_; }

    int CarCount() const { return static_cast<int>(cars_.size()); }
    VehicleSim& Car(int i);
    const AIDriver& Driver(int i) const;
    const LapProgress& Progress(int i) const;
    // Results in grid order, positions filled in.
    std::vector<Result> Results() const;
    // True if any car's position or velocity ever went non-finite.
    bool SawNonFinite() const { return nonFinite_; }

private:
    struct Runner;
    const TrackModel& track_;
    Settings settings_;
    std::unique_ptr<PhysicsWorld> world_;
    std::vector<std::unique_ptr<PhysicsBody>> trackBodies_;
    std::vector<std::unique_ptr<Runner>> cars_;
    std::vector<AIDriver::Opponent> snapshot_;
    std::vector<int> finishOrder_;
    double time_ = 0;
    long long steps_ = 0;
    bool nonFinite_ = false;
};

}  // namespace chicane
