/*
 * Lends a variant's field to the shared race setup for the life of the scene: the old values are
 * saved at creation, overwritten, and put back on destruction. The stored setup reference links
 * the two halves, as it is set only when values were saved.
 */
#include "selection/RaceVariant.h"

#include "platform/engine/Registry.h"
#include "platform/racing/RaceSetup.h"

namespace chicane {

CHICANE_COMPONENT(RaceVariant) {
    c.Field("opponents", &RaceVariant::opponents)
        .Field("rivals", &RaceVariant::rivals)
        .Field("laps", &RaceVariant::laps);
}

void RaceVariant::Awake() {
    RaceSetup* setup = RaceSetup::Instance();
    // Destroy takes effect at the end of the frame, so a variant already marked for removal can
    // still get this call; it must not overwrite the other one's field.
    if (!setup || gameObject()->destroyPending()) return;
    setup_ = setup;
    savedOpponents_ = setup->numberOfAiCars;
    savedLaps_ = setup->laps;
    savedDrivers_ = setup->carsDrivers;
    savedAssign_ = setup->assignCarsToAIDrivers;
    if (rivals.empty()) {
        setup->numberOfAiCars = opponents;
        setup->assignCarsToAIDrivers = false;
    } else {
        // numberOfAiCars is left as it was here; the rival list decides the field.
        setup->carsDrivers = rivals;
        setup->assignCarsToAIDrivers = true;
    }
    if (laps > 0) setup->laps = laps;
}

void RaceVariant::OnDestroy() {
    RaceSetup* setup = setup_.get();
    // Empty when Awake wrote nothing or the setup is already gone.
    if (!setup) return;
    setup->numberOfAiCars = savedOpponents_;
    setup->laps = savedLaps_;
    setup->carsDrivers = savedDrivers_;
    setup->assignCarsToAIDrivers = savedAssign_;
    setup_ = nullptr;
}

}  // namespace chicane
