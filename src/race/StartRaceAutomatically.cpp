/*
 * Watches the camera's opening flight and clears the shared initial-view flag when the rig comes
 * near this object.
 */
#include "race/StartRaceAutomatically.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Registry.h"
#include "platform/racing/CarCameraRig.h"

namespace chicane {

CHICANE_COMPONENT(StartRaceAutomatically) { c.Field("carCamera", &StartRaceAutomatically::carCamera); }

void StartRaceAutomatically::Start() {
    // A rig set in the content wins over the search.
    if (!carCamera) carCamera = FindObjectOfType<CarCameraRig>();
    if (!carCamera)
        Log::Warning("StartRaceAutomatically on \"" + name() +
                     "\": no CarCameraRig in the scene; the race is never started");
}

void StartRaceAutomatically::Update() {
    CarCameraRig* rig = carCamera.get();
    if (!rig) return;
    // Outside a flight nothing is measured, and armed_ keeps its value until the flag is set
    // again.
    if (!CarCameraRig::initialView()) return;
    const bool near = Distance(rig->transform().position(), transform().position()) < kTriggerDistance;
    if (!near) {
        // Seeing the rig at 10 units or more readies the next firing.
        armed_ = true;
    } else if (armed_) {
        armed_ = false;
        CarCameraRig::SetInitialView(false);
    }
}

}  // namespace chicane
