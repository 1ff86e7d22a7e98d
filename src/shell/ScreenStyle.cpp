/*
 * Turns a screen size into a text scale and builds styles as changed copies of the current skin's,
 * so the shared skin itself stays as it was.
 */
#include "shell/ScreenStyle.h"

#include <algorithm>
#include <cmath>

#include "platform/gui/GUI.h"

namespace chicane {

float ScreenStyle::CanvasScale(int w, int h) {
    // A size of zero counts as one pixel. For example, 1920 x 720 gives ratios 1.5 and 1, hence a
    // scale of about 1.22.
    const float sx = std::max(1, w) / kReferenceWidth, sy = std::max(1, h) / kReferenceHeight;
    return std::sqrt(sx * sy);
}

float ScreenStyle::Scale(int w, int h) { return std::max(kMinScale, CanvasScale(w, h)); }

int ScreenStyle::FontPixels(float referencePixels, float scale) {
    return std::max(6, static_cast<int>(std::lround(referencePixels * scale)));
}

GUIStyle ScreenStyle::Text(int pixels, TextAnchor anchor, Color color) {
    GUIStyle s = GUI::skin().label;
    s.fontSize = pixels;
    s.alignment = anchor;
    s.wordWrap = false;
    s.padding = {};
    s.normal.fill = {0, 0, 0, 0};
    s.normal.background = nullptr;
    s.normal.textColor = color;
    return s;
}

GUIStyle ScreenStyle::Panel(Color fill, float rounding) {
    GUIStyle s = GUI::skin().box;
    s.rounding = rounding;
    s.borderWidth = 0;
    // All four states are set alike, so the panel does not change under the pointer or with the
    // focus.
    for (GUIStyleState* st : {&s.normal, &s.hover, &s.active, &s.focused}) {
        st->fill = fill;
        st->background = nullptr;
    }
    return s;
}

GUIStyle ScreenStyle::Button(int pixels) {
    GUIStyle s = GUI::skin().button;
    s.fontSize = pixels;
    s.alignment = TextAnchor::MiddleCenter;
    return s;
}

}  // namespace chicane
