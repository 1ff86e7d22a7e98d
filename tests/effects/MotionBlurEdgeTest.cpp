// The speed edge blur through the real engine, headless: speed measured per frame, the values
// handed to the shader, the clamps written back, and the accumulation image's life.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "EffectScene.h"
#include "platform/engine/Log.h"
#include "platform/render/Material.h"
#include "platform/render/RenderImage.h"
#include "platform/render/Shader.h"

namespace chicane {
namespace {

using testing::RaceCamera;

// Drives a camera carrying the edge blur and checks what a frame leaves behind: the measured speed
// and its factor, the values set on the material, the global keywords and the blit counts. The
// fixture loads a fresh camera before each of its tests, while the content test loads its own with
// different settings. A test places the camera or changes a setting, runs a step and only then
// reads the result, because the effect updates its state during the step. Keywords, screen size
// and render statistics are global and do not belong to the fixture.
class MotionBlurEdgeTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here keeps the test body from running, so the tests can use cam.blur
        // without checking it for null.
        ASSERT_TRUE(cam.Load(testing::kBlurEntry));
        ASSERT_TRUE(cam.blur);
    }
    // Looked up afresh on each call, because disabling the effect frees the material and a kept
    // reference would dangle.
    Material& material() { return *cam.blur->material(); }
    RaceCamera cam;
};

TEST_F(MotionBlurEdgeTest, WorkedExampleAt1280x720GivesTheShaderItsRadiiCentreAndHoldBack) {
    // Distances are written as speed * kStep, so one step measures the speed itself. With limits
    // of 10 and 60 the factor is (35 - 10) / (60 - 10) = 0.5.
    cam.MoveOnce({0, 0, 0}, {0, 0, 35 * RaceCamera::kStep});
    EXPECT_NEAR(cam.blur->speed, 35.0f, 1e-3f);
    EXPECT_NEAR(cam.blur->speedFactor, 0.5f, 1e-5f);
    EXPECT_EQ(Shader::GetGlobalVector("_WindowsCorrection"), (Vector4{1280, 720, 0, 0}));
    Vector4 c = material().GetVector("_CenterPos");
    EXPECT_FLOAT_EQ(c.x, 640.0f);
    EXPECT_FLOAT_EQ(c.y, 360.0f);
    // Radii are fractions of half the image height: 0.2 * 360 = 72 and 0.5 * 360 = 180 pixels. The
    // band distance * k - offset is then 0 at 72 and 1 at 180.
    EXPECT_FLOAT_EQ(c.z, 0.009259259f) << "k = 1 / (180 - 72)";
    EXPECT_FLOAT_EQ(c.w, 0.6666667f) << "offset = k * 72";
    // One minus factor times blurAmount: 1 - 0.5 * 0.8 = 0.6.
    EXPECT_NEAR(material().GetFloat("_AccumOrig"), 0.6f, 1e-5f);
    EXPECT_FLOAT_EQ(material().GetFloat("_TransitionCurve"), 1.0f);
}

TEST_F(MotionBlurEdgeTest, HoldBackFollowsSpeedBetweenMinAndMaxSpeed) {
    struct Case {
        float speed, accumOrig;
    } cases[] = {{0, 1}, {5, 1}, {10, 1}, {35, 0.6f}, {60, 0.2f}, {120, 0.2f}};
    // The order of the rows matters: the last one, 120, leaves the material at full hold-back,
    // which the exact comparison after the loop reads.
    for (const Case& k : cases) {
        cam.MoveOnce({0, 2, 100}, {0, 0, k.speed * RaceCamera::kStep});
        EXPECT_NEAR(material().GetFloat("_AccumOrig"), k.accumOrig, 1e-4f) << "speed " << k.speed;
    }
    // Full hold-back is 1 - blurAmount in single precision.
    EXPECT_EQ(material().GetFloat("_AccumOrig"), 1.0f - 1.0f * 0.8f);
}

