#include "championship/ChampionShipSlotManager.h"

#include <algorithm>

#include "championship/ChampionShipSystem.h"
#include "platform/engine/Registry.h"

namespace chicane {

CHICANE_COMPONENT(ChampionShipSlotManager) {
    c.Base<SlotListBase>()
        .Field("disableMeAtStart", &ChampionShipSlotManager::disableMeAtStart)
        .Field("startRaceOnPick", &ChampionShipSlotManager::startRaceOnPick)
        .Call("SetChampionship", &ChampionShipSlotManager::SetChampionship);
}

ChampionShipSlotManager::Links& ChampionShipSlotManager::links() {
    static Links l;
    return l;
}

void ChampionShipSlotManager::Start() {
    if (ChampionShipSystem* system = ChampionShipSystem::Instance()) {
        PrepareSlots(static_cast<int>(system->championShipData.size()));
        PopulateSlots();
    } else {
        gameObject()->SetActive(false);
    }
    if (disableMeAtStart) gameObject()->SetActive(false);
}

void ChampionShipSlotManager::Update() {
    int chosen = -1;
    if (ChampionShipSystem* system = ChampionShipSystem::Instance()) {
        const auto& list = system->championShipData;
        auto it = std::find(list.begin(), list.end(), ChampionShipSystem::currentChampionShip);
        if (ChampionShipSystem::currentChampionShip && it != list.end())
            chosen = static_cast<int>(it - list.begin());
    }
    MarkChosen(chosen);
}

void ChampionShipSlotManager::PopulateSlots() {
    ChampionShipSystem* system = ChampionShipSystem::Instance();
    if (!system) return;
    int n = SlotsFor(static_cast<int>(system->championShipData.size()));
    Ref<ChampionShipSlotManager> self(this);
    for (int i = 0; i < n; ++i) {
        SlotEntry& slot = *slots[static_cast<size_t>(i)];
        if (const auto& champ = system->championShipData[static_cast<size_t>(i)]) {
            slot.SetText("champname", champ->ChampionShipName);
            if (slot.GetImagePart("logo")) slot.SetImage("logo", LoadPicture(champ->icon));
        }
        slot.SetOnlyClickListener([self, i] {
            if (self) self->SetChampionship(i);
        });
    }
}

void ChampionShipSlotManager::SetChampionship(int champ) {
    if (!links().setChampionShipToRace) return;
    links().setChampionShipToRace(champ);
    if (startRaceOnPick && ChampionShipSystem::currentChampionShip && links().loadSelectedTrack)
        links().loadSelectedTrack();
}

}  // namespace chicane
