/*
 * Runs a race of computer-driven cars in a physics world of its own, one fixed step at a time. The
 * constructor builds the world, the track's bodies and a Runner for each car; Step() then takes a
 * snapshot of the field, lets the drivers act on it, advances the physics and books laps and
 * rescues. Run() repeats this until Done(), and Results() can be asked for at any point. A car
 * keeps one index throughout: in the snapshot, the finishing order and the results.
 */
#include "platform/physics/ai/SimRace.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/PhysicsBody.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/track/TrackModel.h"
#include "platform/physics/vehicle/VehicleSim.h"

namespace chicane {

namespace {
bool Finite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
}  // namespace

struct SimRace::Runner {
    Runner(PhysicsWorld& world, const TrackModel& track, const Entry& e, const Pose& slot, uint32_t seed)
        : sim(world, e.spec, slot.position, slot.rotation),
          driver(sim, track, AIDriver::Settings{e.skill, seed}),
          progress(track) {
        progress.Start(slot.position);
        result.driver = e.driver;
        result.car = e.spec.name;
    }
    // The driver keeps a pointer to this sim, so the sim is declared (and built) first and a
    // Runner must stay at one address: cars_ holds pointers, not values.
    VehicleSim sim;
    AIDriver driver;
    LapProgress progress;
    Result result;
    // Race time at which the current lap began; the first lap is timed from 0, the run from the
    // grid included.
    double lapStart = 0;
};

SimRace::SimRace(const TrackModel& track, const std::vector<Entry>& entries, Settings settings)
    : track_(track), settings_(settings) {
    PhysicsWorld::Settings ws;
    ws.fixedStep = settings.fixedStep;
    ws.subSteps = settings.subSteps;
    world_ = std::make_unique<PhysicsWorld>(ws);
    trackBodies_ = track.CreateBodies(*world_);
    // Entries beyond the last grid point get no car.
    size_t n = settings.spreadOverLap ? entries.size() : std::min(entries.size(), track.GridPoints().size());
    for (size_t i = 0; i < n; ++i) {
        // Gives each car its own repeatable habits from the one race seed.
        uint32_t seed = settings.seed * 7919u + static_cast<uint32_t>(i) * 104729u + 1u;
        Pose slot;
        // With 4 cars and 400 waypoints the indices are -3, -103, -203 and -303.
        if (settings.spreadOverLap) {
            // Behind the line and backwards round the lap, alternating sides of the road.
            int index = -static_cast<int>(i * static_cast<size_t>(track.WaypointCount()) / n) - 3;
            float side = (i % 2 == 0 ? -0.25f : 0.25f) * track.At(index).width;
            slot = track.PoseAt(index, side);
        } else {
            slot = track.GridPoints()[i];
        }
        cars_.push_back(std::make_unique<Runner>(*world_, track, entries[i], slot, seed));
        cars_.back()->result.grid = static_cast<int>(i) + 1;
    }
    snapshot_.resize(cars_.size());
}

SimRace::~SimRace() {
    cars_.clear();  // cars leave the world before it goes
    trackBodies_.clear();
}

VehicleSim& SimRace::Car(int i) { return cars_[static_cast<size_t>(i)]->sim; }
const AIDriver& SimRace::Driver(int i) const { return cars_[static_cast<size_t>(i)]->driver; }
const LapProgress& SimRace::Progress(int i) const { return cars_[static_cast<size_t>(i)]->progress; }

// The time limit ends a race in which some car never finishes.
bool SimRace::Done() const {
    if (time_ >= settings_.timeLimit) return true;
    return std::all_of(cars_.begin(), cars_.end(), [](const auto& c) { return c->result.finished; });
}

void SimRace::Step() {
    const float dt = settings_.fixedStep;
    // 1. Every driver sees the same picture of the field, taken before anyone moves.
    for (size_t i = 0; i < cars_.size(); ++i) {
        const Runner& c = *cars_[i];
        snapshot_[i] = {c.sim.Position(), c.sim.Velocity(), c.progress.TotalDistance(), c.progress.Lateral(),
                        c.result.finished};
    }
    // 2. Drivers decide; finished cars cruise on at a gentler pace.
    for (size_t i = 0; i < cars_.size(); ++i) {
        Runner& c = *cars_[i];
        AIDriver::Controls ctl =
            c.driver.Drive(dt, snapshot_, static_cast<int>(i), c.progress.TotalDistance());
        if (c.result.finished) ctl.throttle *= 0.5f;
        AIDriver::Apply(ctl, c.sim);
    }
    // 3. Physics.
    world_->Step();
    time_ += dt;
    ++steps_;
    // 4. Laps, rescues, checks.
    for (size_t i = 0; i < cars_.size(); ++i) {
        Runner& c = *cars_[i];
        Vector3 p = c.sim.Position();
        // Such a car is left out of laps and rescues, so its progress stays at the last finite
        // position.
        if (!Finite(p) || !Finite(c.sim.Velocity())) {
            nonFinite_ = true;
            continue;
        }
        // Update() comes first in the test so that finished cars' distance keeps running for the
        // other drivers.
        if (c.progress.Update(p) && !c.result.finished) {
            double lap = time_ - c.lapStart;
            c.lapStart = time_;
            c.result.lapTimes.push_back(lap);
            c.result.laps = c.progress.LapsCompleted();
            // Zero stands for no lap yet.
            if (c.result.bestLap == 0 || lap < c.result.bestLap) c.result.bestLap = lap;
            if (c.result.laps >= settings_.laps) {
                c.result.finished = true;
                c.result.totalTime = time_;
                // Cars finishing in the same step are placed by index.
                finishOrder_.push_back(static_cast<int>(i));
            }
        }
        // Read before a rescue, which sets the stuck time back to zero.
        c.result.maxStuck = std::max(c.result.maxStuck, c.driver.StuckTime());
        c.result.damage = c.sim.Damage();
        if (c.driver.NeedsRescue()) {
            Pose pose = c.driver.RescuePose(snapshot_, static_cast<int>(i));
            // Lifted 0.3 along the pose's own up axis, so also square to a banked road.
            c.sim.Reset(pose.position + pose.rotation * Vector3{0, 0.3f, 0}, pose.rotation);
            c.progress.Teleport(c.sim.Position());
            c.driver.OnRescued();
            ++c.result.rescues;
        }
    }
}

void SimRace::Run() {
    while (!Done()) Step();
}

// The list stays in entry order and only `position` carries the ranking: finishers 2 then 0, with
// car 1 still running, give cars 0, 1, 2 the positions 2, 3, 1.
std::vector<SimRace::Result> SimRace::Results() const {
    std::vector<Result> out;
    for (const auto& c : cars_) out.push_back(c->result);
    // Finishers in finishing order, then the rest by distance covered.
    std::vector<int> order = finishOrder_;
    std::vector<int> rest;
    for (int i = 0; i < CarCount(); ++i)
        if (!cars_[static_cast<size_t>(i)]->result.finished) rest.push_back(i);
    std::stable_sort(rest.begin(), rest.end(), [&](int a, int b) {
        return cars_[static_cast<size_t>(a)]->progress.TotalDistance() >
               cars_[static_cast<size_t>(b)]->progress.TotalDistance();
    });
    order.insert(order.end(), rest.begin(), rest.end());
    for (size_t k = 0; k < order.size(); ++k)
        out[static_cast<size_t>(order[k])].position = static_cast<int>(k) + 1;
    return out;
}

}  // namespace chicane
