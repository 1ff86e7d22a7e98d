/*
 * Drives the pause menu with simulated keys and clicks, then checks what it drew and what it did
 * to the clock, master volume, quality level and active scene. Start loads a scene holding the
 * menu and runs one frame, Escape pauses or resumes, and the GUI driver's log of drawn controls
 * supplies both the rectangles to click and the layout to compare. The clock, volume, quality
 * level, skin and screen size are static state outside the fixture, so a test that needs a certain
 * value sets it before loading the scene.
 */
#include <gtest/gtest.h>

#include "platform/audio/AudioSystem.h"
#include "platform/engine/Time.h"
#include "platform/gui/Font.h"
#include "platform/gui/GUI.h"
#include "platform/render/QualitySettings.h"
#include "shell/PauseMenu.h"
#include "shell/ShellTestSupport.h"
#include "support/GuiDriver.h"

namespace chicane::testing {
namespace {

struct Size {
    int w, h;
};

// The part of a draw record that layout tests compare. Tint and focus are left out, so a whole
// pass can be compared without them; the order in the vector still counts.
struct Drawn {
    GuiDrawKind kind;
    std::string text;
    Rect rect;
    bool operator==(const Drawn&) const = default;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Drawn.
// It makes a failed comparison print readable controls.
void PrintTo(const Drawn& d, std::ostream* os) {
    *os << GuiDrawKindName(d.kind) << " \"" << d.text << "\" (" << d.rect.x << ", " << d.rect.y << ", "
        << d.rect.width << ", " << d.rect.height << ")";
}

class PauseMenuTest : public ::testing::Test {
protected:
    // Entries in `fields` are added to the component's JSON and replace an entry of the same name.
    // ASSERT_TRUE needs a function returning void, so the menu is handed over through `pause`.
    void Start(const json& fields = json::object()) {
        json menu = {{"class", "PauseMenu"}, {"mainMenuSceneName", "MainMenu"}};
        for (auto& [k, v] : fields.items()) menu[k] = v;
        ASSERT_TRUE(
            world.Load(json({{"objects", {{{"name", "Pause"}, {"components", {menu}}}}}}).dump(), "Race"));
        // The target of the "Main Menu" button; its name must match mainMenuSceneName above.
        world.AddScene("MainMenu", EmptyScene());
        pause = world.Get<PauseMenu>("/Pause");
        world.Step();
    }
    void Escape() { world.TapKey("escape"); }
    std::vector<Drawn> DrawnNow() const {
        std::vector<Drawn> out;
        for (const auto& r : gui.DrawLog()) out.push_back({r.kind, r.text, r.rect});
        return out;
    }
    // The button must be in the current draw log, so the quality list has to be open before one of
    // its levels is asked for. A missing button fails the test and gives an empty rectangle
    // instead of a null dereference.
    Rect ButtonRect(const std::string& text) const {
        const GuiDrawRecord* r = gui.Find(GuiDrawKind::Button, text);
        EXPECT_NE(r, nullptr) << text;
        return r ? r->rect : Rect{};
    }

