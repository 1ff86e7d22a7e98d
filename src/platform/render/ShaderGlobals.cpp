/*
 * Turns names into small integers and keeps global values and keyword switches in vectors indexed
 * by them, so the draw path can work without text. Properties and keywords share one range of ids.
 * An id is the name's position in `names`, given out at the first request and kept for the whole
 * run.
 */
#include "platform/render/ShaderGlobals.h"

#include <unordered_map>

namespace chicane {

namespace {

// Looked up by string_view without making a std::string: names are asked for every frame.
struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

struct Table {
    std::unordered_map<std::string, int, NameHash, std::equal_to<>> ids;
    std::vector<std::string> names;
    std::vector<ShaderGlobals::Value> values;
    std::vector<char> keywords;
    uint64_t version = 1;
};

// Never destroyed: materials in other statics may still look names up while the program exits.
Table& T() {
    static Table* t = new Table;
    return *t;
}

}  // namespace

int ShaderGlobals::Id(std::string_view name) {
    Table& t = T();
    auto it = t.ids.find(name);
    if (it != t.ids.end()) return it->second;
    int id = int(t.names.size());
    t.names.emplace_back(name);
    t.ids.emplace(t.names.back(), id);
    return id;
}

const std::string& ShaderGlobals::Name(int id) {
    static const std::string none;
    Table& t = T();
    return id >= 0 && id < int(t.names.size()) ? t.names[id] : none;
}

void ShaderGlobals::SetKeyword(int id, bool on) {
    Table& t = T();
    if (id < 0) return;
    // Ids past the end read as off. The version stays unchanged, because keywords select a program
    // rather than feed a uniform.
    if (id >= int(t.keywords.size())) t.keywords.resize(id + 1, 0);
    t.keywords[id] = on;
}

bool ShaderGlobals::Keyword(int id) {
    Table& t = T();
    return id >= 0 && id < int(t.keywords.size()) && t.keywords[id];
}

void ShaderGlobals::Set(int id, const Value& v) {
    Table& t = T();
    if (id < 0) return;
    if (id >= int(t.values.size())) t.values.resize(id + 1);
    t.values[id] = v;
    ++t.version;
}

const ShaderGlobals::Value* ShaderGlobals::Get(int id) {
    Table& t = T();
    if (id < 0 || id >= int(t.values.size()) || t.values[id].kind == Kind::None) return nullptr;
    // Points into `values`: a Set that grows the vector, or a Reset, invalidates it.
    return &t.values[id];
}

uint64_t ShaderGlobals::Version() { return T().version; }

void ShaderGlobals::Reset() {
    Table& t = T();
    // Names stay, since shaders hold on to their ids.
    t.values.clear();
    t.keywords.clear();
    ++t.version;
}

}  // namespace chicane
