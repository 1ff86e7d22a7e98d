/*
 * Checks the geometry of the touch controls as plain rectangles, with no engine or scene running.
 * TouchLayout::For is given a screen size and a steering scheme, and its rects are compared with
 * each other, with the screen's edges and with the fixed buttons of InitialRace. One test sweeps
 * many sizes for general rules, the other pins exact places at 1280x720.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "race/InitialRace.h"
#include "race/TouchLayout.h"

namespace chicane::testing {
namespace {

// True only when the areas really intersect. Edges that touch do not count: a rect from x 0 to 100
// and one from 100 to 200 are apart.
bool Overlap(const Rect& a, const Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

TEST(TouchLayout, NoTwoControlsOverlapAndAllFitTheScreenAtEverySizeAndScheme) {
    // Six landscape and five portrait sizes, each with both schemes, give 22 layouts.
    const std::pair<int, int> sizes[] = {{800, 480},  {1024, 600},  {1280, 720},  {1366, 768},
                                         {1920, 1080}, {2560, 1440}, {480, 800},   {600, 1024},
                                         {720, 1280},  {1080, 1920}, {1440, 2560}};
    for (auto [w, h] : sizes)
        for (bool buttons : {false, true}) {
            SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h) + (buttons ? " buttons" : " tilt"));
            const TouchLayout l = TouchLayout::For(w, h, buttons);
            // The aids are in the order ABS, ESC, steering help, TCS. The last three rects are
            // constants that do not change with the size, so the layout has to keep clear of them
            // on every screen.
            std::vector<std::pair<const char*, Rect>> all{
                {"accelerator", l.accel},    {"brake", l.brake},          {"shift up", l.shiftUp},
                {"shift down", l.shiftDown}, {"digital input", l.digitalInput}, {"ABS", l.aids[0]},
                {"ESC", l.aids[1]},          {"steering help", l.aids[2]}, {"TCS", l.aids[3]},
                {"Cam", InitialRace::kCamRect}, {"View", InitialRace::kViewRect}, {"Car", InitialRace::kCarRect}};
            // The steering rects join the list only when in use. With tilt steering their width is
            // 0, which would fail the check for a positive width below.
            if (buttons) {
                all.push_back({"steer left", l.steerLeft});
                all.push_back({"steer right", l.steerRight});
            } else {
                EXPECT_EQ(l.steerLeft.width, 0.0f);
            }
            for (size_t i = 0; i < all.size(); ++i) {
                const Rect& r = all[i].second;
                EXPECT_GT(r.width, 0.0f) << all[i].first;
                EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.x + r.width <= float(w) && r.y + r.height <= float(h))
                    << all[i].first << " leaves the screen";
                // Starting at i + 1 compares each pair once: 66 pairs for the 12 tilt controls, 91
                // for the 14 with buttons.
                for (size_t j = i + 1; j < all.size(); ++j)
                    EXPECT_FALSE(Overlap(r, all[j].second)) << all[i].first << " covers " << all[j].first;
            }
            // The icons make one row, at least 40 px each.
            for (const Rect& icon : l.aids) {
                EXPECT_EQ(icon.y, l.aids[0].y);
                EXPECT_GE(icon.width, 40.0f);
            }
        }
}

TEST(TouchLayout, PedalsAndPaddlesKeepTheirPlacesAtTheCornersAndTheIconsRowIsBetweenThem) {
    const TouchLayout l = TouchLayout::For(1280, 720, false);
    // The right edge is at 1160 + 100 = 1260 and the bottom at 710, which leaves margins of 20 and
    // 10 pixels.
    EXPECT_EQ(l.accel, (Rect{1160, 610, 100, 100}));
    EXPECT_EQ(l.brake, (Rect{1030, 610, 100, 100}));
    EXPECT_EQ(l.shiftUp, (Rect{25, 500, 100, 100}));
    // Ends at 620 + 100 = 720, exactly the bottom of the screen, which still counts as fitting.
    EXPECT_EQ(l.shiftDown, (Rect{25, 620, 100, 100}));
    EXPECT_GT(l.aids[0].x, l.shiftDown.x + l.shiftDown.width);
    EXPECT_LT(l.aids[3].x + l.aids[3].width, l.brake.x);
    // The icons end on the same line as the pedals, 610 + 100 = 710.
    EXPECT_EQ(l.aids[0].y + l.aids[0].height, 710.0f);
}

}  // namespace
}  // namespace chicane::testing
