#pragma once
// The binding surface of a race scene's retained-UI buttons: restart the race, back to the main menu,
// on to the next championship track, and the next camera view. Each does nothing when what it acts on
// (grid placer, championship system, camera rig) is missing.
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace chicane {

class CarCameraRig;

class InGameUIManager : public Component {
public:
    Ref<CarCameraRig> carCam;   // the race's camera rig, found before the first frame; not owned
    std::string mainMenuScene;  // loaded by ReturnToMainMenu when no championship system exists
    // The next-race control: active exactly while ChampionShipSystem::NextRaceAvailable() holds (may be
    // empty). Not owned.
    Ref<SceneObject> nextRaceButton;

    // Every car back on the starting grid, placed automatically, and the race statistics start over.
    void RestartRace();
    // The championship system leaves the championship and loads its menu; without one, mainMenuScene.
    void ReturnToMainMenu();
    // The championship's next track, only while ChampionShipSystem::NextRaceAvailable() holds: a track is
    // never skipped unscored, and there is nothing to go on to after the last one or in a single race.
    void NextRace();
    // The camera rig's next view of the car it follows.
    void CycleCameraCarView();

    // Leaving a race for the menus, as every "Main Menu" control of a race does: through the championship
    // system (which leaves the championship in play) when there is one, else straight to `menuScene`.
    static void LeaveRace(const std::string& menuScene);

    void Start() override;
    void Update() override;  // shows or hides nextRaceButton
};

}  // namespace chicane