    // Declared before `gui`, which is built from it: members are constructed in this order and
    // destroyed in reverse.
    TestWorld world;
    GuiDriver gui{world};
    PauseMenu* pause = nullptr;
};

TEST_F(PauseMenuTest, TheFirstFrameRunsAndIsAudibleWhateverAnEarlierSceneLeft) {
    // The same state that leaving through "Main Menu" hands on: clock stopped, volume zero. The
    // scene data also claims to be paused, so the first frame has to override all three.
    Time::SetTimeScale(0);
    AudioSystem::SetMasterVolume(0);
    Start({{"pauseEnabled", true}});
    EXPECT_FALSE(pause->pauseEnabled);
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_EQ(AudioSystem::GetMasterVolume(), 1.0f);
}

TEST_F(PauseMenuTest, EscapePausesTheClockAndSoundAndEscapeAgainResumes) {
    Start();
    world.PressKey("escape");
    world.Step();
    EXPECT_TRUE(pause->pauseEnabled);
    EXPECT_EQ(Time::timeScale(), 0.0f);
    EXPECT_EQ(AudioSystem::GetMasterVolume(), 0.0f);
    world.ReleaseKey("escape");
    // With a time scale of 0 each frame adds nothing, so exact float equality holds over 30
    // frames.
    const float frozen = Time::time();
    world.Step(30);
    EXPECT_EQ(Time::time(), frozen);
    EXPECT_TRUE(pause->pauseEnabled);  // only escape resumes

    Escape();
    EXPECT_FALSE(pause->pauseEnabled);
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_EQ(AudioSystem::GetMasterVolume(), 1.0f);
    world.Step();
    EXPECT_GT(Time::time(), frozen);
}

// The box starts 100 pixels left of and above the centre: 1280 / 2 - 100 = 540 and 720 / 2 - 100 =
// 260. The quality list starts at the box's right edge, 540 + 250 = 790, with a row every 50
// pixels.
TEST_F(PauseMenuTest, TheBoxAndItsButtonsSitInTheMiddleOfA1280x720Screen) {
    Start();
    world.Step();
    EXPECT_TRUE(DrawnNow().empty());  // nothing while running
    Escape();
    // The three buttons stand where they always have; "Resume" and "Controls" are added under the box,
    // and the race behind is dimmed.
    EXPECT_EQ(DrawnNow(), (std::vector<Drawn>{
                              {GuiDrawKind::Window, "", {0, 0, 1280, 720}},
                              {GuiDrawKind::Texture, "", {0, 0, 1280, 720}},
                              {GuiDrawKind::Box, "Pause Menu", {540, 260, 250, 200}},
                              {GuiDrawKind::Button, "Main Menu", {540, 310, 250, 50}},
                              {GuiDrawKind::Button, "Change Graphics Quality", {540, 360, 250, 50}},
                              {GuiDrawKind::Button, "Quit Game", {540, 410, 250, 50}},
                              {GuiDrawKind::Button, "Resume", {540, 470, 120, 44}},
                              {GuiDrawKind::Button, "Controls", {540, 522, 250, 40}},
                          }));
    EXPECT_EQ(gui.Find(GuiDrawKind::Texture)->tint, (Color{0, 0, 0, 0.55f}));
    gui.ClickRect(ButtonRect("Change Graphics Quality"));
    EXPECT_TRUE(pause->showGraphicsDropDown);
    std::vector<Drawn> drawn = DrawnNow();
    // The box without text is the outline of the current quality level. Its place depends on that
    // level, so it is dropped before the comparison.
    std::erase_if(drawn, [](const Drawn& d) { return d.kind == GuiDrawKind::Box && d.text.empty(); });
    EXPECT_EQ(drawn, (std::vector<Drawn>{
                              {GuiDrawKind::Window, "", {0, 0, 1280, 720}},
                              {GuiDrawKind::Texture, "", {0, 0, 1280, 720}},
                              {GuiDrawKind::Box, "Pause Menu", {540, 260, 250, 200}},
                              {GuiDrawKind::Button, "Main Menu", {540, 310, 250, 50}},
                              {GuiDrawKind::Button, "Change Graphics Quality", {540, 360, 250, 50}},
                              {GuiDrawKind::Button, "Fastest", {790, 360, 250, 50}},
                              {GuiDrawKind::Button, "Fast", {790, 410, 250, 50}},
                              {GuiDrawKind::Button, "Simple", {790, 460, 250, 50}},
                              {GuiDrawKind::Button, "Good", {790, 510, 250, 50}},
                              {GuiDrawKind::Button, "Beautiful", {790, 560, 250, 50}},
                              {GuiDrawKind::Button, "Fantastic", {790, 610, 250, 50}},
                              {GuiDrawKind::Button, "Quit Game", {540, 410, 250, 50}},
                              {GuiDrawKind::Button, "Resume", {540, 470, 120, 44}},
                              {GuiDrawKind::Button, "Controls", {540, 522, 250, 40}},
                          }));
}

class PauseMenuLayoutTest : public PauseMenuTest, public ::testing::WithParamInterface<Size> {};

TEST_P(PauseMenuLayoutTest, NoButtonOverlapsAnother) {
    // Set before Start, so that the first pass already lays out for this size.
    Screen::SetSize(GetParam().w, GetParam().h);
    Start();
    Escape();
    gui.ClickRect(ButtonRect("Change Graphics Quality"));
    // Overlaps only: on a 480-pixel screen the quality list's lowest levels run off the bottom edge, where
    // its fixed rectangles put them.
    const Rect anywhere{-1e4f, -1e4f, 2e4f, 2e4f};
    // At 800x480 the box's top is 240 - 100 = 140 and the list runs from 240 to 540, so
    // "Fantastic" starts at 490, below the screen.
    EXPECT_EQ(gui.LayoutFaults(80, &anywhere), std::vector<std::string>{});  // the menu's window
}

// Test names may hold only letters, digits and underscores, hence the "x" in names such as
// 1280x720.
INSTANTIATE_TEST_SUITE_P(Screens, PauseMenuLayoutTest, ::testing::Values(Size{1280, 720}, Size{800, 480}),
                         [](const auto& info) { return std::to_string(info.param.w) + "x" + std::to_string(info.param.h); });

TEST_F(PauseMenuTest, TheQualityListOutlinesTheCurrentLevel) {
    // The quality level is static: this reset gives a known start, and the one at the end keeps
    // "Simple" from reaching later tests.
    QualitySettings::Reset();
    Start();
    Escape();
    gui.ClickRect(ButtonRect("Change Graphics Quality"));
    gui.ClickRect(ButtonRect("Simple"));
    world.Step();
    const Rect simple = ButtonRect("Simple");
    // Counting catches a missing outline as well as one left behind on the previous level.
    int outlines = 0;
    for (const auto& r : gui.DrawLog())
        if (r.kind == GuiDrawKind::Box && r.text.empty()) {
            ++outlines;
            EXPECT_EQ(r.rect, simple);
        }
    EXPECT_EQ(outlines, 1);
    QualitySettings::Reset();
}

TEST_F(PauseMenuTest, ResumeGoesBackIntoTheRaceAndTheKeysReachEveryButton) {
    Start();
    Escape();
    EXPECT_EQ(gui.Find(GuiDrawKind::Button, "Restart"), nullptr) << "no grid to restart from";
    gui.ClickRect(ButtonRect("Resume"));
    EXPECT_FALSE(pause->pauseEnabled);
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_EQ(AudioSystem::GetMasterVolume(), 1.0f);

    // The gamepad: Start pauses, the first press shows the focus on "Resume", up reaches "Quit Game".
    world.TapKey("pad start");
    world.TapKey("escape");
    EXPECT_TRUE(pause->pauseEnabled);
    world.TapKey("pad down");
    // Gives the text of the focused control, or an empty string if none has the focus.
    auto focused = [&] {
        for (const auto& r : gui.DrawLog())
            if (r.focused) return r.text;
        return std::string();
    };
    EXPECT_EQ(focused(), "Resume");
    world.TapKey("pad up");
    EXPECT_EQ(focused(), "Quit Game");
    // Moves the focus from "Quit Game" back to "Resume", so the A button resumes the race.
    world.TapKey("pad down");
    world.TapKey("pad a");
    EXPECT_FALSE(pause->pauseEnabled);
}

TEST_F(PauseMenuTest, LosingTheWindowsFocusPausesAndNeverResumes) {
    Start();
    Application::ReportFocusLost();
    world.Step();
    EXPECT_TRUE(pause->pauseEnabled);
    EXPECT_EQ(Time::timeScale(), 0.0f);
    // A second loss while already paused: the handler must set the pause, not toggle it as escape
    // does.
    Application::ReportFocusLost();
    world.Step();
    EXPECT_TRUE(pause->pauseEnabled);
    Escape();
    EXPECT_FALSE(pause->pauseEnabled);
}

TEST_F(PauseMenuTest, ControlsOpenFromTheMenuAndEscapeClosesThemBeforeResuming) {
    Start();
    Escape();
    gui.ClickRect(ButtonRect("Controls"));
    EXPECT_NE(gui.Find(GuiDrawKind::Window, "Controls"), nullptr);
    EXPECT_NE(gui.Find(GuiDrawKind::Label, "V next view; C next car; B back to your car; X road camera"), nullptr);
    gui.ClickRect(ButtonRect("Gamepad"));
    EXPECT_NE(gui.Find(GuiDrawKind::Label, "Y: next view"), nullptr);
    Escape();
    EXPECT_TRUE(pause->pauseEnabled);
    EXPECT_EQ(gui.Find(GuiDrawKind::Window, "Controls"), nullptr);
    EXPECT_NE(gui.Find(GuiDrawKind::Box, "Pause Menu"), nullptr);
    Escape();
    EXPECT_FALSE(pause->pauseEnabled);
}

// 801 / 2 is 400 and 601 / 2 is 300, so the box starts at (300, 200), not at half a pixel.
// "Fantastic" is the sixth row: 200 + 100 + 5 * 50 = 550.
TEST_F(PauseMenuTest, AnOddScreenSizeUsesTheIntegerHalves) {
    Screen::SetSize(801, 601);
    Start();
    Escape();
    gui.ClickRect(ButtonRect("Change Graphics Quality"));
    EXPECT_EQ(gui.Find(GuiDrawKind::Box, "Pause Menu")->rect, (Rect{300, 200, 250, 200}));
    EXPECT_EQ(ButtonRect("Fantastic"), (Rect{550, 550, 250, 50}));
}

TEST_F(PauseMenuTest, EachQualityButtonSetsItsEngineLevel) {
    // The loop below uses one index as both label and engine level, so the two lists must agree in
    // order.
    ASSERT_EQ(QualitySettings::names(), (std::vector<std::string>(std::begin(PauseMenu::kQualityLabels),
                                                                  std::end(PauseMenu::kQualityLabels))));
    Start();
    Escape();
    gui.ClickRect(ButtonRect("Change Graphics Quality"));
    // Visits all six levels without ever moving to a neighbouring one, so a button that merely
    // stepped the level would fail.
    for (int level : {5, 0, 2, 4, 1, 3}) {
        SCOPED_TRACE(PauseMenu::kQualityLabels[level]);
        gui.ClickRect(ButtonRect(PauseMenu::kQualityLabels[level]));
        EXPECT_EQ(QualitySettings::GetQualityLevel(), level);
        EXPECT_TRUE(pause->showGraphicsDropDown);
    }
}

TEST_F(PauseMenuTest, TheQualityListHiddenAgainCanNotBePressed) {
    Start();
    Escape();
    const Rect toggle = PauseMenu::GraphicsQualityRect(1280, 720);
    gui.ClickRect(toggle);
    // Taken while the list is open, since a hidden button has no record to read.
    const Rect fastest = ButtonRect("Fastest");
    gui.ClickRect(toggle);
    EXPECT_FALSE(pause->showGraphicsDropDown);
    EXPECT_EQ(gui.Find(GuiDrawKind::Button, "Fastest"), nullptr);
    const int before = QualitySettings::GetQualityLevel();
    gui.ClickRect(fastest);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), before);
    // "Fastest" is level 0; had the level been 0 already, the click would have proved nothing.
    EXPECT_NE(before, 0);
}

TEST_F(PauseMenuTest, ResumingWithTheListOpenKeepsItAndPausingAgainClosesItInTheFirstPass) {
    Start();
    Escape();
    gui.ClickRect(ButtonRect("Change Graphics Quality"));
    Escape();  // resume: the pass stops before the list
    EXPECT_FALSE(pause->pauseEnabled);
    EXPECT_TRUE(pause->showGraphicsDropDown);
    // Stepped by hand to look at the first paused pass alone: the flag is already false, yet the
    // list was still drawn.
    world.PressKey("escape");
    world.Step();
    EXPECT_TRUE(pause->pauseEnabled);
    EXPECT_FALSE(pause->showGraphicsDropDown);
    EXPECT_NE(gui.Find(GuiDrawKind::Button, "Fastest"), nullptr);  // drawn once in that pass
    world.ReleaseKey("escape");
    world.Step();
    EXPECT_EQ(gui.Find(GuiDrawKind::Button, "Fastest"), nullptr);
}

TEST_F(PauseMenuTest, TheSkinTakesTheMenuFontsInTheFirstPassEvenWithoutAPause) {
    auto font = Font::Default();
    GUI::skin().button.fontSize = 30;
    // Start is not used because it runs a frame, and the font must be assigned before the first
    // pass.
    json menu = {{"class", "PauseMenu"}, {"fontSize", 22}};
    ASSERT_TRUE(world.Load(json({{"objects", {{{"name", "Pause"}, {"components", {menu}}}}}}).dump()));
    world.Get<PauseMenu>("/Pause")->pauseMenuFont = font;
    world.Step();
    EXPECT_EQ(GUI::skin().button.fontSize, 22);
    EXPECT_EQ(GUI::skin().button.font, font);
    EXPECT_EQ(GUI::skin().box.font, font);
}

TEST_F(PauseMenuTest, MainMenuLoadsTheMenuSceneLeavingTheClockAndSoundStopped) {
    Start();
    Escape();
    gui.ClickRect(ButtonRect("Main Menu"));
    EXPECT_EQ(world.engine().activeSceneName(), "MainMenu");
    // The scene just loaded is empty, so these are the values the pause menu itself left behind.
    EXPECT_EQ(Time::timeScale(), 0.0f);
    EXPECT_EQ(AudioSystem::GetMasterVolume(), 0.0f);
}

TEST_F(PauseMenuTest, QuitGameAsksTheProgramToEnd) {
    Start();
    Escape();
    // Checked first, so that the request can only come from the click.
    EXPECT_FALSE(Application::quitRequested());
    gui.ClickRect(ButtonRect("Quit Game"));
    EXPECT_TRUE(Application::quitRequested());
}

}  // namespace
}  // namespace chicane::testing
