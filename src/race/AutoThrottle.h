#pragma once
// On a player-piloted car: the car accelerates by itself and the brake pedal takes throttle away. Full
// throttle at the line before the start; one shift up in the first frame racing is allowed; with both
// pedals released in reverse it selects first gear at standstill (below 1 m/s) or pulls the handbrake.
// It writes after every frame's updates, so it replaces the throttle other components set that frame.
// On a computer-driven car it switches itself off before the first frame.
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace chicane {

class CarInputs;

class AutoThrottle : public Component {
public:
    Ref<CarInputs> carInput;  // the car's input channel (same object), found before the first frame
    bool once = false;        // the one shift up at the start has been made

    void Start() override;
    void LateUpdate() override;
};

}  // namespace chicane
