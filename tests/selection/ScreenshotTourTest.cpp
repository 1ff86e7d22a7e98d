// The selection screens drawn in a real window along the player's paths (logo, race-mode window, team
// grid, showroom with its colour window, championship and course grids, the first race; the garage),
// each saved as a picture when CHICANE_SCREENSHOT_DIR names a folder. Skipped where no window can be
// opened (no display).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <set>

#include "platform/app/Window.h"
#include "platform/engine/Engine.h"
#include "platform/gui/GuiSystem.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/RenderDevice.h"
#include "platform/ui/Button.h"
#include "selection/ChooseCar.h"
#include "selection/GarageCarSelectionManager.h"
#include "selection/SelectionTestSupport.h"
#include "support/GuiDriver.h"
#include "support/TestWorld.h"

namespace chicane::testing {
namespace {

// Runs each tour in one hidden window shared by the whole suite, with a new world for each test.
// The engine draws the frames, and the GUI driver presses the buttons at the places its draw log
// gives for them.
class ScreenshotTour : public ::testing::Test {
public:
    static void SetUpTestSuite() {
        WindowOptions options;
        options.hidden = true;
        window_ = new Window();
        // A failed open leaves window_ null and the reason in why_; SetUp then skips each test
        // instead of failing it.
        if (!window_->Open(options, &why_)) {
            delete window_;
            window_ = nullptr;
        }
    }
    // The window and its context stay until the program ends (see the GUI's GL tests).
    void SetUp() override {
        if (!window_) GTEST_SKIP() << "no window here: " << why_;
        world_ = std::make_unique<TestWorld>();
        // The screen and the render device get the same drawable size, so that the GUI is laid out
        // for the picture that is saved.
        Screen::SetSize(window_->drawableWidth(), window_->drawableHeight());
        RenderDevice::SetScreenSize(window_->drawableWidth(), window_->drawableHeight());
    }
    void TearDown() override {
        // The GUI lets go of its GPU objects while the world still exists and the window's context
        // is still open. This also runs after a skipped SetUp, when there may be no GUI and world_
        // is null.
        if (GuiSystem* gui = GuiSystem::Current()) gui->ReleaseGpu();
        world_.reset();
    }

    // One drawn frame; `shot` names the picture to save of it (when screenshots are asked for).
    void Frame(const std::string& shot = {}) {
        world_->engine().Frame(1.0f / 60);
        // The picture is taken before Present, because a back buffer need not keep its contents
        // once it has been shown. Without the variable, or with an empty one, the frame is drawn
        // all the same.
        if (!shot.empty()) {
            const char* dir = std::getenv("CHICANE_SCREENSHOT_DIR");
            if (dir && *dir) {
                std::filesystem::create_directories(dir);
                std::string error;
                EXPECT_TRUE(
                    window_->SaveScreenshot((std::filesystem::path(dir) / (shot + ".png")).string(), &error))
                    << error;
            }
        }
        window_->Present();
    }
    // The condition is tested before each frame and once more at the end, so one that already
    // holds costs no frame and one met by the last frame still counts. The default limit of 2400
    // frames is 40 seconds of game time at 60 frames a second.
    bool StepUntil(const std::function<bool()>& done, int frames = 2400) {
        for (int i = 0; i < frames && !done(); ++i) Frame();
        return done();
    }
    // Presses the first button in the draw log with this text and window id, then draws a frame so
    // that the press takes effect. It returns straight after that frame, since the log being
    // walked may have been replaced by then. False means that no such button was drawn.
    bool Click(const std::string& text, int windowId = -1) {
        for (const auto& r : gui().DrawLog())
            if (r.kind == GuiDrawKind::Button && r.text == text && r.windowId == windowId) {
                gui().ClickRect(r.rect);
                Frame();
                return true;
            }
        return false;
    }
    // For buttons known by their place and not by a text. The rectangle counts from the window's
    // corner and must match the drawn one exactly.
    bool ClickAt(int windowId, const Rect& local) {
        const GuiDrawRecord* r = FindInWindow(gui(), windowId, GuiDrawKind::Button, local);
        if (!r) return false;
        gui().ClickRect(r->rect);
        Frame();
        return true;
    }
    void Release(const std::string& key) {
        world_->TapKey(key);
        Frame();
    }
    // Made on first use, because it needs the world that SetUp creates.
    GuiDriver& gui() {
        if (!gui_) gui_ = std::make_unique<GuiDriver>(*world_);
        return *gui_;
    }

