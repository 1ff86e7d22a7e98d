/*
 * Maps GUI styles and their small value types to and from JSON. The two Describe methods list the
 * keys of a style and of each of its states, while the codecs handle the values with a form of
 * their own: an anchor as its name, and an offset as one number or four. Failed reads report
 * through the ReadContext.
 */
#include "platform/gui/GUIStyle.h"

#include <array>

#include "platform/render/Texture2D.h"

namespace chicane {
namespace {
// Indexed by the enum's value, so the order must match TextAnchor: MiddleCenter is 4 in both. Text
// drawing also relies on the rows of three, taking 4 % 3 = 1 as the column and 4 / 3 = 1 as the
// row.
constexpr std::array<const char*, 9> kAnchorNames = {"UpperLeft",  "UpperCenter",  "UpperRight",
                                                     "MiddleLeft", "MiddleCenter", "MiddleRight",
                                                     "LowerLeft",  "LowerCenter",  "LowerRight"};
}

void GUIStyleState::Describe(RecordFields<GUIStyleState>& f) {
    f.Field("fill", &GUIStyleState::fill)
        .Field("textColor", &GUIStyleState::textColor)
        .Field("borderColor", &GUIStyleState::borderColor)
        .Field("background", &GUIStyleState::background);
}

void GUIStyle::Describe(RecordFields<GUIStyle>& f) {
    f.Field("name", &GUIStyle::name)
        .Field("font", &GUIStyle::font)
        .Field("fontSize", &GUIStyle::fontSize)
        .Field("alignment", &GUIStyle::alignment)
        .Field("wordWrap", &GUIStyle::wordWrap)
        .Field("padding", &GUIStyle::padding)
        .Field("margin", &GUIStyle::margin)
        .Field("fixedWidth", &GUIStyle::fixedWidth)
        .Field("fixedHeight", &GUIStyle::fixedHeight)
        .Field("rounding", &GUIStyle::rounding)
        .Field("borderWidth", &GUIStyle::borderWidth)
        .Field("normal", &GUIStyle::normal)
        .Field("hover", &GUIStyle::hover)
        .Field("active", &GUIStyle::active)
        .Field("focused", &GUIStyle::focused)
        .Field("onNormal", &GUIStyle::onNormal)
        .Field("onHover", &GUIStyle::onHover)
        .Field("onActive", &GUIStyle::onActive);
}

// Names must match exactly, including case; v is written only on a match.
bool FieldCodec<TextAnchor>::Read(const Json& j, TextAnchor& v, ReadContext& ctx) {
    if (j.is_string()) {
        auto s = j.get<std::string>();
        for (size_t i = 0; i < kAnchorNames.size(); ++i)
            if (s == kAnchorNames[i]) {
                v = static_cast<TextAnchor>(i);
                return true;
            }
    }
    // Reached by unknown names and by values that are not strings; the message lists the accepted
    // names and quotes the string or gives the JSON type.
    std::string names;
    for (auto* n : kAnchorNames) names += std::string(names.empty() ? "" : ", ") + n;
    return ctx.Fail("expected a text anchor (" + names + "), got " +
                    (j.is_string() ? "\"" + j.get<std::string>() + "\"" : JsonTypeName(j)));
}

// The value indexes the table directly, so v must be one of the nine enumerators.
Json FieldCodec<TextAnchor>::Write(TextAnchor v) { return kAnchorNames[static_cast<size_t>(v)]; }

bool FieldCodec<RectOffset>::Read(const Json& j, RectOffset& v, ReadContext& ctx) {
    if (j.is_number()) {
        // Read into a local first, so a failure leaves v unchanged; 4 becomes {4, 4, 4, 4}, which
        // Write gives back as an array of four.
        float all = 0;
        if (!FieldCodec<float>::Read(j, all, ctx)) return false;
        v = {all, all, all, all};
        return true;
    }
    // Fills four floats starting at left, so the order of RectOffset's members is the order in
    // content: [10, 10, 26, 10] sets top to 26.
    return ReadFloats(j, &v.left, 4, ctx, "[left, right, top, bottom]");
}

}  // namespace chicane
