/*
 * Checks that DrawShadow draws two labels, the shadow first so that the text lies over it, and
 * that the skin's text colour is white after the call. A probe component makes the call during the
 * GUI pass, and the test then reads both labels from the draw log.
 */
#include <gtest/gtest.h>

#include "platform/gui/GUI.h"
#include "selection/ShadowAndOutline.h"
#include "support/GuiDriver.h"
#include "support/TestWorld.h"

namespace chicane {
namespace {

class ShadowProbe : public Component {
public:
    void OnGUI() override {
        ShadowAndOutline::DrawShadow({100, 50, 200, 30}, "Current Course: Harbour", GUI::skin().label,
                                     Color{1, 1, 1, 1}, Color{0, 0, 0, 1}, {2, 2});
        after = GUI::skin().label.normal.textColor;
    }
    Color after;
};

TEST(ShadowAndOutline, DrawsTheShadowMovedByTheDirectionThenTheTextAndLeavesTheTextColour) {
    TestWorld world;
    ASSERT_TRUE(world.Load(R"({"objects": [{"name": "Probe"}]})"));
    auto* probe = world.Find("/Probe")->AddComponent<ShadowProbe>();
    world.Step();
    GuiDriver gui(world);
    std::vector<GuiDrawRecord> labels;
    for (const auto& r : gui.DrawLog())
        if (r.kind == GuiDrawKind::Label) labels.push_back(r);
    ASSERT_EQ(labels.size(), 2u);
    // The direction {2, 2} moves only the corner, from (100, 50) to (102, 52); the size stays.
    EXPECT_EQ(labels[0].rect, (Rect{102, 52, 200, 30}));
    EXPECT_EQ(labels[0].color, (Color{0, 0, 0, 1}));
    EXPECT_EQ(labels[1].rect, (Rect{100, 50, 200, 30}));
    EXPECT_EQ(labels[1].color, (Color{1, 1, 1, 1}));
    EXPECT_EQ(labels[1].text, "Current Course: Harbour");
    EXPECT_EQ(probe->after, (Color{1, 1, 1, 1}));
}

}  // namespace
}  // namespace chicane
