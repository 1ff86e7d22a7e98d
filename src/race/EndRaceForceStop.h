#pragma once
// Brings every car that has finished to a halt, out of the way of the cars still racing: in each physics
// step, a finished computer-driven car leaves the racing line and stops at the verge (its driver pulls
// over); a finished car without a computer driver to do that gets its controller disabled and throttle
// 0, brake 1, handbrake 1, once. A car handed back to the player (player-piloted again) is left to the
// player. At start it also writes `lapCountWidth` into the race manager's road width.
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
