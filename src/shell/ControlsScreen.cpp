/*
 * Shows a window that lists the controls of one input device at a time. Opening it picks the
 * device used last, and from then on the tabs change that choice, from which the rows are looked
 * up again on each draw. Escape is handled in the update and the Back button while drawing; both
 * end in the same close. The frame of a close by Escape is remembered, so that other screens can
 * tell that the key press is already used up.
 */
#include "shell/ControlsScreen.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "platform/engine/Registry.h"
#include "platform/engine/Time.h"
#include "platform/gui/GUI.h"
#include "platform/gui/GUIFocus.h"

namespace chicane {

CHICANE_COMPONENT(ControlsScreen) { c.Call("Open", &ControlsScreen::Open).Call("Close", &ControlsScreen::Close); }

// The tables are built on the first call and live until the program ends, so the returned
// reference stays valid. A device that is neither gamepad nor touch gets the keyboard's rows,
// matching the name DeviceName gives it.
const std::vector<ControlsScreen::Row>& ControlsScreen::RowsFor(InputDevice device) {
    // The cells of the README's table of controls, row by row (a row without a control for that input is
    // left out).
    static const std::vector<Row> keyboard = {
        {"driving", "arrows or W A S D; Q: handbrake; left/right shift or ctrl: gear up/down"},
        {"camera", "V next view; C next car; B back to your car; X road camera"},
        {"driving aids", "T traction control; E stability control; H steering help; B ABS"},
        {"race", "R restart from the grid (with the opening flight); Y restart in place; F flip the car; Space "
                 "lists the grid in the log; M folds the metrics; Escape pauses"},
        {"results, standings", "arrows choose a button, Return presses it"},
        {"showroom", "left/right arrows: previous/next car; Return: choose; Escape: back"},
        {"menus", "arrows or Tab / Shift+Tab move the focus; Return chooses; Escape goes back"},
    };
    static const std::vector<Row> gamepad = {
        {"driving", "left stick steers; right trigger throttle, left trigger brake; A handbrake; shoulder "
                    "buttons shift"},
        {"camera", "Y: next view"},
        {"race", "Start pauses"},
        {"results, standings", "d-pad chooses, A presses"},
        {"showroom", "d-pad or stick left/right: previous/next car"},
        {"menus", "d-pad or left stick move, shoulder buttons step; A chooses; B goes back"},
    };
    static const std::vector<Row> touch = {
        {"driving", "pedals bottom right (gas, brake), paddles bottom left (+ / -), tilt the device to steer, "
                    "or the \"<\" \">\" buttons beside the paddles with the garage's \"Steering buttons\" scheme"},
        {"camera", "\"Cam\", \"View\", \"Car\" buttons"},
        {"driving aids", "icons at the bottom"},
        {"race", "the \"Menu\" button top right opens the in-race buttons; the metrics' heading folds them"},
        {"results, standings", "the screens' buttons"},
        {"HUD", "tap the speedometer: km/h or mph"},
        {"showroom", "the windows' buttons"},
        {"menus", "tap a button"},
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

// The panel is 620 by 440 where it fits and otherwise leaves 10 pixels on each side: a screen of
// 800 by 600 puts it at (90, 80), one of 400 by 300 gives 380 by 280 at (10, 10). Rounding down
// keeps its corner on whole pixels.
Rect ControlsScreen::PanelRect(int w, int h) {
    const float pw = std::min(620.0f, float(w) - 20), ph = std::min(440.0f, float(h) - 20);
    return {std::floor((float(w) - pw) / 2), std::floor((float(h) - ph) / 2), pw, ph};
}

void ControlsScreen::Open() {
    open_ = true;
    // Asks the next DrawPanel to give the focus to the tab of the device chosen here.
    focusFirst_ = true;
    device_ = Input::lastDevice();
}

void ControlsScreen::Close() { open_ = false; }

// Stays true for the rest of the frame in which Escape closed the window. A screen that checks
// this later in the same frame would otherwise act on the same key press and close as well.
bool ControlsScreen::tookEscape() const { return open_ || closedByEscapeAt_ == Time::frameCount(); }

void ControlsScreen::Update() {
    if (open_ && Input::GetKeyDown("escape")) {
        Close();
        // Recorded only here: closing with the Back button uses no Escape press, so it must not
        // claim one.
        closedByEscapeAt_ = Time::frameCount();
    }
}

void ControlsScreen::OnGUI() {
    if (!open_) return;
    // A window, so it lies over the screen it was opened from and takes the clicks that fall on it.
    const Rect screen = PanelRect(Screen::width(), Screen::height());
    // The modal section has to enclose the window's drawing, and each Begin needs its End; the
    // early return above comes before both.
    GUIFocus::BeginModal(1);
    // This is a copy, so making it opaque leaves the skin's own window style as it was for other
    // windows.
    GUIStyle style = GUI::skin().window;  // opaque, so the screen behind does not show through the rows
    style.normal.fill.a = style.onNormal.fill.a = 1;
    // The panel is laid out from (0, 0) because the window's contents use the window's own
    // coordinates, not the screen's.
    GUI::Window(kWindowId, screen, [this, screen](int) { DrawPanel(Rect{0, 0, screen.width, screen.height}); },
                "Controls", style);
    GUIFocus::EndModal();
}

void ControlsScreen::DrawPanel(const Rect& p) {
    // The three inputs side by side under the title, the one shown outlined.
    const InputDevice devices[] = {InputDevice::Keyboard, InputDevice::Gamepad, InputDevice::Touch};
    // Each tab's share includes a gap of 10 pixels: a panel 620 wide gives 580 / 3, about 193
    // pixels, of which the button takes about 183.
    const float tabW = (p.width - 40) / 3;
    for (int i = 0; i < 3; ++i) {
        const Rect tab{p.x + 20 + tabW * float(i), p.y + 34, tabW - 10, 34};
        // The request applies to the next control drawn, so it must stand directly before the
        // matching tab's button. The flag is cleared at once, or each later pass would pull the
        // focus back to this tab.
        if (focusFirst_ && devices[i] == device_) {
            focusFirst_ = false;
            GUIFocus::FocusNext();
        }
        if (GUI::Button(tab, DeviceName(devices[i]))) device_ = devices[i];
        // Tested after the button, so a tab pressed in this pass is outlined straight away.
        if (devices[i] == device_) GUI::Outline(tab);
    }
    // Looked up after the tabs, so that a change of device already shows its own rows in this
    // pass.
    const auto& rows = RowsFor(device_);
    // At a panel height of 440 the rows share 384 - 82 = 302 pixels: 7 keyboard rows get 43 each,
    // 8 touch rows 37. The limit of 52 keeps a short table from being stretched, and counting at
    // least one row avoids a division by zero.
    const float top = p.y + 82, bottom = p.y + p.height - 56;
    // Whole pixels, so neighbouring rows meet without overlapping.
    const float rowH = std::floor(std::min(52.0f, (bottom - top) / float(std::max<size_t>(1, rows.size()))));
    for (size_t i = 0; i < rows.size(); ++i) {
        const float y = top + rowH * float(i);
        std::string what = rows[i].what;
        // Only the first letter is raised. The cast matters because toupper is undefined for
        // negative char values.
        if (!what.empty()) what[0] = char(std::toupper(static_cast<unsigned char>(what[0])));
        GUI::Label({p.x + 20, y, 150, rowH}, what);
        GUI::Label({p.x + 175, y, p.width - 195, rowH}, rows[i].how);
    }
    // Closing only clears the open flag, so this pass finishes normally and the window is gone
    // from the next one.
    if (GUI::Button({p.x + p.width / 2 - 75, p.y + p.height - 48, 150, 36}, "Back")) Close();
}

}  // namespace chicane
