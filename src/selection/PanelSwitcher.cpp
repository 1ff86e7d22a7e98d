/*
 * Sets the active state of all listed panels from one index in a single pass.
 */
#include "selection/PanelSwitcher.h"

#include "platform/engine/Registry.h"

namespace chicane {

CHICANE_COMPONENT(PanelSwitcher) {
    c.Field("panels", &PanelSwitcher::panels).Call("Show", &PanelSwitcher::Show);
}

void PanelSwitcher::Show(int index) {
    // The comparison is signed, so -1 matches no panel. An empty entry is skipped but still uses
    // up its index.
    for (size_t i = 0; i < panels.size(); ++i)
        if (SceneObject* panel = panels[i].get()) panel->SetActive(static_cast<int>(i) == index);
}

}  // namespace chicane
