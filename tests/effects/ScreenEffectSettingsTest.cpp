// What both effects share: switching off before the first frame when they cannot run, and the player's
// settings (quality level, --no-blur) deciding whether the camera runs them at all.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EffectScene.h"
#include "effects/NoBlurOption.h"
#include "effects/ScreenEffectSettings.h"
#include "platform/engine/Log.h"
#include "platform/render/Material.h"
#include "platform/render/RenderImage.h"
#include "platform/render/Shader.h"

namespace chicane {
namespace {

using testing::RaceCamera;

TEST(ScreenEffectBase, AnEffectWithoutAUsableShaderSwitchesItselfOffAndThePicturePassesUnchanged) {
    struct Case {
        const char* entry;
        const char* logged;
    } cases[] = {
        {R"({"class": "MotionBlurEdge"})", "MotionBlurEdge on \"/Cam\" is off: it has no shader"},
        {R"({"class": "MotionBlurEdge", "shader": "effects/NoSuchBlur"})", "it has no shader"},
        {R"({"class": "ColorCorrectionEffectPCMac_26", "textureRampPC": "Textures/Ramps/Warm"})",
         "ColorCorrectionEffectPCMac_26 on \"/Cam\" is off: it has no shader"},
    };
    for (const Case& k : cases) {
        RaceCamera cam;
        ASSERT_TRUE(cam.Load(k.entry)) << k.entry;
        cam.Step(2);
        auto* effect = cam.world.Get<ScreenEffectBase>("/Cam");
        ASSERT_TRUE(effect);
        EXPECT_FALSE(effect->enabled()) << k.entry;
        EXPECT_FALSE(effect->existingMaterial()) << "it never drew";
        EXPECT_EQ(RenderDevice::Stats().materialBlits, 0) << k.entry;
        EXPECT_TRUE(cam.world.LogHas(k.logged)) << k.entry;
    }
}

// Which effects the camera runs at each quality level, by their traces: the blur's accumulation image and
// the ramp's material appear only when they ran.
struct Ran {
    bool blur, ramp;
};
Ran StepAtLevel(RaceCamera& cam, int level) {
    QualitySettings::SetQualityLevel(level);
    cam.Step();
    return {cam.blur->accumTexture != nullptr, cam.ramp->existingMaterial() != nullptr};
}

TEST(ScreenEffectSettings, LowQualityLevelsSwitchTheBlurOffAndTheLowestTwoTheRampToo) {
    struct Case {
        int level;
        Ran want;
    } cases[] = {{0, {false, false}}, {1, {false, false}}, {2, {false, true}},
                 {3, {true, true}},   {4, {true, true}},   {5, {true, true}}};
    for (const Case& k : cases) {
        RaceCamera cam;
        ASSERT_TRUE(cam.Load());
        Ran got = StepAtLevel(cam, k.level);
        EXPECT_EQ(got.blur, k.want.blur) << QualitySettings::names()[size_t(k.level)];
        EXPECT_EQ(got.ramp, k.want.ramp) << QualitySettings::names()[size_t(k.level)];
        EXPECT_TRUE(cam.blur->enabled() && cam.ramp->enabled())
            << "the settings leave the scene's flags alone";
    }
}

TEST(ScreenEffectSettings, NoBlurSwitchesTheBlurOffAtEveryLevelAndLeavesTheRamp) {
    for (int level = 0; level < QualitySettings::kLevelCount; ++level) {
        RaceCamera cam;
        ASSERT_TRUE(cam.Load());
        ScreenEffectSettings::SetBlurOff(true);
        Ran got = StepAtLevel(cam, level);
        EXPECT_FALSE(got.blur) << level;
        EXPECT_EQ(got.ramp, level >= 2) << level;
    }
}

TEST(ScreenEffectSettings, BlurSwitchedOffInPlayDropsItsHeldFramesAndRestartsFromTheCurrentImage) {
    RaceCamera cam;
    ASSERT_TRUE(cam.Load());
    QualitySettings::SetQualityLevel(3);
    cam.Step();
    ASSERT_TRUE(cam.blur->accumTexture);
    QualitySettings::SetQualityLevel(2);  // e.g. from the pause menu
    cam.Step();
    EXPECT_FALSE(cam.blur->accumTexture);
    QualitySettings::SetQualityLevel(3);
    cam.Step();
    ASSERT_TRUE(cam.blur->accumTexture);
    // A fresh copy of the current frame; the colour ramp then reads the held image itself, and its result
    // is stretched onto the screen.
    EXPECT_EQ(RenderDevice::Stats().blits, 2);
    EXPECT_EQ(RenderDevice::Stats().materialBlits, 2) << "the blur's mix, then the ramp";
}

TEST(NoBlurOption, TheFlagReachesTheSettings) {
    TestWorld world;
    struct Case {
        std::vector<std::string> args;
        bool off;
    } cases[] = {{{"chicane", "--no-blur"}, true}, {{"chicane"}, false}};
    for (const Case& k : cases) {
        CLI::App app;
        NoBlurOption option;
        option.AddOptions(app);
        std::vector<const char*> argv;
        for (auto& a : k.args) argv.push_back(a.c_str());
        app.parse(int(argv.size()), argv.data());
        RunContext ctx;
        EXPECT_TRUE(option.Configure(ctx));
        EXPECT_EQ(ScreenEffectSettings::blurOff(), k.off);
        EXPECT_EQ(ScreenEffectSettings::BlurAllowed(), !k.off) << "at the default level, Good";
    }
}

}  // namespace
}  // namespace chicane
