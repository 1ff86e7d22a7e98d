/*
 * Ties a log line to the race end of the controller on the same object, from Start until
 * OnDestroy.
 */
#include "race/FinishRaceEventTest.h"

#include "platform/engine/Log.h"
#include "platform/engine/Registry.h"
#include "platform/racing/DriverController.h"

namespace chicane {

CHICANE_COMPONENT(FinishRaceEventTest) {}

void FinishRaceEventTest::Start() {
    car = GetComponent<DriverController>();
    if (DriverController* d = car.get())
        d->raceEndedEvent().Add(this, "OnRaceEnd", [this] { OnRaceEnd(); });
    else
        Log::Warning("FinishRaceEventTest on \"" + name() +
                     "\": no DriverController on the object; nothing to follow");
}

void FinishRaceEventTest::OnRaceEnd() { Log::Info("FINISHED!"); }

void FinishRaceEventTest::OnDestroy() {
    // Remove needs the owner and name given to Add; without it the event would keep a callback to
    // a destroyed component.
    if (DriverController* d = car.get()) d->raceEndedEvent().Remove(this, "OnRaceEnd");
}

}  // namespace chicane
