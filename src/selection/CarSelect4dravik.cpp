/*
 * Lets menu controls choose a car or a race variant by writing to state that outlives the menu:
 * the race setup or a stored preference.
 */
#include "selection/CarSelect4dravik.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/Registry.h"
#include "platform/racing/RaceSetup.h"
#include "shell/MenuManager.h"

namespace chicane {

CHICANE_COMPONENT(CarSelect4dravik) {
    c.Field("cardebug", &CarSelect4dravik::cardebug);
    c.Field("sceneName1", &CarSelect4dravik::sceneName1);
    // The scene file binds controls by these strings, so renaming one breaks its control.
    c.Call("CarSelected", &CarSelect4dravik::CarSelected);
    c.Call("R34Race", &CarSelect4dravik::R34Race);
    c.Call("NormalRace", &CarSelect4dravik::NormalRace);
}

void CarSelect4dravik::CarSelected() {
    if (RaceSetup* setup = RaceSetup::Instance()) setup->selectedCar = cardebug;
}

void CarSelect4dravik::R34Race() {
    // Stored before the load, so that the race scene finds the new value when it starts.
    Prefs::SetInt(MenuManager::kMapSelectedKey, 2);
    LoadScene(sceneName1);
}

void CarSelect4dravik::NormalRace() {
    Prefs::SetInt(MenuManager::kMapSelectedKey, 1);
    LoadScene(sceneName1);
}

}  // namespace chicane
