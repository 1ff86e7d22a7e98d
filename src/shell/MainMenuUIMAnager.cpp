/*
 * Passes the main menu's control events on to the settings manager, looking it up anew for each
 * call because it can outlive or predate this menu's scene. Awake lends it this menu's sliders.
 * Volume and name changes are also written to the preferences at once, while track, championship
 * and team choices only change what is in memory.
 */
#include "shell/MainMenuUIMAnager.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Input.h"
#include "platform/engine/Log.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/Registry.h"
#include "platform/ui/Slider.h"
#include "shell/MenuManager.h"

namespace chicane {

CHICANE_COMPONENT(MainMenuUIMAnager) {
    c.Field("FXVolSlider", &MainMenuUIMAnager::FXVolSlider);
    c.Field("MusicVolSlider", &MainMenuUIMAnager::MusicVolSlider);
    // Bound under the property's name, which differs from the method's, so renaming the method
    // must leave this string alone.
    c.Call("FXVolume", &MainMenuUIMAnager::SetFXVolume);
    c.Call("MusicVolume", &MainMenuUIMAnager::SetMusicVolume);
    c.Call("UpdateSlidersValues", &MainMenuUIMAnager::UpdateSlidersValues);
    c.Call("SaveSettings", &MainMenuUIMAnager::SaveSettings);
    c.Call("SetTrack", &MainMenuUIMAnager::SetTrack);
    c.Call("LoadSelectedTrack", &MainMenuUIMAnager::LoadSelectedTrack);
    c.Call("GoToCarSelectionScene", &MainMenuUIMAnager::GoToCarSelectionScene);
    c.Call("SetPlayerName", &MainMenuUIMAnager::SetPlayerName);
    c.Call("SetChampionShipToRace", &MainMenuUIMAnager::SetChampionShipToRace);
    c.Call("SetPlayerTeam", &MainMenuUIMAnager::SetPlayerTeam);
    c.Call("Quit", &MainMenuUIMAnager::Quit);
    c.Call("GoToMainMenuScene", &MainMenuUIMAnager::GoToMainMenuScene);
}

// The flag is mutable so that const callers can report too; it belongs to this component, so
// another menu object logs its own line.
MenuManager* MainMenuUIMAnager::Manager() const {
    MenuManager* manager = MenuManager::Instance();
    if (!manager && !reportedNoManager_) {
        reportedNoManager_ = true;
        Log::Warning("MainMenuUIMAnager on \"" + name() +
                     "\": no settings manager (MenuManager) in the loaded scenes, so the menu's controls do "
                     "nothing; start the game from the start-up scene, which holds it");
    }
    return manager;
}

void MainMenuUIMAnager::Awake() {
    MenuManager* manager = Manager();
    if (!manager) return;
    // The sliders must be handed over before the update below, which otherwise would set whichever
    // sliders the manager held before.
    manager->fxVolSlider = FXVolSlider;
    manager->musicVolSlider = MusicVolSlider;
    manager->UpdateSlidersValues();
}

void MainMenuUIMAnager::SetFXVolume(float volume) {
    if (MenuManager* m = Manager()) {
        m->SetFXVolume(volume);
        // Reads the value back after the setter, so the store gets what the manager holds.
        Prefs::SetFloat(MenuManager::kFXVolumeKey, m->FXVolume());
    }
}

void MainMenuUIMAnager::SetMusicVolume(float volume) {
    if (MenuManager* m = Manager()) {
        m->SetMusicVolume(volume);
        Prefs::SetFloat(MenuManager::kMusicVolumeKey, m->MusicVolume());
    }
}

void MainMenuUIMAnager::UpdateSlidersValues() {
    if (MenuManager* m = Manager()) m->UpdateSlidersValues();
}

void MainMenuUIMAnager::SaveSettings() {
    if (MenuManager* m = Manager()) m->SaveSettings();
}

void MainMenuUIMAnager::SetTrack(const std::string& trackname) {
    if (MenuManager* m = Manager()) m->SetTrack(trackname);
}

// Expects SetTrack or SetChampionShipToRace to have run first, because the scene loaded is the one
// named in the race setup.
void MainMenuUIMAnager::LoadSelectedTrack() {
    if (MenuManager* m = Manager()) m->LoadSelectedTrack();
}

void MainMenuUIMAnager::GoToCarSelectionScene() {
    if (MenuManager* m = Manager()) LoadScene(m->carChooseSceneName);
}

void MainMenuUIMAnager::SetPlayerName(const std::string& playerName) {
    if (MenuManager* m = Manager()) {
        m->SetPlayerName(playerName);
        Prefs::SetString(MenuManager::kPlayerNameKey, m->GetCurrentPlayerName());
    }
}

std::string MainMenuUIMAnager::GetCurrentPlayerName() const {
    MenuManager* m = Manager();
    return m ? m->GetCurrentPlayerName() : std::string();
}

void MainMenuUIMAnager::SetChampionShipToRace(int championship) {
    if (MenuManager* m = Manager()) m->SetChampionShipToRace(championship);
}

// May also replace the selected car with the team's first one, when the current car is not offered
// by that team. Neither is stored here; SaveSettings later writes the car.
void MainMenuUIMAnager::SetPlayerTeam(int team) {
    if (MenuManager* m = Manager()) m->SetPlayerTeam(team);
}

void MainMenuUIMAnager::Quit() {
    // Like the other operations, this needs a manager; without one the game keeps running.
    if (Manager()) Application::Quit();
}

void MainMenuUIMAnager::GoToMainMenuScene() {
    if (MenuManager* m = Manager()) LoadScene(m->mainMenuSceneName);
}

}  // namespace chicane
