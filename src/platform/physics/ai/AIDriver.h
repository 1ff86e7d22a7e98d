#pragma once
// The computer driver of one car: follows the track's racing line, brakes for corners from
// their curvature and the car's grip, keeps off the walls, gives way and overtakes simply,
// and recovers when stuck (reverses out; after a few seconds without progress it asks for a
// rescue, which its caller performs by putting the car back at RescuePose()).
// It only reads the car and the track, and answers with the controls for the next step.
#include <cstdint>
#include <span>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/physics/track/TrackModel.h"

namespace chicane {

class VehicleSim;

class AIDriver {
public:
    struct Settings {
        float skill = 0.8f;        // 0..1: corner speed, braking and throttle commitment
        uint32_t seed = 1;         // varies the driver's small habits repeatably
        float rescueAfter = 6.0f;  // seconds without progress before a rescue is asked for
    };
    // What the driver sends to the car's input channel for the next step.
    struct Controls {
        float throttle = 0, brake = 0, handbrake = 0;
        float steering = 0;  // -1 full left .. 1 full right
        int wantedGear = 2;  // gearbox target: 0 reverse, 2 first (the automatic shifts from there)
    };
    // Another car, as the driver sees it.
    struct Opponent {
        Vector3 position;
        Vector3 velocity;
        double progress = 0;  // running distance along the laps (LapProgress::TotalDistance)
        float lateral = 0;    // offset from the centre line, m, > 0 right (LapProgress::Lateral)
        bool finished = false;  // the car has finished the race (it may be parked after the line)
    };

    // Car and track must outlive the driver.
    AIDriver(const VehicleSim& car, const TrackModel& track, Settings settings);
    AIDriver(const VehicleSim& car, const TrackModel& track) : AIDriver(car, track, Settings{}) {}

    // Decides the controls for the next step of `dt` seconds. `others` may contain this car
    // itself at index `self` (skipped). `myProgress` is this car's running distance. While
    // `racing` is false the car is held on the brakes.
    Controls Drive(float dt, std::span<const Opponent> others, int self, double myProgress,
                   bool racing = true);
    // Writes controls into a car's inputs (automatic gearbox: through the wanted gear).
    static void Apply(const Controls& c, VehicleSim& car);

    // True once the car has made no progress for Settings::rescueAfter seconds, or lies off
    // the circuit or on its roof; stays true until OnRescued().
    bool NeedsRescue() const { return needsRescue_; }
    // Where to put the car back: at its last waypoint on the road, on the racing line or
    // beside it, clear of the cars in `others` (searching backwards from there; forwards when the car
    // was stuck again where its last rescue left it).
    Pose RescuePose(std::span<const Opponent> others, int self) const;
    // The caller has put the car back; forget the stuck state.
    void OnRescued();
    // A pose on the road at `waypoint` or up to 40 waypoints behind it (ahead of it with `direction` 1),
    // on the racing line or beside it, clear of the cars in `others` (index `self` skipped): where any
    // car is put back.
    static Pose ClearPoseNear(const TrackModel& track, int waypoint, std::span<const Opponent> others,
                              int self, int direction = -1);

    // After its race: the car leaves the racing line for the verge on its side of the line, slows down
    // and stops there, held on its brakes.
    Controls PullOver(float dt);

    int Waypoint() const { return waypoint_; }
    int LastGoodWaypoint() const { return lastGood_; }
    // Seconds the car has gone without progress along the lap (waiting behind held-up cars not counted).
    float StuckTime() const { return stuckTime_; }
    bool Reversing() const { return reverseTimer_ > 0; }
    float Skill() const { return settings_.skill; }
    void SetSkill(float skill);
    // Target speed on the racing line at a waypoint, m/s, for this car and skill.
    float TargetSpeed(int waypoint) const { return speedProfile_[static_cast<size_t>(waypoint)]; }

private:
    // Moves the driver's waypoint to the one nearest `pos` (searching near the last one after the first).
    void FollowWaypoint(Vector3 pos) {
        waypoint_ = started_ ? track_->Nearest(pos, waypoint_) : track_->Nearest(pos);
        started_ = true;
    }
    // Whether a car just ahead in this car's way is itself held up: this one waits in a queue.
    bool InQueue(std::span<const Opponent> others, int self, double myProgress) const;
    void BuildSpeedProfile();
    float Random();  // repeatable, 0..1
    float SteerToward(Vector3 target) const;

    const VehicleSim* car_;
    const TrackModel* track_;
    Settings settings_;
    std::vector<float> speedProfile_;
    uint32_t rng_;

    int waypoint_ = 0;
    int lastGood_ = 0;
    int lastRescueAt_ = -1;  // the last good waypoint when the car was last rescued, -1 before
    float avoidOffset_ = 0;  // m added to the racing line for traffic
    float lineJitter_ = 0;   // small personal offset, drifts slowly
    float jitterTarget_ = 0;
    float jitterTimer_ = 0;

    double bestProgress_ = -1e30;
    float stuckTime_ = 0;
    float slowTime_ = 0;
    float reverseTimer_ = 0;
    float offTrackTime_ = 0;
    float upsideDownTime_ = 0;
    float wrongWayTime_ = 0;
    bool needsRescue_ = false;
    bool started_ = false;
    float pullSide_ = 0;     // -1 left verge, 1 right verge, 0 not chosen yet
    float pullLateral_ = 0;  // m right of the centre line the path to the verge has reached
};

}  // namespace chicane
