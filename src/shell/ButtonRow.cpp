/*
 * Lays out and draws a centred button row and reports the press of the current pass. The only
 * state kept between passes is whether the row was already up, so the focus is requested once per
 * appearance.
 */
#include "shell/ButtonRow.h"

#include "platform/gui/GUI.h"
#include "platform/gui/GUIFocus.h"
#include "shell/ScreenStyle.h"

namespace chicane {

std::string ButtonRow::Draw(const std::vector<std::string>& buttons, const Rect& area, float top, float scale) {
    // Three buttons need 3 * 162 - 12 = 474 pixels; at scale 1 in an 800 pixel area from x = 0 the
    // row starts at 163.
    float x = area.x + (area.width - Width(buttons.size()) * scale) * 0.5f;
    const GUIStyle style = ScreenStyle::Button(ScreenStyle::FontPixels(17, scale));
    std::string pressed;
    GUIFocus::BeginModal();
    if (!drawn_) GUIFocus::FocusNext();
    drawn_ = true;
    for (const std::string& caption : buttons) {
        // The loop goes on after a press so that the whole row is drawn in each pass; the first
        // press counts.
        if (GUI::Button({x, top, kWidth * scale, kHeight * scale}, caption, style) && pressed.empty())
            pressed = caption;
        x += (kWidth + kGap) * scale;
    }
    GUIFocus::EndModal();
    return pressed;
}

}  // namespace chicane
