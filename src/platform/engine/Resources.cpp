/*
 * Finds resource files for content paths under an ordered list of root folders and keeps loaded
 * resources in one shared cache. A lookup normalizes the path, probes the roots with the wanted
 * extensions, then checks that the match stays under its root after links are followed. The cache
 * is keyed by resource type and normalized path, not by root, so a change of roots has to empty
 * it. Templates are read here too, with JSON faults reported by line and column. The root list and
 * the cache are function-local statics changed without a lock.
 */
#include "platform/engine/Resources.h"

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>

#include "platform/engine/JsonText.h"

namespace chicane {
namespace fs = std::filesystem;
namespace {
// Built on first use, so static initializers elsewhere can call it. The reference is mutable
// because SetRoots assigns through it.
std::vector<fs::path>& RootList() {
    static std::vector<fs::path> roots = {fs::path(CHICANE_ASSET_DIR) / "resources",
                                          fs::path(CHICANE_GENERATED_DIR) / "resources"};
    return roots;
}
}  // namespace

// Compares whole path parts after links are resolved, so "/a/res2/x" against "/a/res" gives
// "../res2/x" and is outside, where a text prefix test would accept it. The root itself gives "."
// and counts as inside. A path that cannot be resolved counts as outside.
bool Resources::IsInside(const fs::path& file, const fs::path& root) {
    std::error_code ec;
    fs::path cf = fs::weakly_canonical(file, ec);
    if (ec) return false;
    fs::path cr = fs::weakly_canonical(root, ec);
    if (ec) return false;
    auto rel = cf.lexically_relative(cr);
    return !rel.empty() && *rel.begin() != "..";
}

std::shared_ptr<Template> Template::LoadResource(const fs::path& file, const std::string& path, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = file.string() + ": cannot be read";
        return nullptr;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string text = ss.str();
    // With exceptions off, a fault gives a discarded value instead of a throw.
    nlohmann::json data = nlohmann::json::parse(text, nullptr, false);
    if (data.is_discarded()) {
        // Parse again with exceptions only to get the position of the fault.
        try {
            [[maybe_unused]] auto again = nlohmann::json::parse(text);
        } catch (const nlohmann::json::parse_error& e) {
            // The parser counts bytes from 1 and JsonLineColumn is given an offset from 0, so byte
            // 5 becomes 4; 0 stays 0 rather than wrapping.
            error =
                file.string() + ": " + JsonLineColumn(text, e.byte > 0 ? e.byte - 1 : 0) + ": invalid JSON";
            return nullptr;
        } catch (const nlohmann::json::exception&) {
            // The one other fault of the parser: a number too large for a double.
            error = file.string() + ": " + JsonLineColumn(text, JsonFirstOverflow(text)) +
                    ": invalid JSON (a number too large to hold)";
            return nullptr;
        }
        error = file.string() + ": invalid JSON";
        return nullptr;
    }
    if (!data.is_object()) {
        error = file.string() + ": (top): a template is one object description, got something else";
        return nullptr;
    }
    auto t = FromJson(std::move(data), path);
    // FromJson set the source to the store path; messages should name the real file.
    t->source_ = file.string();
    return t;
}

// Without a text "name" the last path part serves: "Cars/Vortex" gives "Vortex". The name is read
// before the data is moved away.
std::shared_ptr<Template> Template::FromJson(nlohmann::json data, std::string path) {
    auto t = std::make_shared<Template>();
    t->path_ = std::move(path);
    t->source_ = t->path_;
    if (data.is_object() && data.contains("name") && data["name"].is_string()) t->name_ = data["name"].get<std::string>();
    else t->name_ = fs::path(t->path_).filename().string();
    t->data_ = std::move(data);
    return t;
}

// Without the Clear, Load would keep returning an object read from an old root under the same key.
void Resources::SetRoots(std::vector<fs::path> roots) {
    RootList() = std::move(roots);
    Clear();
}
const std::vector<fs::path>& Resources::roots() { return RootList(); }

// Gives the different spellings of a path one cache key: "Cars\.\Vortex//" becomes "Cars/Vortex".
// On refusal `out` keeps its old value.
bool Resources::Normalize(std::string_view path, std::string& out, std::string& error) {
    std::string p(path);
    std::replace(p.begin(), p.end(), '\\', '/');
    auto refuse = [&](const std::string& why) {
        error = "resource path \"" + std::string(path) + "\" is refused: " + why;
        return false;
    };
    if (p.empty()) return refuse("it is empty");
    if (p.find('\0') != std::string::npos) return refuse("it holds a NUL character");
    if (p.front() == '/' || (p.size() > 1 && p[1] == ':')) return refuse("absolute paths are not allowed");
    std::vector<std::string> parts;
    std::stringstream ss(p);
    std::string part;
    while (std::getline(ss, part, '/')) {
        if (part.empty()) continue;  // "a//b" reads as "a/b"
        // Refused even where the result would stay inside, as in "Cars/../Textures".
        if (part == "..") return refuse("\"..\" would leave the resource store");
        if (part == ".") continue;
        if (part.find(':') != std::string::npos) return refuse("':' is not allowed");
        parts.push_back(part);
    }
    if (parts.empty()) return refuse("it names nothing");
    out.clear();
    for (size_t i = 0; i < parts.size(); ++i) out += (i ? "/" : "") + parts[i];
    return true;
}

// Every extension is tried in one root before the next root, so a file in an earlier root hides
// one of the same path in a later root.
bool Resources::Resolve(std::string_view path, std::span<const std::string> exts, fs::path& file, std::string& norm,
                        std::string& error) {
    if (!Normalize(path, norm, error)) return false;
    for (auto& root : RootList()) {
        for (auto& ext : exts) {
            // The extension is appended, not replaced, so a dot in the name survives: "a.b" looks
            // for "a.b.json".
            fs::path candidate = root / (norm + ext);
            std::error_code ec;
            if (!fs::is_regular_file(candidate, ec)) continue;
            // A match that leads outside ends the search with an error; later roots are not tried.
            if (!IsInside(candidate, root)) {
                error = "resource path \"" + std::string(path) + "\" is refused: it leads out of the resource store";
                return false;
            }
            file = candidate;
            return true;
        }
    }
    error = "no resource \"" + norm + "\" in the resource store";
    return false;
}

std::vector<std::string> Resources::ListFolder(std::string_view folder, std::span<const std::string> exts) {
    std::string norm, error;
    std::set<std::string> found;
    // An empty folder means the whole store here, though Normalize refuses an empty path.
    bool whole = folder.empty();
    if (!whole && !Normalize(folder, norm, error)) {
        Log::Error(error);
        return {};
    }
    for (auto& root : RootList()) {
        fs::path dir = whole ? root : root / norm;
        std::error_code ec;
        if (!fs::is_directory(dir, ec) || (!whole && !IsInside(dir, root))) continue;
        // Errors go to `ec` instead of being thrown; one that stops the walk ends this root only,
        // and names already found are kept.
        for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator();
             it.increment(ec)) {
            if (!it->is_regular_file(ec)) continue;
            auto ext = it->path().extension().string();
            if (std::find(exts.begin(), exts.end(), ext) == exts.end()) continue;
            if (!IsInside(it->path(), root)) continue;
            // Relative to the root, not to the listed folder, so that the result can be passed to
            // Load again. The set merges a path present in several roots and sorts the names.
            auto rel = it->path().lexically_relative(root);
            rel.replace_extension();
            found.insert(rel.generic_string());
        }
    }
    return {found.begin(), found.end()};
}

// A count of 1 means that the cache is the sole owner. If erasing one entry frees the last outside
// reference to an entry already passed, that one stays until the next call.
void Resources::UnloadUnused() {
    auto& c = Cache();
    for (auto it = c.begin(); it != c.end();) {
        if (it->second.use_count() == 1) it = c.erase(it);
        else ++it;
    }
}

// Drops just the cache's references: holders keep their objects, and the next Load of the same
// path makes a new one.
void Resources::Clear() { Cache().clear(); }

// The type in the key is what makes the cast from void in Load valid, and it lets one path be
// cached under two types.
std::map<std::pair<std::type_index, std::string>, std::shared_ptr<void>>& Resources::Cache() {
    static std::map<std::pair<std::type_index, std::string>, std::shared_ptr<void>> cache;
    return cache;
}

}  // namespace chicane