TEST_F(MotionBlurEdgeTest, OnlyMovementAlongTheViewCountsAndBackwardsCountsLikeForwards) {
    // Turning the camera takes its forward axis off the world axes. A measurement that looked at
    // world z alone would give about 34.6 instead of 40 in the first row.
    cam.camera().SetRotation(Quaternion::AngleAxis(30, Vector3::Up()));
    const Vector3 forward = cam.camera().forward();
    const Vector3 right = cam.camera().rotation() * Vector3{1, 0, 0};
    struct Case {
        const char* what;
        Vector3 velocity;
        float speed;
    } cases[] = {
        {"forward", forward * 40, 40},
        {"backward", forward * -40, 40},
        {"sideways", right * 40, 0},
        {"straight up", Vector3{0, 40, 0}, 0},
        {"forward while sliding", forward * 20 + right * 30, 20},
    };
    // In the sliding row the sideways 30 is perpendicular to the view and drops out, leaving 20
    // rather than the full length of about 36.1.
    for (const Case& k : cases) {
        cam.MoveOnce({5, 1, 5}, k.velocity * RaceCamera::kStep);
        EXPECT_NEAR(cam.blur->speed, k.speed, 1e-3f) << k.what;
    }
}

TEST_F(MotionBlurEdgeTest, TheFirstStepMeasuresFromTheOriginThenSettles) {
    cam.camera().SetPosition({0, 0, 3});  // 3 units from the origin in the first 0.02 s step
    cam.Step();
    EXPECT_NEAR(cam.blur->speed, 150.0f, 1e-2f);
    EXPECT_EQ(cam.blur->lastPos, (Vector3{0, 0, 3}));
    // The camera has not moved since lastPos was stored, so the distance and with it the speed are
    // exactly zero.
    cam.Step();
    EXPECT_EQ(cam.blur->speed, 0.0f);
    EXPECT_EQ(cam.blur->speedFactor, 0.0f);
}

TEST_F(MotionBlurEdgeTest, AtASteadySpeedTheBlurIsSteadyAtEveryFrameRate) {
    // The camera moves once per frame, as the race camera does; the physics step stays 0.02 s.
    for (int fps : {20, 30, 50, 60, 144}) {
        SCOPED_TRACE(std::to_string(fps) + " fps");
        const float dt = 1.0f / float(fps);
        Vector3 pos{0, 1, 0};
        // Both start at the opposite end of the factor's range, so the first sample replaces them.
        float least = 1, most = 0;
        for (int frame = 0; frame < fps; ++frame) {
            // The distance per frame shrinks with the frame time, 2 units at 20 fps and about 0.28
            // at 144, so the speed stays 40 and the factor (40 - 10) / 50 = 0.6.
            pos.z += 40.0f * dt;
            cam.camera().SetPosition(pos);
            // Frames here are both longer and shorter than the physics step. Dividing by the
            // physics step instead of the frame time would make the factor depend on the rate.
            cam.world.Step(1, dt);
            // After the first rate the camera stands near z = 40 while pos restarts at 0, so the
            // opening frame sees a large jump backwards.
            if (frame < 2) continue;  // from where the last rate left the camera
            least = std::min(least, cam.blur->speedFactor);
            most = std::max(most, cam.blur->speedFactor);
        }
        EXPECT_NEAR(least, 0.6f, 1e-3f);
        EXPECT_NEAR(most, 0.6f, 1e-3f);
    }
}

