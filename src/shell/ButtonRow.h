#pragma once
// A screen's row of buttons (results, standings): drawn centred in a row, and chosen with the keyboard
// or a gamepad as well as clicked. The arrow keys (the gamepad's d-pad presses them) move the choice,
// left / up to the previous button and right / down to the next, going round; Return or space (the
// gamepad's A) presses the chosen one. Keys are read once a frame (from Update), so a key counts once
// however many GUI passes the frame has; the chosen button is drawn outlined.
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

    // This frame's keys over `count` buttons: the index of the button pressed now, or -1.
    int Update(int count);
    // The chosen button (0 when the screen opens).
    int focused() const { return focused_; }
    void Reset() { focused_ = 0; }

    // Draws the row centred across `area` with its top at `top`, at `scale`; the caption of the button
    // clicked in this pass, or empty.
    std::string Draw(const std::vector<std::string>& buttons, const Rect& area, float top, float scale) const;

private:
    int focused_ = 0;
};

}  // namespace chicane
