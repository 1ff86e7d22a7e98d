/*
 * Removes one of two tagged race objects on waking, depending on the stored map choice, and puts a
 * configured car name into the race setup when PickCar is called.
 */
#include "selection/DebugCarSelect.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/Registry.h"
#include "platform/racing/RaceSetup.h"
#include "shell/MenuManager.h"

namespace chicane {

CHICANE_COMPONENT(DebugCarSelect) {
    c.Field("CarName", &DebugCarSelect::CarName);
    c.Call("PickCar", &DebugCarSelect::PickCar);
}

void DebugCarSelect::Awake() {
    levelLoad = FindWithTag("raceVSR34");
    normalRace = FindWithTag("normalRace");
    // A missing tagged object simply has nothing to remove.
    switch (Prefs::GetInt(MenuManager::kMapSelectedKey, 0)) {
        // Choice 1 leaves the normalRace object, choice 2 the raceVSR34 one; other values,
        // including the default 0, keep both.
        case 1:
            if (levelLoad) Destroy(levelLoad.get());
            break;
        case 2:
            if (normalRace) Destroy(normalRace.get());
            break;
        default:
            break;
    }
}

void DebugCarSelect::PickCar() {
    if (RaceSetup* setup = RaceSetup::Instance()) setup->selectedCar = CarName;
}

}  // namespace chicane
