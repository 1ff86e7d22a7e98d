#pragma once
// How long the current car has been slower than `minSpd` without a break, in seconds of game time, shown
// in the text element on this object every frame. It restarts at 0 as soon as the car reaches the speed
// and keeps its value while there is no current car. With `minSpd` 0 it never counts.
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "race/RaceRestartHook.h"

namespace chicane {

class Text;

class TimeBellowSpeed : public Component {
public:
    float minSpd = 0;        // m/s
    float ellapsedTime = 0;  // seconds
    Ref<Text> myText;        // the text element on this object, if any
    bool hasText = false;

    float EllapsedTime() const { return ellapsedTime; }

    void Start() override;  // also: a restart of the race sets the time back to 0
    void Update() override;

private:
    RaceRestartHook restart_;
};

}  // namespace chicane
