#pragma once
// The gaps on crossing the line: for `showSeconds` of race time after the watched car (the race
// statistics' current car) completes a lap, the time to the car ahead ("Ahead +1.234") and, once it too
// has crossed, to the car behind ("Behind +0.987"), below the HUD strip. Cars are the ones ahead and
// behind at the crossing; times are those of their own crossing of the same lap. Hidden while the
// results are up.
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace chicane {

class DriverController;
class RaceResultsScreen;
class RaceStats;

class LapGaps : public Component {
public:
    float showSeconds = 5.0f;  // content

    // The texts shown now; empty when a side has nothing to show.
    struct Texts {
        std::string ahead, behind;
    };
    // Follows the watched car (call once a pass): notes a crossing, and gives what to show.
    Texts Follow(const RaceStats& stats);

    void Start() override;
    void OnGUI() override;

private:
    Ref<RaceResultsScreen> results_;
    Ref<DriverController> car_;
    int laps_ = 0;           // laps of car_ already seen
    double crossedAt_ = -1;  // race time of its last crossing; < 0: none to show
    Ref<DriverController> ahead_, behind_;
};

}  // namespace chicane
