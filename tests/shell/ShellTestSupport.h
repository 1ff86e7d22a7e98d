#pragma once
// Scenes and probes for the shell tests: a start-up scene with a race setup and a settings manager, a
// recorder of the two volume events, and short generated clips for the music player.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "support/TestWorld.h"

namespace chicane::testing {

using nlohmann::json;

// {"objects": [RaceSetup object (kept across scenes), "Settings" object with a MenuManager]}.
// The race setup starts with playerName "Starter", selectedCar "Vortex", control scheme 0.
std::string SettingsScene(const json& managerFields = json::object(),
                          const json& setupFields = json::object());
// A scene with no objects.
std::string EmptyScene();

// Records every raise of MenuManager's two volume events as ("fx" | "music", value), in order.
struct VolumeEvents {
    struct Entry {
        std::string which;
        float value;
        bool operator==(const Entry&) const = default;
    };
    VolumeEvents();
    ~VolumeEvents();
    std::vector<Entry> TakeAll();
    std::vector<Entry> entries;
};
void PrintTo(const VolumeEvents::Entry& e, std::ostream* os);

// The resource store as the game ships it, with the test data's stand-ins for car templates the racing
// side has not shipped yet (the start-up scene's championship definitions name them). Restores the
// store's folders when it ends.
class ShippedResources {
public:
    ShippedResources();
    ~ShippedResources();

private:
    std::vector<std::filesystem::path> saved_;
};

// A mono clip of `seconds` of quiet tone, named `name`.
std::shared_ptr<AudioClip> ShortClip(const std::string& name, float seconds);

}  // namespace chicane::testing
