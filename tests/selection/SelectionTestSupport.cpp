/*
 * Builds the scenes and worlds that the selection tests share. The json builders start from a
 * usable default object and lay the caller's fields over it, and Scene turns such objects into the
 * text a world loads. SelectionWorld points the resource store at the tests' own templates for as
 * long as it lives and registers the scenes the tests move to. The window and rectangle helpers
 * look things up in the GUI's draw log.
 */
#include "selection/SelectionTestSupport.h"

#include <cmath>

#include "platform/racing/RaceSetup.h"

namespace chicane::testing {

std::filesystem::path SelectionResources() {
    // The resources lie beside the test data folder: a data path of /x/data leads to
    // /x/selection/resources.
    return std::filesystem::path(CHICANE_TEST_DATA).parent_path() / "selection" / "resources";
}

json RaceSetupObject(const json& fields, const json& system) {
    json colours = json::array();
    for (const Color32& c : kPalette) colours.push_back({c.r, c.g, c.b, c.a});
    json setup = {{"class", "RaceSetup"},
                  {"carAiColors", colours},
                  {"selectedCarColor", json::array({{255, 255, 255, 255}})},
                  {"carShader", {"lit"}},
                  {"trackToRace", "TrackA"}};
    // update replaces whole entries and does not merge nested ones, so a caller who passes
    // "carAiColors" must give the full list. Keys without a default, such as "laps", are added.
    if (fields.is_object()) setup.update(fields);
    json obj = {{"name", "RaceSetup"}, {"components", json::array({setup})}};
    // The default argument is null and adds no child; an empty object adds a championship system
    // with only the defaults.
    if (system.is_object()) {
        json sys = {{"class", "ChampionShipSystem"}, {"mainMenuScene", "Menu"}};
        if (system.is_object()) sys.update(system);
        obj["children"] = json::array({{{"name", "ChampionShipSystem"}, {"components", json::array({sys})}}});
    }
    return obj;
}

json ChampionshipSystemFields(const json& fields) {
    auto driver = [](const std::string& name) {
        return json{{"AIcarsDrivers", {{"driverName", name}, {"car", ""}}}};
    };
    // Teams, drivers and championships refer to each other by position: Red's drivers 0 and 1 are
    // Ann and Ben, Blue's 2 and 3 are Cat and Dan. Reordering one list changes what the others
    // mean.
    json teams = json::array(
        {{{"teamName", "Red"},
          {"teamCars",
           {{"teamCars",
             json::array({{{"folderName", "TeamCars/Red"},
                           {"preloadedCarsPath", {"TeamCars\\Red\\Golf", "TeamCars\\Red\\Hotel"}}}})},
            {"carsArray", json::array()}}},
          {"teamDrivers", {0, 1}}},
         {{"teamName", "Blue"},
          {"teamCars", {{"teamCars", json::array()}, {"carsArray", {"Direct/India"}}}},
          {"teamDrivers", {2, 3}}}});
    auto track = [](const std::string& name, const std::string& scene) {
        return json{{"name", name}, {"sceneName", scene}, {"laps", 4}};
    };
    json champs = json::array({{{"ChampionShipName", "Coastal"},
                                {"championshipTeams", {0, 1}},
                                {"championshipTracks", {track("A", "TrackA"), track("B", "TrackB")}}},
                               {{"ChampionShipName", "Night"},
                                {"championshipTeams", {1}},
                                {"championshipTracks", {track("B", "TrackB")}}}});
    json out = {{"championshipTeams", teams},
                {"championShipDrivers", {driver("Ann"), driver("Ben"), driver("Cat"), driver("Dan")}},
                {"championShipData", champs},
                {"championShipPoints", {{"points", {10, 6, 4, 3, 2, 1}}}}};
    // Whoever replaces one list here must keep it in step with the positions used in the others.
    if (fields.is_object()) out.update(fields);
    return out;
}

json SettingsObject(const json& fields) {
    json manager = {{"class", "MenuManager"}, {"mainMenuSceneName", "Menu"}};
    if (fields.is_object()) manager.update(fields);
    return {{"name", "Settings"}, {"components", json::array({manager})}};
}

std::string Scene(const std::vector<json>& objects) { return json{{"objects", objects}}.dump(); }

std::vector<std::string> Names(const std::vector<std::shared_ptr<Template>>& list) {
    std::vector<std::string> out;
    // An empty entry still yields a string, so positions in the result match those in the list.
    for (const auto& t : list) out.push_back(t ? t->name() : "");
    return out;
}

std::shared_ptr<Template> Car(const std::string& path) { return Resources::Load<Template>(path); }

// The old roots are kept before the body replaces them, since they are shared by the whole program
// and the destructor has to put them back.
SelectionWorld::SelectionWorld() : savedRoots_(Resources::roots()) {
    Resources::SetRoots({SelectionResources()});
    const std::string marker = Scene({{{"name", "TrackMarker"}}});
    // The race setup defaults to "TrackA", and both the championship system and the settings
    // object name "Menu", so these scenes must be known before a test changes scene.
    world.AddScene("TrackA", marker);
    world.AddScene("TrackB", marker);
    world.AddScene("Menu", marker);
}

SelectionWorld::~SelectionWorld() { Resources::SetRoots(savedRoots_); }

bool SelectionWorld::Load(const std::vector<json>& objects) { return world.Load(Scene(objects)); }

// Call this only once a scene with a race setup has been loaded, because the instance is
// dereferenced here.
RaceSetup& SelectionTest::TheRaceSetup() { return *RaceSetup::Instance(); }

::testing::AssertionResult RectNear(const Rect& a, const Rect& e, float tolerance) {
    // A difference of exactly the tolerance still counts as near.
    auto near = [&](float x, float y) { return std::abs(x - y) <= tolerance; };
    if (near(a.x, e.x) && near(a.y, e.y) && near(a.width, e.width) && near(a.height, e.height))
        return ::testing::AssertionSuccess();
    auto text = [](const Rect& r) {
        return "(" + std::to_string(r.x) + ", " + std::to_string(r.y) + ", " + std::to_string(r.width) +
               ", " + std::to_string(r.height) + ")";
    };
    return ::testing::AssertionFailure() << text(a) << " is not " << text(e);
}

// The result points into the driver's log, so use it before drawing another frame.
const GuiDrawRecord* FindWindow(const GuiDriver& gui, int windowId) {
    for (const auto& r : gui.DrawLog())
        if (r.kind == GuiDrawKind::Window && r.windowId == windowId) return &r;
    return nullptr;
}

const GuiDrawRecord* FindInWindow(const GuiDriver& gui, int windowId, GuiDrawKind kind, const Rect& local) {
    const GuiDrawRecord* window = FindWindow(gui, windowId);
    if (!window) return nullptr;
    // The log holds screen positions. With a window at (100, 50), a local (15, 75) is looked for
    // at (115, 125), and without any tolerance.
    const Rect want{window->rect.x + local.x, window->rect.y + local.y, local.width, local.height};
    for (const auto& r : gui.DrawLog())
        if (r.kind == kind && r.windowId == windowId && r.rect == want) return &r;
    return nullptr;
}

}  // namespace chicane::testing
