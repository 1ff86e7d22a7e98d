#pragma once
// Scenes and helpers for the selection tests: small car templates (tests/selection/resources: "Cars"
// holds Alpha, Bravo, Charlie; "Extra" Delta; "Group" Echo; "Hidden" Foxtrot; "Direct" India and Juliet;
// "TeamCars/Red" Golf and Hotel, "TeamCars/Blue" Kilo, all real cars with a paint, a glass and a light
// material), a race setup and a championship system to put in a scene, and a world with a GUI driver.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/engine/Resources.h"
#include "support/GuiDriver.h"
#include "support/TestWorld.h"

namespace chicane {
class RaceSetup;
class ChampionShipSystem;
}  // namespace chicane

namespace chicane::testing {

using nlohmann::json;

std::filesystem::path SelectionResources();

// The palette every test scene's race setup holds: red, green, blue.
inline const std::vector<Color32> kPalette{{200, 20, 20, 255}, {20, 200, 20, 255}, {20, 20, 200, 255}};

// {"name": "RaceSetup", RaceSetup with the palette, carShader ["lit"], `fields` on top, and the
// championship system as its child when `system` is an object}.
json RaceSetupObject(const json& fields = json::object(), const json& system = nullptr);
// Championship system content: two teams ("Red": group TeamCars/Red with backslash paths Golf, Hotel;
// "Blue": direct template Direct/India), four drivers, two championships ("Coastal" on TrackA, TrackB with
// teams 0 and 1; "Night" on TrackB with team 1). `fields` replace entries.
json ChampionshipSystemFields(const json& fields = json::object());
// A settings manager object ("Settings") with a MenuManager.
json SettingsObject(const json& fields = json::object());
std::string Scene(const std::vector<json>& objects);

// Names of the catalogue's templates in order ("" for an empty entry).
std::vector<std::string> Names(const std::vector<std::shared_ptr<Template>>& list);
// Store path -> the template (loaded from the selection resources).
std::shared_ptr<Template> Car(const std::string& path);

// A test world reading the selection resources, with the track scenes "TrackA" and "TrackB" (one
// object "TrackMarker" each) and a main menu scene "Menu" registered.
class SelectionWorld {
public:
    SelectionWorld();
    ~SelectionWorld();
    bool Load(const std::vector<json>& objects);

    TestWorld world;
    GuiDriver gui{world};

private:
    std::vector<std::filesystem::path> savedRoots_;
};

// Tests on one selection world at a time; Fresh() replaces it (for tables of cases that each need a
// world of their own).
class SelectionTest : public ::testing::Test {
public:
    SelectionTest() { Fresh(); }
    void Fresh() {
        s_.reset();
        s_.emplace();
    }
    TestWorld& world() { return s_->world; }
    GuiDriver& gui() { return s_->gui; }
    bool LoadScene(const std::vector<json>& objects) { return s_->Load(objects); }
    RaceSetup& TheRaceSetup();

private:
    std::optional<SelectionWorld> s_;
};

// The draw record of the last GUI pass at `local` inside window `windowId` (kinds as given), or null.
const GuiDrawRecord* FindInWindow(const GuiDriver& gui, int windowId, GuiDrawKind kind, const Rect& local);
// Rectangles equal within `tolerance` pixels (screen positions computed in float).
::testing::AssertionResult RectNear(const Rect& actual, const Rect& expected, float tolerance = 1e-3f);
// The window record of that id in the last GUI pass, or null.
const GuiDrawRecord* FindWindow(const GuiDriver& gui, int windowId);

}  // namespace chicane::testing
