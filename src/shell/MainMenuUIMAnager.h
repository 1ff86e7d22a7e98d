#pragma once
// The main menu's binding surface: the targets of the menu scene's retained-UI controls. Every operation
// forwards to the settings manager (MenuManager::Instance(), which may have come from an earlier scene)
// and does nothing when there is none (the first time, with one log line). At creation it hands its two
// volume sliders to the manager and has them show the current volumes. The name and the volumes are
// stored as soon as they change (Save stores every setting again).
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace chicane {

class MenuManager;
class Slider;

class MainMenuUIMAnager : public Component {
public:
    Ref<Slider> FXVolSlider;     // the menu's effects-volume slider
    Ref<Slider> MusicVolSlider;  // the menu's music-volume slider

    // Write-only volume properties: the manager stores the value and announces it.
    void SetFXVolume(float volume);
    void SetMusicVolume(float volume);
    void UpdateSlidersValues();
    // The only way the settings get stored.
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

private:
    // The settings manager, or null (logged the first time).
    MenuManager* Manager() const;
    mutable bool reportedNoManager_ = false;
};

}  // namespace chicane
