// The race screens drawn in a real window along a championship: the start lights, the HUD mid-race with
// the minimap, the results, the standings after the first race and the final standings, each saved as a
// picture in the folder CHICANE_SCREENSHOT_DIR names (the window's size from CHICANE_SCREENSHOT_SIZE,
// "1280x720" by default). It draws a whole championship, so it runs only when pictures are asked for,
// and where a window can be opened.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>

#include "championship/ChampionShipSystem.h"
#include "platform/app/Window.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Time.h"
#include "platform/gui/GuiSystem.h"
#include "platform/racing/CarCameraRig.h"
#include "platform/racing/CarInputs.h"
#include "platform/racing/DriverController.h"
#include "platform/racing/RaceSetup.h"
#include "platform/racing/RaceStats.h"
#include "platform/render/RenderDevice.h"
#include "race/RaceResultsScreen.h"
#include "shell/MenuManager.h"
#include "support/GuiDriver.h"
#include "support/TestWorld.h"

namespace chicane::testing {
namespace {

class RaceScreensTour : public ::testing::Test {
public:
    void SetUp() override {
        const char* dir = std::getenv("CHICANE_SCREENSHOT_DIR");
        if (!dir || !*dir) GTEST_SKIP() << "no CHICANE_SCREENSHOT_DIR: no pictures asked for";
        dir_ = dir;
        WindowOptions options;
        options.hidden = true;
        if (const char* size = std::getenv("CHICANE_SCREENSHOT_SIZE"))
            std::sscanf(size, "%dx%d", &options.width, &options.height);
        std::string why;
        if (!window_.Open(options, &why)) GTEST_SKIP() << "no window here: " << why;
        suffix_ = "-" + std::to_string(options.width) + "x" + std::to_string(options.height);
        world_ = std::make_unique<TestWorld>();
        Screen::SetSize(window_.drawableWidth(), window_.drawableHeight());
        RenderDevice::SetScreenSize(window_.drawableWidth(), window_.drawableHeight());
        gui_ = std::make_unique<GuiDriver>(*world_);
    }
    void TearDown() override {
        if (GuiSystem* gui = GuiSystem::Current()) gui->ReleaseGpu();
        gui_.reset();
        world_.reset();
    }

    void Frame(float dt = 1.0f / 60, const std::string& shot = {}) {
        if (RaceStats* stats = RaceStats::Instance())
            for (auto& d : stats->allDrivers())
                if (d->isPlayer() && !d->raceEnded() && d->inputs()) d->inputs()->SetPlayerPiloted(false);
        world_->engine().Frame(dt);
        if (!shot.empty()) {
            std::filesystem::create_directories(dir_);
            std::string error;
            EXPECT_TRUE(window_.SaveScreenshot(
                (std::filesystem::path(dir_) / (shot + suffix_ + ".png")).string(), &error))
                << error;
        }
        window_.Present();
    }
    bool StepUntil(const std::function<bool()>& done, int frames, float dt) {
        for (int i = 0; i < frames && !done(); ++i) Frame(dt);
        return done();
    }
    bool Click(const std::string& text) {
        // The screen's own button: the last one drawn with that caption.
        const GuiDrawRecord* found = nullptr;
        for (const auto& r : gui_->DrawLog())
            if (r.kind == GuiDrawKind::Button && r.text == text) found = &r;
        if (!found) return false;
        const Rect rect = found->rect;
        gui_->ClickRect(rect);
        Frame();
        return true;
    }
    RaceResultsScreen* Results() {
        SceneObject* o = world_->Find("/RaceScreens");
        return o ? o->GetComponent<RaceResultsScreen>() : nullptr;
    }

    Window window_;
    std::string dir_, suffix_;
    std::unique_ptr<TestWorld> world_;
    std::unique_ptr<GuiDriver> gui_;
};

TEST_F(RaceScreensTour, TheLightsTheHudTheResultsAndTheStandingsOfAChampionship) {
    ASSERT_TRUE(world_->engine().LoadFirstScene("Startup"));
    Frame();
    ChampionShipSystem* system = ChampionShipSystem::Instance();
    ASSERT_NE(system, nullptr);
    auto champ = system->championShipData[0];
    for (auto& track : champ->championshipTracks) track.laps = 2;
    MenuManager::Instance()->SetPlayerTeam(0);
    MenuManager::Instance()->SetChampionShipToRace(0);
    world_->engine().LoadScene(RaceSetup::Instance()->trackToRace);
    const float fast = 0.15f;
    for (size_t k = 0; k < champ->championshipTracks.size(); ++k) {
        SCOPED_TRACE(champ->championshipTracks[k].sceneName);
        ASSERT_TRUE(StepUntil(
            [&] { return world_->engine().activeSceneName() == champ->championshipTracks[k].sceneName; }, 10,
            1.0f / 60));
        ASSERT_TRUE(StepUntil([] { return !CarCameraRig::initialView(); }, 2000, fast));
        RaceStats* stats = RaceStats::Instance();
        ASSERT_NE(stats, nullptr);
        if (k == 0) {
            ASSERT_TRUE(StepUntil([&] { return stats->countdownLeft() > 0 && stats->countdownLeft() < 2.9f; },
                                  400, 1.0f / 30));
            Frame(1.0f / 60, "start-lights");
            ASSERT_TRUE(StepUntil([&] { return stats->raceTime() > 40; }, 2000, fast));
            for (int i = 0; i < 30; ++i) Frame();  // the camera settles behind the car
            Frame(1.0f / 60, "race-hud");
        }
        ASSERT_TRUE(StepUntil([&] { return Results() && Results()->Showing(); }, 6000, fast));
        // The field finishes; the last few frames at the display's pace, so the camera is at rest.
        StepUntil([&] { return stats->allFinished(); }, 3000, fast);
        for (int i = 0; i < 10; ++i) Frame();
        if (k == 0) Frame(1.0f / 60, "results");
        ASSERT_TRUE(Click("Standings"));
        Frame();
        if (k == 0) Frame(1.0f / 60, "standings");
        if (k + 1 < champ->championshipTracks.size()) {
            ASSERT_TRUE(Click("Next Race"));
        } else {
            Frame(1.0f / 60, "final-standings");
        }
    }
}

}  // namespace
}  // namespace chicane::testing
