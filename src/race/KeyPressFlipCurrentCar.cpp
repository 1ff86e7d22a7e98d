#include "race/KeyPressFlipCurrentCar.h"

#include "platform/engine/Input.h"
#include "platform/engine/Registry.h"
#include "platform/racing/DriverController.h"
#include "platform/racing/RaceStats.h"

namespace chicane {

CHICANE_COMPONENT(KeyPressFlipCurrentCar) { c.Field("key", &KeyPressFlipCurrentCar::key); }

void KeyPressFlipCurrentCar::Update() {
    const RaceStats* stats = RaceStats::Instance();
    DriverController* car = stats ? stats->currentCar() : nullptr;
    if (!car) return;
    // A tap can go down and up within one frame: it counts as held in that frame.
    if (Input::GetKey(key) || Input::GetKeyDown(key)) fliped = car->FlipCar();
    if (!fliped) fliped = car->FlipCar();
}

}  // namespace chicane
