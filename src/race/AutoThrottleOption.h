#pragma once
// The race option "auto throttle": when it is on, the player's car of every race gets an AutoThrottle.
// The option is class-wide (the command line's --auto-throttle sets it; a race settings toggle may call
// SetOn). The component sits in a track scene and adds AutoThrottle to the player's car as soon as the
// car is on the grid, again after a restart builds the cars anew.
#include "platform/engine/Component.h"

namespace chicane {

class AutoThrottleOption : public Component {
public:
    static bool IsOn();
    static void SetOn(bool on);
    static void ResetStatics();

    void Update() override;
};

}  // namespace chicane
