#pragma once
// How long the current car's largest wheel figure (slip angle plus longitudinal slip, both normalised to
// the tyre's grip limit) has stayed below `minWheelSpinPercentage` without a break, in seconds of game
// time, shown in the text element on this object every frame. A car without wheels counts up every frame.
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "race/RaceRestartHook.h"

namespace chicane {

class Text;

class TimeWheelSpin : public Component {
public:
    float minWheelSpinPercentage = 0;  // threshold of unit angle + unit slip
    float ellapsedTime = 0;            // seconds
    Ref<Text> myText;                  // the text element on this object, if any
    bool hasText = false;

    float EllapsedTime() const { return ellapsedTime; }

    void Start() override;  // also: a restart of the race sets the time back to 0
    void Update() override;

private:
    RaceRestartHook restart_;
};

}  // namespace chicane
