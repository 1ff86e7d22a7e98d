/*
 * Builds a scene around the car selection screen and replays a player's clicks to bring it to a
 * wanted state. The state steps chain: each calls the one before it, and every chain begins with
 * Load, so calling one always reloads the scene. Clicks are aimed at rectangles the GUI has
 * already drawn, so at least one frame must run between Load and the first click. Each successful
 * click then runs a frame, which draws the controls that the next step looks for.
 */
#include "selection/ShowroomTestSupport.h"

#include "championship/ChampionShipSystem.h"

namespace chicane::testing {

void ShowroomTest::Load(bool championship, const json& chooseFields, const json& setupFields,
                        const json& systemFields) {
    json choose = {{"class", "ChooseCar"},
                   {"trackNamesForUI", {"Course A", "Course B"}},
                   {"trackNames", {"TrackA", "TrackB"}},
                   {"buttonLeftPos", {0.1, 0.6}},
                   {"buttonLeftSize", {64, 64}},
                   {"buttonRightPos", {0.9, 0.6}},
                   {"buttonRightSize", {64, 64}}};
    // Merging by key replaces a default whole, arrays included: giving trackNames drops both
    // default tracks. A null keeps every default.
    if (chooseFields.is_object()) choose.update(chooseFields);
    const json system = championship ? ChampionshipSystemFields(systemFields) : json(nullptr);
    ASSERT_TRUE(LoadScene({RaceSetupObject(setupFields, system),
                           {{"name", "Showroom"}, {"components", json::array({choose})}}}));
    ChooseCar& screen = Screen();
    screen.buttonLeft = left_;
    screen.buttonRight = right_;
    // Sized from the loaded trackNames, so a test that changes the courses still gets one picture
    // each. A test that passes its own trackImages keeps them.
    if (!chooseFields.contains("trackImages")) {
        courses_.clear();
        for (size_t k = 0; k < screen.trackNames.size(); ++k)
            courses_.push_back(std::make_shared<Texture2D>(4, 4));
        screen.trackImages = courses_;
    }
}

ChampionShipSystem& ShowroomTest::System() { return *ChampionShipSystem::Instance(); }

bool ShowroomTest::ClickButton(const std::string& text, int windowId) {
    for (const auto& r : gui().DrawLog()) {
        if (r.kind == GuiDrawKind::Button && r.text == text && r.windowId == windowId) {
            gui().ClickRect(r.rect);
            world().Step();
            return true;
        }
    }
    return false;
}

bool ShowroomTest::ClickInWindow(int windowId, const Rect& local) {
    // Kinds are tried in this order, and the first one found at the place takes the click.
    for (GuiDrawKind kind : {GuiDrawKind::Button, GuiDrawKind::Toggle, GuiDrawKind::TextField}) {
        if (const GuiDrawRecord* r = FindInWindow(gui(), windowId, kind, local)) {
            gui().ClickRect(r->rect);
            world().Step();
            return true;
        }
    }
    return false;
}

bool ShowroomTest::ClickPicture(int windowId, int k) {
    // Pictures stand five to a row, 110 apart across and 145 apart down. Entry 7 is column 2, row
    // 1, so its picture is at x 235, y 220.
    return ClickInWindow(windowId, {110.0f * float(k % 5) + 15, 145.0f * float(k / 5) + 75, 100, 100});
}

void ShowroomTest::Release(const std::string& key) {
    world().TapKey(key);
    world().Step();
}

void ShowroomTest::ToRaceType() {
    Load(true);
    world().Step();
}

void ShowroomTest::ToTeams() {
    ToRaceType();
    ASSERT_TRUE(ClickButton("Championships", 0));
}

void ShowroomTest::ToTeamShowroom() {
    ToTeams();
    ASSERT_TRUE(ClickButton("Continue", 5));
}

void ShowroomTest::ToSingleShowroom() {
    Load(false);
    world().Step(2);
}

void ShowroomTest::ToCourses() {
    ToSingleShowroom();
    ASSERT_TRUE(ClickButton("Continue"));
}

void ShowroomTest::ToChampionships() {
    ToTeamShowroom();
    // The default window id of -1 matters here: the team window, id 5, has a "Continue" of its
    // own.
    ASSERT_TRUE(ClickButton("Continue"));
}

}  // namespace chicane::testing
