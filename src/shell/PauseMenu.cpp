#include "shell/PauseMenu.h"

#include "platform/audio/AudioSystem.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Input.h"
#include "platform/engine/Registry.h"
#include "platform/engine/Time.h"
#include "platform/gui/Font.h"
#include "platform/gui/GUI.h"
#include "platform/render/QualitySettings.h"
#include "shell/InGameUIManager.h"

namespace chicane {

CHICANE_COMPONENT(PauseMenu) {
    c.Field("mainMenuSceneName", &PauseMenu::mainMenuSceneName);
    c.Field("pauseMenuFont", &PauseMenu::pauseMenuFont);
    c.Field("fontSize", &PauseMenu::fontSize);
    c.Field("pauseEnabled", &PauseMenu::pauseEnabled);
    c.Field("showGraphicsDropDown", &PauseMenu::showGraphicsDropDown);
}

static_assert(std::size(PauseMenu::kQualityLabels) == QualitySettings::kLevelCount);

Rect PauseMenu::BoxRect(int w, int h) { return {float(w / 2 - 100), float(h / 2 - 100), 250, 200}; }
Rect PauseMenu::MainMenuRect(int w, int h) { return {float(w / 2 - 100), float(h / 2 - 50), 250, 50}; }
Rect PauseMenu::GraphicsQualityRect(int w, int h) { return {float(w / 2 - 100), float(h / 2), 250, 50}; }
Rect PauseMenu::QuitRect(int w, int h) { return {float(w / 2 - 100), float(h / 2 + 50), 250, 50}; }
Rect PauseMenu::QualityLevelRect(int w, int h, int level) {
    return {float(w / 2 + 150), float(h / 2 + 50 * level), 250, 50};
}

void PauseMenu::Start() {
    pauseEnabled = false;
    Time::SetTimeScale(1);
    AudioSystem::SetMasterVolume(1);
}

void PauseMenu::Update() {
    if (!Input::GetKeyDown("escape")) return;
    if (pauseEnabled) {
        pauseEnabled = false;
        Time::SetTimeScale(1);
        AudioSystem::SetMasterVolume(1);
    } else {
        pauseEnabled = true;
        AudioSystem::SetMasterVolume(0);
        Time::SetTimeScale(0);
    }
}

void PauseMenu::OnGUI() {
    GUISkin& skin = GUI::skin();
    skin.box.font = pauseMenuFont;
    skin.button.font = pauseMenuFont;
    skin.button.fontSize = fontSize;
    if (!pauseEnabled) return;

    const int w = Screen::width(), h = Screen::height();
    GUI::Box(BoxRect(w, h), "Pause Menu");
    if (GUI::Button(MainMenuRect(w, h), "Main Menu")) InGameUIManager::LeaveRace(mainMenuSceneName);
    if (GUI::Button(GraphicsQualityRect(w, h), "Change Graphics Quality"))
        showGraphicsDropDown = !showGraphicsDropDown;
    if (showGraphicsDropDown) {
        for (int level = 0; level < QualitySettings::kLevelCount; ++level)
            if (GUI::Button(QualityLevelRect(w, h, level), kQualityLabels[level]))
                QualitySettings::SetQualityLevel(level);
        if (Input::GetKeyDown("escape")) showGraphicsDropDown = false;
    }
    if (GUI::Button(QuitRect(w, h), "Quit Game")) Application::Quit();
}

}  // namespace chicane
