#pragma once
// One per car: who drives it (driver and car name, player or computer), where it stands (grid and race
// position), its times, and the end of its race. The racing side drives the setters as the race runs;
// the game reads the results and listens to the race-end event.
#include <limits>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Ref.h"

namespace chicane {

class RaceStats;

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
    // A completed lap of that length; it becomes the fastest lap when it beats it.
    void RecordLap(float lapSeconds);
    // "m:ss.fff" (minutes without padding, milliseconds rounded): 83.4567 s -> "1:23.457".
    std::string totalTimeText() const { return TimeText(totalTime_); }
    // The fastest lap as "m:ss.fff", or "-:--.---" while no lap is complete.
    std::string fastestLapText() const { return hasFastestLap() ? TimeText(fastestLap_) : "-:--.---"; }
    static std::string TimeText(float seconds);

    // --- race end ----------------------------------------------------------------------------------
    bool raceEnded() const { return raceEnded_; }
    // The car has finished with this total time: sets the race-ended flag and raises the race-ended
    // event. Only the first call counts; later ones do nothing until ResetRace.
    void EndRace(float totalTimeSeconds);
    // Listeners are called synchronously, in subscription order, when the race ends. Subscribe with an
    // owner and operation name (Add(owner, "Op", fn)) so that "remove, then add" subscribes once.
    Event<>& raceEndedEvent() { return raceEndedEvent_; }
    // The race starts over: not ended, no times. Name, car, player flag and listeners stay.
    void ResetRace();

    // The race statistics service the car is registered with (none before registration).
    RaceStats* stats() const { return stats_.get(); }

    void OnDestroy() override;

private:
    friend class RaceStats;

    std::string driverName_;
    std::string carName_;
    bool isPlayer_ = false;
    int gridPosition_ = 0;
    int racePosition_ = 0;
    float totalTime_ = 0;
    float fastestLap_ = -1;
    bool raceEnded_ = false;
    Event<> raceEndedEvent_;
    Ref<RaceStats> stats_;
};

}  // namespace chicane
