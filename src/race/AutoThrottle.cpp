/*
 * Overwrites the throttle of a player-piloted car late in the frame, after reading the race state,
 * pedals and gear that the choice depends on.
 */
#include "race/AutoThrottle.h"

#include "platform/engine/Log.h"
#include "platform/engine/Registry.h"
#include "platform/racing/CarDrivetrain.h"
#include "platform/racing/CarInputs.h"
#include "platform/racing/RaceStats.h"

namespace chicane {

CHICANE_COMPONENT(AutoThrottle) { c.Field("once", &AutoThrottle::once); }

void AutoThrottle::Start() {
    carInput = GetComponent<CarInputs>();
    if (!carInput)
        Log::Warning("AutoThrottle on \"" + name() + "\": no CarInputs on the object; switched off");
    if (!carInput || !carInput->isPlayerPiloted()) SetEnabled(false);
}

void AutoThrottle::LateUpdate() {
    CarInputs* in = carInput.get();
    if (!in) return;
    const RaceStats* stats = RaceStats::Instance();
    if (!stats || !stats->canRace()) {
        in->SetThrottle(1);
        return;
    }
    CarDrivetrain* dt = in->drivetrain();
    // Gear 0 is reverse and 2 is first. Both pedals must read 0, so braking in reverse is left
    // alone.
    if (dt && in->throttleInput() == 0 && in->brakeInput() == 0 && dt->gear() == 0) {
        if (in->carSpeed() < 1.0f)
            dt->SetWantedGear(2);
        else
            in->SetHandbrake(1);
    }
    // A brake at 0.25 leaves 0.75 throttle, a full brake none.
    in->SetThrottle(1 - in->brakeInput());
    if (!once) {
        once = true;
        in->ShiftUp();
    }
}

}  // namespace chicane
