#pragma once
// The car-and-race selection screen, on the showroom anchor of the selection scene. Its showroom side
// builds the car catalogue (every player car for a single race, or one championship team's cars), shows
// one template as a parked display car on the anchor, browses it with the arrow keys or two arrow buttons,
// paints it from the race setup's palette and writes the confirmed car into the race setup. Its GUI pass
// draws seven draggable windows and three free buttons over the showroom: race type, colour, race
// settings, graphics quality, and then a course (single race) or a team and a championship, and starts
// the race.
//
// Screen state (menuSelection) with race type (typeOfRaceSelected):
//   0 race-type choice   -> "Single Race" (type 1) to 1; "Championships" (type 2) to 3; with no
//                           championship system, or a type already set, the GUI pass goes straight to 1
//   3 team choice        -> team picture k highlights team k; "Continue"/Return shows the team's cars (1);
//                           Escape clears the type and the team's flag (0)
//   1 showroom           -> previous/next (buttons, arrow keys), colour swatches; "Continue"/Return
//                           confirms the car (2); Escape goes back (type 2: 3, the team's flag
//                           cleared; type 1: type 0, then 0)
//   2 course/championship-> picture k picks course/championship k; "Race!" loads the track; Escape to 1
// Keys act on release, in Update; buttons act in the GUI pass.
//
// Sources: ChooseCar.cpp (fields, catalogue, display car, keys), ChooseCar_Windows.cpp (GUI pass).
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"

namespace chicane {

class CarInputs;
class ChampionShipSystem;
class GUISkin;
class RaceSetup;
class Template;
class Texture2D;

class ChooseCar : public Component {
public:
    // --- content -------------------------------------------------------------------------------------
    std::shared_ptr<GUISkin> myGuiSkin;      // look of every window (null: the default look)
    std::shared_ptr<Texture2D> buttonRight;  // next-car button picture; no button while empty
    Vector2 buttonRightPos;   // its lower-right corner as fractions of the screen width (x) and height (y)
    Vector2 buttonRightSize;  // its width and height, pixels
    std::shared_ptr<Texture2D> buttonLeft;  // previous-car button picture; no button while empty
    Vector2 buttonLeftPos;
    Vector2 buttonLeftSize;
    std::vector<std::string> trackNamesForUI;             // course names shown to the player
    std::vector<std::string> trackNames;                  // scene names of the same courses, same order
    std::vector<std::shared_ptr<Texture2D>> trackImages;  // course pictures, same order
    float instantiateHeight = 0.1f;  // display car height above the anchor's origin, anchor units

    // --- run time ------------------------------------------------------------------------------------
    int trackIndex = 0;                   // the chosen course
    int championshipIndex = 0;            // the chosen championship
    bool carChoosen = false;              // the player has confirmed the display car
    Ref<CarInputs> currentCarInputs;      // the display car's input channel
    Ref<ChampionShipSystem> champSystem;  // found at start (none: single races only)
    bool haveChampionShip = false;
    std::vector<std::shared_ptr<Template>> tempCars;  // the catalogue; may hold empty entries
    Ref<SceneObject> tempObj;                         // the display car (owned; at most one exists)
    int carSelected = 0;                              // index into tempCars of the display car
    Ref<RaceSetup> loadedStettings;                   // the race setup found at start
    std::shared_ptr<Texture2D> texture;  // the colour swatch, 15 x 25 pixels, refilled per swatch
    int typeOfRaceSelected = 0;          // 0 none chosen, 1 single race, 2 championship
    int menuSelection = 0;               // 0 race type, 1 showroom, 2 course or championship, 3 team
    int teamSelectedByPlayer = 0;        // highlighted team: index into the system's championshipTeams
    Rect chooseColorWindowRect, raceModeWindowRect, raceSettingsWindowRect, graphicsQualityWindowRect,
        trackChooseWindowRect, teamChooseWindowRect, championshipChooseWindowRect;

    // --- operations ------------------------------------------------------------------------------------
    // Rebuilds the catalogue: "Cars", the race setup's carsFolders, its car groups enabled for players,
    // then CarsForRace; nothing de-duplicated. With a championship system, the race setup first gets its
    // own single-race settings back (ChampionShipSystem::LeaveForSingleRace: car sources, drivers, laps).
    void UpdateCarListSingleRace();
    // Rebuilds the catalogue from team teamSelectedByPlayer: its templates, then the paths of its car
    // groups enabled for players. carSelected is left alone.
    void UpdateCarListForSelectedTeam();
    // Replaces the display car by a parked copy of tempCars[i] under the anchor (an empty or missing
    // entry leaves no car), painted in palette entry 0, which also becomes the player's colour.
    void carSelection(int i, Quaternion rotation);
    // Paints the display car: materials whose shader the race setup's carShader names take the colour.
    void ChangeCarColor(Color32 carColor);
    // Loads the race setup's trackToRace in place of this scene.
    void LoadLevel();
    // The three steps the keys and the buttons share.
    void PreviousCar();
    void NextCar();
    // selectedCar = the display car's template name; confirmed; to state 2. Without a display car the
    // race setup's selectedCar is left as it is.
    void ConfirmCar();

    // Window functions of the GUI pass (ChooseCar_Windows.cpp), each given its window id.
    void RaceModeWindow(int id);
    void ColorSelectionWindow(int id);
    void RaceSettingsWindow(int id);
    void GraphicsQualityWindow(int id);
    void TrackChooseWindow(int id);
    void TeamSelectionWindow(int id);
    void ChampionshipSelectionWindow(int id);

    // --- engine callbacks ----------------------------------------------------------------------------
    void Awake() override;       // time scale back to 1
    void Start() override;       // race setup, championship system, catalogue, window rectangles
    void Update() override;      // keys (on release) and holding the display car
    void LateUpdate() override;  // display car's brake lights
    void OnGUI() override;       // the windows

private:
    bool ReturnReleased();  // Return let go, and not taken by the GUI's focus
    void DrawScreen();  // the windows of the current state, with the screen's skin
    void ComputeWindowRects();
    // The picker grid of the course, team and championship windows: entry k named names[k] and pictured
    // by pictures[k] (may be null). Returns the entry whose picture was pressed, or -1.
    // The picker grid; `chosen` is drawn outlined as the chosen entry. Returns the entry pressed, or -1.
    static int PickerGrid(const std::vector<std::string>& names, const std::vector<Texture2D*>& pictures,
                          int chosen);
    static float GridBottom(size_t entries);  // the first y below the grid's rows
    std::string TeamDetails(int team) const;  // the cars and drivers of team `team`
    static void ShadowLabel(const Rect& r, std::string_view text);
    // A team's or championship's picture by store path, loaded once (null when empty or unreadable).
    Texture2D* Icon(const std::string& path);
    // Logs a line the first time a fault of that kind is met on this screen.
    void WarnOnce(const std::string& kind, const std::string& line);
    std::vector<Color32> swatchPixels_;  // one swatch's pixels, refilled per colour
    std::map<std::string, std::shared_ptr<Texture2D>> icons_;
    std::set<std::string> warned_;
};

}  // namespace chicane
