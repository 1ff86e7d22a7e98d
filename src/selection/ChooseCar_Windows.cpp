// The GUI pass of the selection screen: the seven windows and the three free buttons. Everything a window
// writes without a press (the clamps, trackToRace, playerName, automaticGearShifting, the system's
// playerSelectedTeam) is written on every pass, since the pass may run several times per frame.
#include <algorithm>

#include "championship/ChampionShipSystem.h"
#include "platform/engine/Input.h"
#include "platform/engine/Log.h"
#include "platform/engine/Resources.h"
#include "platform/gui/GUI.h"
#include "platform/gui/GUILayout.h"
#include "platform/gui/GUISkin.h"
#include "platform/racing/RaceSetup.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/Texture2D.h"
#include "selection/ChooseCar.h"

#include "race/AutoThrottleOption.h"
#include "selection/ShadowAndOutline.h"

namespace chicane {

namespace {
// PickerGrid and GridBottom both divide by this, so the rows drawn and the height computed below
// them agree. At 110 pixels a column, five columns end at x = 4 * 110 + 15 + 100 = 555.
constexpr int kGridColumns = 5;

// Where an arrow button stands: its lower-right corner at fractions of the screen, kept on screen.
Rect ArrowRect(int W, int H, Vector2 pos, Vector2 size) {
    // Subtracting the size turns the corner given by pos into the upper-left one a Rect needs: on
    // a 1000-pixel-wide screen, pos.x 0.9 and a width of 100 give x = 800. A button larger than
    // the space before its corner starts at 0 instead of a negative coordinate.
    return {std::max(0.0f, float(W) * pos.x - size.x), std::max(0.0f, float(H) * pos.y - size.y), size.x,
            size.y};
}
}  // namespace

// Takes the label style from the skin current at the call, so within OnGUI's pass the text follows
// myGuiSkin.
void ChooseCar::ShadowLabel(const Rect& r, std::string_view text) {
    ShadowAndOutline::DrawShadow(r, text, GUI::skin().label, Color::White(), Color::Black(), {2, 2});
}

// Lays the entries out row by row and tests each picture as a button while drawing it. The names
// decide how many entries there are; a missing picture still gives a button, drawn with a null
// texture. Entry 7, for example, falls in column 2 of row 1, so its picture stands at (235, 220)
// and its name at (240, 195).
int ChooseCar::PickerGrid(const std::vector<std::string>& names, const std::vector<Texture2D*>& pictures,
                          int chosen) {
    int picked = -1;
    for (size_t k = 0; k < names.size(); ++k) {
        const float c = float(k % kGridColumns), r = float(k / kGridColumns);
        // The name stands in the 25 pixels above its picture.
        ShadowLabel({110 * c + 20, 145 * r + 50, 100, 25}, names[k]);
        const Rect picture{110 * c + 15, 145 * r + 75, 100, 100};
        if (GUI::Button(picture, k < pictures.size() ? pictures[k] : nullptr)) picked = static_cast<int>(k);
        // A press takes over from `chosen` for the rest of the loop, so the new entry is outlined
        // in the same pass that reports it, before the caller has stored the index.
        if (static_cast<int>(k) == (picked >= 0 ? picked : chosen)) GUI::Outline(picture);
    }
    return picked;
}

// Rounds the entry count up to whole rows, then returns the y where the next row's names would
// start. Seven entries make (7 + 4) / 5 = 2 rows and give 340; no entries give 50.
float ChooseCar::GridBottom(size_t entries) {
    const size_t rows = (entries + kGridColumns - 1) / kGridColumns;
    return 145.0f * float(rows) + 50;
}

// The returned pointer is owned by icons_, so callers must not keep it beyond this screen's life.
Texture2D* ChooseCar::Icon(const std::string& path) {
    if (path.empty()) return nullptr;
    auto it = icons_.find(path);
    if (it == icons_.end()) {
        std::string error;
        auto image = Resources::Load<Texture2D>(path, &error);
        if (!image) Log::Warning("Picture \"" + path + "\" not shown: " + error);
        // A failed load is stored as null too. Later passes then find the entry, and neither the
        // load nor the warning is repeated on every pass.
        it = icons_.emplace(path, std::move(image)).first;
    }
    return it->second.get();
}

void ChooseCar::OnGUI() {
    // The skin is shared by everything that draws: this screen's look is put back when its pass is done.
    const std::shared_ptr<GUISkin> previousSkin = GUI::currentSkin();
    GUI::SetSkin(myGuiSkin);
    // The window functions dereference loadedStettings without testing it, so this check is what
    // lets them do so.
    if (loadedStettings) DrawScreen();
    GUI::SetSkin(previousSkin);
}

// Draws the controls of one state per pass. A press that changes menuSelection takes effect in the
// next pass, because the switch has already picked its case. Each GUI::Window result is stored
// back in its rectangle, which is how a dragged window keeps its new place.
void ChooseCar::DrawScreen() {
    const int W = Screen::width(), H = Screen::height();
    switch (menuSelection) {
        case 0:
            if (haveChampionShip && typeOfRaceSelected == 0) {
                raceModeWindowRect = GUI::Window(
                    0, raceModeWindowRect, [this](int id) { RaceModeWindow(id); }, "Race Mode");
            } else {
                // Only the state moves on here; the catalogue and display car are left as they
                // are, and the showroom is first drawn in the next pass.
                menuSelection = 1;
            }
            break;
        case 1:
            // Once the car is confirmed, the showroom offers no controls, so it can't be confirmed
            // or changed again from here.
            if (carChoosen) break;
            // The y works out at about five sixths of the screen height: with H = 600 it is 300 +
            // 200 = 500.
            if (GUI::Button({float(W / 2 - 100), float(H / 2) + float(H / 2) / 1.5f, 150, 50}, "Continue"))
                ConfirmCar();
            if (buttonLeft && GUI::Button(ArrowRect(W, H, buttonLeftPos, buttonLeftSize), buttonLeft.get()))
                PreviousCar();
            if (buttonRight &&
                GUI::Button(ArrowRect(W, H, buttonRightPos, buttonRightSize), buttonRight.get()))
                NextCar();
            chooseColorWindowRect = GUI::Window(
                1, chooseColorWindowRect, [this](int id) { ColorSelectionWindow(id); }, "Choose Color");
            raceSettingsWindowRect = GUI::Window(
                2, raceSettingsWindowRect, [this](int id) { RaceSettingsWindow(id); }, "Race Settings");
            break;
        case 2:
            if (typeOfRaceSelected == 2) {
                championshipChooseWindowRect = GUI::Window(
                    6, championshipChooseWindowRect, [this](int id) { ChampionshipSelectionWindow(id); },
                    "Select Championship");
                graphicsQualityWindowRect = GUI::Window(
                    3, graphicsQualityWindowRect, [this](int id) { GraphicsQualityWindow(id); },
                    "Graphics Settings");
                // Hands the highlighted team to the championship system, which otherwise has no
                // word of it from the picker; TeamSelectionWindow changes only this screen's own
                // index.
                if (champSystem) champSystem->playerSelectedTeam = teamSelectedByPlayer;
            } else {
                // Race type 1, and also race type 0, which a single-race showroom reaches after Escape and
                // a new confirmation: the course choice, so the screen always offers a way on.
                trackChooseWindowRect = GUI::Window(
                    4, trackChooseWindowRect, [this](int id) { TrackChooseWindow(id); }, "Select Course");
                graphicsQualityWindowRect = GUI::Window(
                    3, graphicsQualityWindowRect, [this](int id) { GraphicsQualityWindow(id); },
                    "Graphics Settings");
            }
            break;
        case 3:
            teamChooseWindowRect = GUI::Window(
                5, teamChooseWindowRect, [this](int id) { TeamSelectionWindow(id); }, "Select Team");
            break;
        default:
            break;
    }
}

void ChooseCar::RaceModeWindow(int) {
    if (GUILayout::Button("Single Race")) {
        typeOfRaceSelected = 1;
        menuSelection = 1;
        // The catalogue must be rebuilt before carSelection, which looks index 0 up in tempCars;
        // the other way round, a car from the previous catalogue would be displayed.
        UpdateCarListSingleRace();
        carSelected = 0;
        carSelection(0, transform().localRotation);
    }
    if (GUILayout::Button("Championships")) {
        // No catalogue is built yet, since it depends on the team; TeamSelectionWindow does that
        // on "Continue".
        typeOfRaceSelected = 2;
        menuSelection = 3;
    }
    GUI::DragWindow();
}

// Draws one button per palette entry, all from the single shared texture, which is refilled with
// the entry's colour just before its button is drawn. Entry 3 stands at x = 35 * 3 + 10 = 115.
void ChooseCar::ColorSelectionWindow(int) {
    RaceSetup& setup = *loadedStettings;
    for (size_t i = 0; i < setup.carAiColors.size(); ++i) {
        const Color32 colour = setup.carAiColors[i];
        std::fill(swatchPixels_.begin(), swatchPixels_.end(), colour);
        texture->SetPixels32(swatchPixels_);
        texture->Apply();
        const Rect swatch{35.0f * float(i) + 10, 55, 35, 35};
        if (GUI::Button(swatch, texture.get())) {
            ChangeCarColor(colour);
            // Element 0 holds the player's colour. With an empty list the display car is still
            // repainted, but the choice isn't recorded and no swatch is outlined.
            if (!setup.selectedCarColor.empty()) setup.selectedCarColor[0] = colour;
        }
        // Compared after the press is handled, so the outline follows at once. Palette entries of
        // equal colour are outlined together.
        if (!setup.selectedCarColor.empty() && setup.selectedCarColor[0] == colour) GUI::Outline(swatch);
    }
    GUI::DragWindow();
}

void ChooseCar::RaceSettingsWindow(int) {
    RaceSetup& setup = *loadedStettings;
    // Rows of 30 pixels with a few pixels between them; the window is 300 by 300.
    ShadowLabel({15, 80, 120, 35}, "No. Opponents");
    if (GUI::Button({190, 80, 30, 30}, "-")) --setup.numberOfAiCars;
    if (GUI::Button({230, 80, 30, 30}, "+")) ++setup.numberOfAiCars;
    // Clamping after the buttons and before the label means an out-of-range number is never shown:
    // "+" at 10 gives 11, then 10 again. It also corrects a value that was already out of range
    // when the window opened.
    setup.numberOfAiCars = std::clamp(setup.numberOfAiCars, 1, 10);
    ShadowLabel({140, 80, 25, 35}, std::to_string(setup.numberOfAiCars));

    ShadowLabel({15, 120, 120, 35}, "No. Laps");
    if (GUI::Button({190, 120, 30, 30}, "-")) --setup.laps;
    if (GUI::Button({230, 120, 30, 30}, "+")) ++setup.laps;
    // Same order as for the opponents, with a lower limit of 2: a setup arriving with 0 laps is
    // raised to 2 as soon as this window is drawn.
    setup.laps = std::clamp(setup.laps, 2, 100);
    ShadowLabel({140, 120, 25, 35}, std::to_string(setup.laps));

    ShadowLabel({15, 160, 60, 30}, "Name:");
    setup.playerName = GUI::TextField({80, 160, 180, 30}, setup.playerName);
    ShadowLabel({15, 196, 120, 28}, "Auto-Shifting");
    setup.automaticGearShifting = GUI::Toggle({140, 196, 40, 28}, setup.automaticGearShifting, "");
    // The race option that keeps the player's throttle down (the touch-free way to drive).
    ShadowLabel({15, 228, 120, 28}, "Auto-Throttle");
    // The toggle is drawn from the stored option and its result written straight back, so the
    // option itself is the only state and this screen keeps no copy.
    AutoThrottleOption::SetOn(GUI::Toggle({140, 228, 40, 28}, AutoThrottleOption::IsOn(), ""));
    ShadowLabel({15, 258, 270, 34}, "Press Enter To Select Current Car \nUse arrow keys to change cars");
    GUI::DragWindow();
}

void ChooseCar::GraphicsQualityWindow(int) {
    if (GUI::Button({15, 50, 30, 30}, "+")) QualitySettings::IncreaseLevel(true);
    if (GUI::Button({15, 80, 30, 30}, "-")) QualitySettings::DecreaseLevel(true);
    // Read after both buttons, so the label names the level that a press in this pass has just
    // set.
    ShadowLabel({60, 50, 130, 60}, "Current Setting: \n" + QualitySettings::CurrentName());
    GUI::DragWindow();
}

// trackNames sets the number of courses, and index k means the same course in all three lists.
// Surplus display names or pictures are ignored.
void ChooseCar::TrackChooseWindow(int) {
    if (trackNamesForUI.size() < trackNames.size() || trackImages.size() < trackNames.size())
        WarnOnce("courses", "The course lists are shorter than trackNames (" +
                                std::to_string(trackNames.size()) +
                                "): courses without a name show their scene name, without a picture none");
    std::vector<std::string> names;
    std::vector<Texture2D*> pictures;
    for (size_t k = 0; k < trackNames.size(); ++k) {
        names.push_back(k < trackNamesForUI.size() ? trackNamesForUI[k] : trackNames[k]);
        pictures.push_back(k < trackImages.size() ? trackImages[k].get() : nullptr);
    }
    if (int picked = PickerGrid(names, pictures, trackIndex); picked >= 0) trackIndex = picked;
    // Also catches an empty course list, where index 0 is already out of range. No "Race!" button
    // is drawn then, and trackToRace keeps its earlier value.
    if (trackIndex < 0 || trackIndex >= static_cast<int>(trackNames.size())) {
        WarnOnce("no course", "The selection screen has no courses to race");
        ShadowLabel({15, 450, 200, 50}, "Current Course: ");
    } else {
        // Written without waiting for a pick, so the course highlighted on arrival can be raced
        // directly. It must come before the button, because LoadLevel reads trackToRace.
        loadedStettings->trackToRace = trackNames[static_cast<size_t>(trackIndex)];
        ShadowLabel({15, 450, 200, 50}, "Current Course: " + names[static_cast<size_t>(trackIndex)]);
        if (GUI::Button({225, 450, 150, 35}, "Race!")) LoadLevel();
    }
    GUI::DragWindow();
}

// Indexes the teams unchecked: the caller must have a championship system and a valid index, as
// TeamSelectionWindow ensures with `shown`. Empty templates, car groups not enabled for players
// and driver indexes without a driver are left out of the text.
std::string ChooseCar::TeamDetails(int index) const {
    const ChampionShipSystem::ChampionShipTeam& team = champSystem->championshipTeams[size_t(index)];
    std::string cars;
    auto add = [](std::string& list, const std::string& name) { list += (list.empty() ? "" : ", ") + name; };
    for (const auto& t : team.teamCars.carsArray)
        if (t) add(cars, t->name());
    for (const auto& group : team.teamCars.teamCars) {
        if (!group || !group->enabledForPlayers) continue;
        // Keeps what follows the last slash or backslash, so "Cars/Team/Red" is listed as "Red".
        // Without a separator, find_last_of returns npos, npos + 1 wraps to 0 and the whole path
        // is used.
        for (const std::string& path : group->preloadedCarsPath) add(cars, path.substr(path.find_last_of("\\/") + 1));
    }
    std::string drivers;
    for (int i : team.teamDrivers)
        if (i >= 0 && i < static_cast<int>(champSystem->championShipDrivers.size()))
            if (const auto& d = champSystem->championShipDrivers[size_t(i)].AIcarsDrivers) add(drivers, d->driverName);
    return "Cars: " + cars + "\nDrivers: " + drivers;
}

void ChooseCar::TeamSelectionWindow(int) {
    static const std::vector<ChampionShipSystem::ChampionShipTeam> kNoTeams;
    // With no championship system, an empty list stands in, so the code below needs no separate
    // case and simply finds nothing to highlight.
    const auto& teams = champSystem ? champSystem->championshipTeams : kNoTeams;
    const bool highlighted =
        teamSelectedByPlayer >= 0 && teamSelectedByPlayer < static_cast<int>(teams.size());
    if (highlighted && GUI::Button({225, 450, 150, 35}, "Continue")) {
        // The catalogue is built from teamSelectedByPlayer and has to be ready before carSelection
        // takes its first car. This runs ahead of the grid, so it uses the team highlighted before
        // any press in this pass.
        UpdateCarListForSelectedTeam();
        menuSelection = 1;
        carSelected = 0;
        carSelection(0, transform().localRotation);
        if (champSystem)
            champSystem->championshipTeams[static_cast<size_t>(teamSelectedByPlayer)].isPlayerAssignedToTeam =
                true;
    }
    std::vector<std::string> names;
    std::vector<Texture2D*> pictures;
    for (const auto& team : teams) {
        names.push_back(team.teamName);
        pictures.push_back(Icon(team.icon));
    }
    if (int picked = PickerGrid(names, pictures, teamSelectedByPlayer); picked >= 0) teamSelectedByPlayer = picked;
    if (teams.empty()) WarnOnce("no teams", "The championship system has no teams to choose from");
    // Tested again because the grid may just have changed the index; `highlighted` describes the
    // earlier one.
    const bool shown = teamSelectedByPlayer >= 0 && teamSelectedByPlayer < static_cast<int>(teams.size());
    // Placed below the last row, however many there are: seven teams put the text at y = 345.
    if (shown) ShadowLabel({25, GridBottom(teams.size()) + 5, 550, 60}, TeamDetails(teamSelectedByPlayer));
    ShadowLabel({25, 450, 195, 50},
                "Current Team: " +
                    (shown ? teams[static_cast<size_t>(teamSelectedByPlayer)].teamName : std::string()));
    GUI::DragWindow();
}

void ChooseCar::ChampionshipSelectionWindow(int) {
    static const std::vector<std::shared_ptr<ChampionShipData>> kNone;
    const auto& champs = champSystem ? champSystem->championShipData : kNone;
    std::vector<std::string> names;
    std::vector<Texture2D*> pictures;
    for (const auto& champ : champs) {
        // An empty championship entry keeps its place in the grid, nameless and without a picture,
        // so a grid index remains an index into champs.
        names.push_back(champ ? champ->ChampionShipName : std::string());
        pictures.push_back(champ ? Icon(champ->icon) : nullptr);
    }
    if (int picked = PickerGrid(names, pictures, championshipIndex); picked >= 0) championshipIndex = picked;
    // The last condition rejects an empty entry, which can be picked in the grid but can't be
    // raced.
    const bool valid = championshipIndex >= 0 && championshipIndex < static_cast<int>(champs.size()) &&
                       champs[static_cast<size_t>(championshipIndex)];
    if (valid) {
        ShadowLabel({25, GridBottom(champs.size()) + 5, 550, 60},
                    champs[size_t(championshipIndex)]->TracksText());
    }
    ShadowLabel(
        {25, 430, 195, 50},
        "Current Championship: " + (valid ? names[static_cast<size_t>(championshipIndex)] : std::string()));
    if (valid) {
        if (GUI::Button({225, 450, 150, 35}, "Race!")) {
            // The championship has to be written into the race setup before LoadLevel reads the
            // track from it. champSystem needs no test here: a valid entry can only come from its
            // list.
            champSystem->ApplyChampionShipToLevelLoad(loadedStettings.get(),
                                                      champs[static_cast<size_t>(championshipIndex)]);
            LoadLevel();
        }
    } else {
        WarnOnce("no championship", "The championship system has no championship to race");
    }
    GUI::DragWindow();
}

}  // namespace chicane
