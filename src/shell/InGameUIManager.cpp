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
    c.Call("RestartRace", &InGameUIManager::RestartRace);
    c.Call("ReturnToMainMenu", &InGameUIManager::ReturnToMainMenu);
    c.Call("NextRace", &InGameUIManager::NextRace);
    c.Call("CycleCameraCarView", &InGameUIManager::CycleCameraCarView);
}

void InGameUIManager::Start() { carCam = FindObjectOfType<CarCameraRig>(); }

void InGameUIManager::RestartRace() {
    if (GridPlacer* grid = FindObjectOfType<GridPlacer>()) grid->RestartRace();
}

void InGameUIManager::ReturnToMainMenu() {
    if (ChampionShipSystem* system = ChampionShipSystem::Instance())
        system->LoadMainMenuScene();
    else
        LoadScene(mainMenuScene);
}

void InGameUIManager::NextRace() {
    if (ChampionShipSystem* system = ChampionShipSystem::Instance()) system->LoadNextTrack();
}

void InGameUIManager::CycleCameraCarView() {
    if (CarCameraRig* cam = carCam.get()) cam->NextView();
}

}  // namespace chicane
