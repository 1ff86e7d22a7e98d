/*
 * Runs the selection screen's showroom: it builds a catalogue of car templates, shows one as a
 * child of this object and steps between menu stages by key. In menuSelection, 3 is the team
 * choice, 1 the browsing of cars and 2 the stage after a car is confirmed. The catalogue comes
 * from the race setup or from the chosen team, and carSelected is an index into it, so the list
 * has to be filled before a car is shown. Confirming writes the template name to the race setup,
 * whose track LoadLevel then opens.
 */
#include "selection/ChooseCar.h"

#include <algorithm>

#include "championship/ChampionShipSystem.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Input.h"
#include "platform/engine/Log.h"
#include "platform/engine/Registry.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Time.h"
#include "platform/gui/GUIFocus.h"
#include "platform/gui/GUISkin.h"
#include "platform/physics/RigidBody.h"
#include "platform/racing/CarInputs.h"
#include "platform/racing/DriverController.h"
#include "platform/racing/RaceSetup.h"
#include "platform/render/Texture2D.h"
#include "selection/DisplayCar.h"
#include "selection/InstantiateObject.h"

namespace chicane {

CHICANE_COMPONENT(ChooseCar) {
    // These strings are the names the scene content uses for fields and calls, so they have to
    // stay in step with it.
    c.Field("myGuiSkin", &ChooseCar::myGuiSkin)
        .Field("buttonRight", &ChooseCar::buttonRight)
        .Field("buttonRightPos", &ChooseCar::buttonRightPos)
        .Field("buttonRightSize", &ChooseCar::buttonRightSize)
        .Field("buttonLeft", &ChooseCar::buttonLeft)
        .Field("buttonLeftPos", &ChooseCar::buttonLeftPos)
        .Field("buttonLeftSize", &ChooseCar::buttonLeftSize)
        .Field("trackNamesForUI", &ChooseCar::trackNamesForUI)
        .Field("trackNames", &ChooseCar::trackNames)
        .Field("trackImages", &ChooseCar::trackImages)
        .Field("instantiateHeight", &ChooseCar::instantiateHeight)
        .Call("LoadLevel", &ChooseCar::LoadLevel)
        .Call("PreviousCar", &ChooseCar::PreviousCar)
        .Call("NextCar", &ChooseCar::NextCar)
        .Call("ConfirmCar", &ChooseCar::ConfirmCar);
}

namespace {
// The display car's constraint: position held along x and z; it may settle vertically and turn.
constexpr int kHoldHorizontal = 10;
constexpr float kInertiaMultiplier = 10.0f;
constexpr int kSwatchWidth = 15, kSwatchHeight = 25;
}  // namespace

// Puts game time back to normal speed, whatever scale was in force when the scene opened.
void ChooseCar::Awake() { Time::SetTimeScale(1.0f); }

void ChooseCar::Start() {
    texture = std::make_shared<Texture2D>(kSwatchWidth, kSwatchHeight);
    // One entry per pixel of the swatch texture, 15 x 25 = 375.
    swatchPixels_.assign(kSwatchWidth * kSwatchHeight, Color32{});
    loadedStettings = RaceSetup::Instance();
    champSystem = ChampionShipSystem::Instance();
    haveChampionShip = static_cast<bool>(champSystem);
    // With no championship system, a single race is the only kind on offer, so it is chosen in
    // advance.
    if (!haveChampionShip) typeOfRaceSelected = 1;
    if (loadedStettings) {
        loadedStettings->playerName = "Player";
    } else {
        WarnOnce("setup",
                 "The selection screen found no race setup, so it has no cars to show and no race to offer; "
                 "put the RaceSetup in the start-up scene");
    }
    // Needs the race setup and championship references taken above, since both decide what goes
    // into the list.
    UpdateCarListSingleRace();
    ComputeWindowRects();
}

void ChooseCar::ComputeWindowRects() {
    const int W = Screen::width(), H = Screen::height();
    // Whole-number halves: a width of 801 gives 400, whereas raceModeWindowRect below works from
    // 400.5.
    const float halfW = float(W / 2), halfH = float(H / 2);
    const size_t colours = loadedStettings ? loadedStettings->carAiColors.size() : 0;
    raceModeWindowRect = {float(W) * 0.5f - 175.0f, float(H) * 0.5f - 120.0f, 175, 125};
    // The width grows by 38 for each colour: 6 colours give 233, and no race setup leaves only the
    // margin of 5.
    chooseColorWindowRect = {15, float(H) / 1.2f - 25.0f, 38.0f * float(colours) + 5.0f, 100};
    raceSettingsWindowRect = {15, 25, 300, 300};
    graphicsQualityWindowRect = {15, 25, 200, 125};
    trackChooseWindowRect = {halfW - 300.0f, halfH - 300.0f, 600, 500};
    teamChooseWindowRect = trackChooseWindowRect;
    championshipChooseWindowRect = trackChooseWindowRect;
}

// ---------------------------------------------------------------------------------------- catalogue

void ChooseCar::UpdateCarListSingleRace() {
    Resources::UnloadUnused();
    RaceSetup* setup = loadedStettings.get();
    if (setup && champSystem) {
        // A championship replaces the race setup's car sources, drivers and laps when it is applied; a
        // single race offers the ones the race setup had before it.
        ChampionShipSystem::LeaveForSingleRace(setup);
    }
    // The list is rebuilt from nothing, so repeated calls do not pile up duplicates.
    tempCars.clear();
    DisplayCar::AppendFolder(tempCars, "Cars");
    // Without a race setup the catalogue holds only what the "Cars" folder gave.
    if (!setup) return;
    for (const std::string& folder : setup->carsFolders) DisplayCar::AppendFolder(tempCars, folder);
    for (const auto& group : setup->preloadedCarsPath)
        if (group && group->enabledForPlayers) DisplayCar::AppendFolder(tempCars, group->folderName);
    // These come last, after the folders. The order matters because carSelected is a position in
    // this list.
    tempCars.insert(tempCars.end(), setup->CarsForRace.begin(), setup->CarsForRace.end());
}

void ChooseCar::UpdateCarListForSelectedTeam() {
    tempCars.clear();
    Resources::UnloadUnused();
    // The list is already empty at this point, so a bad team index leaves no cars from the earlier
    // catalogue on offer.
    if (!champSystem || teamSelectedByPlayer < 0 ||
        teamSelectedByPlayer >= static_cast<int>(champSystem->championshipTeams.size())) {
        WarnOnce("team", "No team " + std::to_string(teamSelectedByPlayer) + " to show the cars of");
        return;
    }
    const auto& cars = champSystem->championshipTeams[static_cast<size_t>(teamSelectedByPlayer)].teamCars;
    // The team's directly listed cars come first, then the paths of the groups enabled for
    // players.
    tempCars.insert(tempCars.end(), cars.carsArray.begin(), cars.carsArray.end());
    for (const auto& group : cars.teamCars)
        if (group && group->enabledForPlayers)
            for (const std::string& path : group->preloadedCarsPath) DisplayCar::AppendPath(tempCars, path);
}

// -------------------------------------------------------------------------------------- display car

void ChooseCar::carSelection(int i, Quaternion rotation) {
    // The old car goes before any check, so each early return below leaves the showroom empty and
    // both references null.
    if (tempObj) DestroyImmediate(tempObj.get());
    tempObj = nullptr;
    currentCarInputs = nullptr;
    // Also catches an empty catalogue, where index 0 is not below size 0.
    if (i < 0 || i >= static_cast<int>(tempCars.size())) {
        WarnOnce("empty", "The showroom has no car " + std::to_string(i) + " to show (" +
                              std::to_string(tempCars.size()) + " in the catalogue)");
        return;
    }
    // A reference, not a copy: clearing it further down has to change the catalogue itself.
    auto& entry = tempCars[static_cast<size_t>(i)];
    if (!entry) return;  // a path that found no template (logged when the catalogue was built)
    const Vector3 lift{0.0f, instantiateHeight, 0.0f};
    SceneObject* car = InstantiateObject::instantiateCar(
        gameObject(), gameObject(), entry, rotation, Vector3{}, lift, kHoldHorizontal, kInertiaMultiplier);
    if (!car) {
        // Update calls this method again while no car is shown, and the null entry then ends the
        // call at the check above.
        entry = nullptr;  // a template that cannot be built is not tried again every frame
        return;
    }
    tempObj = car;
    DisplayCar::Park(*car);
    car->transform.SetParent(&transform(), true);
    // Set after the parenting, so the lift is measured from this object and not from the world's
    // origin.
    car->transform.localPosition = lift;
    if (auto* body = car->GetComponent<RigidBody>()) {
        body->SetConstraints(kHoldHorizontal);
        body->ScaleInertiaTensor(kInertiaMultiplier);
    }
    // A newly built car does not carry the player's colour, so it is painted again here on each
    // change of car.
    if (RaceSetup* setup = loadedStettings.get(); setup && !setup->carAiColors.empty())
        ChangeCarColor(DisplayCar::KeptColour(*setup));  // the chosen colour stays while browsing
    // Null for a car without inputs, in which case Update and LateUpdate skip the holding and the
    // brake lights.
    currentCarInputs = car->GetComponent<CarInputs>();
}

void ChooseCar::ChangeCarColor(Color32 carColor) {
    if (tempObj && loadedStettings) DisplayCar::Paint(*tempObj, loadedStettings->carShader, carColor);
}

void ChooseCar::PreviousCar() {
    if (tempCars.empty()) return;
    // Wraps at the front: with 4 cars, index 0 goes to 3.
    carSelected = carSelected <= 0 ? static_cast<int>(tempCars.size()) - 1 : carSelected - 1;
    carSelection(carSelected, transform().localRotation);
}

void ChooseCar::NextCar() {
    if (tempCars.empty()) return;
    // Wraps at the end: with 4 cars, index 3 goes back to 0.
    carSelected = carSelected < static_cast<int>(tempCars.size()) - 1 ? carSelected + 1 : 0;
    carSelection(carSelected, transform().localRotation);
}

void ChooseCar::ConfirmCar() {
    SceneObject* car = nullptr;
    // Searches this object's children, where carSelection puts the displayed car.
    if (auto* driver = gameObject()->GetComponentInChildren<DriverController>())
        car = driver->gameObject();
    else if (tempObj)
        car = tempObj.get();  // a car template without a driver controller
    // Skipped when no car is shown, which leaves the earlier choice in the race setup, yet the
    // menu still moves on.
    if (car && loadedStettings) loadedStettings->selectedCar = DisplayCar::TemplateName(car->name);
    carChoosen = true;
    menuSelection = 2;
}

void ChooseCar::LoadLevel() {
    // The track has to be in the race setup before this is called; without a setup nothing
    // happens.
    if (loadedStettings) LoadScene(loadedStettings->trackToRace);
}

// --------------------------------------------------------------------------------------------- keys

void ChooseCar::Update() {
    const Quaternion rotation = transform().localRotation;
    switch (menuSelection) {
        case 3: {
            // Null when the index is out of range, so the keys below still change the stage but
            // mark no team.
            auto* team =
                champSystem && teamSelectedByPlayer >= 0 &&
                        teamSelectedByPlayer < static_cast<int>(champSystem->championshipTeams.size())
                    ? &champSystem->championshipTeams[static_cast<size_t>(teamSelectedByPlayer)]
                    : nullptr;
            if (Input::GetKeyUp("escape")) {
                // Escape drops the kind of race as well as the team, back to stage 0, which has no
                // keys here.
                typeOfRaceSelected = 0;
                menuSelection = 0;
                carChoosen = false;
                if (team) team->isPlayerAssignedToTeam = false;
            }
            if (ReturnReleased()) {
                menuSelection = 1;
                // The team's list replaces the old one before car 0 is shown; the other way round,
                // the index would pick from the previous catalogue.
                UpdateCarListForSelectedTeam();
                carSelected = 0;
                if (team) team->isPlayerAssignedToTeam = true;
                carSelection(0, rotation);
            }
            break;
        }
        case 2:
            if (Input::GetKeyUp("escape")) {
                menuSelection = 1;
                // Has to be cleared on the way back, because the browsing stage ignores its keys
                // while a car counts as chosen.
                carChoosen = false;
            }
            break;
        case 1:
            if (carChoosen) break;
            GUIFocus::LeaveLeftRightToGame();  // left and right browse the cars here
            if (Input::GetKeyUp("left")) PreviousCar();
            if (Input::GetKeyUp("right")) NextCar();
            // Fills an empty showroom, for instance on the first frame of browsing, and comes
            // before the Return check so that there is a car to confirm.
            if (!tempObj) carSelection(carSelected, rotation);
            if (ReturnReleased()) ConfirmCar();
            if (Input::GetKeyUp("escape")) {
                carChoosen = false;
                // A race of type 2 goes back to the team choice and type 1 to stage 0; with
                // another value Escape changes no stage.
                if (typeOfRaceSelected == 2) {
                    // Leaving the team's showroom leaves the team: a team left marked would give its first
                    // seat to a player racing for another team.
                    if (champSystem && teamSelectedByPlayer >= 0 &&
                        teamSelectedByPlayer < static_cast<int>(champSystem->championshipTeams.size()))
                        champSystem->championshipTeams[static_cast<size_t>(teamSelectedByPlayer)]
                            .isPlayerAssignedToTeam = false;
                    menuSelection = 3;
                } else if (typeOfRaceSelected == 1) {
                    typeOfRaceSelected = 0;
                    menuSelection = 0;
                }
            }
            break;
        default:
            break;
    }
    // Outside the switch, so the displayed car is held in every menu stage, not just while
    // browsing.
    if (currentCarInputs) DisplayCar::Hold(*currentCarInputs);
}

bool ChooseCar::ReturnReleased() {
    // While the focus highlight is shown, Return chooses the focused control instead (its press already
    // did, in the GUI pass).
    return Input::GetKeyUp("return") && !GUIFocus::shown();
}

void ChooseCar::LateUpdate() {
    if (currentCarInputs) DisplayCar::LightBrakes(*currentCarInputs);
}

void ChooseCar::WarnOnce(const std::string& kind, const std::string& line) {
    // The insert succeeds only the first time a kind is seen, so a later line of the same kind is
    // dropped even if its text differs, such as another car index under "empty".
    if (warned_.insert(kind).second) Log::Warning(line);
}

}  // namespace chicane
