#pragma once
// One per car: who drives it (driver and car name, player or computer), where it stands (grid and race
// position), its times, and the end of its race. The racing side drives the setters as the race runs;
// the game reads the results and listens to the race-end event.
//
// It also drives the car through its input channel (CarInputs): while the car is not player-piloted the
// computer driver does (the racing line, braking for corners, traffic, getting unstuck), and while it is,
// the keyboard: arrows or W A S D, Q for the handbrake, shift / ctrl to shift up / down; an automatic
// gearbox then also reverses while the brake is held at a standstill, and leaves neutral for first gear
// with the throttle once racing is allowed. Until the race statistics allow
// racing every car is held on its brakes. Disabling the component stops both.
// Sources: DriverController.cpp (records, times, race end), DriverController_Driving.cpp (driving).
#include <limits>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Ref.h"
#include "platform/physics/ai/AIDriver.h"

namespace chicane {

class CarInputs;
class LapProgress;
class RaceStats;
class RaceTrack;
class SceneObject;

class DriverController : public Component {
public:
    // --- who ---------------------------------------------------------------------------------------
    // The driver's name: the DriverProfile's name for a computer driver, the race setup's player name
    // for the player. Scoring finds championship drivers by it (exact, case-sensitive).
    const std::string& driverName() const { return driverName_; }
    void SetDriverName(std::string name) { driverName_ = std::move(name); }
    // Name of the car template the car was made from ("Vortex").
    const std::string& carName() const { return carName_; }
    void SetCarName(std::string name) { carName_ = std::move(name); }
    // True for the car the player drives.
    bool isPlayer() const { return isPlayer_; }
    void SetPlayer(bool player) { isPlayer_ = player; }

    // --- where -------------------------------------------------------------------------------------
    // 1-based slot on the starting grid (0 before the grid is built).
    int gridPosition() const { return gridPosition_; }
    void SetGridPosition(int position) { gridPosition_ = position; }
    // 1 for the leader; kept current while racing and frozen when the car's race ends.
    int racePosition() const { return racePosition_; }
    void SetRacePosition(int position) { racePosition_ = position; }

    // --- times (seconds on the game clock) ----------------------------------------------------------
    // Race time so far; the final time once the race has ended.
    float totalTime() const { return totalTime_; }
    void SetTotalTime(float seconds) { totalTime_ = seconds; }
    // Best completed lap, or a negative value while no lap is complete.
    float fastestLap() const { return fastestLap_; }
    bool hasFastestLap() const { return fastestLap_ >= 0; }
    // The last completed lap, or a negative value while no lap is complete.
    float lastLap() const { return lastLap_; }
    // A completed lap of that length: it becomes the last lap, and the fastest lap when it beats it.
    void RecordLap(float lapSeconds);
    // "m:ss.fff" (minutes without padding, milliseconds rounded): 83.4567 s -> "1:23.457".
    std::string totalTimeText() const { return TimeText(totalTime_); }
    // The fastest lap as "m:ss.fff", or "-:--.---" while no lap is complete.
    std::string fastestLapText() const { return hasFastestLap() ? TimeText(fastestLap_) : "-:--.---"; }
    static std::string TimeText(float seconds);

    // --- race end ----------------------------------------------------------------------------------
    bool raceEnded() const { return raceEnded_; }
    // The car has finished with this total time: sets the race-ended flag and raises the race-ended
    // event. Only the first call counts; later ones do nothing until ResetRace. From then on the car
    // passes through the other cars, so the cars still racing cannot ram it (or be rammed by it).
    void EndRace(float totalTimeSeconds);
    // Listeners are called synchronously, in subscription order, when the race ends. Subscribe with an
    // owner and operation name (Add(owner, "Op", fn)) so that "remove, then add" subscribes once.
    Event<>& raceEndedEvent() { return raceEndedEvent_; }
    // The race starts over: not ended, no times, no pulling over, the computer driver's memory of the
    // race gone, and the car collides with the others again. Name, car, player flag and listeners stay.
    void ResetRace();

    // The race statistics service the car is registered with (none before registration).
    RaceStats* stats() const { return stats_.get(); }

    // --- driving (DriverController_Driving.cpp) -------------------------------------------------------
    float skill = 0.8f;  // content: the computer driver's pace, 0..1 (corner speed, braking, commitment)
    int aiSeed = 1;      // content: varies the computer driver's small habits; the same seed drives alike

