#pragma once
// In a track scene: while the player's car is about to be put back on the road (it lies on its side or
// roof, or goes nowhere with the throttle pressed, or is far off the circuit), one line at the top of the
// screen says when, and that F puts it on its wheels at once: "Back on the road in 3 s - F flips the car".
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace chicane {

class RecoveryHint : public Component {
public:
    // The line for that many seconds left (whole seconds, rounded up).
    static std::string Text(float secondsLeft);
    // Where the line goes: centred, 60 px from the top, 420 x 30.
    static Rect Place(int screenWidth);

    void OnGUI() override;
};

}  // namespace chicane
