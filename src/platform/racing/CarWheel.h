#pragma once
// One wheel of a car, on the wheel's own object below the car: its tyre's figures, and the wheel's
// placement (steer, spin, suspension) shown on its object every frame.
#include "platform/engine/Component.h"

namespace chicane {

class CarBody;

class CarWheel : public Component {
public:
    int index = 0;  // content: 0 front left, 1 front right, 2 rear left, 3 rear right

    // Longitudinal slip over grip: 0 rolling freely, about 1 at the grip limit, above 1 spinning or locked.
    float unitSlip();
    // Slip angle over the tyre's peak slip angle: 0 rolling straight, about 1 at the grip limit.
    float unitAngle();
    bool grounded();
    // Newtons pressing the tyre onto the ground.
    float load();

    void Awake() override { LateUpdate(); }
    void LateUpdate() override;

private:
    CarBody* Body();
    CarBody* body_ = nullptr;
};

}  // namespace chicane
