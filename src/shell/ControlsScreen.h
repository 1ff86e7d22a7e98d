#pragma once
// The "Controls" screen: a panel over the screen listing the controls of one input (keyboard, gamepad or
// touch), opened on the input the player used last, with buttons to show the others and "Back". Escape
// (or the gamepad's B) closes it as "Back" does. It takes the keys' and gamepad's focus alone while open.
// The main menu opens it from a button (Open is bindable); the pause menu keeps one on its object.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Input.h"
#include "platform/engine/Math.h"

namespace chicane {

class ControlsScreen : public Component {
public:
    struct Row {
        const char* what;
        const char* how;
    };
    // The rows shown for an input, in order (the same as the README's table of controls).
    static const std::vector<Row>& RowsFor(InputDevice device);
    static const char* DeviceName(InputDevice device);  // "Keyboard", "Gamepad", "Touch"

    void Open();   // shows the panel, on the input used last
    void Close();
    bool isOpen() const { return open_; }
    // Open, or closed by this frame's Escape: a screen behind it leaves that Escape alone.
    bool tookEscape() const;
    InputDevice shownDevice() const { return device_; }

    // The panel's rectangle on a screen of that size: 620 x 440 in the middle (smaller screens: the
    // screen less 10 pixels a side).
    static Rect PanelRect(int screenWidth, int screenHeight);

    void Update() override;  // Escape closes
    void OnGUI() override;

private:
    static constexpr int kWindowId = 90;
    void DrawPanel(const Rect& p);  // the window's inside
    bool open_ = false;
    bool focusFirst_ = false;
    int64_t closedByEscapeAt_ = -1;  // frame number
    InputDevice device_ = InputDevice::Keyboard;
};

}  // namespace chicane
