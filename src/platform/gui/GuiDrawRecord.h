#pragma once
// One control drawn by the GUI pass, as tests and tools read it back: what was drawn, where (screen
// pixels from the top-left), with which text, tint and texture, and how the pointer stood on it.
#include <string>

#include "platform/engine/Math.h"

namespace chicane {

class Texture;

enum class GuiDrawKind { Box, Button, Label, Window, TextField, Toggle, Texture, Slider };

struct GuiDrawRecord {
    GuiDrawKind kind = GuiDrawKind::Box;
    Rect rect;                         // on screen, pixels from the top-left corner
    std::string text;                  // caption, label text, window title, field text
    const Texture* texture = nullptr;  // the picture drawn (image buttons and labels, DrawTexture)
    Color tint{1, 1, 1, 1};            // GUI::color when the control was drawn
    Color color{1, 1, 1, 1};           // the colour its text or picture was drawn with (style colour x tint)
    int windowId = -1;                 // the GUI window it was drawn in; -1 outside windows
    bool hovered = false;              // pointer over it (and it could take the pointer)
    bool held = false;                 // pressed and not yet released
    bool pressed = false;              // the control returned a press or a change in this pass
    bool on = false;                   // toggles: the state shown; text fields: has keyboard focus
    bool focused = false;              // holds the focus of keys and gamepad, drawn highlighted
    float value = 0;                   // sliders: the value shown
};

const char* GuiDrawKindName(GuiDrawKind kind);

}  // namespace chicane
