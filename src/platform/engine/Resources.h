#pragma once
// The resource store: templates (car templates and other object templates), images and sounds, addressed
// by path without extension ("Cars/Vortex", "Textures/AccelPedal"). Paths are confined to the store:
// "..", absolute paths and links that lead out of it are refused. Backslashes are read as '/'.
#include <filesystem>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <span>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/engine/Log.h"

namespace chicane {

// An object template: the description of one object (with children and components) as a scene file
// writes it. Instantiating builds a live copy named "<name>(Clone)".
class Template {
public:
    static constexpr bool kIsResource = true;
    static std::vector<std::string> Extensions() { return {".json"}; }
    static std::shared_ptr<Template> LoadResource(const std::filesystem::path& file, const std::string& path,
                                                  std::string& error);
    // A template made from a description in memory (tests, generated content).
    static std::shared_ptr<Template> FromJson(nlohmann::json data, std::string path);

    const std::string& path() const { return path_; }        // store path, e.g. "Cars/Vortex"
    const std::string& name() const { return name_; }        // the root object's name
    const std::string& source() const { return source_; }    // file it came from, for messages
    const nlohmann::json& data() const { return data_; }

private:
    std::string path_, name_, source_;
    nlohmann::json data_;
};

class Resources {
public:
    // Folders searched in order. Default: assets/resources, then the build's generated resources.
    static void SetRoots(std::vector<std::filesystem::path> roots);
    static const std::vector<std::filesystem::path>& roots();

    // Turns a path from content into a store path: backslashes to '/', no "..", not absolute, no empty
    // parts. False with a reason when it is refused.
    static bool Normalize(std::string_view path, std::string& out, std::string& error);
    // Whether a file (after following every link in its path) lies inside a folder. Content folders use it
    // to refuse links that lead out of them.
    static bool IsInside(const std::filesystem::path& file, const std::filesystem::path& folder);
    // Finds the file of a store path with one of the extensions, confined to the store.
    static bool Resolve(std::string_view path, std::span<const std::string> extensions, std::filesystem::path& file,
                        std::string& normalized, std::string& error);

    template <class T>
    static std::shared_ptr<T> Load(std::string_view path, std::string* errorOut = nullptr) {
        std::string error, norm;
        std::filesystem::path file;
        auto exts = T::Extensions();
        if (!Resolve(path, exts, file, norm, error)) {
            if (errorOut) *errorOut = error;
            return nullptr;
        }
        auto key = std::make_pair(std::type_index(typeid(T)), norm);
        auto& cache = Cache();
        if (auto it = cache.find(key); it != cache.end()) return std::static_pointer_cast<T>(it->second);
        auto res = T::LoadResource(file, norm, error);
        if (!res) {
            if (errorOut) *errorOut = error;
            return nullptr;
        }
        cache[key] = res;
        return res;
    }

    // Every resource of type T under a folder (recursively), sorted by path. Files that fail to load are
    // skipped with a log line.
    template <class T>
    static std::vector<std::shared_ptr<T>> LoadAll(std::string_view folder) {
        std::vector<std::shared_ptr<T>> out;
        for (auto& p : ListFolder(folder, T::Extensions())) {
            std::string error;
            if (auto r = Load<T>(p, &error)) out.push_back(r);
            else Log::Error(error);
        }
        return out;
    }
    // Store paths of the files under a folder with those extensions, sorted, without duplicates.
    static std::vector<std::string> ListFolder(std::string_view folder, std::span<const std::string> extensions);

    // Drops cached resources that nothing else holds.
    static void UnloadUnused();
    static void Clear();
    static size_t cachedCount() { return Cache().size(); }

private:
    static std::map<std::pair<std::type_index, std::string>, std::shared_ptr<void>>& Cache();
};

}  // namespace chicane
