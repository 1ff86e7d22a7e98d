#pragma once
// Where the race's on-screen controls go on a screen of a given size, so that none covers another at any
// size from 800x480 to 2560x1440, landscape or portrait: the pedals (accelerator, brake) in the lower
// right corner, the shift paddles (up above down) at the left edge, the "Digital input" toggle above the
// paddles, the steering buttons of the steering-buttons scheme beside the paddles (above the pedals where
// the bottom row has no room), and the four driving-aid icons in one row in the bottom band between the
// left and right controls (above the right-hand controls where the band is too narrow). Everything stays
// clear of the pre-race screen's camera buttons at the top left. GUI coordinates: pixels from the top-left
// corner.
#include <array>

#include "platform/engine/Math.h"

namespace chicane {

struct TouchLayout {
    Rect accel, brake;          // pedals, 100 x 100
    Rect shiftUp, shiftDown;    // paddles, 100 x 100
    Rect steerLeft, steerRight;  // steering buttons, 100 x 100; empty without the buttons scheme
    Rect digitalInput;          // the digital-input toggle, 100 x 30
    // The aid icons in their row, left to right: ABS, stability control, steering help, traction control.
    std::array<Rect, 4> aids;

    // Control schemes of the race setup's `mobileControlSelected`.
    static constexpr int kTiltScheme = 0;
    static constexpr int kSteeringButtonsScheme = 1;

    static TouchLayout For(int screenWidth, int screenHeight, bool steeringButtons);
    // The layout of the present screen for the scheme the race setup holds.
    static TouchLayout Current();
    // True when the race setup (if any) chooses the steering-buttons scheme.
    static bool SteeringButtonsChosen();
};

}  // namespace chicane
