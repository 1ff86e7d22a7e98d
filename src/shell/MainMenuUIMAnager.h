#pragma once
// The main menu's binding surface: the targets of the menu scene's retained-UI controls. Every operation
// forwards to the settings manager (MenuManager::Instance(), which may have come from an earlier scene)
// and does nothing when there is none. At creation it hands its two volume sliders to the manager and
// has them show the current volumes. The name and the volumes are stored as soon as they change (Save
// stores everything again). Every frame it outlines the menu's team button of the chosen team (the
// buttons whose click calls SetPlayerTeam with that team's index).
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace chicane {

class Slider;

class MainMenuUIMAnager : public Component {
public:
    Ref<Slider> FXVolSlider;     // the menu's effects-volume slider
    Ref<Slider> MusicVolSlider;  // the menu's music-volume slider

    // Write-only volume properties: the manager stores the value and announces it.
    void SetFXVolume(float volume);
    void SetMusicVolume(float volume);
    void UpdateSlidersValues();
    // Stores every setting (name, car, control scheme, volumes).
    void SaveSettings();
    void SetTrack(const std::string& trackname);
    // Loads the race setup's track (the quick-race and championship buttons call it after their choice).
    void LoadSelectedTrack();
    // Loads the manager's carChooseSceneName.
    void GoToCarSelectionScene();
    void SetPlayerName(const std::string& playerName);
    // "" when there is no manager.
    std::string GetCurrentPlayerName() const;
    void SetChampionShipToRace(int championship);
    void SetPlayerTeam(int team);
    // Asks the engine to end the application (the preference store is complete after every write).
    void Quit();
    // Loads the manager's mainMenuSceneName.
    void GoToMainMenuScene();

    void Awake() override;
    void Update() override;
};

}  // namespace chicane
