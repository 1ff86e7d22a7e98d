/*
 * Connects a race scene's buttons to the race, camera and championship code. The registered calls
 * find their target when pressed and do nothing without it, except that leaving falls back to
 * loading a scene by name. Start caches the camera rig, and Update keeps the next-race button in
 * step with the championship.
 */
#include "shell/InGameUIManager.h"

#include "championship/ChampionShipSystem.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Registry.h"
#include "platform/racing/CarCameraRig.h"
#include "platform/racing/GridPlacer.h"

namespace chicane {

CHICANE_COMPONENT(InGameUIManager) {
    c.Field("carCam", &InGameUIManager::carCam);
    c.Field("mainMenuScene", &InGameUIManager::mainMenuScene);
    c.Field("nextRaceButton", &InGameUIManager::nextRaceButton);
    c.Call("RestartRace", &InGameUIManager::RestartRace);
    c.Call("ReturnToMainMenu", &InGameUIManager::ReturnToMainMenu);
    c.Call("NextRace", &InGameUIManager::NextRace);
    c.Call("CycleCameraCarView", &InGameUIManager::CycleCameraCarView);
}

void InGameUIManager::Start() {
    carCam = FindObjectOfType<CarCameraRig>();
    Update();  // hidden from the first frame drawn
}

void InGameUIManager::Update() {
    if (SceneObject* button = nextRaceButton.get()) {
        const bool shown = ChampionShipSystem::NextRaceAvailable();
        // SetActive is called only when the state changes, not every frame.
        if (button->activeSelf() != shown) button->SetActive(shown);
    }
}

void InGameUIManager::RestartRace() {
    if (GridPlacer* grid = FindObjectOfType<GridPlacer>()) grid->RestartRace();
}

// With a championship system present, menuScene is ignored, since that system picks the menu scene
// itself.
void InGameUIManager::LeaveRace(const std::string& menuScene) {
    if (ChampionShipSystem* system = ChampionShipSystem::Instance())
        system->LoadMainMenuScene();
    else
        LoadScene(menuScene);
}

void InGameUIManager::ReturnToMainMenu() { LeaveRace(mainMenuScene); }

void InGameUIManager::NextRace() {
    // Checked again here because a call can arrive without the button being visible.
    if (!ChampionShipSystem::NextRaceAvailable()) return;
    if (ChampionShipSystem* system = ChampionShipSystem::Instance()) system->LoadNextTrack();
}

void InGameUIManager::CycleCameraCarView() {
    if (CarCameraRig* cam = carCam.get()) cam->NextView();
}

}  // namespace chicane
