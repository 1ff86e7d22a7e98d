#include "shell/MainMenuUIMAnager.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Input.h"
#include "platform/engine/Registry.h"
#include "platform/engine/Prefs.h"
#include "platform/ui/Button.h"
#include "platform/ui/Slider.h"
#include "shell/MenuManager.h"

namespace chicane {

CHICANE_COMPONENT(MainMenuUIMAnager) {
    c.Field("FXVolSlider", &MainMenuUIMAnager::FXVolSlider);
    c.Field("MusicVolSlider", &MainMenuUIMAnager::MusicVolSlider);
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

void MainMenuUIMAnager::Awake() {
    MenuManager* manager = MenuManager::Instance();
    if (!manager) return;
    manager->fxVolSlider = FXVolSlider;
    manager->musicVolSlider = MusicVolSlider;
    manager->UpdateSlidersValues();
}

void MainMenuUIMAnager::Update() {
    MenuManager* m = MenuManager::Instance();
    if (!m) return;
    for (Button* b : FindObjectsOfType<Button>()) {
        bool chosen = false;
        for (const Binding& binding : b->onClick.bindings)
            chosen |= binding.call == "SetPlayerTeam" && binding.arg.is_number_integer() &&
                      binding.arg.get<int>() == m->teamSelectedByPlayer;
        b->chosen = chosen;
    }
}

void MainMenuUIMAnager::SetFXVolume(float volume) {
    if (MenuManager* m = MenuManager::Instance()) {
        m->SetFXVolume(volume);
        Prefs::SetFloat(MenuManager::kFXVolumeKey, m->FXVolume());
    }
}

void MainMenuUIMAnager::SetMusicVolume(float volume) {
    if (MenuManager* m = MenuManager::Instance()) {
        m->SetMusicVolume(volume);
        Prefs::SetFloat(MenuManager::kMusicVolumeKey, m->MusicVolume());
    }
}

void MainMenuUIMAnager::UpdateSlidersValues() {
    if (MenuManager* m = MenuManager::Instance()) m->UpdateSlidersValues();
}

void MainMenuUIMAnager::SaveSettings() {
    if (MenuManager* m = MenuManager::Instance()) m->SaveSettings();
}

void MainMenuUIMAnager::SetTrack(const std::string& trackname) {
    if (MenuManager* m = MenuManager::Instance()) m->SetTrack(trackname);
}

void MainMenuUIMAnager::LoadSelectedTrack() {
    if (MenuManager* m = MenuManager::Instance()) m->LoadSelectedTrack();
}

void MainMenuUIMAnager::GoToCarSelectionScene() {
    if (MenuManager* m = MenuManager::Instance()) LoadScene(m->carChooseSceneName);
}

void MainMenuUIMAnager::SetPlayerName(const std::string& playerName) {
    if (MenuManager* m = MenuManager::Instance()) {
        m->SetPlayerName(playerName);
        Prefs::SetString(MenuManager::kPlayerNameKey, m->GetCurrentPlayerName());
    }
}

std::string MainMenuUIMAnager::GetCurrentPlayerName() const {
    MenuManager* m = MenuManager::Instance();
    return m ? m->GetCurrentPlayerName() : std::string();
}

void MainMenuUIMAnager::SetChampionShipToRace(int championship) {
    if (MenuManager* m = MenuManager::Instance()) m->SetChampionShipToRace(championship);
}

void MainMenuUIMAnager::SetPlayerTeam(int team) {
    if (MenuManager* m = MenuManager::Instance()) m->SetPlayerTeam(team);
}

void MainMenuUIMAnager::Quit() {
    if (MenuManager::Instance()) Application::Quit();
}

void MainMenuUIMAnager::GoToMainMenuScene() {
    if (MenuManager* m = MenuManager::Instance()) LoadScene(m->mainMenuSceneName);
}

}  // namespace chicane
