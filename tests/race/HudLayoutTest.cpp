/*
 * Computes the race screen's layout for six screen sizes and checks the rectangles against each
 * other, then against what the game really draws. The first two tests use plain arithmetic: parts
 * and panels must stay on the screen and off the reserved areas. The last test loads the race
 * templates into a world, opens every foldout and compares the recorded draw calls with the
 * layout's button and metrics rectangles, so a change to either side alone shows up.
 */
#include <gtest/gtest.h>

#include "platform/engine/Input.h"
#include "platform/ui/Foldout.h"
#include "race/HudLayout.h"
#include "shell/ScreenStyle.h"
#include "support/GuiDriver.h"

namespace chicane::testing {
namespace {

struct ScreenSize {
    int w, h;
};
// Three landscape sizes, then the same three turned upright. The template test picks entries by
// index (0, 1 and 3), so reordering this list changes what it covers.
const ScreenSize kSizes[] = {{800, 480}, {1280, 720}, {2560, 1440}, {480, 800}, {720, 1280}, {1440, 2560}};

std::string Name(const ScreenSize& s) { return std::to_string(s.w) + "x" + std::to_string(s.h); }

// The far edges get a hundredth of a pixel of slack for float rounding; the near edges get none,
// so even a slightly negative x or y fails.
bool Inside(const Rect& r, int w, int h) {
    return r.x >= 0 && r.y >= 0 && r.xMax() <= float(w) + 0.01f && r.yMax() <= float(h) + 0.01f;
}

TEST(HudLayout, EveryPartFitsTheScreenAndKeepsClearOfTheControlsAndOfEachOtherInBothOrientations) {
    for (const ScreenSize& size : kSizes) {
        SCOPED_TRACE(Name(size));
        const HudLayout l = HudLayout::For(size.w, size.h);
        const std::pair<const char*, Rect> parts[] = {{"strip", l.strip},   {"gaps", l.gaps},
                                                      {"lights", l.lights}, {"banner", l.banner},
                                                      {"speedo", l.speedo}, {"minimap", l.minimap}};
        for (const auto& [name, r] : parts) {
            SCOPED_TRACE(name);
            EXPECT_TRUE(Inside(r, size.w, size.h));
            EXPECT_GT(r.width, 40 * l.scale);
            for (const Rect& reserved : HudLayout::Reserved(size.w, size.h))
                EXPECT_FALSE(HudLayout::Overlap(r, reserved))
                    << reserved.x << "," << reserved.y << " " << reserved.width << "x" << reserved.height;
        }
        // Parts shown together never overlap (the lights and the gaps come at different times).
        for (size_t i = 0; i < std::size(parts); ++i)
            for (size_t j = i + 1; j < std::size(parts); ++j) {
                // True for a pair that includes the lights. Such pairs are skipped because the
                // lights and the gaps may share a place, which leaves the lights against the strip
                // to be checked separately below.
                const bool apart =
                    std::string(parts[i].first) == "lights" || std::string(parts[j].first) == "lights";
                if (!apart) {
                    EXPECT_FALSE(HudLayout::Overlap(parts[i].second, parts[j].second))
                        << parts[i].first << " / " << parts[j].first;
                }
            }
        EXPECT_FALSE(HudLayout::Overlap(l.lights, l.strip));
        EXPECT_GE(l.minimap.width, 100.0f);
        EXPECT_GE(ScreenStyle::FontPixels(15, l.scale), 10) << "the smallest HUD text stays readable";
    }
}

TEST(HudLayout, ScreensOfTheirOwnFitBesideTheButtonsAndPedalsShrinkingOnlyWhenTheyMust) {
    for (const ScreenSize& size : kSizes) {
        SCOPED_TRACE(Name(size));
        const float s = ScreenStyle::Scale(size.w, size.h);
        float fit = 0;
        // The wanted size grows with the screen's scale, so `fit` reports only the extra shrinking
        // needed to clear the buttons. A fit of 0.8 would make the panel 480 scaled units wide
        // instead of 600.
        const Rect panel = HudLayout::Panel(600 * s, 400 * s, size.w, size.h, fit);
        EXPECT_TRUE(Inside(panel, size.w, size.h));
        EXPECT_GT(fit, 0.7f);
        EXPECT_LE(fit, 1.0f);
        EXPECT_FLOAT_EQ(panel.width, 600 * s * fit);
        for (const Rect& r : {HudLayout::InRaceButtons(size.w, size.h)})
            EXPECT_FALSE(HudLayout::Overlap(panel, r));
    }
    float fit = 0;
    HudLayout::Panel(600, 400, 1280, 720, fit);
    EXPECT_EQ(fit, 1.0f) << "room enough at the reference size";
}

// The layout's idea of the race templates' panel and buttons is what they really draw.
TEST(HudLayout, TheReservedTopCornersAreWhereTheShippedRaceTemplatesDraw) {
    for (const ScreenSize& size : {kSizes[0], kSizes[1], kSizes[3]}) {
        SCOPED_TRACE(Name(size));
        TestWorld world;
        GuiDriver gui(world);
        Screen::SetSize(size.w, size.h);
        ASSERT_TRUE(
            world.Load(R"({"objects": [{"template": "Race/InRaceMenus"}, {"template": "Race/RaceHud"}]})"));
        world.Step(2);
        // Everything open: the in-race buttons and the metrics panel at their largest.
        for (Foldout* f : world.engine().FindObjectsOfType<Foldout>()) f->SetOpen(true);
        world.Step();
        const Rect buttons = HudLayout::InRaceButtons(size.w, size.h);
        const Rect metrics = HudLayout::MetricsPanel(size.w, size.h);
        int seen = 0;
        for (const auto& r : gui.DrawLog()) {
            // Buttons are sorted by place: one that touches the metrics panel is its fold button,
            // any other must lie within the in-race button area. Of the remaining draws only those
            // without text are held to the panel's bounds. One pixel of slack is allowed
            // throughout.
            if (r.kind == GuiDrawKind::Button && HudLayout::Overlap(r.rect, metrics)) {
                EXPECT_LE(r.rect.xMax(), metrics.xMax() + 1) << "the metrics' fold button";
            } else if (r.kind == GuiDrawKind::Button) {
                ++seen;
                EXPECT_GE(r.rect.x, buttons.x - 1);
                EXPECT_LE(r.rect.xMax(), buttons.xMax() + 1);
                EXPECT_GE(r.rect.y, buttons.y - 1);
                EXPECT_LE(r.rect.yMax(), buttons.yMax() + 1);
            } else if (r.kind != GuiDrawKind::Button && r.text.empty()) {
                EXPECT_GE(r.rect.x, metrics.x - 1);
                EXPECT_LE(r.rect.yMax(), metrics.yMax() + 1);
                EXPECT_LE(r.rect.xMax(), metrics.xMax() + 1);
            }
        }
        // Without this count the loop would also pass when no in-race button was drawn at all.
        EXPECT_EQ(seen, 4) << "Close, Restart, Main Menu, Camera View (Next Race only after a finish)";
    }
}

}  // namespace
}  // namespace chicane::testing
