#pragma once
// The race statistics service, one per race scene: every car of the race in a fixed order, the car the
// player drives or watches (the current car), whether the cars may race yet and when racing began.
// Cars are registered by the racing side as they are placed on the grid.
//
// On a circuit (a RaceTrack in the scene) it also runs the race: while the camera rig's shared
// initial-view flag is set the race is held; once it is clear a countdown of `countdownSeconds` runs and
// then racing is allowed. After every physics step it follows each car along the laps (a lap counts when
// the car crosses the start line going forward, never by reversing over it), times the laps on the race
// clock, ranks the cars (finished cars in finishing order, then by distance covered), ends each car's
// race after `laps` laps, and puts stuck computer-driven cars back on the track.
// Sources: RaceStats.cpp (drivers, current car, start), RaceStats_Race.cpp (the race).
#include <span>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Ref.h"
#include "platform/physics/ai/AIDriver.h"

namespace chicane {

class DriverController;
class RaceTrack;

class RaceStats : public Component {
public:
    // The race statistics of the loaded scenes: the remembered one, or the first found (none in menus).
    static RaceStats* Instance();
    static void ResetStatics();

    // --- drivers -----------------------------------------------------------------------------------
    // Adds a car at the end of the list (grid order); a car already listed stays where it is. A car
    // that is destroyed leaves the list by itself.
    void RegisterDriver(DriverController* driver);
    void UnregisterDriver(DriverController* driver);
    // Every car of the race, in registration order. Entries are live (destroyed cars are removed).
    const std::vector<Ref<DriverController>>& allDrivers() const { return drivers_; }
    int driverCount() const { return static_cast<int>(drivers_.size()); }

    // --- current car -------------------------------------------------------------------------------
    // The car the player drives or the camera watches, or none.
    DriverController* currentCar() const { return current_.get(); }
    // Raises the current-car-changed event when the car differs from the current one (also when the
    // first car appears, and when it becomes none).
    void SetCurrentCar(DriverController* car);
    // Raised synchronously after the current car changed; listeners read currentCar().
    Event<>& currentCarChangedEvent() { return currentCarChanged_; }

    // --- start -------------------------------------------------------------------------------------
    // True from the moment racing is allowed.
    bool canRace() const { return canRace_; }
    // Game clock (scaled seconds) at the moment racing was allowed; 0 until then.
    float raceStartTime() const { return raceStartTime_; }
    // Racing is allowed from now on.
    void AllowRacing();
    // The race starts over with the cars where they stand: not allowed to race yet, start time 0, every
    // car's race state (positions, times, laps, race end) cleared, its damage repaired, its pedals
    // released and its driver back at the wheel (the player's car player-piloted, every controller
    // enabled). Cars, order and current car stay. The start then comes as at the scene's start (the
    // countdown once the opening flight is over), for the whole field at once. Every restart of the game
    // ends here, full (the grid placer's) or in place.
    void Restart();
    // Raised at the end of Restart: what a race component measured (metrics, timers) starts over too.
    Event<>& restartedEvent() { return restarted_; }

    // --- the race (RaceStats_Race.cpp) ----------------------------------------------------------------
    int laps = 3;                   // content: laps of the race (the grid takes them from the race setup)
    // content: from the end of the opening flight to the start: the start lights' five seconds, one
    // light a second, and the race clock starts as they go out
    float countdownSeconds = 5.0f;

    // Seconds left of the start countdown while it runs; 0 otherwise.
    float countdownLeft() const { return countdownRunning_ ? countdownLeft_ : 0.0f; }
    bool countdownRunning() const { return countdownRunning_; }
    // Seconds raced since racing was allowed (the clock of lap and race times, in fixed steps).
    double raceTime() const { return raceTime_; }
    // True once every car of the race has finished (false without cars).
    bool allFinished() const;
    // Cars in the order they finished.
    const std::vector<Ref<DriverController>>& finishOrder() const { return finishOrder_; }
    // True if any car's placement or velocity ever went non-finite.
    bool sawNonFinite() const { return nonFinite_; }
    // Where every car was after the last step, in list order: what the computer drivers see.
    std::span<const AIDriver::Opponent> field();
    int IndexOf(const DriverController* driver) const;
    // A car was put somewhere else by code (flipped, placed): its lap progress follows it there.
    void OnCarMoved(DriverController* driver);

    void Awake() override;
    void FixedUpdate() override;
    void OnDestroy() override;

private:
    void AfterStep();
    void StartProgress(DriverController& driver);
    void Rank();
    void Finish(DriverController& driver);
    RaceTrack* track();

    std::vector<Ref<DriverController>> drivers_;
    Ref<DriverController> current_;
    Event<> currentCarChanged_;
    Event<> restarted_;
    bool canRace_ = false;
    float raceStartTime_ = 0;

    Ref<RaceTrack> track_;
    bool trackLooked_ = false;
    bool countdownRunning_ = false;
    float countdownLeft_ = 0;
    double raceTime_ = 0;
    std::vector<Ref<DriverController>> finishOrder_;
    std::vector<AIDriver::Opponent> field_;
    bool nonFinite_ = false;
};

}  // namespace chicane
