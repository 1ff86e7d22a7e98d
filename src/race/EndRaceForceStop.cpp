#include "race/EndRaceForceStop.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Registry.h"
#include "platform/racing/CarInputs.h"
#include "platform/racing/DriverController.h"
#include "platform/racing/RaceManager.h"
#include "platform/racing/RaceStats.h"

namespace chicane {

CHICANE_COMPONENT(EndRaceForceStop) { c.Field("lapCountWidth", &EndRaceForceStop::lapCountWidth); }

void EndRaceForceStop::Start() {
    mainManager = FindObjectOfType<RaceManager>();
    if (RaceManager* m = mainManager.get())
        m->roadWidth = lapCountWidth;
    else
        Log::Warning("EndRaceForceStop on \"" + name() +
                     "\": no RaceManager in the scene; the road width is left as it is");
    statistics = FindObjectOfType<RaceStats>();
    if (!statistics)
        Log::Warning("EndRaceForceStop on \"" + name() +
                     "\": no RaceStats in the scene; finished cars are not stopped");
}

void EndRaceForceStop::FixedUpdate() {
    RaceStats* stats = statistics.get();
    if (!stats) return;
    const auto drivers = stats->allDrivers();  // disabling a controller may touch the list
    for (const Ref<DriverController>& d : drivers) {
        DriverController* car = d.get();
        if (!car || !car->raceEnded() || !car->enabled() || car->pullingOver()) continue;
        CarInputs* in = car->inputs();
        // A car handed back to the player drives on under the player's keys and pedals.
        if (in && in->playerPiloted) continue;
        if (car->computerDriver()) {
            car->PullOver();  // off the racing line, out of the way of the cars still racing
            continue;
        }
        car->SetEnabled(false);
        if (in) {
            in->SetThrottle(0);
            in->SetBrake(1);
            in->SetHandbrake(1);
        }
    }
}

}  // namespace chicane
