/*
 * Returns a finished player's car to the player, using the gearbox mode that Start noted before
 * the race end arrives through the subscription made in Awake.
 */
#include "race/GiveBackCarControl.h"

#include "platform/engine/Log.h"
#include "platform/engine/Registry.h"
#include "platform/racing/CarDrivetrain.h"
#include "platform/racing/CarInputs.h"
#include "platform/racing/DriverController.h"

namespace chicane {

CHICANE_COMPONENT(GiveBackCarControl) {}

void GiveBackCarControl::Awake() {
    AI = GetComponent<DriverController>();
    if (DriverController* d = AI.get())
        d->raceEndedEvent().Add(this, "OnRaceEnd", [this] { OnRaceEnd(); });
    else
        Log::Warning("GiveBackCarControl on \"" + name() +
                     "\": no DriverController on the object; nothing to give back");
}

void GiveBackCarControl::Start() {
    CarInputs* in = AI ? AI->inputs() : nullptr;
    CarDrivetrain* dt = in ? in->drivetrain() : nullptr;
    // Only ever raised to true: a missing controller, input or drivetrain leaves it as it was.
    if (dt && dt->automatic()) isAutomatic = true;
}

void GiveBackCarControl::OnRaceEnd() {
    DriverController* d = AI.get();
    if (!d || !d->isPlayer()) return;
    CarInputs* in = d->inputs();
    if (!in) return;
    in->SetPlayerPiloted(true);
    // Automatic is only switched on here; a gearbox that was manual at the start keeps whatever
    // mode it has now.
    if (isAutomatic)
        if (CarDrivetrain* dt = in->drivetrain()) dt->SetAutomatic(true);
    Log::Info("OnRaceEnd, giving control back to player");
}

void GiveBackCarControl::OnDestroy() {
    if (DriverController* d = AI.get()) d->raceEndedEvent().Remove(this, "OnRaceEnd");
}

}  // namespace chicane
