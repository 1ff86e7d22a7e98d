/*
 * Takes a car's name out of a template path and registers the group's five fields under their own
 * names. Forward slashes are not separators here.
 */
#include "platform/racing/CarPathGroup.h"

namespace chicane {

std::string CarPathGroup::CarNameOf(std::string_view path) {
    size_t cut = path.rfind('\\');
    return std::string(cut == std::string_view::npos ? path : path.substr(cut + 1));
}

void CarPathGroup::Describe(RecordFields<CarPathGroup>& f) {
    f.Field("folderName", &CarPathGroup::folderName);
    f.Field("preloadedCarsPath", &CarPathGroup::preloadedCarsPath);
    f.Field("enabled", &CarPathGroup::enabled);
    f.Field("enabledForAI", &CarPathGroup::enabledForAI);
    f.Field("enabledForPlayers", &CarPathGroup::enabledForPlayers);
}

}  // namespace chicane
