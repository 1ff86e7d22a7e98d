/*
 * Keeps one car's results and the end of its race. RecordLap feeds the last and fastest lap,
 * EndRace latches the final time once, and ResetRace clears the lot so that the next EndRace
 * counts again. The latch goes together with letting the car pass through others: EndRace switches
 * both on, ResetRace both off.
 */
#include "platform/racing/DriverController.h"

#include <cmath>
#include <cstdio>

#include "platform/engine/Engine.h"
#include "platform/engine/Registry.h"
#include "platform/physics/track/LapProgress.h"
#include "platform/racing/RaceStats.h"

namespace chicane {

CHICANE_COMPONENT(DriverController) {
    c.Field("skill", &DriverController::skill).Field("aiSeed", &DriverController::aiSeed);
}

DriverController::DriverController() = default;
DriverController::~DriverController() = default;

void DriverController::RecordLap(float lapSeconds) {
    // Written as a negation so that NaN is turned away too; negative values are kept for "no lap
    // yet".
    if (!(lapSeconds >= 0)) return;
    lastLap_ = lapSeconds;
    if (!hasFastestLap() || lapSeconds < fastestLap_) fastestLap_ = lapSeconds;
}

std::string DriverController::TimeText(float seconds) {
    if (!std::isfinite(seconds) || seconds < 0) seconds = 0;
    // Rounding comes before the split, so a carry reaches the minutes: 59.9996 s becomes 60000 ms
    // and reads "1:00.000".
    long long ms = std::llround(static_cast<double>(seconds) * 1000.0);
    long long minutes = ms / 60000;
    int secs = static_cast<int>((ms / 1000) % 60);
    int millis = static_cast<int>(ms % 1000);
    char buf[48];
    std::snprintf(buf, sizeof buf, "%lld:%02d.%03d", minutes, secs, millis);
    return buf;
}

void DriverController::EndRace(float totalTimeSeconds) {
    if (raceEnded_) return;
    raceEnded_ = true;
    totalTime_ = totalTimeSeconds;
    SetPassesOtherCars(true);
    // Raised last, so listeners already find the flag and the final time set.
    raceEndedEvent_.Raise();
}

void DriverController::ResetRace() {
    raceEnded_ = false;
    totalTime_ = 0;
    fastestLap_ = -1;
    lastLap_ = -1;
    lapEnds_.clear();
    racePosition_ = 0;
    lapsCompleted_ = 0;
    lapStart_ = 0;
    crossedLine_ = false;
    rescues_ = 0;
    maxStuck_ = 0;
    rollovers_ = 0;
    upright_ = true;
    pullOver_ = false;
    recoverTimer_ = 0;
    recoverWaypoint_ = -1;
    ai_.reset();  // its memory (best progress, stuck time) belongs to the race that ended
    SetPassesOtherCars(false);
}

double DriverController::raceDistance() const { return progress_ ? progress_->TotalDistance() : 0.0; }

void DriverController::OnDestroy() {
    if (auto* s = stats_.get()) s->UnregisterDriver(this);
    // The marker stands outside the car, so it has to be destroyed separately.
    if (SceneObject* m = marker_.get()) Destroy(m);
    ai_.reset();
    progress_.reset();
}

}  // namespace chicane
