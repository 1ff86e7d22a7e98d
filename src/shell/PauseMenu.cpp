/*
 * Holds the paused state as one flag, pauseEnabled, which moves together with two global settings,
 * the time scale and the master volume. Pause and Resume are where the three change after Start,
 * so the keyboard, the loss of focus and the menu's own buttons end up in the same state. Update
 * decides when to switch. OnGUI opens a full-screen window whose callback, DrawMenu, draws the
 * buttons and acts on their clicks in the same pass.
 */
#include "shell/PauseMenu.h"

#include "platform/audio/AudioSystem.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Input.h"
#include "platform/engine/Registry.h"
#include "platform/engine/Time.h"
#include "platform/gui/Font.h"
#include "platform/gui/GUI.h"
#include "platform/gui/GUIFocus.h"
#include "platform/racing/GridPlacer.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/Texture2D.h"
#include "shell/ControlsScreen.h"
#include "shell/InGameUIManager.h"

namespace chicane {

CHICANE_COMPONENT(PauseMenu) {
    c.Field("mainMenuSceneName", &PauseMenu::mainMenuSceneName);
    c.Field("pauseMenuFont", &PauseMenu::pauseMenuFont);
    c.Field("fontSize", &PauseMenu::fontSize);
    c.Field("pauseEnabled", &PauseMenu::pauseEnabled);
    c.Field("showGraphicsDropDown", &PauseMenu::showGraphicsDropDown);
}

// DrawMenu indexes the labels up to kLevelCount, so a level added without a label must fail here
// and not read past the array.
static_assert(std::size(PauseMenu::kQualityLabels) == QualitySettings::kLevelCount);

// On a 1280 x 720 screen the box spans x 540 to 790 and y 260 to 460. Its three buttons are 50
// high and start at y 310, 360 and 410, which leaves the top 50 pixels for the title.
Rect PauseMenu::BoxRect(int w, int h) { return {float(w / 2 - 100), float(h / 2 - 100), 250, 200}; }
Rect PauseMenu::MainMenuRect(int w, int h) { return {float(w / 2 - 100), float(h / 2 - 50), 250, 50}; }
Rect PauseMenu::GraphicsQualityRect(int w, int h) { return {float(w / 2 - 100), float(h / 2), 250, 50}; }
Rect PauseMenu::QuitRect(int w, int h) { return {float(w / 2 - 100), float(h / 2 + 50), 250, 50}; }
// Starts at the box's right edge, level with the quality button. The sixth entry ends at h / 2 +
// 300, so the list fits only on screens at least 600 pixels high.
Rect PauseMenu::QualityLevelRect(int w, int h, int level) {
    return {float(w / 2 + 150), float(h / 2 + 50 * level), 250, 50};
}
Rect PauseMenu::ResumeRect(int w, int h) { return {float(w / 2 - 100), float(h / 2 + 110), 120, 44}; }
Rect PauseMenu::RestartRect(int w, int h) { return {float(w / 2 + 30), float(h / 2 + 110), 120, 44}; }
Rect PauseMenu::ControlsRect(int w, int h) { return {float(w / 2 - 100), float(h / 2 + 162), 250, 40}; }

void PauseMenu::Awake() {
    controls_ = GetComponent<ControlsScreen>();
    if (!controls_) controls_ = gameObject()->AddComponent<ControlsScreen>();
}

void PauseMenu::Start() {
    // pauseEnabled is a registered field, so a value set in the scene is overwritten here.
    pauseEnabled = false;
    Time::SetTimeScale(1);
    AudioSystem::SetMasterVolume(1);
    dim_ = std::make_shared<Texture2D>(1, 1);
    // White, so that the GUI colour set in DrawMenu alone decides what is seen.
    dim_->SetPixel(0, 0, Color::White());
    dim_->Apply();
}

void PauseMenu::Resume() {
    pauseEnabled = false;
    Time::SetTimeScale(1);
    AudioSystem::SetMasterVolume(1);
    // Otherwise the next pause would open on the controls instead of the menu.
    if (ControlsScreen* c = controls_.get()) c->Close();
}

void PauseMenu::Pause() {
    pauseEnabled = true;
    AudioSystem::SetMasterVolume(0);
    Time::SetTimeScale(0);
    // Only a request: the button exists during the GUI pass alone, so DrawMenu carries it out.
    focusResume_ = true;
}

void PauseMenu::Update() {
    // Another window taking the focus pauses the race as Escape would; it never resumes it.
    if (Application::lostFocus() && !pauseEnabled) {
        Pause();
        // Without this return, an escape pressed in the same frame would resume at once.
        return;
    }
    if (!Input::GetKeyDown("escape")) return;
    if (ControlsScreen* c = controls_.get(); c && c->tookEscape()) return;  // it closes the controls first
    if (pauseEnabled)
        Resume();
    else
        Pause();
}

void PauseMenu::OnGUI() {
    GUISkin& skin = GUI::skin();
    skin.box.font = pauseMenuFont;
    skin.button.font = pauseMenuFont;
    skin.button.fontSize = fontSize;
    if (!pauseEnabled) return;

    // A clear window over the whole screen, so the dim and the menu lie over everything else the race
    // draws (the touch controls, the metrics, the in-race buttons) and take its clicks.
    const int w = Screen::width(), h = Screen::height();
    static const GUIStyle clear = [] {
        GUIStyle s;
        s.padding = {0, 0, 0, 0};
        return s;
    }();
    GUI::Window(kWindowId, Rect{0, 0, float(w), float(h)}, [this, w, h](int) { DrawMenu(w, h); }, "", clear);
}

void PauseMenu::DrawMenu(int w, int h) {
    const Color tint = GUI::color;
    // Multiplied by the tint in force, so a GUI that is itself faded fades the dim too; the tint
    // is put back before anything else is drawn.
    GUI::color = Color{0, 0, 0, 0.55f} * tint;
    GUI::DrawTexture(Rect{0, 0, float(w), float(h)}, dim_);
    GUI::color = tint;
    // Leaves before BeginModal, which keeps it paired with EndModal. Keep any new early return out
    // of the stretch between the two.
    if (ControlsScreen* c = controls_.get(); c && c->isOpen()) return;  // the controls stand alone

    GUIFocus::BeginModal(1);  // over the race's own screens
    GUI::Box(BoxRect(w, h), "Pause Menu");
    if (GUI::Button(MainMenuRect(w, h), "Main Menu")) InGameUIManager::LeaveRace(mainMenuSceneName);
    if (GUI::Button(GraphicsQualityRect(w, h), "Change Graphics Quality"))
        showGraphicsDropDown = !showGraphicsDropDown;
    if (showGraphicsDropDown) {
        for (int level = 0; level < QualitySettings::kLevelCount; ++level) {
            if (GUI::Button(QualityLevelRect(w, h, level), kQualityLabels[level]))
                QualitySettings::SetQualityLevel(level);
            if (level == QualitySettings::GetQualityLevel()) GUI::Outline(QualityLevelRect(w, h, level));
        }
        if (Input::GetKeyDown("escape")) showGraphicsDropDown = false;
    }
    if (GUI::Button(QuitRect(w, h), "Quit Game")) Application::Quit();
    // Has to stay directly before the "Resume" button, the next control drawn. The flag is cleared
    // so that the focus is set once per pause and the player can then move it.
    if (focusResume_) {
        focusResume_ = false;
        GUIFocus::FocusNext();
    }
    if (GUI::Button(ResumeRect(w, h), "Resume")) Resume();
    if (GridPlacer* grid = FindObjectOfType<GridPlacer>(); grid && GUI::Button(RestartRect(w, h), "Restart")) {
        // Time and sound run again before the race is restarted.
        Resume();
        grid->RestartRace();
    }
    if (GUI::Button(ControlsRect(w, h), "Controls"))
        if (ControlsScreen* c = controls_.get()) c->Open();
    GUIFocus::EndModal();
}

}  // namespace chicane
