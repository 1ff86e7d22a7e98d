#pragma once
// Race-variant choices for retained-UI controls of a menu scene (bound in the scene file): pick a fixed
// car, and pick one of two variants of the race scene, a normal field or a duel against one strong rival,
// then load that scene. The variant reaches the race scene through the stored preference "mapSelected"
// (1 normal race, 2 the duel), where DebugCarSelect removes the set-up object of the other variant.
#include <string>

#include "platform/engine/Component.h"

namespace chicane {

class CarSelect4dravik : public Component {
public:
    std::string cardebug;    // template name CarSelected writes to the race setup's selectedCar
    std::string sceneName1;  // the race scene that R34Race and NormalRace load

    // The race setup's selectedCar becomes `cardebug` (nothing without a race setup).
    void CarSelected();
    // Stores 2 under "mapSelected", then loads `sceneName1`.
    void R34Race();
    // Stores 1 under "mapSelected", then loads `sceneName1`.
    void NormalRace();
};

}  // namespace chicane