    static inline Window* window_ = nullptr;
    static inline std::string why_;
    std::unique_ptr<TestWorld> world_;
    std::unique_ptr<GuiDriver> gui_;
};

TEST_F(ScreenshotTour, FromTheLogoThroughTheShowroomToTheFirstTrackOfAChampionship) {
    ASSERT_TRUE(world_->engine().LoadFirstScene("Startup"));
    for (int i = 0; i < 240; ++i) Frame();
    Frame("logo");
    ASSERT_TRUE(StepUntil([&] { return world_->engine().activeSceneName() == "CarChooseScene"; }));
    // The new scene needs a drawn frame before its windows are in the log.
    Frame();
    Frame("race-mode-window");
    ASSERT_NE(FindWindow(gui(), 0), nullptr);

    ASSERT_TRUE(Click("Championships", 0));
    Frame("team-grid");
    ASSERT_NE(FindWindow(gui(), 5), nullptr);
    // Cells are 110 pixels apart and start at 15, so column 1 is at 110 * 1 + 15 = 125. If the
    // layout moves, no button matches and the assert fails.
    ASSERT_TRUE(ClickAt(5, {110 * 1 + 15, 75, 100, 100}));  // Canyon Comets
    ASSERT_TRUE(Click("Continue", 5));
    // Swatches are 35 pixels wide and start at 10, which puts the one with index 1 at x = 45.
    ASSERT_TRUE(ClickAt(1, {35 * 1 + 10, 55, 35, 35}));
    for (int i = 0; i < 90; ++i) Frame();  // the display car settles on the turntable
    Frame("showroom-colour-window");
    ASSERT_NE(FindWindow(gui(), 1), nullptr);

    // This button lies outside the windows, so the default id of -1 finds it.
    ASSERT_TRUE(Click("Continue"));
    Frame("championship-grid");
    ASSERT_TRUE(Click("Race!", 6));
    ASSERT_TRUE(StepUntil([&] { return world_->engine().activeSceneName() == "Track_Harbour"; }));
    for (int i = 0; i < 60; ++i) Frame();
    Frame("championship-first-race");
}

TEST_F(ScreenshotTour, TheSingleRacePathReachesTheChosenCourse) {
    ASSERT_TRUE(world_->engine().LoadFirstScene("Startup"));
    LoadScene("CarChooseScene");  // past the logo
    ASSERT_TRUE(StepUntil([&] { return world_->engine().activeSceneName() == "CarChooseScene"; }));
    Frame();
    ASSERT_TRUE(Click("Single Race", 0));
    ASSERT_TRUE(ClickAt(1, {35 * 2 + 10, 55, 35, 35}));
    ASSERT_TRUE(ClickAt(2, {190, 80, 30, 30}));  // one opponent fewer
    ASSERT_TRUE(Click("Continue"));
    Frame("course-grid");
    ASSERT_NE(FindWindow(gui(), 4), nullptr);
    // Column 2 of the course grid is at 110 * 2 + 15 = 235.
    ASSERT_TRUE(ClickAt(4, {110 * 2 + 15, 75, 100, 100}));  // Forest Rally
    ASSERT_TRUE(Click("Race!", 4));
    ASSERT_TRUE(StepUntil([&] { return world_->engine().activeSceneName() == "Track_Forest"; }));
    for (int i = 0; i < 60; ++i) Frame();
    Frame("single-race-start");
}

TEST_F(ScreenshotTour, TheShowroomTurnsThroughEveryCarOneAfterAnother) {
    ASSERT_TRUE(world_->engine().LoadFirstScene("Startup"));
    LoadScene("CarChooseScene");
    ASSERT_TRUE(StepUntil([&] { return world_->engine().activeSceneName() == "CarChooseScene"; }));
    Frame();
    ASSERT_TRUE(Click("Single Race", 0));
    QualitySettings::SetQualityLevel(QualitySettings::kLevelCount - 1);  // the sharpest pictures
    auto* chooser = world_->Get<ChooseCar>("/Showroom");
    ASSERT_TRUE(chooser);
    std::set<std::string> seen;
    for (int car = 0; car < 6; ++car) {
        // The first car is on show already, so six cars take five presses.
        if (car > 0) Release("right");
        for (int i = 0; i < 90; ++i) Frame();  // the display car settles on the turntable
        ASSERT_TRUE(chooser->tempObj.get());
        // Names go into a set, so a car shown twice leaves fewer than six.
        seen.insert(chooser->tempObj.get()->name);
        Frame("showroom-" + std::to_string(car + 1));
    }
    // The quality level is global, so it is put back for the tests that follow.
    QualitySettings::Reset();
    EXPECT_EQ(seen.size(), 6u) << "each press of the arrow shows the next car";
}

TEST_F(ScreenshotTour, TheGarageShowsTheTeamsCarBesideItsSlotLists) {
    ASSERT_TRUE(world_->engine().LoadFirstScene("Startup"));
    LoadScene("Garage");
    ASSERT_TRUE(StepUntil([&] { return world_->engine().activeSceneName() == "Garage"; }));
    Frame();
    // This button is a component in the scene, so its place comes from the component itself and
    // not from the draw log.
    gui().ClickRect(world_->Get<Button>("/Canvas/Teams/Slot(Clone)")->screenRect());
    for (int i = 0; i < 90; ++i) Frame();
    Frame("garage");
    EXPECT_TRUE(world_->Get<GarageCarSelectionManager>("/Garage")->tempObj);
}

}  // namespace
}  // namespace chicane::testing
