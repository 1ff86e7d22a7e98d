// The selection screen's windows: where they stand, the picker grid, the race settings and their clamps,
// dragging, and what the windows show when their lists are short.
#include <gtest/gtest.h>

#include "championship/ChampionShipSystem.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Input.h"
#include "platform/gui/GUI.h"
#include "platform/racing/RaceSetup.h"
#include "platform/render/QualitySettings.h"
#include "selection/ShowroomTestSupport.h"

namespace chicane::testing {
namespace {

using ChooseCarWindowsTest = ShowroomTest;

// Each expected rectangle follows from the screen size W by H. The race mode window starts at W/2
// - 175, H/2 - 120, so at 1280 by 720 it stands at 465, 240 with its right edge on the centre
// line. The colour window's y is H/1.2 - 25, which gives 575. The 600 by 500 list windows are
// centred.
TEST_F(ChooseCarWindowsTest, WindowRectanglesFollowTheScreenSize) {
    struct Case {
        int w, h;
        Rect raceMode, colour, course;
    };
    // Three palette colours make the colour window 38 * 3 + 5 wide.
    const Case cases[] = {
        {1280, 720, {465, 240, 175, 125}, {15, 575, 119, 100}, {340, 60, 600, 500}},
        {800, 600, {225, 180, 175, 125}, {15, 475, 119, 100}, {100, 0, 600, 500}},
        {1001, 701, {325.5f, 230.5f, 175, 125}, {15, 701 / 1.2f - 25, 119, 100}, {200, 50, 600, 500}}};
    // The 1001 by 701 case pins down the rounding: the race mode window keeps its half pixels
    // (325.5, 230.5), while the list windows drop theirs, 200.5 and 50.5 becoming 200 and 50.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        Fresh();
        // chicane::Screen is the engine's screen, while the fixture's own Screen() returns the
        // ChooseCar under test. The size is set before Load, so the scene starts with it.
        chicane::Screen::SetSize(c.w, c.h);
        Load(true);
        world().Step();
        ChooseCar& s = this->Screen();
        EXPECT_EQ(s.raceModeWindowRect, c.raceMode);
        // Compared with a tolerance because its y comes from dividing by 1.2, which a float cannot
        // hold exactly. The other values are whole or half pixels and can be compared exactly.
        EXPECT_TRUE(RectNear(s.chooseColorWindowRect, c.colour));
        EXPECT_EQ(s.raceSettingsWindowRect, (Rect{15, 25, 300, 300}));
        EXPECT_EQ(s.graphicsQualityWindowRect, (Rect{15, 25, 200, 125}));
        EXPECT_EQ(s.trackChooseWindowRect, c.course);
        EXPECT_EQ(s.teamChooseWindowRect, c.course);
        EXPECT_EQ(s.championshipChooseWindowRect, c.course);
    }
}

TEST_F(ChooseCarWindowsTest, AtTwelveEightyBySevenTwentyTheShowroomControlsStandWhereTheyShould) {
    ToSingleShowroom();
    const GuiDrawRecord* cont = gui().Find(GuiDrawKind::Button, "Continue");
    ASSERT_NE(cont, nullptr);
    EXPECT_EQ(cont->rect, (Rect{540, 600, 150, 50}));
    std::vector<Rect> arrows;
    // The arrows carry no text and stand outside every window (windowId -1). These two conditions
    // pick them out of the draw log; Continue drops out because it has text.
    for (const auto& r : gui().DrawLog())
        if (r.kind == GuiDrawKind::Button && r.windowId == -1 && r.text.empty()) arrows.push_back(r.rect);
    // Lower-right corners at (0.1 W, 0.6 H) and (0.9 W, 0.6 H).
    ASSERT_EQ(arrows.size(), 2u);
    // The arrows are 64 pixels square, so the left one starts at 0.1 * 1280 - 64 = 64 and 0.6 *
    // 720 - 64 = 368, and the right one at 0.9 * 1280 - 64 = 1088.
    EXPECT_TRUE(RectNear(arrows[0], {64, 368, 64, 64}));
    EXPECT_TRUE(RectNear(arrows[1], {1088, 368, 64, 64}));
    // Window ids used by these tests: 0 race mode, 1 colour, 2 race settings, 3 graphics quality,
    // 4 courses, 5 teams, 6 championships.
    const GuiDrawRecord* colour = FindWindow(gui(), 1);
    ASSERT_NE(colour, nullptr);
    EXPECT_EQ(colour->text, "Choose Color");
    EXPECT_EQ(colour->rect, (Rect{15, 575, 119, 100}));
    EXPECT_EQ(FindWindow(gui(), 2)->text, "Race Settings");
    for (int i = 0; i < 3; ++i)
        EXPECT_NE(FindInWindow(gui(), 1, GuiDrawKind::Button, {35.0f * float(i) + 10, 55, 35, 35}), nullptr)
            << i;
}

TEST_F(ChooseCarWindowsTest, ArrowButtonsStayOnScreenAndAreDrawnOnlyWithAPicture) {
    // At 1280 by 720 this corner would put the arrow at 12.8 - 64 = -51.2 and 36 - 64 = -28, so
    // both coordinates have to be held at 0.
    Load(false, {{"buttonLeftPos", {0.01, 0.05}}});
    // The picture is taken away before the next frames are drawn, so only the left arrow may
    // appear in the log.
    Screen().buttonRight = nullptr;
    world().Step(2);
    std::vector<Rect> arrows;
    for (const auto& r : gui().DrawLog())
        if (r.kind == GuiDrawKind::Button && r.windowId == -1 && r.text.empty()) arrows.push_back(r.rect);
    EXPECT_EQ(arrows, (std::vector<Rect>{{0, 0, 64, 64}}));
}

// Entry k stands in column k % 5 and row k / 5, its picture at x 110 * column + 15 and y 145 * row
// + 75. The label starts 5 pixels further right and 25 higher. Entry 11 is column 1 of row 2, so
// its picture is at 125, 365. Rows count from 0, so row three begins with entry 15.
TEST_F(ChooseCarWindowsTest, ThePickerGridStandsFiveToARowAndRowThreeCannotBePicked) {
    std::vector<std::string> scenes, names;
    for (int k = 0; k < 16; ++k) {
        scenes.push_back("Track" + std::to_string(k));
        names.push_back("Course " + std::to_string(k + 1));
    }
    Load(false, {{"trackNames", scenes}, {"trackNamesForUI", names}});
    world().Step(2);
    ASSERT_TRUE(ClickButton("Continue"));
    struct Entry {
        int k;
        Rect label, picture;
    };
    // The samples cover both ends of the first row, the wrap into the second, and an inner column
    // of the third.
    const Entry entries[] = {{0, {20, 50, 100, 25}, {15, 75, 100, 100}},
                             {4, {460, 50, 100, 25}, {455, 75, 100, 100}},
                             {5, {20, 195, 100, 25}, {15, 220, 100, 100}},
                             {11, {130, 340, 100, 25}, {125, 365, 100, 100}}};
    for (const Entry& e : entries) {
        SCOPED_TRACE(e.k);
        const GuiDrawRecord* label = FindInWindow(gui(), 4, GuiDrawKind::Label, e.label);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text, names[size_t(e.k)]);
        const GuiDrawRecord* picture = FindInWindow(gui(), 4, GuiDrawKind::Button, e.picture);
        ASSERT_NE(picture, nullptr);
        // This compares pointers: the entry must show the very texture the fixture holds at the
        // same index.
        EXPECT_EQ(picture->texture, courses_[size_t(e.k)].get());
    }
    ASSERT_TRUE(ClickPicture(4, 11));
    EXPECT_EQ(Screen().trackIndex, 11);
    EXPECT_EQ(TheRaceSetup().trackToRace, "Track11");
    // Entry 15's picture would start at y 510, below the window's 500 pixels: clipped away, not pickable.
    const Rect window = FindWindow(gui(), 4)->rect;
    EXPECT_EQ(FindInWindow(gui(), 4, GuiDrawKind::Button, {15, 510, 100, 100}), nullptr);
    // The point lies 30 pixels inside the place of entry 15's picture and 40 below the window's
    // lower edge. A pick that ignored the clipping would move trackIndex from 11 to 15.
    gui().Click({window.x + 65, window.y + 540});
    world().Step();
    EXPECT_EQ(Screen().trackIndex, 11);
    EXPECT_NE(gui().Find(GuiDrawKind::Label, "Current Course: Course 12"), nullptr);
}

