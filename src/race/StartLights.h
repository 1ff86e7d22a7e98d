#pragma once
// The start lights on screen: once the camera's opening flight is over, five red lights come on one a
// second while the race statistics count down to the start, and all go out together when racing is
// allowed (the race clock starts then). After a restart they show again, as the countdown runs again.
// They are drawn for a moment after going out, dark, then no more. Nothing here decides the start: the
// lights read the countdown of RaceStats.
#include "platform/engine/Component.h"

namespace chicane {

class RaceStats;

class StartLights : public Component {
public:
    int lights = 5;                // content
    float secondsPerLight = 1.0f;  // content: the countdown's seconds between two lights
    float darkSeconds = 1.0f;      // content: race seconds the dark lights stay after going out

    // Lights lit now: 0 before the countdown and from the start on, else 1 .. lights (one more every
    // secondsPerLight of the countdown).
    int LitCount(const RaceStats& stats) const;
    // Whether the lights are drawn now (counting down, or just gone out).
    bool Visible(const RaceStats& stats) const;

    void OnGUI() override;
};

}  // namespace chicane
