#include "platform/gui/Font.h"

#include <fstream>
#include <iterator>

#include "platform/engine/Log.h"

namespace chicane {
namespace {
// A font file that big is not a font the GUI should bake; refusing it keeps bad content from filling memory.
constexpr std::uintmax_t kMaxFontBytes = 32u << 20;

bool LooksLikeFont(const std::vector<uint8_t>& d) {
    if (d.size() < 12) return false;
    auto tag = [&](const char* t) { return d[0] == uint8_t(t[0]) && d[1] == uint8_t(t[1]) && d[2] == uint8_t(t[2]) && d[3] == uint8_t(t[3]); };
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
    font->data_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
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

const std::shared_ptr<Font>& Font::Default() {
    static const std::shared_ptr<Font> face = [] {
        std::string error;
        if (auto f = FromFile(kSystemFontFile, &error)) return f;
        Log::Warning("GUI: " + error + "; using the built-in bitmap font");
        auto builtIn = std::make_shared<Font>();
        builtIn->path_ = "(built-in)";
        return builtIn;
    }();
    return face;
}

}  // namespace chicane
