// Every window of the shipped selection screen, laid out at a desktop and a small phone size: no two of a
// window's controls overlap and none reaches outside it.
#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "selection/SelectionTestSupport.h"
#include "support/GuiDriver.h"
#include "support/TestWorld.h"

namespace chicane::testing {
namespace {

struct Size {
    int w, h;
};

// Runs the shipped scenes at the screen size given as the test's parameter. Clicks use rectangles
// from the last drawn frame, so the windows must be visited in an order a player could follow.
class WindowLayoutTest : public ::testing::TestWithParam<Size> {
protected:
    void SetUp() override {
        // The size is set before any scene loads, so even the first layout is made for it.
        Screen::SetSize(GetParam().w, GetParam().h);
        ASSERT_TRUE(world.engine().LoadFirstScene("Startup"));
        world.Step();
        world.engine().LoadScene("CarChooseScene");
        world.Step(3);
    }
    bool Click(const std::string& text, int windowId) {
        for (const auto& r : gui.DrawLog())
            if (r.kind == GuiDrawKind::Button && r.text == text && r.windowId == windowId) {
                gui.ClickRect(r.rect);
                world.Step(2);
                return true;
            }
        return false;
    }
    bool ClickPicture(int windowId, int k) {
        // The same five-column grid as the showroom's pictures: entry 1 is at x 125, y 75.
        const GuiDrawRecord* r = FindInWindow(gui, windowId, GuiDrawKind::Button,
                                              {110.0f * float(k % 5) + 15, 145.0f * float(k / 5) + 75, 100, 100});
        if (!r) return false;
        gui.ClickRect(r->rect);
        world.Step(2);
        return true;
    }
    // A window that was not drawn ends the check at once, but layout faults are only added up, so
    // one run reports all of them.
    void ExpectSound(const char* screen, std::initializer_list<int> windows) {
        for (int id : windows) {
            ASSERT_NE(FindWindow(gui, id), nullptr) << screen << ": window " << id << " not drawn";
            for (const std::string& fault : gui.LayoutFaults(id)) ADD_FAILURE() << screen << ", window " << id << ": " << fault;
        }
        const Rect screenArea{0, 0, float(Screen::width()), float(Screen::height())};
        // Controls outside windows have no window to stay inside, so the whole screen is passed as
        // their limit.
        for (const std::string& fault : gui.LayoutFaults(-1, &screenArea))
            ADD_FAILURE() << screen << ", outside windows: " << fault;
    }

    // Declared before the driver, which is built from it and must be destroyed first.
    TestWorld world;
    GuiDriver gui{world};
};

TEST_P(WindowLayoutTest, NoControlOfAWindowOverlapsAnotherOrLeavesIt) {
    ExpectSound("race type", {0});
    ASSERT_TRUE(Click("Single Race", 0));
    ExpectSound("showroom", {1, 2});
    ASSERT_TRUE(Click("Continue", -1));
    ExpectSound("courses", {4, 3});
    // Two steps back, from the courses through the showroom to the race type window, where
    // "Championships" is.
    world.TapKey("escape");
    world.TapKey("escape");
    ASSERT_TRUE(Click("Championships", 0));
    ASSERT_TRUE(ClickPicture(5, 1));
    ExpectSound("teams", {5});
    ASSERT_TRUE(Click("Continue", 5));
    ASSERT_TRUE(Click("Continue", -1));
    ExpectSound("championships", {6, 3});
}

// Test names may hold only letters, digits and underscores, hence "1280x720" with a plain x.
INSTANTIATE_TEST_SUITE_P(Screens, WindowLayoutTest, ::testing::Values(Size{1280, 720}, Size{800, 480}),
                         [](const auto& info) { return std::to_string(info.param.w) + "x" + std::to_string(info.param.h); });

}  // namespace
}  // namespace chicane::testing
