#pragma once
// The pause menu of a race, drawn in the GUI pass. "escape" (and the gamepad's Start or B) pauses
// (master volume 0, then time scale 0) and resumes (time scale 1, then master volume 1); so does the window
// losing the focus, which pauses only (it never resumes by itself). While paused the race behind is
// dimmed and a box in the middle of the screen offers "Main Menu", "Change Graphics Quality" (a list of
// the six quality levels to the right of the box, the current one outlined) and "Quit Game". Under the
// box, clear of those, "Resume" goes back into the race, "Restart" (where the race has a grid) restarts
// it from the grid and resumes, and "Controls" shows the controls; Escape closes the controls first. The
// menu's buttons take the keys' and gamepad's focus alone, starting on "Resume".
//
// The menu also sets the shared GUI skin's box and button font to pauseMenuFont and the button font size
// to fontSize in every GUI pass, paused or not, so other components drawing with the skin get them too.
#include <memory>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"

namespace chicane {

class ControlsScreen;
class Font;
class Texture2D;

class PauseMenu : public Component {
public:
    // "Main Menu" leaves as the race's own "Main Menu" control does (InGameUIManager::LeaveRace): through
    // the championship system, which leaves the championship in play, or to this scene without one. The
    // menu scene reached sets the time scale and master volume back (MenuManager).
    std::string mainMenuSceneName;
    std::shared_ptr<Font> pauseMenuFont;  // box and button font of the GUI skin (none: the default face)
    int fontSize = 16;                    // button font size of the GUI skin, pixels
    bool pauseEnabled = false;            // true while the game is paused
    bool showGraphicsDropDown = false;    // true while the list of quality levels is shown

    // The labels of the quality levels' buttons, in level index order.
    static constexpr const char* kQualityLabels[6] = {"Fastest", "Fast",      "Simple",
                                                      "Good",    "Beautiful", "Fantastic"};

    // Rectangles on a screen of that size (W2, H2 are the integer halves of its width and height).
    static Rect BoxRect(int screenWidth, int screenHeight);
    static Rect MainMenuRect(int screenWidth, int screenHeight);
    static Rect GraphicsQualityRect(int screenWidth, int screenHeight);
    static Rect QuitRect(int screenWidth, int screenHeight);
    static Rect QualityLevelRect(int screenWidth, int screenHeight, int level);
    // Under the box: "Resume" and "Restart" side by side, "Controls" below them.
    static Rect ResumeRect(int screenWidth, int screenHeight);
    static Rect RestartRect(int screenWidth, int screenHeight);
    static Rect ControlsRect(int screenWidth, int screenHeight);

    void Resume();  // as "escape" does while paused
    void Pause();   // as "escape" does while running

    void Awake() override;   // finds or adds the controls screen on its object
    void Start() override;   // running and audible, whatever an earlier scene left behind
    void Update() override;  // "escape" pauses and resumes
    void OnGUI() override;

private:
    static constexpr int kWindowId = 80;
    void DrawMenu(int screenWidth, int screenHeight);  // inside the menu's full-screen window
    std::shared_ptr<Texture2D> dim_;  // one white pixel, drawn tinted over the race while paused
    Ref<ControlsScreen> controls_;
    bool focusResume_ = false;
};

}  // namespace chicane
