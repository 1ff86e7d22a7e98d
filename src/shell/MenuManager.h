#pragma once
// The settings and scene-change service of the game. One manager is reached from everywhere through
// MenuManager::Instance(). It owns the two sound volumes, moves the player's stored settings between the
// preference store and the race setup, hands the effects volume to every car's sound after a scene load,
// announces volume changes through two class-wide events, keeps the main menu's volume sliders showing
// the volumes, and performs the menus' scene changes and track / team / championship choices.
//
// Stored preferences (every key the game reads or writes; the game never deletes a key, never clears the
// store and never asks it to flush):
//
//   key            type    holds                                             written by    read by
//   "Control"      int     race setup's controlAsigments.mobileControlSelected  SaveSettings  LoadSettings
//   "PlayerName"   string  race setup's playerName                           SaveSettings  LoadSettings
//   "DefaultCar"   string  race setup's selectedCar (a car template's name)  SaveSettings  LoadSettings
//   "FXVolume"     float   FXVolume                                          SaveSettings  LoadSettings
//   "MusicVolume"  float   MusicVolume                                       SaveSettings  LoadSettings
//   "mapSelected"  int     race variant of the race scene: 1 normal race, 2 race against the R34
//                          (written by the race-variant choice, read when the race scene is created;
//                          absent reads as 0: neither variant's set-up object is removed)
//
// An absent key, or one holding a value of another kind, leaves the current value in place. Settings flow
// from the store to memory once, when the run's first manager is created, and from memory to the store
// only on SaveSettings; later scene loads keep what is in memory.
#include <functional>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Ref.h"

namespace chicane {

class Slider;

class MenuManager : public Component {
public:
    // The listener type of both volume events: takes the new volume.
    using OnAudioVolumeChanges = std::function<void(float)>;

    // The preference keys (see the table above).
    static constexpr const char* kControlKey = "Control";
    static constexpr const char* kPlayerNameKey = "PlayerName";
    static constexpr const char* kDefaultCarKey = "DefaultCar";
    static constexpr const char* kFXVolumeKey = "FXVolume";
    static constexpr const char* kMusicVolumeKey = "MusicVolume";
    static constexpr const char* kMapSelectedKey = "mapSelected";

    // --- scene content -------------------------------------------------------------------------------
    std::string carChooseSceneName;  // the car selection scene
    std::string mainMenuSceneName;   // the main-menu scene
    Ref<Slider> fxVolSlider;         // handed over by the main menu each time it is created; not owned
    Ref<Slider> musicVolSlider;      // likewise
    bool keepAcrossScenes = false;   // the manager's object is marked at creation to survive scene loads
    int teamSelectedByPlayer = 0;    // index into the championship system's team pool, chosen last

    // --- class-wide ------------------------------------------------------------------------------------
    // Raised with the new effects volume on every write of FXVolume (also when it did not change).
    static inline Event<float> onAudioVolumeChanges;
    // Raised with the new music volume on every write of MusicVolume.
    static inline Event<float> onMusicVolumeChanges;

    // The stored manager; when none is stored or its object was destroyed, the first active manager of
    // the loaded scenes (then stored). None when there is none.
    static MenuManager* Instance();
    static void ResetStatics();

    // --- volumes (plain floats; no range is enforced, a stored value comes back unchanged) --------------
    float FXVolume() const { return fxVolume_; }
    // Stores the value, then raises onAudioVolumeChanges with it.
    void SetFXVolume(float volume);
    float MusicVolume() const { return musicVolume_; }
    // Stores the value, then raises onMusicVolumeChanges with it.
    void SetMusicVolume(float volume);

    // Sets the handed-over sliders (those still alive) to the volumes: effects first, then music.
    void UpdateSlidersValues();
    // Restores the stored settings: "Control", "PlayerName", "DefaultCar" into the race setup, then
    // "FXVolume" and "MusicVolume" through the volume setters; each only if its key is present.
    void LoadSettings();
    // Writes all five settings keys, in the order of the table.
    void SaveSettings();

    // --- scene changes and choices -------------------------------------------------------------------
    // The next race is a single race on that track scene with the race setup's own settings: the
    // championship in play is left (ChampionShipSystem::LeaveForSingleRace), trackToRace = name.
    void SetTrack(const std::string& trackname);
    // Loads the race setup's trackToRace.
    void LoadSelectedTrack();
    void GoToCarSelectionScene();
    void GoToMainMenuScene();
    void SetPlayerName(const std::string& playerName);
    // The race setup's player name ("" without a race setup).
    std::string GetCurrentPlayerName() const;
    void SetSelectedCar(const std::string& carName);
    // Fills the race setup from entry `championship` of the championship system's list. Without a
    // championship system, or with an index outside the list, nothing happens.
    void SetChampionShipToRace(int championship);
    // Records the player's team here and, when there is one, in the championship system, where the player
    // joins that team (ChampionShipSystem::AssignPlayerToTeam); the player then drives the team's first
    // car unless the car chosen already is one of the team's.
    void SetPlayerTeam(int team);

    // --- engine callbacks ------------------------------------------------------------------------------
    // Survive marking; the first manager of the run reads the stored settings and becomes the instance,
    // a later one takes the instance's volumes and reads nothing.
    void Awake() override;
    void Start() override;  // announces both volumes, updates the sliders
    // In a scene without a race: time scale 1 and full master volume. Then announces both volumes,
    // updates the sliders, gives the cars the effects volume.
    void OnSceneLoaded() override;

private:
    // Gives every listed car's sound the effects volume (only where there is a race).
    void ApplyVolumeToCars();

    float fxVolume_ = 1.0f;
    float musicVolume_ = 1.0f;
    bool reportedNoRaceSetup_ = false;
};

}  // namespace chicane
