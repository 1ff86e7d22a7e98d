#include "shell/ControlsScreen.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Registry.h"
#include "platform/engine/Time.h"
#include "platform/gui/GUI.h"
#include "platform/gui/GUIFocus.h"

namespace chicane {

CHICANE_COMPONENT(ControlsScreen) { c.Call("Open", &ControlsScreen::Open).Call("Close", &ControlsScreen::Close); }

const std::vector<ControlsScreen::Row>& ControlsScreen::RowsFor(InputDevice device) {
    static const std::vector<Row> keyboard = {
        {"Drive", "arrows or W A S D"},
        {"Handbrake", "space"},
        {"Gear up / down", "left/right shift / ctrl"},
        {"Camera", "V next view; C next car; B back to your car; X road camera"},
        {"Driving aids", "T traction control; E stability control; H steering help; B ABS"},
        {"Race", "R restart from the grid; Y restart in place; F flip the car; Space lists the grid"},
        {"Pause", "Escape"},
        {"Showroom", "left/right arrows: previous/next car; Return: choose; Escape: back"},
        {"Menus", "arrows or Tab: move; Return: choose; Escape: back"},
    };
    static const std::vector<Row> gamepad = {
        {"Steer", "left stick"},
        {"Throttle / brake", "right trigger / left trigger"},
        {"Handbrake", "A"},
        {"Gear up / down", "right / left shoulder button"},
        {"Camera", "Y: next view"},
        {"Pause", "Start"},
        {"Menus", "d-pad or left stick: move; shoulders: next/previous; A: choose; B: back"},
    };
    static const std::vector<Row> touch = {
        {"Gas / brake", "pedals bottom right"},
        {"Gear up / down", "paddles bottom left (+ / -)"},
        {"Steer", "tilt the device"},
        {"Camera", "\"Cam\", \"View\", \"Car\" buttons"},
        {"Driving aids", "icons at the bottom"},
        {"Race", "the menu button top right: restart, main menu, next race, camera view"},
        {"Menus", "tap a button"},
    };
    switch (device) {
        case InputDevice::Gamepad: return gamepad;
        case InputDevice::Touch: return touch;
        default: return keyboard;
    }
}

const char* ControlsScreen::DeviceName(InputDevice device) {
    switch (device) {
        case InputDevice::Gamepad: return "Gamepad";
        case InputDevice::Touch: return "Touch";
        default: return "Keyboard";
    }
}

Rect ControlsScreen::PanelRect(int w, int h) {
    const float pw = std::min(620.0f, float(w) - 20), ph = std::min(440.0f, float(h) - 20);
    return {std::floor((float(w) - pw) / 2), std::floor((float(h) - ph) / 2), pw, ph};
}

void ControlsScreen::Open() {
    open_ = true;
    focusFirst_ = true;
    device_ = Input::lastDevice();
}

void ControlsScreen::Close() { open_ = false; }

bool ControlsScreen::tookEscape() const { return open_ || closedByEscapeAt_ == Time::frameCount(); }

void ControlsScreen::Update() {
    if (open_ && Input::GetKeyDown("escape")) {
        Close();
        closedByEscapeAt_ = Time::frameCount();
    }
}

void ControlsScreen::OnGUI() {
    if (!open_) return;
    // A window, so it lies over the screen it was opened from and takes the clicks that fall on it.
    const Rect screen = PanelRect(Screen::width(), Screen::height());
    GUIFocus::BeginModal();
    GUIStyle style = GUI::skin().window;  // opaque, so the screen behind does not show through the rows
    style.normal.fill.a = style.onNormal.fill.a = 1;
    GUI::Window(kWindowId, screen, [this, screen](int) { DrawPanel(Rect{0, 0, screen.width, screen.height}); },
                "Controls", style);
    GUIFocus::EndModal();
}

void ControlsScreen::DrawPanel(const Rect& p) {
    // The three inputs side by side under the title, the one shown outlined.
    const InputDevice devices[] = {InputDevice::Keyboard, InputDevice::Gamepad, InputDevice::Touch};
    const float tabW = (p.width - 40) / 3;
    for (int i = 0; i < 3; ++i) {
        const Rect tab{p.x + 20 + tabW * float(i), p.y + 34, tabW - 10, 34};
        if (focusFirst_ && devices[i] == device_) {
            focusFirst_ = false;
            GUIFocus::FocusNext();
        }
        if (GUI::Button(tab, DeviceName(devices[i]))) device_ = devices[i];
        if (devices[i] == device_) GUI::Outline(tab, Color{0.30f, 0.87f, 0.50f, 1});
    }
    const auto& rows = RowsFor(device_);
    const float top = p.y + 82, bottom = p.y + p.height - 56;
    const float rowH = std::min(34.0f, (bottom - top) / float(std::max<size_t>(1, rows.size())));
    for (size_t i = 0; i < rows.size(); ++i) {
        const float y = top + rowH * float(i);
        GUI::Label({p.x + 20, y, 150, rowH}, rows[i].what);
        GUI::Label({p.x + 175, y, p.width - 195, rowH}, rows[i].how);
    }
    if (GUI::Button({p.x + p.width / 2 - 75, p.y + p.height - 48, 150, 36}, "Back")) Close();
}

}  // namespace chicane
