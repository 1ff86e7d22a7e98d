/*
 * Fills a menu list from the championship system and passes a touched slot's index on to the
 * settings manager. Start builds and fills the slots; after that Update works out the chosen
 * championship afresh from the system's current one, so the list stores no selection of its own.
 * Picks go through SetChampionship to the two functions held in links().
 */
#include "championship/ChampionShipSlotManager.h"

#include <algorithm>
#include <string>
#include <utility>

#include "championship/ChampionShipSystem.h"
#include "platform/engine/Registry.h"

namespace chicane {

CHICANE_COMPONENT(ChampionShipSlotManager) {
    c.Base<SlotListBase>()
        .Field("disableMeAtStart", &ChampionShipSlotManager::disableMeAtStart)
        .Field("pickAgainToRace", &ChampionShipSlotManager::pickAgainToRace)
        .Field("tracksText", &ChampionShipSlotManager::tracksText)
        .Call("SetChampionship", &ChampionShipSlotManager::SetChampionship);
}

// A function-local static is built on first use, so start-up code in another source file can fill
// it whatever order static initialisers run in.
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

namespace {

// Index of the championship in play in the system's list, or -1.
int ChampionshipInPlay() {
    // Matches by pointer, not by name, so two championships with the same name stay distinct.
    ChampionShipSystem* system = ChampionShipSystem::Instance();
    if (!system || !ChampionShipSystem::currentChampionShip) return -1;
    const auto& list = system->championShipData;
    auto it = std::find(list.begin(), list.end(), ChampionShipSystem::currentChampionShip);
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

}  // namespace

void ChampionShipSlotManager::Update() {
    const int chosen = ChampionshipInPlay();
    MarkChosen(chosen);
    if (!tracksText) return;
    std::string text;
    if (chosen >= 0) {
        text = ChampionShipSystem::currentChampionShip->TracksText();
        if (pickAgainToRace)
            text += "\nPick " + ChampionShipSystem::currentChampionShip->ChampionShipName + " again to race.";
    }
    // The text is rebuilt at each update but assigned only when it differs, leaving the Text
    // component untouched otherwise.
    if (tracksText->text != text) tracksText->text = std::move(text);
}

void ChampionShipSlotManager::PopulateSlots() {
    ChampionShipSystem* system = ChampionShipSystem::Instance();
    if (!system) return;
    int n = SlotsFor(static_cast<int>(system->championShipData.size()));
    // The listener can outlive this component, so it holds a Ref and tests it at the click.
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
    // Worked out before the choice is made, because that call can change the championship in play
    // and a first pick would then look like a second. With 0 in play, picking 2 only chooses it;
    // picking 2 again also loads its track. The champ >= 0 test keeps -1 from matching the -1 that
    // means none in play.
    const bool again = pickAgainToRace && champ >= 0 && champ == ChampionshipInPlay();
    links().setChampionShipToRace(champ);
    if (again && ChampionShipSystem::currentChampionShip && links().loadSelectedTrack)
        links().loadSelectedTrack();
}

}  // namespace chicane
