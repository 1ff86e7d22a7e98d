#pragma once
// A screen's row of buttons (results, standings), drawn centred in a row. The row takes the focus of
// keys and gamepad alone while it is drawn (GUIFocus modal), so the arrow keys or the d-pad move between
// its buttons only and Return or the gamepad's A presses the chosen one; when the row first appears the
// focus goes to its first button.
#include <string>
#include <vector>

#include "platform/engine/Math.h"

namespace chicane {

class ButtonRow {
public:
    // Reference pixels of one button and of the space between two (scaled by the screen's scale).
    static constexpr float kWidth = 150, kHeight = 42, kGap = 12;
    // Reference width of a row of `count` buttons.
    static float Width(size_t count) { return count ? float(count) * (kWidth + kGap) - kGap : 0.0f; }

    // Draws the row centred across `area` with its top at `top`, at `scale`; the caption of the button
    // pressed in this pass (clicked, touched or chosen by keys), or empty.
    std::string Draw(const std::vector<std::string>& buttons, const Rect& area, float top, float scale);
    // The row is not on screen (its screen closed): the next Draw is a new appearance.
    void Hidden() { drawn_ = false; }

private:
    bool drawn_ = false;
};

}  // namespace chicane
