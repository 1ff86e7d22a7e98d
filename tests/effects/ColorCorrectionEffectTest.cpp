// The colour ramp effect headless: which ramp each host gets, the offsets handed to the shader, and the
// picture passing unchanged without a ramp.
#include <gtest/gtest.h>

#include "EffectScene.h"
#include "platform/engine/Resources.h"
#include "platform/render/Material.h"
#include "platform/render/Texture2D.h"

namespace chicane {
namespace {

using testing::RaceCamera;

// The camera here carries the ramp effect alone, without the blur, so the blit counts checked
// below are not mixed with another effect's. SetUp insists that both ramps loaded because two null
// pointers would compare equal and hide a wrong choice.
class ColorCorrectionTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(cam.Load(testing::kRampEntry));
        ASSERT_TRUE(cam.ramp);
        ASSERT_TRUE(cam.ramp->textureRampPC && cam.ramp->textureRampMac) << "the generated ramps load";
    }
    // Reads back what the effect bound to its material, so a test has to step a frame after
    // changing the host or a ramp before asking.
    std::shared_ptr<Texture> rampTex() { return cam.ramp->material()->GetTexture("_RampTex"); }
    RaceCamera cam;
};

TEST_F(ColorCorrectionTest, OnlyAMacOSHostGetsTheMacRamp) {
    struct Case {
        const char* host;
        bool mac;
    } cases[] = {{"Android", false}, {"Linux", false}, {"Windows", false}, {"iOS", false}, {"macOS", true}};
    // One effect instance lives through all the hosts, with macOS last, so the ramp has to be
    // chosen again while running and not just at load.
    for (const Case& k : cases) {
        Application::OverridePlatform(k.host);
        cam.Step();
        auto want = k.mac ? cam.ramp->textureRampMac : cam.ramp->textureRampPC;
        EXPECT_EQ(rampTex(), want) << k.host;
        EXPECT_EQ(cam.ramp->ChosenRamp(), want) << k.host;
    }
    EXPECT_EQ(cam.ramp->textureRampPC->path(), "Textures/Ramps/Warm");
    EXPECT_EQ(cam.ramp->textureRampMac->path(), "Textures/Ramps/WarmMac");
}

TEST_F(ColorCorrectionTest, OffsetsReachTheShaderEveryFrame) {
    cam.Step();
    EXPECT_EQ(cam.ramp->material()->GetVector("_RampOffset"), (Vector4{0, 0, 0, 0}));
    cam.ramp->rampOffsetR = 0.1f;
    cam.ramp->rampOffsetG = -0.05f;
    cam.ramp->rampOffsetB = 0.2f;
    cam.Step();
    EXPECT_EQ(cam.ramp->material()->GetVector("_RampOffset"), (Vector4{0.1f, -0.05f, 0.2f, 0}));
    auto neutral = Resources::Load<Texture2D>("Textures/Ramps/Neutral");
    ASSERT_TRUE(neutral);
    cam.ramp->textureRampPC = neutral;
    cam.Step();
    EXPECT_EQ(rampTex(), neutral) << "a ramp changed in play is used from the next frame";
    // Three frames have been stepped by now and the count is still 1, so the statistics cover the
    // last frame only.
    EXPECT_EQ(RenderDevice::Stats().materialBlits, 1);
}

TEST_F(ColorCorrectionTest, WithoutTheChosenRampThePicturePassesUnchanged) {
    // Only the PC slot is emptied, so this half needs a host other than macOS.
    cam.ramp->textureRampPC = nullptr;
    cam.Step();
    EXPECT_EQ(RenderDevice::Stats().materialBlits, 0);
    EXPECT_EQ(RenderDevice::Stats().blits, 1) << "a plain copy instead of grading with a blank ramp";
    Application::OverridePlatform("macOS");
    cam.Step();
    EXPECT_EQ(RenderDevice::Stats().materialBlits, 1) << "the Mac ramp is still there";
}

TEST(ColorCorrectionContent, ShippedRampsAreFullWidthAndTheNeutralOneIsTheIdentity) {
    TestWorld world;
    for (const char* path : {"Textures/Ramps/Neutral", "Textures/Ramps/Warm", "Textures/Ramps/WarmMac"}) {
        auto ramp = Resources::Load<Texture2D>(path);
        ASSERT_TRUE(ramp) << path;
        EXPECT_EQ(ramp->width(), 256) << path;
    }
    auto neutral = Resources::Load<Texture2D>("Textures/Ramps/Neutral");
    // With 256 columns, a column's index is also its 8-bit value: column 64 must hold the grey 64.
    for (int x : {0, 64, 128, 255}) {
        Color32 p = neutral->GetPixel32(x, 0);
        EXPECT_EQ(int(p.r), x);
        EXPECT_EQ(int(p.g), x);
        EXPECT_EQ(int(p.b), x);
    }
}

}  // namespace
}  // namespace chicane
