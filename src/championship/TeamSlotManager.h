#pragma once
// The menu's list of teams: one slot per team of the championship system's team pool (always the whole
// pool), showing its name ("teamname") and picture ("logo"); touching a slot makes that team the player's
// team and, when the scene has a garage, shows the team's cars there. Without a championship system the
// list hides itself.
#include <functional>

#include "platform/engine/Ref.h"
#include "platform/racing/SlotListBase.h"

namespace chicane {

class GarageCarSelectionManager;

class TeamSlotManager : public SlotListBase {
public:
    bool disableMeAtStart = false;              // hide the list right after it has been built and filled
    Ref<GarageCarSelectionManager> carManager;  // the scene's garage, found at start (none if absent)

    void Start() override;
    // A slot's "chosen" part shows on the player's team (the championship system's playerSelectedTeam).
    void Update() override;
    // Slot i shows team i and its button calls SetTeam(i), the only listener it keeps. With fewer slots
    // than teams, the slots there are are filled and one line is logged.
    void PopulateSlots() override;
    // Hands team index `team` (into the team pool) to the settings manager's player-team choice
    // (MenuManager::SetPlayerTeam); then, with a garage, has it rebuild its list for that team and select
    // the team's first car. Without a garage it only records the team.
    void SetTeam(int team);

    // The settings manager and the garage live in modules built on this one, which hand the list these
    // operations at start-up (selection/SlotListLinks.cpp). Unset, a pick records nothing and no garage is
    // found.
    struct Links {
        std::function<void(int team)> setPlayerTeam;                     // MenuManager::SetPlayerTeam
        std::function<Ref<GarageCarSelectionManager>()> findCarManager;  // the garage of the loaded scenes
        // UpdateCarListForSelectedTeam, then SetSelectedCar.
        std::function<void(GarageCarSelectionManager&)> showTeamCars;
    };
    static Links& links();
};

}  // namespace chicane
