#pragma once
// Anywhere in a track scene: writes "FINISHED!" to the log when the player's car finishes. The player's
// car is the last one in the race manager's list of cars that is the player's, taken before the first
// frame; with no race manager or no player's car it does nothing and says so once.
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace chicane {

class DriverController;

class FinishRaceEventGlobal : public Component {
public:
    Ref<DriverController> car;  // the player's car followed

    void Start() override;      // finds the player's car and subscribes OnRaceEnd
    void OnDestroy() override;  // unsubscribes

    void OnRaceEnd();
};

}  // namespace chicane
