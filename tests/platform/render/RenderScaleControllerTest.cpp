#include "platform/render/RenderScaleController.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace chicane {
namespace {

// Frames of one length; returns the scale afterwards.
float Feed(RenderScaleController& c, double seconds, int frames) {
    for (int i = 0; i < frames; ++i) c.AddFrame(seconds);
    return c.scale();
}

RenderScaleController Adapting(float least, float most, bool vsync = false) {
    RenderScaleController c;
    c.SetRange(least, most);
    c.SetVsync(vsync);
    c.SetEnabled(true);
    return c;
}

constexpr int kWindow = 30 + 4;  // a judged window plus the frames left out after a change

TEST(RenderScaleController, WithoutVsyncTheScaleFollowsTheFrameTimeInStepsWithinTheRange) {
    RenderScaleController c = Adapting(0.4f, 0.55f);
    EXPECT_FLOAT_EQ(c.scale(), 0.55f);
    EXPECT_NEAR(Feed(c, 0.020, kWindow), 0.50f, 1e-6) << "a slow window lowers by one step";
    EXPECT_NEAR(Feed(c, 0.020, kWindow * 10), 0.40f, 1e-6) << "never below the least";
    EXPECT_NEAR(Feed(c, 0.014, kWindow * 4), 0.40f, 1e-6) << "frames inside the band hold the scale";
    EXPECT_NEAR(Feed(c, 0.010, kWindow), 0.45f, 1e-6) << "a fast window raises by one step";
    EXPECT_NEAR(Feed(c, 0.010, kWindow * 10), 0.55f, 1e-6) << "never above the most";

    // The median decides: a few long frames in a window of fast ones change nothing.
    c = Adapting(0.4f, 0.55f);
    for (int i = 0; i < kWindow; ++i) c.AddFrame(i % 5 == 0 ? 0.040 : 0.014);
    EXPECT_FLOAT_EQ(c.scale(), 0.55f);
}

TEST(RenderScaleController, StallsAndNonsenseSayNothing) {
    RenderScaleController c = Adapting(0.4f, 0.55f);
    for (double bad : {0.5, 3.0, -0.01, std::numeric_limits<double>::quiet_NaN(),
                       std::numeric_limits<double>::infinity()})
        Feed(c, bad, kWindow * 3);
    EXPECT_FLOAT_EQ(c.scale(), 0.55f);
}

TEST(RenderScaleController, OffOrAFixedRangeKeepsTheMost) {
    RenderScaleController off;
    off.SetRange(0.4f, 0.55f);
    EXPECT_FLOAT_EQ(Feed(off, 0.05, kWindow * 5), 0.55f);

    struct Case {
        float least, most, expected;
    } cases[] = {{0, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f}, {0.8f, 0.5f, 0.5f}, {-1, 0.5f, 0.5f}};
    for (const Case& k : cases) {
        RenderScaleController c = Adapting(k.least, k.most);
        EXPECT_FLOAT_EQ(Feed(c, 0.05, kWindow * 5), k.expected) << k.least << " .. " << k.most;
    }

    // A new range (another quality level) starts again from its most; turning it off shows the most.
    RenderScaleController c = Adapting(0.4f, 0.55f);
    Feed(c, 0.05, kWindow * 5);
    c.SetRange(0.7f, 1.0f);
    EXPECT_FLOAT_EQ(c.scale(), 1.0f);
    Feed(c, 0.05, kWindow);
    EXPECT_LT(c.scale(), 1.0f);
    c.SetEnabled(false);
    EXPECT_FLOAT_EQ(c.scale(), 1.0f);
}

TEST(RenderScaleController, WithVsyncItLowersOnMissedRefreshesAndTriesStepsUpAfterASteadyWhile) {
    // Counted in frames: 4 left out after every change (and at the start), then windows of 30.
    const double refresh = 1.0 / 60, missed = 2 * refresh;
    RenderScaleController c = Adapting(0.4f, 0.55f, true);
    EXPECT_FLOAT_EQ(Feed(c, refresh, 4 + 20 * 30), 0.55f) << "frames at the refresh rate are on time";
    EXPECT_NEAR(Feed(c, missed, 30), 0.50f, 1e-6) << "every other refresh missed";
    EXPECT_NEAR(Feed(c, missed, 4 + 30), 0.45f, 1e-6);

    // Steady at the refresh rate: after ten windows one step up is tried, and kept when it holds.
    EXPECT_NEAR(Feed(c, refresh, 4 + 9 * 30), 0.45f, 1e-6);
    EXPECT_NEAR(Feed(c, refresh, 30), 0.50f, 1e-6);
    EXPECT_NEAR(Feed(c, refresh, 4 + 10 * 30), 0.55f, 1e-6) << "held, and ten windows later the next try";

    // Frames a little over the interval (jitter) are on time; a median past a tenth over it is not, as
    // where a driver accepts vsync but does not wait.
    RenderScaleController e = Adapting(0.4f, 0.55f, true);
    EXPECT_FLOAT_EQ(Feed(e, 1.05 * refresh, 4 + 5 * 30), 0.55f);
    EXPECT_NEAR(Feed(e, 1.15 * refresh, 30), 0.50f, 1e-6);

    // That try fails: the step is taken back, and the wait before the next try doubles.
    RenderScaleController d = Adapting(0.4f, 0.55f, true);
    Feed(d, missed, 4 + 30);
    EXPECT_NEAR(Feed(d, refresh, 4 + 10 * 30), 0.55f, 1e-6);
    EXPECT_NEAR(Feed(d, missed, 4 + 30), 0.50f, 1e-6);
    EXPECT_NEAR(Feed(d, refresh, 4 + 19 * 30), 0.50f, 1e-6) << "ten steady windows are no longer enough";
    EXPECT_NEAR(Feed(d, refresh, 30), 0.55f, 1e-6) << "twenty are";
}

}  // namespace
}  // namespace chicane