// Opponents are held to 1..10 and laps to 2..100. A press at a limit leaves the value alone, and a
// press inside the range moves it by one.
TEST_F(ChooseCarWindowsTest, OpponentsAndLapsAreClampedOnEveryPassWithOrWithoutAPress) {
    struct Case {
        const char* what;
        int opponents, laps;
        Rect press;  // in the Race Settings window; empty: no press
        int wantOpponents, wantLaps;
    };
    const Case cases[] = {{"+ on 10 opponents", 10, 5, {230, 80, 30, 30}, 10, 5},
                          {"- on 1 opponent", 1, 5, {190, 80, 30, 30}, 1, 5},
                          {"+ on 4 opponents", 4, 5, {230, 80, 30, 30}, 5, 5},
                          {"- on 2 laps", 5, 2, {190, 120, 30, 30}, 5, 2},
                          {"+ on 100 laps", 5, 100, {230, 120, 30, 30}, 5, 100},
                          {"- on 7 laps", 5, 7, {190, 120, 30, 30}, 5, 6},
                          {"values left too low by another screen", 0, 1, {}, 1, 2},
                          {"values left too high", 15, 250, {}, 10, 100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fresh();
        // Load takes, in order, whether a championship system is present, the screen's fields, the
        // race setup's fields and the championship system's fields.
        Load(false, json::object(), {{"numberOfAiCars", c.opponents}, {"laps", c.laps}});
        world().Step(2);
        // Width 0 marks a case without a press. The frames stepped above must then have corrected
        // the loaded values on their own, such as 15 and 250 to 10 and 100.
        if (c.press.width > 0) {
            ASSERT_TRUE(ClickInWindow(2, c.press));
        }
        EXPECT_EQ(TheRaceSetup().numberOfAiCars, c.wantOpponents);
        EXPECT_EQ(TheRaceSetup().laps, c.wantLaps);
        EXPECT_NE(FindInWindow(gui(), 2, GuiDrawKind::Label, {140, 80, 25, 35}), nullptr);
        // The label has to show the corrected number, not the loaded one: 15 opponents read as 10.
        EXPECT_EQ(FindInWindow(gui(), 2, GuiDrawKind::Label, {140, 80, 25, 35})->text,
                  std::to_string(c.wantOpponents));
        EXPECT_EQ(FindInWindow(gui(), 2, GuiDrawKind::Label, {140, 120, 25, 35})->text,
                  std::to_string(c.wantLaps));
    }
}

TEST_F(ChooseCarWindowsTest, NameFieldAndAutoShiftingToggleWriteTheRaceSetup) {
    Load(false, json::object(), {{"automaticGearShifting", true}});
    world().Step(2);
    EXPECT_EQ(TheRaceSetup().playerName, "Player");  // set by the screen at start
    const GuiDrawRecord* field = FindInWindow(gui(), 2, GuiDrawKind::TextField, {80, 160, 180, 30});
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->text, "Player");
    // The click gives the field the keyboard focus. The typed letter is then added behind the
    // existing text instead of replacing it.
    gui().ClickRect(field->rect);
    gui().Type("X");
    world().Step();
    EXPECT_EQ(TheRaceSetup().playerName, "PlayerX");
    ASSERT_TRUE(ClickInWindow(2, {140, 196, 40, 28}));
    EXPECT_FALSE(TheRaceSetup().automaticGearShifting);
    EXPECT_NE(gui().Find(GuiDrawKind::Label,
                         "Press Enter To Select Current Car \nUse arrow keys to change cars"),
              nullptr);
}

