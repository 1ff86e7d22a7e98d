/*
 * Builds a small picture in code, then draws two immediate-mode windows and a few loose controls
 * in OnGUI. Start hands the picture to the retained image and hooks the slider and the button to
 * Say, which writes into the status text. The window functions run as callbacks of GUI::Window and
 * edit the component's own fields directly, so the values carry over from one pass to the next.
 */
#include "platform/ui/GuiDemo.h"

#include <algorithm>

#include "platform/engine/Input.h"
#include "platform/engine/NumberText.h"
#include "platform/engine/Registry.h"
#include "platform/gui/GUI.h"
#include "platform/gui/GUILayout.h"
#include "platform/render/Texture2D.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace chicane {

CHICANE_COMPONENT(GuiDemo) {
    c.Field("settingsRect", &GuiDemo::settingsRect)
        .Field("modeRect", &GuiDemo::modeRect)
        .Field("playerName", &GuiDemo::playerName)
        .Field("automaticGearShifting", &GuiDemo::automaticGearShifting)
        .Field("opponents", &GuiDemo::opponents)
        .Field("laps", &GuiDemo::laps)
        .Field("picture", &GuiDemo::picture)
        .Field("status", &GuiDemo::status)
        .Field("volume", &GuiDemo::volume)
        .Field("start", &GuiDemo::start);
}

void GuiDemo::Start() {
    // A chequered flag over a dusk gradient, 64 x 64.
    flag_ = std::make_shared<Texture2D>(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            // Runs from 0 at row 0 to 1 at row 63, blending the sky colour between its two ends.
            float t = float(y) / 63.0f;
            Color sky{0.95f - 0.55f * t, 0.45f + 0.1f * t, 0.25f + 0.6f * t, 1};
            bool inFlag = x >= 12 && x < 52 && y >= 16 && y < 48;
            // Squares are 8 pixels wide, giving 5 by 4 of them in the 40 x 32 flag. Pixel (12, 16)
            // sums to 0 and is white; (20, 16) sums to 1 and is dark. The result counts only
            // inside the flag.
            bool white = ((x - 12) / 8 + (y - 16) / 8) % 2 == 0;
            flag_->SetPixel(x, y, inFlag ? (white ? Color::White() : Color{0.08f, 0.08f, 0.1f, 1}) : sky);
        }
    flag_->Apply();
    if (picture) picture->sprite = flag_;
    if (volume) volume->onValueChanged.AddListener([this](float v) { Say("Volume " + NumberText(v)); });
    // The name is read when the button is pressed, so it includes what was typed since Start.
    if (start) start->onClick.AddListener([this] { Say("Start pressed by " + playerName); });
}

void GuiDemo::OnDestroy() { flag_.reset(); }

void GuiDemo::Say(const std::string& line) {
    if (status) status->text = line;
}

void GuiDemo::OnGUI() {
    float w = float(Screen::width());
    GUI::Box({w - 250, 20, 230, 60}, "Chicane GUI\nimmediate and retained");
    // The returned rectangle is stored and passed in again in the next pass; without that a
    // dragged window would not keep its place. The ids 1 and 2 tell the windows apart.
    settingsRect = GUI::Window(
        1, settingsRect, [this](int id) { SettingsWindow(id); }, "Race Settings");
    modeRect = GUI::Window(
        2, modeRect, [this](int id) { ModeWindow(id); }, "Race Mode");

    // A tinted picture: the tint multiplies it.
    Color saved = GUI::color;
    GUI::color = {1.0f, 0.6f, 0.6f, 0.85f};
    GUI::DrawTexture({w - 250, 100, 96, 96}, flag_);
    // GUI::color is shared state: without putting it back, the Quit button below would be tinted
    // too.
    GUI::color = saved;
    if (GUI::Button({w - 140, 100, 120, 40}, "Quit")) Application::Quit();
}

void GuiDemo::SettingsWindow(int) {
    GUI::Label({15, 40, 130, 30}, "No. Opponents");
    if (GUI::Button({190, 40, 30, 30}, "-")) --opponents;
    if (GUI::Button({230, 40, 30, 30}, "+")) ++opponents;
    // Clamped after both buttons and before the label, so the number shown is in range: at 10, a
    // press on "+" makes 11 and this brings it back to 10.
    opponents = std::clamp(opponents, 1, 10);
    GUI::Label({150, 40, 30, 30}, std::to_string(opponents));
    GUI::Label({15, 80, 130, 30}, "No. Laps");
    if (GUI::Button({190, 80, 30, 30}, "-")) --laps;
    if (GUI::Button({230, 80, 30, 30}, "+")) ++laps;
    laps = std::clamp(laps, 2, 100);
    GUI::Label({150, 80, 30, 30}, std::to_string(laps));
    GUI::Label({15, 130, 60, 30}, "Name:");
    playerName = GUI::TextField({80, 125, 200, 32}, playerName, 16);
    automaticGearShifting = GUI::Toggle({15, 170, 200, 30}, automaticGearShifting, "Auto-Shifting");
    if (GUI::Button({15, 215, 40, 40}, flag_)) Say("Picture button pressed");
    GUI::Label({65, 215, 240, 100}, "Drag this window by its empty space.\nMode: " + mode_);
    // Comes after the controls so that they get the mouse first and only the space between them
    // drags.
    GUI::DragWindow();
}

void GuiDemo::ModeWindow(int) {
    if (GUILayout::Button("Single Race")) mode_ = "Single Race";
    if (GUILayout::Button("Championships")) mode_ = "Championships";
    GUILayout::Label("Chosen: " + mode_);
    GUI::DragWindow();
}

}  // namespace chicane
