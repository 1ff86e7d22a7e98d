#pragma once
// The menu's list of championships: one slot per championship of the championship system, showing its
// name ("champname") and picture ("logo"); touching a slot hands that championship to the settings
// manager, which fills the race setup from it. Without a championship system the list hides itself.
// Where a pick also starts the championship (pickAgainToRace), the first pick only chooses it and shows
// its tracks, so the player sees what a championship holds before committing to it.
#include <functional>

#include "platform/racing/SlotListBase.h"
#include "platform/ui/Text.h"

namespace chicane {

class ChampionShipSlotManager : public SlotListBase {
public:
    bool disableMeAtStart = false;  // hide the list right after it has been built and filled
    bool pickAgainToRace = false;   // a pick of the championship already chosen loads its first track
    Ref<Text> tracksText;           // optional: shows the chosen championship's tracks and laps

    // Builds and fills the list (or hides it without a championship system), then hides it when
    // disableMeAtStart is set.
    void Start() override;
    // A slot's "chosen" part shows on the championship in play, and tracksText shows its tracks (with
    // pickAgainToRace, a line saying a second pick races it); empty with none in play.
    void Update() override;
    // Slot i shows championship i and its button calls SetChampionship(i), the only listener it keeps.
    // With fewer slots than championships, the slots there are are filled and one line is logged.
    void PopulateSlots() override;
    // Hands championship index `champ` to the settings manager's championship choice
    // (MenuManager::SetChampionShipToRace), which fills the race setup from it; with pickAgainToRace and
    // `champ` already the championship in play, the choice is made again (so a team picked since counts)
    // and the settings manager then loads the race setup's track (MenuManager::LoadSelectedTrack).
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
