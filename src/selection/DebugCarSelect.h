#pragma once
// Sits in the race scene that has two variants: at creation it removes the set-up object of the variant
// that was not picked (the variant stored under "mapSelected" by CarSelect4dravik: 1 keeps the normal
// race, tagged "normalRace"; 2 keeps the duel, tagged "raceVSR34"; nothing stored keeps both). Also offers
// a retained-UI action that picks a fixed car.
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace chicane {

class DebugCarSelect : public Component {
public:
    std::string CarName;          // template name PickCar writes to the race setup's selectedCar
    Ref<SceneObject> levelLoad;   // the duel's set-up object (tag "raceVSR34"), found at creation
    Ref<SceneObject> normalRace;  // the normal race's set-up object (tag "normalRace"), found at creation

    // Finds both set-up objects, then destroys (at the end of the frame) the one not picked.
    void Awake() override;
    // The race setup's selectedCar becomes `CarName` (nothing without a race setup).
    void PickCar();
};

}  // namespace chicane
