#pragma once
// A TrueType font face for the GUI: the bytes of a .ttf/.otf file, baked by the GUI at the pixel sizes the
// styles ask for. Fonts are store resources ("Fonts/Title"); a font field naming "Fonts/<Name>" that the
// store lacks takes the system's DejaVu face of that name ("Fonts/DejaVuSans-Bold"). Default() is the
// game's own text face (DejaVu Sans, or the GUI library's built-in bitmap font when that is missing).
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Registry.h"

namespace chicane {

class Font {
public:
    static constexpr bool kIsResource = true;
    static std::vector<std::string> Extensions() { return {".ttf", ".otf"}; }
    static std::shared_ptr<Font> LoadResource(const std::filesystem::path& file, const std::string& path,
                                              std::string& error);
    // Reads a font file outside the store (system fonts). Null with `error` filled when it cannot.
    static std::shared_ptr<Font> FromFile(const std::filesystem::path& file, std::string* error = nullptr);
    // The face used when a style names none. Never null; built-in() tells whether it is the bitmap font.
    static const std::shared_ptr<Font>& Default();
    // A DejaVu face of the system by its file name without extension ("DejaVuSans-Bold"); null with
    // `error` filled when the name is not a plain name or the face is not installed. Shared per name.
    static std::shared_ptr<Font> System(const std::string& name, std::string* error = nullptr);
    static constexpr const char* kSystemFontDir = "/usr/share/fonts/truetype/dejavu";

    const std::string& path() const { return path_; }  // store path, or the file for system fonts
    const std::vector<uint8_t>& data() const { return data_; }
    // True for the GUI library's built-in font (no file bytes).
    bool builtIn() const { return data_.empty(); }

private:
    std::string path_;
    std::vector<uint8_t> data_;
};

// A font field reads a store path; see the top of this file for the system faces.
template <>
struct FieldCodec<std::shared_ptr<Font>> {
    static bool Read(const Json& j, std::shared_ptr<Font>& v, ReadContext& ctx);
    static Json Write(const std::shared_ptr<Font>& v) { return v ? Json(v->path()) : Json(nullptr); }
};

}  // namespace chicane
