#pragma once
// A GUI skin: the shared set of styles the immediate-mode GUI draws with (box, button, label, window, text
// field, toggle, slider), plus the font and font size of every style that names none. The current skin
// (GUI::skin()) is shared by every component that draws, so changing one of its styles changes how all of
// them draw from then on.
//
// Skins are store resources (".guiskin" files, JSON) or inline objects in a scene field. Either way the
// content starts from the default look and overrides what it names:
//   {"fontSize": 16, "button": {"fontSize": 18, "normal": {"fill": "#2a6fd6"}}}
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gui/GUIStyle.h"

namespace chicane {

class GUISkin {
public:
    static constexpr bool kIsResource = true;
    static std::vector<std::string> Extensions() { return {".guiskin"}; }
    static std::shared_ptr<GUISkin> LoadResource(const std::filesystem::path& file, const std::string& path,
                                                 std::string& error);
    // Reads a skin description over the default look; false with ctx.error set on bad content.
    static bool Read(const Json& j, GUISkin& skin, ReadContext& ctx);
    static void Describe(RecordFields<GUISkin>& f);

    GUISkin();  // the default look

    std::shared_ptr<Font> font;  // null: Font::Default()
    int fontSize = 14;           // pixels, for styles that give none
    GUIStyle box, button, label, window, textField, toggle, horizontalSlider, horizontalSliderThumb;

    // A style by its name ("box", "button", ... or a style's own `name`); null when there is none.
    GUIStyle* FindStyle(std::string_view styleName);
    const std::string& path() const { return path_; }  // store path; empty for skins made in code or inline

private:
    std::string path_;
};

// A skin field reads a store path ("Skins/Menu") or an inline description.
template <>
struct FieldCodec<std::shared_ptr<GUISkin>> {
    static bool Read(const Json& j, std::shared_ptr<GUISkin>& v, ReadContext& ctx);
    static Json Write(const std::shared_ptr<GUISkin>& v);
};

}  // namespace chicane
