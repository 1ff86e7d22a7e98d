#pragma once
// A smoothed forward/backward g-force figure of the current car, shown in the text element on this object
// every frame: the change of the car's signed forward speed since the previous frame, times 10 fixed
// steps (at most 1), over the strength of gravity. With a 0.02 s step and 9.81 m/s^2, a change of 1 m/s
// between two frames reads 0.2 / 9.81 = 0.0204. The previous speed belongs to whichever car was current
// then, so the first figure after the current car changes compares two cars.
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace chicane {

class Text;

class LongitudinalGForce : public Component {
public:
    float totalGForce = 0;   // the figure
    float lastVelocity = 0;  // forward speed of the current car in the previous frame, m/s (signed)
    Ref<Text> myText;        // the text element on this object, if any
    bool hasText = false;

    float TotalGForce() const { return totalGForce; }

    void Start() override;
    void Update() override;
};

}  // namespace chicane
