#include "race/InitialRace.h"

#include "platform/engine/Log.h"
#include "platform/engine/Registry.h"
#include "platform/gui/GUI.h"
#include "platform/racing/CarCameraRig.h"
#include "platform/racing/DriverController.h"
#include "platform/racing/RaceStats.h"
#include "race/AndroidPlayerControl.h"

namespace chicane {

CHICANE_COMPONENT(InitialRace) {}

void InitialRace::Start() {
    carCamera = GetComponent<CarCameraRig>();
    if (!carCamera)
        Log::Warning("InitialRace on \"" + name() +
                     "\": no CarCameraRig on the object; the camera buttons do nothing");
}

void InitialRace::OnGUI() {
    CarCameraRig* rig = carCamera.get();
    if (GUI::Button(kCamRect, "Cam") && rig) {
        if (activeRoadCamera) {
            rig->SetRoadCamera(false);
            activeRoadCamera = false;
        } else {
            rig->SetRoadCamera(true);
            activeRoadCamera = true;
        }
    }
    if (GUI::Button(kViewRect, "View") && rig) rig->NextView();
    if (GUI::Button(kCarRect, "Car") && rig) rig->NextTarget();

    if (CarCameraRig::initialView()) return;
    const RaceStats* stats = RaceStats::Instance();
    DriverController* current = stats ? stats->currentCar() : nullptr;
    if (!current) return;
    // The player's car, also while the camera watches another one; a race without one drives the
    // current car. A restart builds new cars, so the controls follow to whichever car lacks them.
    DriverController* car = current;
    for (const Ref<DriverController>& d : stats->allDrivers())
        if (d && d->isPlayer()) {
            car = d.get();
            break;
        }
    if (car->GetComponent<AndroidPlayerControl>()) return;
    addedComp = true;
    car->gameObject()->AddComponent<AndroidPlayerControl>();
}

}  // namespace chicane
