/*
 * Builds the default look of the GUI and reads, writes and looks up skins. Reading starts from a
 * newly constructed skin in both the file path and the inline path, so the constructor's values
 * stand wherever the content names nothing. LoadResource turns a file into a skin and stamps it
 * with its store path; the field codec accepts null, an inline object or a store path, and sends
 * the last through Resources. That stamp later decides whether a skin is written as a path or as a
 * full record.
 */
#include "platform/gui/GUISkin.h"

#include <fstream>
#include <sstream>

#include "platform/engine/Resources.h"

namespace chicane {
namespace {
constexpr Color kText{0.95f, 0.96f, 0.98f, 1};
constexpr Color kAccent{0.18f, 0.44f, 0.86f, 1};
constexpr Color kAccentHover{0.27f, 0.55f, 0.97f, 1};
constexpr Color kAccentHeld{0.12f, 0.32f, 0.66f, 1};
constexpr Color kOutline{1, 1, 1, 0.16f};
}  // namespace

GUISkin::GUISkin() {
    box.name = "box";
    box.alignment = TextAnchor::UpperCenter;
    box.padding = {6, 6, 6, 6};
    box.rounding = 6;
    box.borderWidth = 1;
    // State values come in the order fill, text colour, border colour, background picture; a null
    // picture leaves just the fill and outline.
    box.normal = {{0.07f, 0.08f, 0.10f, 0.80f}, kText, kOutline, nullptr};

    window.name = "window";
    window.alignment = TextAnchor::UpperCenter;
    window.padding = {10, 10, 26, 10};  // the title sits in the top padding
    window.rounding = 8;
    window.borderWidth = 1;
    window.normal = {{0.09f, 0.10f, 0.13f, 0.93f}, kText, {1, 1, 1, 0.20f}, nullptr};
    // This copies the values as they are now, with no link between the two states: content that
    // overrides only "normal" leaves onNormal at the default look.
    window.onNormal = window.normal;

    button.name = "button";
    button.alignment = TextAnchor::MiddleCenter;
    button.padding = {6, 6, 4, 4};
    button.margin = {4, 4, 4, 4};
    button.rounding = 5;
    button.borderWidth = 1;
    button.normal = {kAccent, kText, {1, 1, 1, 0.22f}, nullptr};
    button.hover = {kAccentHover, {1, 1, 1, 1}, {1, 1, 1, 0.35f}, nullptr};
    button.active = {kAccentHeld, {0.85f, 0.90f, 1, 1}, {1, 1, 1, 0.35f}, nullptr};

    label.name = "label";
    label.wordWrap = true;
    label.padding = {2, 2, 2, 2};
    label.margin = {4, 4, 2, 2};
    label.normal = {{0, 0, 0, 0}, kText, {0, 0, 0, 0}, nullptr};

    textField.name = "textfield";
    textField.alignment = TextAnchor::MiddleLeft;
    textField.padding = {5, 5, 3, 3};
    textField.margin = {4, 4, 4, 4};
    textField.rounding = 3;
    textField.borderWidth = 1;
    textField.normal = {{0.03f, 0.035f, 0.045f, 0.92f}, kText, {1, 1, 1, 0.30f}, nullptr};
    textField.hover = {{0.05f, 0.055f, 0.07f, 0.95f}, kText, {1, 1, 1, 0.45f}, nullptr};
    textField.focused = {{0.02f, 0.025f, 0.035f, 0.97f}, {1, 1, 1, 1}, kAccentHover, nullptr};

    // The toggle's check box is drawn from the states' fill; its caption sits right of it (left padding).
    toggle.name = "toggle";
    toggle.alignment = TextAnchor::MiddleLeft;
    toggle.padding = {24, 2, 2, 2};
    toggle.margin = {4, 4, 4, 4};
    toggle.rounding = 3;
    toggle.borderWidth = 1;
    toggle.normal = {{0.03f, 0.035f, 0.045f, 0.92f}, kText, {1, 1, 1, 0.40f}, nullptr};
    toggle.hover = {{0.06f, 0.07f, 0.09f, 0.95f}, {1, 1, 1, 1}, {1, 1, 1, 0.60f}, nullptr};
    // Held looks the same as hovered, but as a separate copy, so a change to hover has to be
    // repeated here; onActive below works the same way.
    toggle.active = toggle.hover;
    toggle.onNormal = {kAccent, kText, {1, 1, 1, 0.40f}, nullptr};
    toggle.onHover = {kAccentHover, {1, 1, 1, 1}, {1, 1, 1, 0.60f}, nullptr};
    toggle.onActive = toggle.onHover;

    horizontalSlider.name = "horizontalslider";
    horizontalSlider.fixedHeight = 18;
    horizontalSlider.margin = {4, 4, 4, 4};
    horizontalSlider.rounding = 3;
    horizontalSlider.normal = {{0.03f, 0.035f, 0.045f, 0.92f}, kText, {1, 1, 1, 0.25f}, nullptr};
    horizontalSlider.borderWidth = 1;
    // Built from the accent's components because kAccent itself is opaque and this fill needs
    // alpha 0.85.
    horizontalSlider.onNormal = {{kAccent.r, kAccent.g, kAccent.b, 0.85f}, kText, {0, 0, 0, 0}, nullptr};

    horizontalSliderThumb.name = "horizontalsliderthumb";
    horizontalSliderThumb.fixedWidth = 12;
    horizontalSliderThumb.rounding = 3;
    horizontalSliderThumb.normal = {{0.80f, 0.83f, 0.90f, 1}, kText, {0, 0, 0, 0.4f}, nullptr};
    horizontalSliderThumb.hover = {{1, 1, 1, 1}, kText, {0, 0, 0, 0.4f}, nullptr};
    horizontalSliderThumb.active = {kAccentHover, kText, {1, 1, 1, 0.5f}, nullptr};
    horizontalSliderThumb.borderWidth = 1;
}

// Compares with each style's current name, which content may change, and the first match in list
// order wins if two share a name. The pointer refers to a member of this skin, so it must not
// outlive the skin.
GUIStyle* GUISkin::FindStyle(std::string_view n) {
    for (GUIStyle* s :
         {&box, &button, &label, &window, &textField, &toggle, &horizontalSlider, &horizontalSliderThumb})
        if (s->name == n) return s;
    // The default names are all lower case and the comparison is case-sensitive, so "textField"
    // misses "textfield" in the loop. These lines also accept the member spelling, which keeps
    // working after a style is renamed.
    if (n == "textField") return &textField;
    if (n == "horizontalSlider") return &horizontalSlider;
    if (n == "horizontalSliderThumb") return &horizontalSliderThumb;
    return nullptr;
}

void GUISkin::Describe(RecordFields<GUISkin>& f) {
    // These keys are the content format, so renaming one breaks existing skins. path_ is left out
    // because it comes from where a skin was loaded, not from its content.
    f.Field("font", &GUISkin::font)
        .Field("fontSize", &GUISkin::fontSize)
        .Field("box", &GUISkin::box)
        .Field("button", &GUISkin::button)
        .Field("label", &GUISkin::label)
        .Field("window", &GUISkin::window)
        .Field("textField", &GUISkin::textField)
        .Field("toggle", &GUISkin::toggle)
        .Field("horizontalSlider", &GUISkin::horizontalSlider)
        .Field("horizontalSliderThumb", &GUISkin::horizontalSliderThumb);
}

// The size is checked after the record has been read into the skin, so on false the skin may
// already hold the rejected value; both callers here drop it.
bool GUISkin::Read(const Json& j, GUISkin& skin, ReadContext& ctx) {
    if (!ReadRecord(j, skin, ctx)) return false;
    if (skin.fontSize < 1 || skin.fontSize > 256) {
        ReadContext::Scope s(ctx, "fontSize");
        return ctx.Fail("font size " + std::to_string(skin.fontSize) + " is outside 1..256 pixels");
    }
    return true;
}

std::shared_ptr<GUISkin> GUISkin::LoadResource(const std::filesystem::path& file, const std::string& path,
                                               std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = file.string() + ": cannot be read";
        return nullptr;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    // The last argument turns exceptions off: malformed text gives a discarded value, which is
    // tested next.
    Json j = Json::parse(ss.str(), nullptr, false);
    if (j.is_discarded()) {
        error = file.string() + ": invalid JSON";
        return nullptr;
    }
    auto skin = std::make_shared<GUISkin>();
    ReadContext ctx;
    ctx.source = file.string();
    if (!Read(j, *skin, ctx)) {
        error = ctx.error;
        return nullptr;
    }
    // Set only once the content has been accepted; from here on Write refers to this skin by its
    // path.
    skin->path_ = path;
    return skin;
}

// A failed inline description leaves v as it was, while a failed load by path leaves it null,
// since the result of Load is assigned before it is tested.
bool FieldCodec<std::shared_ptr<GUISkin>>::Read(const Json& j, std::shared_ptr<GUISkin>& v,
                                                ReadContext& ctx) {
    if (j.is_null()) {
        v = nullptr;
        return true;
    }
    if (j.is_object()) {
        // An inline skin gets no path, so Write gives it back as a full record.
        auto skin = std::make_shared<GUISkin>();
        if (!GUISkin::Read(j, *skin, ctx)) return false;
        v = std::move(skin);
        return true;
    }
    std::string path;
    if (!ReadResourcePath(j, path, ctx))
        return ctx.Fail("expected a skin: a store path or a skin description");
    std::string error;
    v = Resources::Load<GUISkin>(path, &error);
    if (!v) return ctx.Fail(error);
    return true;
}

// Null becomes JSON null. A skin with a path is written as that path alone, so style changes made
// to it in code are not part of the output.
Json FieldCodec<std::shared_ptr<GUISkin>>::Write(const std::shared_ptr<GUISkin>& v) {
    if (!v) return nullptr;
    if (!v->path().empty()) return v->path();
    return WriteRecord(*v);
}

}  // namespace chicane
