#pragma once
// A car group of the race setup: a resource folder and the store paths of the car templates in it that
// can be loaded for players and computer drivers. Shared by std::shared_ptr between the race setup, the
// championship system and the teams: a flag changed through one holder is seen by all.
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Registry.h"

namespace chicane {

struct CarPathGroup {
    std::string folderName;  // resource folder of the group, e.g. "TeamCars/HarbourHawks"
    // Template paths, parts separated by backslashes ("TeamCars\\HarbourHawks\\Falcon" in a scene file).
    std::vector<std::string> preloadedCarsPath;
    bool enabled = true;            // the group takes part at all
    bool enabledForAI = true;       // computer drivers may race its cars
    bool enabledForPlayers = true;  // the player may choose its cars

    // The car's name in a template path: the part after the last backslash (the whole path when it has
    // none; empty when it ends in one).
    static std::string CarNameOf(std::string_view path);

    static void Describe(RecordFields<CarPathGroup>& f);
};

}  // namespace chicane
