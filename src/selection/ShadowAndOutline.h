#pragma once
// Labels with a drop shadow for the immediate-mode GUI: the text is drawn once in the shadow colour,
// moved by `direction` (pixels right, pixels down), then again in the text colour at `rect`. Call it from
// an OnGUI pass, like any GUI control.
#include <string_view>

#include "platform/engine/Math.h"
#include "platform/gui/GUIStyle.h"

namespace chicane {

class ShadowAndOutline {
public:
    // Draws the shadowed label with `style`. The style's normal text colour is changed on the way and is
    // left as `txtColor`: pass the skin's own style and later labels with it draw in that colour too.
    static void DrawShadow(const Rect& rect, std::string_view content, GUIStyle& style, Color txtColor,
                           Color shadowColor, Vector2 direction);
};

}  // namespace chicane