    // The car's input channel (on the same object), or none.
    CarInputs* inputs();
    // The marker of the waypoint the car heads for: an object of its own at the scene's top level, outside
    // the car (the car's WaypointNavigator moves it). None once something destroyed it.
    SceneObject* waypointMarker() const { return marker_.get(); }
    // Puts the car back on its wheels where it stands. True when it is upright now (also when it already
    // was); false while it still moves too fast to be flipped.
    bool FlipCar();
    // After its race a computer-driven car leaves the racing line: it slows down towards the verge on its
    // side of the line and stops there, held on its brakes. Without a circuit it stops where it is.
    void PullOver();
    bool pullingOver() const { return pullOver_; }

    // --- the player's car: recovery ---------------------------------------------------------------------
    // A player-piloted car that lies on its side or roof, or goes nowhere with the throttle pressed, or is
    // far off the circuit, for kRecoverAfter seconds of racing is put back on the road at its last
    // waypoint on it, as the computer cars are.
    static constexpr float kRecoverAfter = 3.0f;
    // Seconds until the player's car is put back, while that is coming (a hint for the screen); a
    // negative value while the car is fine.
    float recoveryIn() const { return recoverTimer_ > 0 ? kRecoverAfter - recoverTimer_ : -1.0f; }

    // --- race progress (kept by the race statistics) --------------------------------------------------
    int lapsCompleted() const { return lapsCompleted_; }
    // Race-clock seconds (RaceStats::raceTime) at which each completed lap ended, in lap order.
    const std::vector<double>& lapEndTimes() const { return lapEnds_; }
    // Seconds on the race clock of the lap under way (since the car last crossed the line, or since
    // racing began while it has not crossed it yet).
    double CurrentLapTime(double raceTime) const { return raceTime - lapStart_; }
    // Metres driven along the laps since the start line (negative on the grid behind it).
    double raceDistance() const;
    // Times the car had to be put back on the track (the computer driver's rescues and the player's
    // recoveries), and the longest the computer driver went without progress, in seconds.
    int rescues() const { return rescues_; }
    float maxStuckTime() const { return maxStuck_; }
    // Times the car went from its wheels onto its side or roof (an up axis from above 0.7 to below 0.3).
    int rollovers() const { return rollovers_; }
    // The computer driver, once the car has raced on a track under it (none before).
    const AIDriver* computerDriver() const { return ai_.get(); }

    DriverController();
    ~DriverController() override;
    void Awake() override;
    void FixedUpdate() override;
    void Update() override;
    void OnDestroy() override;

private:
    friend class RaceStats;

    void DriveWithKeyboard();
    void DriveByComputer(bool racing);
    // Puts a stuck computer-driven car back on the track (at its last good waypoint). True if it did.
    bool RescueIfNeeded(std::span<const AIDriver::Opponent> field, int self);
    // The player-piloted car's recovery watch, once per step of racing; puts the car back when due.
    void RecoverPlayerIfNeeded(std::span<const AIDriver::Opponent> field, int self);
    void SetPassesOtherCars(bool on);

    std::string driverName_;
    std::string carName_;
    bool isPlayer_ = false;
    int gridPosition_ = 0;
    int racePosition_ = 0;
    float totalTime_ = 0;
    float fastestLap_ = -1;
    float lastLap_ = -1;
    bool raceEnded_ = false;
    Event<> raceEndedEvent_;
    Ref<RaceStats> stats_;

    CarInputs* inputs_ = nullptr;
    bool inputsFound_ = false;
    Ref<SceneObject> marker_;
    std::unique_ptr<AIDriver> ai_;
    // Race progress, kept by the race statistics.
    std::unique_ptr<LapProgress> progress_;
    double lapStart_ = 0;
    bool crossedLine_ = false;
    int lapsCompleted_ = 0;
    std::vector<double> lapEnds_;
    int rescues_ = 0;
    float maxStuck_ = 0;
    int rollovers_ = 0;
    bool upright_ = true;
    bool pullOver_ = false;
    float recoverTimer_ = 0;
    int recoverWaypoint_ = -1;  // the player's last waypoint on the road
};

}  // namespace chicane
