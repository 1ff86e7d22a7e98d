#include "shell/MenuManager.h"

#include "championship/ChampionShipSystem.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/Registry.h"
#include "platform/engine/StaticState.h"
#include "platform/racing/CarSoundController.h"
#include "platform/racing/DriverController.h"
#include "platform/racing/RaceSetup.h"
#include "platform/racing/RaceStats.h"
#include "platform/ui/Slider.h"

namespace chicane {
namespace {
Ref<MenuManager> g_instance;
[[maybe_unused]] const bool kReset = RegisterStaticReset([] { MenuManager::ResetStatics(); });
}  // namespace

CHICANE_COMPONENT(MenuManager) {
    c.Field("carChooseSceneName", &MenuManager::carChooseSceneName);
    c.Field("mainMenuSceneName", &MenuManager::mainMenuSceneName);
    c.Field("fxVolSlider", &MenuManager::fxVolSlider);
    c.Field("musicVolSlider", &MenuManager::musicVolSlider);
    c.Field("keepAcrossScenes", &MenuManager::keepAcrossScenes);
    c.Field("teamSelectedByPlayer", &MenuManager::teamSelectedByPlayer);
    c.Call("FXVolume", &MenuManager::SetFXVolume);
    c.Call("MusicVolume", &MenuManager::SetMusicVolume);
    c.Call("UpdateSlidersValues", &MenuManager::UpdateSlidersValues);
    c.Call("LoadSettings", &MenuManager::LoadSettings);
    c.Call("SaveSettings", &MenuManager::SaveSettings);
    c.Call("SetTrack", &MenuManager::SetTrack);
    c.Call("LoadSelectedTrack", &MenuManager::LoadSelectedTrack);
    c.Call("GoToCarSelectionScene", &MenuManager::GoToCarSelectionScene);
    c.Call("GoToMainMenuScene", &MenuManager::GoToMainMenuScene);
    c.Call("SetPlayerName", &MenuManager::SetPlayerName);
    c.Call("SetSelectedCar", &MenuManager::SetSelectedCar);
    c.Call("SetChampionShipToRace", &MenuManager::SetChampionShipToRace);
    c.Call("SetPlayerTeam", &MenuManager::SetPlayerTeam);
}

MenuManager* MenuManager::Instance() {
    if (!g_instance) g_instance = FindObjectOfType<MenuManager>();
    return g_instance.get();
}

void MenuManager::ResetStatics() {
    g_instance = nullptr;
    onAudioVolumeChanges.Clear();
    onMusicVolumeChanges.Clear();
}

void MenuManager::SetFXVolume(float volume) {
    fxVolume_ = volume;
    onAudioVolumeChanges.Raise(fxVolume_);
}

void MenuManager::SetMusicVolume(float volume) {
    musicVolume_ = volume;
    onMusicVolumeChanges.Raise(musicVolume_);
}

void MenuManager::UpdateSlidersValues() {
    // Setting a slider may call back into SetFXVolume through its bindings; the value is the same.
    if (Slider* s = fxVolSlider.get()) s->SetValue(fxVolume_);
    if (Slider* s = musicVolSlider.get()) s->SetValue(musicVolume_);
}

void MenuManager::LoadSettings() {
    if (RaceSetup* setup = RaceSetup::Instance()) {
        if (Prefs::HasKey(kControlKey))
            setup->controlAsigments.mobileControlSelected = Prefs::GetInt(kControlKey);
        if (Prefs::HasKey(kPlayerNameKey)) setup->playerName = Prefs::GetString(kPlayerNameKey);
        if (Prefs::HasKey(kDefaultCarKey)) setup->selectedCar = Prefs::GetString(kDefaultCarKey);
    } else if (!reportedNoRaceSetup_) {
        reportedNoRaceSetup_ = true;
        Log::Warning(
            "MenuManager on \"" + name() +
            "\": no RaceSetup in the loaded scenes, so the player's name, car and control scheme are "
            "neither restored nor saved; put the RaceSetup in the start-up scene");
    }
    if (Prefs::HasKey(kFXVolumeKey)) SetFXVolume(Prefs::GetFloat(kFXVolumeKey));
    if (Prefs::HasKey(kMusicVolumeKey)) SetMusicVolume(Prefs::GetFloat(kMusicVolumeKey));
}

void MenuManager::SaveSettings() {
    // Each write is its own transaction in the store, so a game that is killed mid-way keeps every key
    // written before.
    if (RaceSetup* setup = RaceSetup::Instance()) {
        Prefs::SetInt(kControlKey, setup->controlAsigments.mobileControlSelected);
        Prefs::SetString(kPlayerNameKey, setup->playerName);
        Prefs::SetString(kDefaultCarKey, setup->selectedCar);
    }
    Prefs::SetFloat(kFXVolumeKey, fxVolume_);
    Prefs::SetFloat(kMusicVolumeKey, musicVolume_);
}

void MenuManager::SetTrack(const std::string& trackname) {
    ChampionShipSystem::currentChampionShip = nullptr;
    if (RaceSetup* setup = RaceSetup::Instance()) setup->trackToRace = trackname;
}

void MenuManager::LoadSelectedTrack() {
    if (RaceSetup* setup = RaceSetup::Instance()) LoadScene(setup->trackToRace);
}

void MenuManager::GoToCarSelectionScene() { LoadScene(carChooseSceneName); }

void MenuManager::GoToMainMenuScene() { LoadScene(mainMenuSceneName); }

void MenuManager::SetPlayerName(const std::string& playerName) {
    if (RaceSetup* setup = RaceSetup::Instance()) setup->playerName = playerName;
}

std::string MenuManager::GetCurrentPlayerName() const {
    RaceSetup* setup = RaceSetup::Instance();
    return setup ? setup->playerName : std::string();
}

void MenuManager::SetSelectedCar(const std::string& carName) {
    if (RaceSetup* setup = RaceSetup::Instance()) setup->selectedCar = carName;
}

void MenuManager::SetChampionShipToRace(int championship) {
    ChampionShipSystem* system = ChampionShipSystem::Instance();
    if (!system) return;
    const auto& list = system->championShipData;
    if (championship < 0 || static_cast<size_t>(championship) >= list.size()) return;
    system->ApplyChampionShipToLevelLoad(RaceSetup::Instance(), list[static_cast<size_t>(championship)]);
}

void MenuManager::SetPlayerTeam(int team) {
    teamSelectedByPlayer = team;
    if (ChampionShipSystem* system = ChampionShipSystem::Instance()) system->playerSelectedTeam = team;
}

void MenuManager::ApplyVolumeToCars() {
    RaceStats* stats = RaceStats::Instance();
    if (!stats) return;
    MenuManager* manager = Instance();
    if (!manager) return;
    const float volume = manager->FXVolume();
    // A copy: a car sound reacting to its volume must not change the list being walked.
    const auto drivers = stats->allDrivers();
    for (const auto& driver : drivers) {
        if (!driver) continue;
        if (auto* sound = driver->GetComponent<CarSoundController>()) sound->SetMasterVolume(volume);
    }
}

void MenuManager::Awake() {
    if (keepAcrossScenes) KeepAcrossScenes(gameObject());
    LoadSettings();
    if (!g_instance) g_instance = this;
}

void MenuManager::Start() {
    onAudioVolumeChanges.Raise(fxVolume_);
    onMusicVolumeChanges.Raise(musicVolume_);
    UpdateSlidersValues();
}

void MenuManager::OnSceneLoaded() {
    LoadSettings();
    onAudioVolumeChanges.Raise(fxVolume_);
    onMusicVolumeChanges.Raise(musicVolume_);
    UpdateSlidersValues();
    ApplyVolumeToCars();
}

}  // namespace chicane
