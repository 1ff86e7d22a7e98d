#pragma once
// The garage: one car at a time stands on a display spot and the player steps through the cars on offer
// with previous / next controls of the retained UI; the car on show becomes the race setup's selected car.
// For a single race the list holds every car the race setup offers; in a championship, the cars of the
// team the player picked in the team list (TeamSlotManager). The garage also sets the touch-control
// scheme and starts the race or returns to the main menu through the settings manager.
//
// The car on show is a real car made by InstantiateObject::instantiateCar, parked (no computer driver),
// held braked in neutral with its brake lights on, and painted in the palette's first colour; the garage
// offers no colour choice.
#include <memory>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"

namespace chicane {

class CarInputs;
class Template;

class GarageCarSelectionManager : public Component {
public:
    // --- content -------------------------------------------------------------------------------------
    Ref<SceneObject> carInstantiatePosition;  // display spot (its world position and rotation); may be empty
    Vector3 carsPosition{-78.0f, 309.5f, -240.95f};  // display position without a spot
    Vector3 carsRotation{0.0f, -90.0f, 0.0f};        // display rotation without a spot, Euler degrees
    float instantiateHeight = 0.1f;                  // metres above the display position (world up)

    // --- run time ------------------------------------------------------------------------------------
    // The cars to step through, in display order. An entry may be empty (a team path that found no
    // template); showing it leaves no car on show.
    std::vector<std::shared_ptr<Template>> tempCars;
    int carSelected = 0;              // index into tempCars of the car on show
    Ref<SceneObject> tempObj;         // the car on show (owned: destroyed when replaced)
    Ref<CarInputs> currentCarInputs;  // its input channel, held every frame

    // --- operations (targets of the garage's controls and of the team list) ----------------------------
    // Step back / on one car, wrapping round, show it and select it. Nothing with an empty list.
    void PreviousCar();
    void NextCar();
    // The race setup's selectedCar becomes the name of tempCars[carSelected] (nothing when that entry is
    // empty or missing).
    void SetSelectedCar();
    // The race setup's touch-control scheme becomes `selected` (0 tilt, 1 steering buttons), and the
    // settings manager saves the settings, so the scheme is stored as "Control" at once.
    void SetControlInput(int selected);
    // Rebuilds the list from the player's championship team (the settings manager's
    // teamSelectedByPlayer) and shows its first car. Without a championship system or settings manager,
    // or with a team index outside the team pool, does nothing.
    void UpdateCarListForSelectedTeam();
    // The settings manager's LoadSelectedTrack and GoToMainMenuScene.
    void LoadSelectedTrack();
    void GoToMainMenuScene();

    // --- engine callbacks ----------------------------------------------------------------------------
    // Without a championship system: builds the single-race list and shows car carSelected. With one,
    // the list waits for a team pick.
    void Start() override;
    // Holds the car on show after every frame's updates, overriding what its own components set.
    void LateUpdate() override;

private:
    void UpdateCarListSingleRace();
    void CarSelection(int i);
    void ChangeCarColor(Color32 color);
};

}  // namespace chicane
