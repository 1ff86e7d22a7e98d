// Hands the championship module's slot lists the operations they call in modules built on it: the
// settings manager's choices and the garage. Runs once, when the program starts.
#include "championship/ChampionShipSlotManager.h"
#include "championship/TeamSlotManager.h"
#include "platform/engine/Engine.h"
#include "selection/GarageCarSelectionManager.h"
#include "shell/MenuManager.h"

namespace chicane {
namespace {

[[maybe_unused]] const bool kLinked = [] {
    ChampionShipSlotManager::links().setChampionShipToRace = [](int champ) {
        if (MenuManager* menu = MenuManager::Instance()) menu->SetChampionShipToRace(champ);
    };
    ChampionShipSlotManager::links().loadSelectedTrack = [] {
        if (MenuManager* menu = MenuManager::Instance()) menu->LoadSelectedTrack();
    };
    TeamSlotManager::Links& team = TeamSlotManager::links();
    team.setPlayerTeam = [](int index) {
        if (MenuManager* menu = MenuManager::Instance()) menu->SetPlayerTeam(index);
    };
    team.findCarManager = [] {
        return Ref<GarageCarSelectionManager>(FindObjectOfType<GarageCarSelectionManager>());
    };
    team.showTeamCars = [](GarageCarSelectionManager& garage) {
        garage.UpdateCarListForSelectedTeam();
        garage.SetSelectedCar();
    };
    return true;
}();

}  // namespace
}  // namespace chicane
