#pragma once
// How one kind of GUI control looks: font and font size, text placement, padding, and the colours of each
// state (normal, hovered, held, keyboard focus, and the "on" states of a toggle). Styles live in a skin
// (GUISkin) and are plain values: code may change a skin's style at any time, and the change shows from
// the next control drawn with it. Every colour is multiplied by the GUI tint (GUI::color) when drawn.
#include <memory>
#include <string>

#include "platform/engine/Math.h"
#include "platform/engine/Registry.h"
#include "platform/gui/Font.h"

namespace chicane {

class Texture2D;

// Where text sits inside a control's rectangle (after padding).
enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

// Space around a control's content, in pixels.
struct RectOffset {
    float left = 0, right = 0, top = 0, bottom = 0;
    Rect Remove(const Rect& r) const {
        return {r.x + left, r.y + top, r.width - left - right, r.height - top - bottom};
    }
    bool operator==(const RectOffset&) const = default;
};

struct GUIStyleState {
    Color fill{0, 0, 0, 0};  // background colour; alpha 0 draws none
    Color textColor{1, 1, 1, 1};
    Color borderColor{0, 0, 0, 0};  // outline colour (with the style's borderWidth)
    // Optional picture drawn stretched over the control, over the fill (a store image path in content).
    std::shared_ptr<Texture2D> background;
    static void Describe(RecordFields<GUIStyleState>& f);
};

class GUIStyle {
public:
    std::string name;
    std::shared_ptr<Font> font;  // null: the skin's font
    int fontSize = 0;            // pixels; 0: the skin's font size
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wordWrap = false;  // break text at the content width
    RectOffset padding;     // between the rectangle and its text
    RectOffset margin;      // space automatic layout keeps around the control
    float fixedWidth = 0;   // automatic layout: width (0 = the area's width)
    float fixedHeight = 0;  // automatic layout: height (0 = one line of text plus padding)
    float rounding = 0;     // corner radius, pixels
    float borderWidth = 0;  // pixels; 0 = no outline
    GUIStyleState normal, hover, active, focused, onNormal, onHover, onActive;

    static void Describe(RecordFields<GUIStyle>& f);
};

// TextAnchor reads as its name ("MiddleCenter"); RectOffset as [left, right, top, bottom] or one number.
template <>
struct FieldCodec<TextAnchor> {
    static bool Read(const Json& j, TextAnchor& v, ReadContext& ctx);
    static Json Write(TextAnchor v);
};
template <>
struct FieldCodec<RectOffset> {
    static bool Read(const Json& j, RectOffset& v, ReadContext& ctx);
    static Json Write(const RectOffset& v) { return Json::array({v.left, v.right, v.top, v.bottom}); }
};

}  // namespace chicane
