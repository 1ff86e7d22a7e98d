#pragma once
// The menu's list of championships: one slot per championship of the championship system, showing its
// name ("champname") and picture ("logo"); touching a slot hands that championship to the settings
// manager, which fills the race setup from it. Without a championship system the list hides itself.
#include <functional>

#include "platform/racing/SlotListBase.h"

namespace chicane {

class ChampionShipSlotManager : public SlotListBase {
public:
    bool disableMeAtStart = false;  // hide the list right after it has been built and filled
    bool startRaceOnPick = false;   // a pick also loads the championship's first track at once

    // Builds and fills the list (or hides it without a championship system), then hides it when
    // disableMeAtStart is set.
    void Start() override;
    // A slot's "chosen" part shows on the championship in play.
    void Update() override;
    // Slot i shows championship i and its button calls SetChampionship(i), the only listener it keeps.
    // With fewer slots than championships, the slots there are are filled and one line is logged.
    void PopulateSlots() override;
    // Hands championship index `champ` to the settings manager's championship choice
    // (MenuManager::SetChampionShipToRace), which fills the race setup from it; with startRaceOnPick, the
    // settings manager then loads the race setup's track (MenuManager::LoadSelectedTrack).
    void SetChampionship(int champ);

    // The settings manager lives in a module built on this one, which hands the list its operation at
    // start-up (selection/SlotListLinks.cpp). Unset, a pick does nothing.
    struct Links {
        std::function<void(int champ)> setChampionShipToRace;
        std::function<void()> loadSelectedTrack;
    };
    static Links& links();
};

}  // namespace chicane
