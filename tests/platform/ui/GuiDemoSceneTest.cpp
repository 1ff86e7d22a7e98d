/*
 * Loads the showcase scene by name, runs two steps and reads the recorded draws. It then moves a
 * slider from code and clicks a button, and follows both through the status text they write.
 */
#include <gtest/gtest.h>

#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "support/GuiDriver.h"
#include "support/TestWorld.h"

namespace chicane {
namespace {

// The showcase scene of assets/scenes loads, draws every kind of control, and its parts talk to each other.
TEST(GuiDemoScene, LoadsAndDrawsEveryKindOfControl) {
    TestWorld world;
    ASSERT_TRUE(world.engine().LoadFirstScene("GuiDemo"))
        << (Log::Lines().empty() ? "" : Log::Lines().back());
    GuiDriver gui(world);
    world.Step(2);
    for (GuiDrawKind k :
         {GuiDrawKind::Window, GuiDrawKind::Button, GuiDrawKind::Label, GuiDrawKind::TextField,
          GuiDrawKind::Toggle, GuiDrawKind::Texture, GuiDrawKind::Slider, GuiDrawKind::Box})
        EXPECT_GT(gui.Count(k), 0u) << GuiDrawKindName(k);
    EXPECT_EQ(gui.Count(GuiDrawKind::Window), 2u);

    // The text is read with no step in between, so the slider's listener has to run inside
    // SetValue.
    world.Get<Slider>("/Canvas/Panel/Volume")->SetValue(3);
    EXPECT_EQ(world.Get<Text>("/Canvas/Panel/Status")->text, "Volume 3");
    // The click uses the rectangle just drawn, so the button may move in the scene.
    const GuiDrawRecord* start = gui.Find(GuiDrawKind::Button, "Start Race");
    ASSERT_NE(start, nullptr);
    gui.ClickRect(start->rect);
    EXPECT_EQ(world.Get<Text>("/Canvas/Panel/Status")->text, "Start pressed by Player");
}

}  // namespace
}  // namespace chicane
