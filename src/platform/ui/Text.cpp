/*
 * Copies its fields into a style on each draw, so a change to any of them shows in the next pass,
 * and draws the text as a label.
 */
#include "platform/ui/Text.h"

#include <algorithm>
#include <cmath>

#include "platform/gui/GUI.h"

namespace chicane {

CHICANE_COMPONENT(Text) {
    c.Base<UIElement>()
        .Field("text", &Text::text)
        .Field("font", &Text::font)
        .Field("fontSize", &Text::fontSize)
        .Field("color", &Text::color)
        .Field("alignment", &Text::alignment)
        .Field("wordWrap", &Text::wordWrap);
}

void Text::DrawUI(const Rect& screen, float scale) {
    style_.font = font;
    // Size 14 at scale 1.5 gives 21; a tiny scale still leaves 1.
    style_.fontSize = std::max(1, int(std::lround(float(fontSize) * scale)));
    style_.alignment = alignment;
    style_.wordWrap = wordWrap;
    style_.normal.textColor = color;
    GUI::Label(screen, text, style_);
}

}  // namespace chicane
