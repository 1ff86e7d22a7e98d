/*
 * Builds the team list at start and afterwards keeps its highlight on the player's team. Start
 * finds the garage, sizes the slots from the championship's teams and fills them; a click then
 * runs SetTeam, which works through the function table from links(). The garage is looked up only
 * in Start, so findCarManager has to be set before that.
 */
#include "championship/TeamSlotManager.h"

#include "championship/ChampionShipSystem.h"
#include "platform/engine/Registry.h"

namespace chicane {

CHICANE_COMPONENT(TeamSlotManager) {
    c.Base<SlotListBase>()
        .Field("disableMeAtStart", &TeamSlotManager::disableMeAtStart)
        .Call("SetTeam", &TeamSlotManager::SetTeam);
}

TeamSlotManager::Links& TeamSlotManager::links() {
    static Links l;
    return l;
}

void TeamSlotManager::Start() {
    carManager = links().findCarManager ? links().findCarManager() : nullptr;
    if (ChampionShipSystem* system = ChampionShipSystem::Instance()) {
        PrepareSlots(static_cast<int>(system->championshipTeams.size()));
        PopulateSlots();
    } else {
        gameObject()->SetActive(false);
    }
    if (disableMeAtStart) gameObject()->SetActive(false);
}

void TeamSlotManager::Update() {
    ChampionShipSystem* system = ChampionShipSystem::Instance();
    // Slot indices start at 0, so -1 matches no slot.
    MarkChosen(system ? system->playerSelectedTeam : -1);
}

void TeamSlotManager::PopulateSlots() {
    ChampionShipSystem* system = ChampionShipSystem::Instance();
    if (!system) return;
    int n = SlotsFor(static_cast<int>(system->championshipTeams.size()));
    Ref<TeamSlotManager> self(this);
    for (int i = 0; i < n; ++i) {
        SlotEntry& slot = *slots[static_cast<size_t>(i)];
        const auto& team = system->championshipTeams[static_cast<size_t>(i)];
        slot.SetText("teamname", team.teamName);
        // The picture is loaded only when the slot has a part to show it.
        if (slot.GetImagePart("logo")) slot.SetImage("logo", LoadPicture(team.icon));
        slot.SetOnlyClickListener([self, i] {
            if (self) self->SetTeam(i);
        });
    }
}

void TeamSlotManager::SetTeam(int team) {
    if (links().setPlayerTeam) links().setPlayerTeam(team);
    // Comes after setPlayerTeam because the garage lists the cars of the team just recorded.
    if (carManager && links().showTeamCars) links().showTeamCars(*carManager);
}

}  // namespace chicane