TEST_F(MotionBlurEdgeTest, OutOfRangeSettingsAreCorrectedInPlace) {
    struct Case {
        float minSpeed, maxSpeed, startRadius, endRadius;
        float wantMin, wantMax, wantStart, wantEnd;
    } cases[] = {
        {10, -5, 0.2f, 0.5f, 0, 0, 0.2f, 0.5f},  // negative top speed to 0, the bottom follows
        {-3, 60, 0, 20, 0, 60, 0.01f, 10},       // radii into 0.01 .. 10
        {80, 60, 20, 0, 60, 60, 10, 0.01f},      // bottom speed no higher than the top
        {10, 60, 0.01f, 10, 10, 60, 0.01f, 10},  // the limits themselves stay
    };
    for (const Case& k : cases) {
        auto* b = cam.blur;
        b->minSpeed = k.minSpeed, b->maxSpeed = k.maxSpeed, b->startRadius = k.startRadius,
        b->endRadius = k.endRadius;
        // The step does the clamping and writes the results into the public fields. A value
        // outside its range becomes the limit itself, which is why exact comparison works.
        cam.Step();
        EXPECT_EQ(b->minSpeed, k.wantMin);
        EXPECT_EQ(b->maxSpeed, k.wantMax);
        EXPECT_EQ(b->startRadius, k.wantStart);
        EXPECT_EQ(b->endRadius, k.wantEnd);
    }
}

TEST_F(MotionBlurEdgeTest, EqualMinAndMaxSpeedGiveNoBlurAtAnySpeed) {
    // Equal limits leave a range of zero to divide by, so the factor must come out as 0 even at
    // 200, far above both.
    cam.blur->minSpeed = cam.blur->maxSpeed = 30;
    for (float v : {0.0f, 30.0f, 200.0f}) {
        cam.MoveOnce({0, 0, 0}, {0, 0, v * RaceCamera::kStep});
        EXPECT_EQ(cam.blur->speedFactor, 0.0f) << v;
    }
    cam.blur->maxSpeed = cam.blur->minSpeed = 0;
    // With both limits at zero any movement is above the top speed, and the factor must still be
    // 0.
    cam.MoveOnce({0, 0, 0}, {0, 0, 1});
    EXPECT_EQ(cam.blur->speedFactor, 0.0f);
}

TEST_F(MotionBlurEdgeTest, EqualRadiiMakeAHardEdgeWithFiniteValues) {
    // Equal radii would make k = 1 / (end - start) infinite without a minimum width for the band.
    cam.blur->startRadius = cam.blur->endRadius = 0.3f;  // 108 pixels at 720
    cam.Step();
    Vector4 c = material().GetVector("_CenterPos");
    for (float v : {c.x, c.y, c.z, c.w}) EXPECT_TRUE(std::isfinite(v)) << v;
    // The band (distance * k - offset) runs from 0 to 1 within one pixel of the radius.
    auto band = [&](float r) { return r * c.z - c.w; };
    // With k = 1 and offset = 108, for example, the band gives -0.1 at 107.9 and 1.1 at 109.1.
    EXPECT_LE(band(107.9f), 0.0f);
    EXPECT_GE(band(109.1f), 1.0f);
    EXPECT_LT(band(50.0f), 0.0f) << "inside: the new image only";
    EXPECT_GT(band(300.0f), 1.0f) << "outside: the held frames";
}

TEST_F(MotionBlurEdgeTest, DebugViewPicksExactlyOneGlobalKeyword) {
    // Going on, off and on again checks both directions: global keywords persist, so each switch
    // has to clear one as well as set the other.
    for (bool debug : {true, false, true}) {
        cam.blur->debugView = debug;
        cam.Step();
        EXPECT_EQ(Shader::IsKeywordEnabled("MOTIONBLUREDGE_DEBUG"), debug);
        EXPECT_EQ(Shader::IsKeywordEnabled("MOTIONBLUREDGE_NORMAL"), !debug);
    }
}

TEST_F(MotionBlurEdgeTest, LeavingTheDebugViewRestartsTheHeldFramesFromTheCurrentImage) {
    // A reference, so each check reads the counts of the latest frame. One blit is the steady
    // state and a second means the held image was filled anew.
    auto& stats = RenderDevice::Stats();
    cam.Step();
    cam.blur->debugView = true;
    cam.Step();
    EXPECT_EQ(stats.blits, 1) << "entering the debug view keeps the image";
    cam.blur->debugView = false;
    cam.Step();
    EXPECT_EQ(stats.blits, 2) << "the grey ramp is replaced by a copy of the current frame";
    cam.Step();
    EXPECT_EQ(stats.blits, 1);
}

