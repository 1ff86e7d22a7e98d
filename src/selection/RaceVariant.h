#pragma once
// One variant of a race scene that holds two (a normal field, tagged "normalRace", and a duel against
// one strong rival, tagged "raceVSR34"; DebugCarSelect removes the one not picked). At creation the
// variant writes its field into the race setup, so it must come after DebugCarSelect and before the race
// objects (the grid is built from the race setup when the scene is created) in the scene file. When the
// scene ends the race setup gets its own values back. A variant that is being removed writes nothing.
#include <memory>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/racing/DriverProfile.h"

namespace chicane {

class RaceSetup;

class RaceVariant : public Component {
public:
    int opponents = 5;  // computer cars the grid draws (names and cars) when no rivals are given
    // When given: exactly these computer drivers, each in the car its profile names.
    std::vector<std::shared_ptr<DriverProfile>> rivals;
    int laps = 0;  // laps of the race; 0 keeps the race setup's

    void Awake() override;
    void OnDestroy() override;

private:
    Ref<RaceSetup> setup_;  // the race setup written to (none: nothing to give back)
    int savedOpponents_ = 0, savedLaps_ = 0;
    std::vector<std::shared_ptr<DriverProfile>> savedDrivers_;
    bool savedAssign_ = false;
};

}  // namespace chicane
