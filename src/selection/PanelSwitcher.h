#pragma once
// Shows one of a menu's panels at a time for its retained-UI controls: the garage's tabs bring back the
// slot lists (championships, teams, tracks), which hide themselves when they are built.
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace chicane {

class PanelSwitcher : public Component {
public:
    std::vector<Ref<SceneObject>> panels;

    // Shows panel `index` and hides the others; an index outside the list hides them all.
    void Show(int index);
};

}  // namespace chicane
