// Skid marks: laid where a wheel slides, never across a jump (a car put back elsewhere), capped in
// number, and gone once faded; one set for the whole scene.
#include <gtest/gtest.h>

#include "RacingTestSupport.h"
#include "platform/racing/SkidMarks.h"

namespace chicane::testing {
namespace {

TEST(SkidMarks, ASlidingWheelLeavesAFadingTrailThatNeverSpansAJump) {
    TestWorld world;
    ASSERT_TRUE(world.Load(FlatGroundScene()));
    SkidMarks* marks = SkidMarks::ForScene();
    ASSERT_TRUE(marks);
    EXPECT_EQ(SkidMarks::ForScene(), marks) << "one set for the scene";
    const int a = marks->AddWheels(4), b = marks->AddWheels(4);
    EXPECT_EQ(b, a + 4);

    auto slide = [&](int wheel, float fromZ, float toZ, bool sliding = true) {
        for (float z = fromZ; z <= toZ; z += 0.1f) marks->Track(wheel, sliding, {0, 0, z}, {1, 0, 0}, 0.25f, 1.0f);
    };
    slide(a, 0, 4);
    const int laid = marks->segmentCount();
    EXPECT_GE(laid, 6);  // one mark every 0.4 m or so
    EXPECT_LE(laid, 11);
    slide(a + 1, 0, 4, false);  // rolling, not sliding
    marks->Track(a, true, {0, 0, 30}, {1, 0, 0}, 0.25f, 1.0f);  // put back 26 m further on
    slide(a, 30, 31);
    EXPECT_LE(marks->segmentCount(), laid + 3) << "no mark across the jump";
    marks->Track(99, true, {0, 0, 0}, {1, 0, 0}, 0.25f, 1.0f);  // a wheel nobody took: ignored

    marks->maxSegments = 5;
    slide(b, 0, 10);
    EXPECT_EQ(marks->segmentCount(), 5) << "the oldest make room";
    world.StepSeconds(marks->fadeTime + 1.0f, 0.25f);
    EXPECT_EQ(marks->segmentCount(), 0) << "faded away";
}

}  // namespace
}  // namespace chicane::testing
