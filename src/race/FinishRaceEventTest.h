#pragma once
// On a car: writes "FINISHED!" to the log when the car's race ends.
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace chicane {

class DriverController;

class FinishRaceEventTest : public Component {
public:
    Ref<DriverController> car;  // the driver controller on this object, found before the first frame

    void Start() override;      // finds the controller and subscribes OnRaceEnd
    void OnDestroy() override;  // unsubscribes

    void OnRaceEnd();
};

}  // namespace chicane
