/*
 * Draws the same text twice through one style, shadow first so that the real text lies on top.
 */
#include "selection/ShadowAndOutline.h"

#include "platform/gui/GUI.h"

namespace chicane {

void ShadowAndOutline::DrawShadow(const Rect& rect, std::string_view content, GUIStyle& style, Color txtColor,
                                  Color shadowColor, Vector2 direction) {
    style.normal.textColor = shadowColor;
    // Only the position moves: a rect at (100, 50) with direction (2, 2) puts the shadow at (102,
    // 52).
    GUI::Label({rect.x + direction.x, rect.y + direction.y, rect.width, rect.height}, content, style);
    style.normal.textColor = txtColor;
    GUI::Label(rect, content, style);
}

}  // namespace chicane
