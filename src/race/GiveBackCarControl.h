#pragma once
// On a car: when the player's car finishes, the car is handed back to the player's own control (the
// player-piloted flag is set again) with its gearbox automatic again if it was automatic at the start.
// A computer car's finish leaves it silent.
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace chicane {

class DriverController;

class GiveBackCarControl : public Component {
public:
    Ref<DriverController> AI;  // the driver controller on this object, found at creation
    bool isAutomatic = false;  // the gearbox was automatic when the scene started

    void Awake() override;      // finds the controller and subscribes OnRaceEnd to its race end
    void Start() override;      // notes the gearbox mode
    void OnDestroy() override;  // unsubscribes

    void OnRaceEnd();
};

}  // namespace chicane
