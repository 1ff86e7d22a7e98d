/*
 * Shows a box counting down to the recovery of the player's car, read anew from the race
 * statistics on each GUI pass.
 */
#include "race/RecoveryHint.h"

#include <cmath>

#include "platform/engine/Input.h"
#include "platform/engine/Registry.h"
#include "platform/gui/GUI.h"
#include "platform/racing/DriverController.h"
#include "platform/racing/RaceStats.h"

namespace chicane {

CHICANE_COMPONENT(RecoveryHint) {}

std::string RecoveryHint::Text(float secondsLeft) {
    // Rounds up, so 2.1 reads 3, and 0 still reads 1.
    const int seconds = std::max(1, static_cast<int>(std::ceil(secondsLeft)));
    return "Back on the road in " + std::to_string(seconds) + " s - F flips the car";
}

// Half the width of 420 is taken off the middle: a 1280-pixel screen gives x 430.
Rect RecoveryHint::Place(int screenWidth) { return {float(screenWidth) * 0.5f - 210, 60, 420, 30}; }

void RecoveryHint::OnGUI() {
    const RaceStats* stats = RaceStats::Instance();
    const DriverController* car = stats ? stats->currentCar() : nullptr;
    // A negative time means that no recovery is pending.
    if (!car || !car->isPlayer() || car->recoveryIn() < 0) return;
    GUI::Box(Place(Screen::width()), Text(car->recoveryIn()));
}

}  // namespace chicane
