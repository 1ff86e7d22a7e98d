/*
 * Keeps a list of car templates and at most one live copy of an entry standing in the garage. The
 * list is built at start for a single race, or on a team pick in a championship. Stepping moves
 * the index, replaces the live car and then writes the entry's name to the race setup, in that
 * order. The index, the list and the car on show belong together, so code that rebuilds the list
 * must also bring the other two up to date. After each frame's updates the car is braked again.
 */
#include "selection/GarageCarSelectionManager.h"

#include "championship/ChampionShipSystem.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Registry.h"
#include "platform/engine/Resources.h"
#include "platform/physics/RigidBody.h"
#include "platform/racing/CarInputs.h"
#include "platform/racing/RaceSetup.h"
#include "selection/DisplayCar.h"
#include "selection/InstantiateObject.h"
#include "shell/MenuManager.h"

namespace chicane {

// The strings are the names under which scene content and UI controls reach these members, so a
// renamed string must be changed there too. The list, the index and the live car are run-time
// state and are not registered.
CHICANE_COMPONENT(GarageCarSelectionManager) {
    c.Field("carInstantiatePosition", &GarageCarSelectionManager::carInstantiatePosition)
        .Field("carsPosition", &GarageCarSelectionManager::carsPosition)
        .Field("carsRotation", &GarageCarSelectionManager::carsRotation)
        .Field("instantiateHeight", &GarageCarSelectionManager::instantiateHeight)
        .Call("PreviousCar", &GarageCarSelectionManager::PreviousCar)
        .Call("NextCar", &GarageCarSelectionManager::NextCar)
        .Call("SetSelectedCar", &GarageCarSelectionManager::SetSelectedCar)
        .Call("SetControlInput", &GarageCarSelectionManager::SetControlInput)
        .Call("UpdateCarListForSelectedTeam", &GarageCarSelectionManager::UpdateCarListForSelectedTeam)
        .Call("LoadSelectedTrack", &GarageCarSelectionManager::LoadSelectedTrack)
        .Call("GoToMainMenuScene", &GarageCarSelectionManager::GoToMainMenuScene);
}

namespace {
// The display car's constraint: position held along x and z; it may settle vertically and turn.
constexpr int kHoldHorizontal = 10;
constexpr float kInertiaMultiplier = 10.0f;
}  // namespace

void GarageCarSelectionManager::Start() {
    if (ChampionShipSystem::Instance()) return;  // the list waits for a team pick
    UpdateCarListSingleRace();
    // Only fills an empty spot: a car already on show is left standing.
    if (!tempObj) CarSelection(carSelected);
}

void GarageCarSelectionManager::LateUpdate() {
    // CarSelection clears this reference before it tries to show another car, so an empty garage,
    // or a car without CarInputs, has nothing to hold.
    if (!currentCarInputs) return;
    DisplayCar::LightBrakes(*currentCarInputs);
    DisplayCar::Hold(*currentCarInputs);
}

// The order of the appends is the browsing order that carSelected counts in: the "Cars" folder,
// the setup's extra folders, the groups enabled for players, then CarsForRace. A template found in
// two of these sources appears twice. Without a race setup the list holds the "Cars" folder alone.
void GarageCarSelectionManager::UpdateCarListSingleRace() {
    Resources::UnloadUnused();
    tempCars.clear();
    DisplayCar::AppendFolder(tempCars, "Cars");
    RaceSetup* setup = RaceSetup::Instance();
    if (!setup) return;
    for (const std::string& folder : setup->carsFolders) DisplayCar::AppendFolder(tempCars, folder);
    for (const auto& group : setup->preloadedCarsPath)
        if (group && group->enabledForPlayers) DisplayCar::AppendFolder(tempCars, group->folderName);
    tempCars.insert(tempCars.end(), setup->CarsForRace.begin(), setup->CarsForRace.end());
}

void GarageCarSelectionManager::UpdateCarListForSelectedTeam() {
    ChampionShipSystem* system = ChampionShipSystem::Instance();
    MenuManager* menu = MenuManager::Instance();
    if (!system || !menu) return;
    const int team = menu->teamSelectedByPlayer;
    Log::Info("Updating team cars!-->" + std::to_string(team));
    // The range is checked while the index is still signed, because -1 cast to size_t would become
    // a huge index. With 4 teams, 0 to 3 pass. Returning before the list is cleared keeps the
    // present cars browsable.
    if (team < 0 || team >= static_cast<int>(system->championshipTeams.size())) {
        Log::Warning("No team " + std::to_string(team) +
                     " in the championship's team pool; the garage keeps its cars");
        return;
    }
    // The list lets go of its templates before the unload, so that it no longer keeps the previous
    // team's cars in use.
    tempCars.clear();
    Resources::UnloadUnused();
    const auto& cars = system->championshipTeams[static_cast<size_t>(team)].teamCars;
    // Templates the team holds directly come first, followed by those loaded by path from its
    // enabled groups.
    tempCars.insert(tempCars.end(), cars.carsArray.begin(), cars.carsArray.end());
    for (const auto& group : cars.teamCars)
        if (group && group->enabledForPlayers)
            for (const std::string& path : group->preloadedCarsPath) DisplayCar::AppendPath(tempCars, path);
    // The old index counted in the old list, so browsing starts again at the first car. With an
    // empty list the call below still removes the former car. The race setup's selectedCar is not
    // touched here; the caller follows with SetSelectedCar.
    carSelected = 0;
    CarSelection(0);
}

// Replaces the car on show with entry `i`. The old car goes at once, not at the end of the frame,
// so two cars never share the spot. Both references are cleared before the checks, so that each
// early return leaves a consistent empty garage.
void GarageCarSelectionManager::CarSelection(int i) {
    if (tempObj) DestroyImmediate(tempObj.get());
    tempObj = nullptr;
    currentCarInputs = nullptr;
    if (i < 0 || i >= static_cast<int>(tempCars.size())) {
        if (tempCars.empty()) Log::Warning("The garage has no cars to show");
        return;
    }
    if (!tempCars[static_cast<size_t>(i)]) return;  // an empty entry: nothing on show (logged when listed)

    Vector3 position = carsPosition;
    Quaternion rotation = Quaternion::Euler(carsRotation);
    if (carInstantiatePosition) {
        position = carInstantiatePosition->transform.position();
        rotation = carInstantiatePosition->transform.rotation();
    }
    // The lift is added in world space: with the default position and height the car is placed at
    // y = 309.5 + 0.1 = 309.6.
    const Vector3 lift{0.0f, instantiateHeight, 0.0f};
    SceneObject* car =
        InstantiateObject::instantiateCar(gameObject(), gameObject(), tempCars[static_cast<size_t>(i)],
                                          rotation, position, lift, kHoldHorizontal, kInertiaMultiplier);
    if (!car) return;
    // Stored before the painting step below, because ChangeCarColor works on tempObj and does
    // nothing while it is empty.
    tempObj = car;
    // instantiateCar has only switched off the driver; this also removes the waypoint marker and
    // stops the navigator.
    DisplayCar::Park(*car);
    car->transform.SetParent(&transform(), true);
    // instantiateCar left the car at `lift` relative to this object, so the world position has to
    // be set again after the attachment. Without it the car would stand beside the garage object
    // instead of on the display spot.
    car->transform.SetPosition(position + lift);
    car->transform.SetRotation(rotation);
    if (auto* body = car->GetComponent<RigidBody>()) {
        body->SetConstraints(kHoldHorizontal);
        body->ScaleInertiaTensor(kInertiaMultiplier);
    }
    // KeptColour reads the palette's first entry unchecked, hence the test for an empty palette.
    if (RaceSetup* setup = RaceSetup::Instance(); setup && !setup->carAiColors.empty())
        ChangeCarColor(DisplayCar::KeptColour(*setup));  // the chosen colour stays while browsing
    currentCarInputs = car->GetComponent<CarInputs>();
}

void GarageCarSelectionManager::ChangeCarColor(Color32 color) {
    RaceSetup* setup = RaceSetup::Instance();
    if (tempObj && setup) DisplayCar::Paint(*tempObj, setup->carShader, color);
}

void GarageCarSelectionManager::NextCar() {
    const int length = static_cast<int>(tempCars.size());
    // Leaves carSelected alone when there is nothing to step through.
    if (length == 0) return;
    // With three cars the index runs 0, 1, 2 and then back to 0.
    carSelected = carSelected < length - 1 ? carSelected + 1 : 0;
    CarSelection(carSelected);
    SetSelectedCar();
}

void GarageCarSelectionManager::PreviousCar() {
    const int length = static_cast<int>(tempCars.size());
    // Without this return an empty list would set carSelected to 0 - 1 = -1.
    if (length == 0) return;
    // With three cars, stepping back from 0 gives 3 - 1 = 2.
    carSelected = carSelected > 0 ? carSelected - 1 : length - 1;
    CarSelection(carSelected);
    SetSelectedCar();
}

void GarageCarSelectionManager::SetSelectedCar() {
    RaceSetup* setup = RaceSetup::Instance();
    if (!setup || carSelected < 0 || carSelected >= static_cast<int>(tempCars.size())) return;
    // The name comes from the template, not from the live copy, so it carries no "(Clone)" suffix.
    // An empty entry leaves the previously selected name in place, although no car is on show.
    if (const auto& car = tempCars[static_cast<size_t>(carSelected)]) setup->selectedCar = car->name();
}

void GarageCarSelectionManager::SetControlInput(int selected) {
    RaceSetup* setup = RaceSetup::Instance();
    // Without a race setup the scheme has nowhere to go, so no save is made either.
    if (!setup) return;
    setup->controlAsigments.mobileControlSelected = selected;
    // The choice is the player's setting: kept for the next run at once, as the garage has no save button.
    if (MenuManager* menu = MenuManager::Instance()) menu->SaveSettings();
}

void GarageCarSelectionManager::LoadSelectedTrack() {
    if (MenuManager* menu = MenuManager::Instance()) menu->LoadSelectedTrack();
}

void GarageCarSelectionManager::GoToMainMenuScene() {
    if (MenuManager* menu = MenuManager::Instance()) menu->GoToMainMenuScene();
}

}  // namespace chicane