TEST_F(ChooseCarWindowsTest, TheGraphicsWindowStepsTheQualityLevelAndNamesIt) {
    // The quality level is shared by the whole process, so it is reset here and again at the end
    // to keep this test independent of its neighbours.
    QualitySettings::Reset();
    ToCourses();
    ASSERT_NE(FindWindow(gui(), 3), nullptr);
    const int start = QualitySettings::GetQualityLevel();
    ASSERT_TRUE(ClickInWindow(3, {15, 50, 30, 30}));
    EXPECT_EQ(QualitySettings::GetQualityLevel(), start + 1);
    EXPECT_NE(FindInWindow(gui(), 3, GuiDrawKind::Label, {60, 50, 130, 60}), nullptr);
    EXPECT_EQ(FindInWindow(gui(), 3, GuiDrawKind::Label, {60, 50, 130, 60})->text,
              "Current Setting: \n" + QualitySettings::CurrentName());
    // Two presses from start + 1 end at start - 1, which shows that the button goes below the
    // starting level and not merely back to it. The starting level therefore needs a neighbour on
    // either side.
    ASSERT_TRUE(ClickInWindow(3, {15, 80, 30, 30}));
    ASSERT_TRUE(ClickInWindow(3, {15, 80, 30, 30}));
    EXPECT_EQ(QualitySettings::GetQualityLevel(), start - 1);
    QualitySettings::Reset();
}

