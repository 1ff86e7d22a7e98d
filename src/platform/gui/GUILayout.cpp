/*
 * Stacks controls vertically by keeping a cursor in the innermost layout frame of the GUI context.
 * Each control wrapper asks NextRect for a rectangle, which moves that cursor down, and passes it
 * to the matching GUI call. BeginArea pushes an origin and a frame together and EndArea pops both,
 * so areas must close in reverse order of opening.
 */
#include "platform/gui/GUILayout.h"

#include <algorithm>

#include "platform/engine/Log.h"
#include "platform/gui/GUI.h"
#include "platform/gui/GuiContext.h"
#include "platform/gui/GuiSystem.h"

namespace chicane {
namespace {
GuiContext* Use(const char* caller) { return GuiSystem::Use(caller); }
}  // namespace

Rect GUILayout::NextRect(const GUIStyle& style, std::string_view text, GUILayoutOptions o) {
    GuiContext* g = Use("GUILayout");
    if (!g || g->layouts.empty()) return {};
    GuiContext::LayoutFrame& f = g->layouts.back();
    const RectOffset& m = style.margin;
    // A width in the options beats the style's fixed width, which beats the area less its margins:
    // an area of 300 with margins of 4 and 4 gives 292.
    float w =
        o.width > 0 ? o.width : (style.fixedWidth > 0 ? style.fixedWidth : f.area.width - m.left - m.right);
    w = std::max(0.0f, w);
    // Worked out after the width is clamped, because the text is measured against that final
    // width.
    float h =
        o.height > 0 ? o.height : (style.fixedHeight > 0 ? style.fixedHeight : g->TextHeight(text, style, w));
    // Margins between neighbours collapse to the larger of the two, as stacked controls expect.
    float y = f.cursor + (f.first ? m.top : std::max(f.lastMargin, m.top));
    // The bottom margin stays out of the cursor so that it can collapse with the next top margin:
    // cursor 100, last margin 4, top margin 6 and height 30 give y 106 and cursor 136.
    f.cursor = y + h;
    f.lastMargin = m.bottom;
    f.first = false;
    return {f.area.x + m.left, y, w, h};
}

bool GUILayout::Button(std::string_view text, GUILayoutOptions o) {
    return Button(text, GUI::skin().button, o);
}
bool GUILayout::Button(std::string_view text, const GUIStyle& style, GUILayoutOptions o) {
    return GUI::Button(NextRect(style, text, o), text, style);
}
bool GUILayout::Button(Texture* image, GUILayoutOptions o) {
    const GUIStyle& style = GUI::skin().button;
    return GUI::Button(NextRect(style, {}, o), image, style);
}
void GUILayout::Label(std::string_view text, GUILayoutOptions o) { Label(text, GUI::skin().label, o); }
void GUILayout::Label(std::string_view text, const GUIStyle& style, GUILayoutOptions o) {
    GUI::Label(NextRect(style, text, o), text, style);
}
void GUILayout::Box(std::string_view text, GUILayoutOptions o) {
    const GUIStyle& style = GUI::skin().box;
    GUI::Box(NextRect(style, text, o), text, style);
}
std::string GUILayout::TextField(const std::string& text, int maxLength, GUILayoutOptions o) {
    const GUIStyle& style = GUI::skin().textField;
    return GUI::TextField(NextRect(style, text, o), text, maxLength, style);
}
bool GUILayout::Toggle(bool value, std::string_view text, GUILayoutOptions o) {
    const GUIStyle& style = GUI::skin().toggle;
    return GUI::Toggle(NextRect(style, text, o), value, text, style);
}
float GUILayout::HorizontalSlider(float value, float leftValue, float rightValue, GUILayoutOptions o) {
    GUISkin& skin = GUI::skin();
    return GUI::HorizontalSlider(NextRect(skin.horizontalSlider, {}, o), value, leftValue, rightValue,
                                 skin.horizontalSlider, skin.horizontalSliderThumb);
}

void GUILayout::Space(float pixels) {
    GuiContext* g = Use("GUILayout::Space");
    // Leaves the pending margin alone, so Space(10) between margins of 4 and 6 makes a gap of 16.
    if (g && !g->layouts.empty()) g->layouts.back().cursor += pixels;
}

void GUILayout::BeginArea(const Rect& r) {
    GuiContext* g = Use("GUILayout::BeginArea");
    if (!g) return;
    Vector2 o = g->origin();
    // Origins add up: inside (100, 50), an area at (20, 30) starts at (120, 80). The frame's own
    // area therefore begins at (0, 0).
    g->origins.push_back({o.x + r.x, o.y + r.y});
    GuiContext::LayoutFrame f;
    f.area = {0, 0, r.width, r.height};
    f.explicitArea = true;
    g->layouts.push_back(f);
}

void GUILayout::EndArea() {
    GuiContext* g = Use("GUILayout::EndArea");
    if (!g) return;
    // Only a frame marked by BeginArea may be popped here; popping another would also remove an
    // origin this call does not own.
    if (g->layouts.empty() || !g->layouts.back().explicitArea) {
        Log::Warning("GUI: GUILayout::EndArea without a matching BeginArea; ignored");
        return;
    }
    g->layouts.pop_back();
    g->origins.pop_back();
}

}  // namespace chicane
