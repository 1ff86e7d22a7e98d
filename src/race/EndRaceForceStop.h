#pragma once
// Brings every car that has finished to a halt: in each physics step, a finished car whose driver
// controller is still enabled gets its controller disabled and throttle 0, brake 1, handbrake 1. The
// controller stays disabled, so each car is handled once. At start it also writes `lapCountWidth` into
// the race manager's road width.
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace chicane {

class RaceManager;
class RaceStats;

class EndRaceForceStop : public Component {
public:
    float lapCountWidth = 20;      // written into the race manager's road width at start
    Ref<RaceManager> mainManager;  // found in the scene before the first frame
    Ref<RaceStats> statistics;     // found in the scene before the first frame

    void Start() override;
    void FixedUpdate() override;
};

}  // namespace chicane
