#include "shell/MenuManager.h"

#include "championship/ChampionShipSystem.h"
#include "platform/audio/AudioSystem.h"
#include "platform/engine/Engine.h"
#include "platform/engine/JsonText.h"
#include "platform/engine/Log.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/Registry.h"
#include "platform/engine/StaticState.h"
#include "platform/engine/Time.h"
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
    // A key holding a value of another kind reads as absent (the store logs it once).
    if (RaceSetup* setup = RaceSetup::Instance()) {
        if (auto control = Prefs::FindInt(kControlKey))
            setup->controlAsigments.mobileControlSelected = *control;
        // A stored name may hold any bytes; the screens, the results and the report show text, so bytes
        // that are no UTF-8 become U+FFFD here, the same everywhere the name appears.
        if (auto name = Prefs::FindString(kPlayerNameKey)) setup->playerName = ValidUtf8(*name);
        if (auto car = Prefs::FindString(kDefaultCarKey)) setup->selectedCar = *car;
    } else if (!reportedNoRaceSetup_) {
        reportedNoRaceSetup_ = true;
        Log::Warning(
            "MenuManager on \"" + name() +
            "\": no RaceSetup in the loaded scenes, so the player's name, car and control scheme are "
            "neither restored nor saved; put the RaceSetup in the start-up scene");
    }
    if (auto fx = Prefs::FindFloat(kFXVolumeKey)) SetFXVolume(*fx);
    if (auto music = Prefs::FindFloat(kMusicVolumeKey)) SetMusicVolume(*music);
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
    RaceSetup* setup = RaceSetup::Instance();
    ChampionShipSystem::LeaveForSingleRace(setup);
    if (setup) setup->trackToRace = trackname;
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
    ChampionShipSystem* system = ChampionShipSystem::Instance();
    if (!system) return;
    system->AssignPlayerToTeam(team);
    RaceSetup* setup = RaceSetup::Instance();
    if (setup && !system->TeamOffersPlayerCar(team, setup->selectedCar))
        if (std::string car = system->FirstPlayerCarOf(team); !car.empty()) setup->selectedCar = car;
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
    // The stored settings are read once, by the run's first manager: a later manager (or a later scene
    // load) reading them again would undo the name, car and volumes chosen since and not yet saved.
    if (MenuManager* first = Instance(); first && first != this) {
        fxVolume_ = first->fxVolume_;
        musicVolume_ = first->musicVolume_;
        return;
    }
    LoadSettings();
    g_instance = this;
}

void MenuManager::Start() {
    onAudioVolumeChanges.Raise(fxVolume_);
    onMusicVolumeChanges.Raise(musicVolume_);
    UpdateSlidersValues();
}

void MenuManager::OnSceneLoaded() {
    // A menu scene (no race) always runs and is heard, whatever the scene before left behind (a race
    // left from its pause menu stands at time scale 0 and silence).
    if (!RaceStats::Instance()) {
        Time::SetTimeScale(1);
        AudioSystem::SetMasterVolume(1);
    }
    onAudioVolumeChanges.Raise(fxVolume_);
    onMusicVolumeChanges.Raise(musicVolume_);
    UpdateSlidersValues();
    ApplyVolumeToCars();
}

}  // namespace chicane