TEST_F(ChooseCarWindowsTest, WindowsDrawWithTheScreensSkinWhichIsPutBackAfterThePass) {
    // Taken before the scene loads, so the comparison at the end would show a screen skin left in
    // force after the pass.
    const auto before = GUI::currentSkin();
    Load(
        false,
        {{"myGuiSkin",
          {{"window", {{"normal", {{"textColor", "#ff0000"}}}, {"onNormal", {{"textColor", "#ff0000"}}}}}}}});
    world().Step(2);
    ASSERT_NE(FindWindow(gui(), 2), nullptr);
    EXPECT_EQ(FindWindow(gui(), 2)->color, (Color{1, 0, 0, 1}));
    EXPECT_EQ(GUI::currentSkin(), before);
}

TEST_F(ChooseCarWindowsTest, ADraggedWindowKeepsItsNewPlace) {
    ToSingleShowroom();
    // The Race Settings window's empty top-right corner is its drag handle.
    gui().Drag({290, 40}, {490, 140});
    // The mouse moves by 200, 100, taking the window from 15, 25 to 215, 125. The extra frames
    // matter: a layout that recomputed the rectangle on each pass would put the window back.
    world().Step(5);
    EXPECT_EQ(Screen().raceSettingsWindowRect, (Rect{215, 125, 300, 300}));
    EXPECT_EQ(FindWindow(gui(), 2)->rect, (Rect{215, 125, 300, 300}));
}

// The scene names decide how many entries there are. Entries 1 and 2 have no display name and fall
// back to the scene name, and an entry without a picture can still be clicked.
TEST_F(ChooseCarWindowsTest, ShortCourseListsShowWhatTheyHaveAndLogOnce) {
    Load(false, {{"trackNames", {"TrackA", "TrackB", "TrackC"}},
                 {"trackNamesForUI", {"Course A"}},
                 {"trackImages", json::array()}});
    world().Step(2);
    ASSERT_TRUE(ClickButton("Continue"));
    world().Step(3);
    EXPECT_NE(FindInWindow(gui(), 4, GuiDrawKind::Label, {20, 50, 100, 25}), nullptr);
    EXPECT_EQ(FindInWindow(gui(), 4, GuiDrawKind::Label, {130, 50, 100, 25})->text, "TrackB");
    ASSERT_TRUE(ClickPicture(4, 2));
    EXPECT_EQ(TheRaceSetup().trackToRace, "TrackC");
    EXPECT_NE(gui().Find(GuiDrawKind::Label, "Current Course: TrackC"), nullptr);
    // The short lists were drawn over several frames, so a message written on each pass would give
    // a higher count.
    EXPECT_EQ(Log::Count("course lists are shorter"), 1u);
}

// Each part empties one list and expects the same outcome: the window is still drawn, the button
// leading onward is left out, and one message is logged over several frames.
TEST_F(ChooseCarWindowsTest, NoCoursesNoTeamsOrNoChampionshipsLeaveTheWindowWithoutItsWayOnAndLogOnce) {
    Load(false, {{"trackNames", json::array()}, {"trackNamesForUI", json::array()}});
    world().Step(2);
    ASSERT_TRUE(ClickButton("Continue"));
    world().Step(2);
    EXPECT_NE(FindWindow(gui(), 4), nullptr);
    EXPECT_EQ(gui().Find(GuiDrawKind::Button, "Race!"), nullptr);
    EXPECT_EQ(Log::Count("no courses"), 1u);

    Fresh();
    Load(true, json::object(), json::object(), {{"championshipTeams", json::array()}});
    world().Step();
    ASSERT_TRUE(ClickButton("Championships", 0));
    world().Step(2);
    EXPECT_NE(FindWindow(gui(), 5), nullptr);
    EXPECT_EQ(gui().Find(GuiDrawKind::Button, "Continue"), nullptr);
    EXPECT_NE(gui().Find(GuiDrawKind::Label, "Current Team: "), nullptr);
    EXPECT_EQ(Log::Count("no teams"), 1u);
    Release("return");  // the key still leads on, to an empty showroom
    world().Step(2);
    EXPECT_EQ(Screen().menuSelection, 1);
    EXPECT_EQ(Shown(), "");

    Fresh();
    Load(true, json::object(), json::object(), {{"championShipData", json::array()}});
    world().Step();
    ASSERT_TRUE(ClickButton("Championships", 0));
    // These are two different buttons: the first Continue belongs to the team window, the second
    // to the showroom that follows it.
    ASSERT_TRUE(ClickButton("Continue", 5));
    ASSERT_TRUE(ClickButton("Continue"));
    world().Step(2);
    EXPECT_NE(FindWindow(gui(), 6), nullptr);
    EXPECT_EQ(gui().Find(GuiDrawKind::Button, "Race!"), nullptr);
    EXPECT_EQ(Log::Count("no championship to race"), 1u);
}

}  // namespace
}  // namespace chicane::testing
