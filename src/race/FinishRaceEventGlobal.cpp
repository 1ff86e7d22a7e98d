/*
 * Logs the finish of one car, which Start picks and subscribes to and OnDestroy releases under the
 * same owner and name.
 */
#include "race/FinishRaceEventGlobal.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Registry.h"
#include "platform/racing/DriverController.h"
#include "platform/racing/RaceManager.h"

namespace chicane {

CHICANE_COMPONENT(FinishRaceEventGlobal) {}

void FinishRaceEventGlobal::Start() {
    RaceManager* manager = FindObjectOfType<RaceManager>();
    // The loop runs on after a match, so a later player's car replaces an earlier one.
    if (manager)
        for (const auto& entry : manager->cars())
            if (DriverController* d = entry.get(); d && d->isPlayer()) car = d;
    if (DriverController* d = car.get())
        d->raceEndedEvent().Add(this, "OnRaceEnd", [this] { OnRaceEnd(); });
    else
        Log::Warning(std::string("FinishRaceEventGlobal on \"") + name() +
                     "\": " + (manager ? "no player's car in the race" : "no RaceManager in the scene") +
                     "; nothing to follow");
}

void FinishRaceEventGlobal::OnRaceEnd() { Log::Info("FINISHED!"); }

void FinishRaceEventGlobal::OnDestroy() {
    // The callback captures this, so it must leave the event before the component goes.
    if (DriverController* d = car.get()) d->raceEndedEvent().Remove(this, "OnRaceEnd");
}

}  // namespace chicane
