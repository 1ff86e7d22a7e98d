#pragma once
// On an effect object (impact sparks, tyre smoke): every `delaytime` seconds of game time it checks the
// particle effect on its object, children included, and deactivates the object (it is not destroyed)
// once no particle is left and nothing emits. Each activation of the object starts one check routine;
// deactivation ends it.
#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"

namespace chicane {

class AutoDestory : public Component {
public:
    float delaytime = 0.5f;  // seconds between checks (0 or less: every frame)

    void OnEnable() override;  // starts CheckIfAlive

    Routine CheckIfAlive();

private:
    bool warned_ = false;
};

}  // namespace chicane
