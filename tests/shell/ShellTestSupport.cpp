/*
 * Builds the scene texts, event recorder, resource folders and generated sound that the shell
 * tests share. The recorder and the resource override work by scope: their constructors change
 * class-wide state, the handlers of MenuManager's events and the roots of Resources, and their
 * destructors undo it. Keep one alive for as long as its effect is wanted.
 */
#include "shell/ShellTestSupport.h"

#include <cmath>
#include <ostream>

#include "platform/engine/Resources.h"
#include "shell/MenuManager.h"

namespace chicane::testing {

std::string SettingsScene(const json& managerFields, const json& setupFields) {
    json setup = {{"class", "RaceSetup"},
                  {"playerName", "Starter"},
                  {"selectedCar", "Vortex"},
                  {"controlAsigments", {{"mobileControlSelected", 0}}},
                  {"trackToRace", "Track_Harbour"}};
    // The caller's fields go in last, so they win over the defaults; a nested value such as
    // controlAsigments is replaced whole, not merged.
    for (auto& [k, v] : setupFields.items()) setup[k] = v;
    json manager = {{"class", "MenuManager"},
                    {"carChooseSceneName", "CarChooseScene"},
                    {"mainMenuSceneName", "MainMenu"},
                    {"keepAcrossScenes", true}};
    for (auto& [k, v] : managerFields.items()) manager[k] = v;
    json scene = {{"objects",
                   {{{"name", "RaceSetup"}, {"components", {setup}}},
                    {{"name", "Settings"}, {"components", {manager}}}}}};
    return scene.dump();
}

std::string EmptyScene() { return R"({"objects": []})"; }

VolumeEvents::VolumeEvents() {
    MenuManager::onAudioVolumeChanges.Add(this, "fx", [this](float v) { entries.push_back({"fx", v}); });
    MenuManager::onMusicVolumeChanges.Add(this, "music", [this](float v) {
        entries.push_back({"music", v});
    });
}

VolumeEvents::~VolumeEvents() {
    // The handlers capture this, so they must be gone before entries is destroyed.
    MenuManager::onAudioVolumeChanges.RemoveAllOf(this);
    MenuManager::onMusicVolumeChanges.RemoveAllOf(this);
}

std::vector<VolumeEvents::Entry> VolumeEvents::TakeAll() {
    auto out = std::move(entries);
    // A moved-from vector has no guaranteed content; clearing it makes the next recording start
    // empty.
    entries.clear();
    return out;
}

void PrintTo(const VolumeEvents::Entry& e, std::ostream* os) { *os << e.which << "=" << e.value; }

ShippedResources::ShippedResources() : saved_(Resources::roots()) {
    auto roots = saved_;
    roots.push_back(std::filesystem::path(CHICANE_TEST_DATA) / "resources" / "stand-ins");
    Resources::SetRoots(roots);
}

ShippedResources::~ShippedResources() { Resources::SetRoots(saved_); }

std::shared_ptr<AudioClip> ShortClip(const std::string& name, float seconds) {
    const int rate = 8000;
    // The cast drops a part sample: 0.5 s gives 4000 samples.
    std::vector<int16_t> samples(static_cast<size_t>(seconds * rate));
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<int16_t>(1000 * std::sin(0.2 * static_cast<double>(i)));
    return AudioClip::FromSamples(name, std::move(samples), 1, rate);
}

}  // namespace chicane::testing