TEST_F(MotionBlurEdgeTest, AccumulationImageStartsAsACopyAndIsReplacedWhenTheImageSizeChanges) {
    auto& stats = RenderDevice::Stats();
    cam.Step();
    ASSERT_TRUE(cam.blur->accumTexture);
    EXPECT_EQ(cam.blur->accumTexture->width(), 1280);
    EXPECT_EQ(cam.blur->accumTexture->height(), 720);
    EXPECT_EQ(cam.blur->accumTexture->depth(), 0);
    EXPECT_EQ(stats.blits, 2)
        << "copy of the first image into the new accumulation image, then the result out";
    EXPECT_EQ(stats.materialBlits, 1);
    Material* first = cam.blur->material();
    cam.Step(3);
    EXPECT_EQ(stats.blits, 1) << "a steady size keeps the accumulation image";
    EXPECT_EQ(cam.blur->material(), first) << "the material is made once";
    // The size changes between frames, and the next step has to notice it by itself.
    Screen::SetSize(800, 600);
    cam.Step();
    EXPECT_EQ(cam.blur->accumTexture->width(), 800);
    EXPECT_EQ(cam.blur->accumTexture->height(), 600);
    EXPECT_EQ(stats.blits, 2) << "the new image starts from a copy of the current frame";
    EXPECT_EQ(material().GetVector("_CenterPos").y, 300.0f);
}

TEST_F(MotionBlurEdgeTest, DisablingFreesTheMaterialAndTheAccumulationImage) {
    cam.Step();
    ASSERT_TRUE(cam.blur->accumTexture && cam.blur->existingMaterial());
    // Both are released inside this call, as the checks that follow run before another step.
    cam.blur->SetEnabled(false);
    EXPECT_FALSE(cam.blur->accumTexture);
    EXPECT_FALSE(cam.blur->existingMaterial());
    cam.Step();
    EXPECT_FALSE(cam.blur->accumTexture) << "a disabled effect does not run";
    cam.blur->SetEnabled(true);
    cam.Step();
    EXPECT_TRUE(cam.blur->accumTexture && cam.blur->existingMaterial());
}

TEST(MotionBlurEdgeContent, SceneFieldsSetEverySettingByItsOwnName) {
    RaceCamera cam;
    // The numbers all differ from one another, so a field read into the wrong setting shows up.
    ASSERT_TRUE(cam.Load(R"({"class": "MotionBlurEdge", "shader": "effects/MotionBlurEdge", "blurAmount": 0.5,
        "endRadius": 0.9, "startRadius": 0.3, "minSpeed": 5, "maxSpeed": 45, "centerOffsetX": 0.1,
        "centerOffsetY": -0.2, "transitionCurve": 2, "debugView": true})"));
    MotionBlurEdge& b = *cam.blur;
    EXPECT_EQ(b.blurAmount, 0.5f);
    EXPECT_EQ(b.endRadius, 0.9f);
    EXPECT_EQ(b.startRadius, 0.3f);
    EXPECT_EQ(b.minSpeed, 5.0f);
    EXPECT_EQ(b.maxSpeed, 45.0f);
    EXPECT_EQ(b.transitionCurve, 2.0f);
    EXPECT_TRUE(b.debugView);
    cam.Step();
    Vector4 c = b.material()->GetVector("_CenterPos");
    // Offsets are fractions of the image added to its middle: 0.5 + 0.1 = 0.6 of the width and 0.5
    // - 0.2 = 0.3 of the height, giving 768 and 216.
    EXPECT_FLOAT_EQ(c.x, 1280 * 0.6f);
    EXPECT_FLOAT_EQ(c.y, 720 * 0.3f)
        << "a negative vertical offset moves the centre down (y counts from the bottom)";
    EXPECT_FLOAT_EQ(b.material()->GetFloat("_TransitionCurve"), 2.0f);
}

}  // namespace
}  // namespace chicane
