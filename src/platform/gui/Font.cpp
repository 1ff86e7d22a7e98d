/*
 * Loads font files into memory as raw bytes and finds them by store path or system name. FromFile
 * does the reading and checking for both routes; LoadResource and System then replace the file
 * path with the store-style one, which is what a font field writes back. When a field names a font
 * the store cannot load, the codec tries the system faces before it fails.
 */
#include "platform/gui/Font.h"

#include <cctype>
#include <fstream>
#include <iterator>
#include <map>

#include "platform/engine/Log.h"
#include "platform/engine/Resources.h"

namespace chicane {
namespace {
// A font file that big is not a font the GUI should bake; refusing it keeps bad content from filling memory.
constexpr std::uintmax_t kMaxFontBytes = 32u << 20;

// Looks only at the four-byte signature; the tables behind it are not checked.
bool LooksLikeFont(const std::vector<uint8_t>& d) {
    if (d.size() < 12) return false;
    auto tag = [&](const char* t) {
        return d[0] == uint8_t(t[0]) && d[1] == uint8_t(t[1]) && d[2] == uint8_t(t[2]) &&
               d[3] == uint8_t(t[3]);
    };
    return (d[0] == 0 && d[1] == 1 && d[2] == 0 && d[3] == 0) || tag("OTTO") || tag("true") || tag("ttcf");
}
}  // namespace

std::shared_ptr<Font> Font::FromFile(const std::filesystem::path& file, std::string* error) {
    auto fail = [&](const std::string& why) -> std::shared_ptr<Font> {
        if (error) *error = file.string() + ": " + why;
        return nullptr;
    };
    std::error_code ec;
    auto size = std::filesystem::file_size(file, ec);
    if (ec) return fail("cannot be read");
    if (size > kMaxFontBytes) return fail("is larger than 32 MB; not taken as a font");
    std::ifstream in(file, std::ios::binary);
    if (!in) return fail("cannot be read");
    auto font = std::make_shared<Font>();
    // Read at its size: the face is kept for the GUI's later bakes, and a copy grown by doubling would
    // hold a third more.
    font->data_.resize(size_t(size));
    // Fails too when the file has become shorter since its size was taken.
    if (!in.read(reinterpret_cast<char*>(font->data_.data()), std::streamsize(size))) return fail("cannot be read");
    if (!LooksLikeFont(font->data_)) return fail("is not a TrueType or OpenType font");
    font->path_ = file.string();
    return font;
}

std::shared_ptr<Font> Font::LoadResource(const std::filesystem::path& file, const std::string& path,
                                         std::string& error) {
    auto font = FromFile(file, &error);
    if (font) font->path_ = path;
    return font;
}

std::shared_ptr<Font> Font::System(const std::string& name, std::string* error) {
    // Letters, digits, '-' and '_' leave no way to write a slash or a dot, so the name cannot lead
    // out of the system font folder.
    bool plain = !name.empty() && name.size() <= 64;
    for (char c : name)
        plain = plain && (std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_');
    if (!plain) {
        if (error) *error = "\"" + name + "\" is not a plain font name";
        return nullptr;
    }
    // Only faces that loaded are kept; a missing one is looked for again at the next call.
    static std::map<std::string, std::shared_ptr<Font>> faces;
    if (auto it = faces.find(name); it != faces.end()) return it->second;
    auto face = FromFile(std::filesystem::path(kSystemFontDir) / (name + ".ttf"), error);
    if (face) {
        face->path_ = "Fonts/" + name;
        faces[name] = face;
    }
    return face;
}

const std::shared_ptr<Font>& Font::Default() {
    static const std::shared_ptr<Font> face = [] {
        std::string error;
        if (auto f = System("DejaVuSans", &error)) return f;
        Log::Warning("GUI: " + error + "; using the built-in bitmap font");
        // Its data stays empty, which is what makes builtIn() true.
        auto builtIn = std::make_shared<Font>();
        builtIn->path_ = "(built-in)";
        return builtIn;
    }();
    return face;
}

bool FieldCodec<std::shared_ptr<Font>>::Read(const Json& j, std::shared_ptr<Font>& v, ReadContext& ctx) {
    std::string path;
    if (!ReadResourcePath(j, path, ctx)) return false;
    if (path.empty()) {
        v = nullptr;
        return true;
    }
    std::string error;
    v = Resources::Load<Font>(path, &error);
    if (v) return true;
    std::string norm, why;
    // Only a name directly under "Fonts/" may be a system face: "Fonts/DejaVuSans-Bold" gives
    // "DejaVuSans-Bold", while "Fonts/UI/Title" has a second slash and is passed over.
    if (Resources::Normalize(path, norm, why) && norm.rfind("Fonts/", 0) == 0 &&
        norm.find('/', 6) == std::string::npos) {
        std::string systemError;
        v = Font::System(norm.substr(6), &systemError);
        if (v) return true;
    }
    // Reports the store's error, not the one from the system lookup.
    return ctx.Fail(error);
}

}  // namespace chicane
