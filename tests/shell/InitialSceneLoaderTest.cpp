/*
 * Checks the start-up logo's life: fade in, hold, fade out and the change to the next scene, along
 * with the inputs that cut it short. Each test builds a one-object scene from JSON, steps the game
 * clock in quarter-second frames and reads the logo's tint, rectangle and order from the recorded
 * draw calls. The fixture holds its own reference to the logo, because the loader ends with its
 * scene while the last frame's record is still to be read.
 */
#include <gtest/gtest.h>

#include <functional>

#include "platform/engine/Time.h"
#include "platform/gui/GUI.h"
#include "platform/render/Texture2D.h"
#include "shell/InitialSceneLoader.h"
#include "shell/ShellTestSupport.h"
#include "support/GuiDriver.h"

namespace chicane::testing {
namespace {

// Frames of a quarter second keep the game clock on exact binary fractions.
constexpr float kDt = 0.25f;

// The given fields are laid over the defaults, so a test can replace the logo itself, as a null
// initialLogo does, or add a field such as fadeTime.
std::string LogoScene(const json& fields = json::object()) {
    json loader = {{"class", "InitialSceneLoader"}, {"initialLogo", "Textures/Logo"}};
    for (auto& [k, v] : fields.items()) loader[k] = v;
    return json({{"objects", {{{"name", "Logo"}, {"components", {loader}}}}}}).dump();
}

class LogoTest : public ::testing::Test {
protected:
    // Returns nothing because ASSERT_ macros need a void function; what it finds goes into the
    // members instead. CarChooseScene has to exist before the sequence ends, as the loader then
    // asks for it.
    void Start(const json& fields = json::object()) {
        ASSERT_TRUE(world.Load(LogoScene(fields), "Startup"));
        world.AddScene("CarChooseScene", EmptyScene());
        loader = world.Get<InitialSceneLoader>("/Logo");
        ASSERT_NE(loader, nullptr);
        logo = loader->initialLogo;  // the loader ends with its scene
    }
    // Steps to game time t (a multiple of kDt).
    void StepTo(float t) {
        while (Time::time() < t) world.Step(1, kDt);
        // Exact equality holds only for multiples of the frame: StepTo(0.6f) would stop at 0.75
        // and fail here, as would a time already passed.
        ASSERT_EQ(Time::time(), t);
    }
    const GuiDrawRecord* Drawn(const Texture* texture) const {
        for (const auto& r : gui.DrawLog())
            if (r.kind == GuiDrawKind::Texture && r.texture == texture) return &r;
        return nullptr;
    }
    const GuiDrawRecord* Logo() const { return Drawn(logo.get()); }

    TestWorld world;
    GuiDriver gui{world};
    InitialSceneLoader* loader = nullptr;
    std::shared_ptr<Texture2D> logo;
};

// The expected alphas follow from a 1.5 s fade, an 8 s hold and another 1.5 s fade: 0.25 / 1.5 =
// 1/6, the hold ends at 9.5, and at 10.25 half of the last fade is left, 0.75 / 1.5 = 0.5.
TEST_F(LogoTest, FadesInHoldsAndFadesOutOverTheGameClock) {
    Start();
    ASSERT_NE(loader->initialLogo, nullptr) << "the generated logo is missing from the store";
    struct Case {
        float t, alpha;
    } cases[] = {{0.25f, 1.0f / 6}, {0.75f, 0.5f},  {1.5f, 1},          {5.0f, 1},
                 {9.5f, 1},         {10.25f, 0.5f}, {10.75f, 1.0f / 6}, {11.0f, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.t);
        StepTo(c.t);
        const GuiDrawRecord* logo = Logo();
        ASSERT_NE(logo, nullptr);
        EXPECT_FLOAT_EQ(logo->tint.a, c.alpha);
        EXPECT_EQ(world.engine().activeSceneName(), "Startup");
    }
}

// At 11.0 the logo is already at alpha 0 but its scene still runs; the change shows one frame
// later, at 11.25.
TEST_F(LogoTest, TheNextSceneIsRequestedOnTheFirstFrameAfterTheSequence) {
    Start();
    StepTo(11.0f);
    EXPECT_EQ(world.engine().activeSceneName(), "Startup");
    world.Step(1, kDt);
    EXPECT_EQ(world.engine().activeSceneName(), "CarChooseScene");
}

struct Skip {
    const char* what;
    std::function<void(TestWorld&)> press;
};
class LogoSkipTest : public LogoTest, public ::testing::WithParamInterface<Skip> {};

TEST_P(LogoSkipTest, SkipsToTheNextSceneAtOnce) {
    Start();
    StepTo(2.0f);
    EXPECT_EQ(world.engine().activeSceneName(), "Startup") << "left alone, the logo keeps its time";
    GetParam().press(world);
    world.Step(1, kDt);
    EXPECT_EQ(world.engine().activeSceneName(), "CarChooseScene");
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, LogoSkipTest,
    ::testing::Values(Skip{"Key", [](TestWorld& w) { w.PressKey("space"); }},
                      Skip{"GamepadButton", [](TestWorld& w) { w.PressKey("pad a"); }},
                      Skip{"Click", [](TestWorld&) { Input::ReportMouse({300, 300}, 0, true); }},
                      Skip{"Touch", [](TestWorld& w) { w.TouchDown(3, {300, 300}); }}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(LogoTest, WithoutAFadeTheLogoIsFullUntilTheHoldEndsThenGoneAndTheSceneFollows) {
    Start({{"fadeTime", 0}, {"logoDisplayTime", 2}});
    // Eight passes of one frame each, the last at exactly 2.0, where the logo is still full; the
    // frame at 2.25 drops it to 0 and changes the scene.
    for (float t = kDt; t <= 2.0f; t += kDt) {
        StepTo(t);
        ASSERT_NE(Logo(), nullptr);
        EXPECT_EQ(Logo()->tint.a, 1.0f) << t;
        EXPECT_EQ(world.engine().activeSceneName(), "Startup");
    }
    world.Step(1, kDt);
    ASSERT_NE(Logo(), nullptr);  // the last pass of the start-up scene
    EXPECT_EQ(Logo()->tint.a, 0.0f);
    EXPECT_EQ(world.engine().activeSceneName(), "CarChooseScene");
}

TEST_F(LogoTest, TheTintInForceGivesTheHeldAlphaAndIsBackAfterThePass) {
    Start();
    // Alpha 0.6 tells the two phases apart: halfway through the fade it is replaced by 0.5, not
    // scaled to 0.3, while the hold leaves it as it is.
    const Color tint{0.9f, 0.8f, 0.7f, 0.6f};
    GUI::color = tint;
    StepTo(0.75f);
    EXPECT_EQ(Logo()->tint, (Color{0.9f, 0.8f, 0.7f, 0.5f}));
    StepTo(5.0f);
    EXPECT_EQ(Logo()->tint, tint);
    EXPECT_EQ(GUI::color, tint);
}

TEST_F(LogoTest, TheBackgroundCoversTheScreenInItsColourUnderTheLogo) {
    Start({{"backGroundColor", {0.2, 0.4, 0.6, 1.0}}});
    world.Step(1, kDt);
    ASSERT_NE(loader->backGround, nullptr);
    EXPECT_EQ(loader->backGround->width(), 2);
    EXPECT_EQ(loader->backGround->height(), 2);
    // Each channel is the colour times 255: 0.2 gives 51, 0.4 gives 102 and 0.6 gives 153.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x)
            EXPECT_EQ(loader->backGround->GetPixel32(x, y), (Color32{51, 102, 153, 255}));
    const auto& log = gui.DrawLog();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].texture, loader->backGround.get());
    EXPECT_EQ(log[0].rect, (Rect{0, 0, 1280, 720}));
    EXPECT_EQ(log[0].tint, (Color{0.2f, 0.4f, 0.6f, 1.0f}));
    EXPECT_EQ(log[1].texture, loader->initialLogo.get());
}

// Only the screen's halves are cut to integers: 801 / 2 = 400, minus half the width, 150.5, gives
// x = 249.5. With no size given the logo is 250 by 250, so a width of 1281 gives 640 - 125 = 515.
TEST(LogoPlacement, TheLogoIsCentredOnTheIntegerHalvesOfTheScreen) {
    struct Case {
        int w, h;
        json size;
        Rect expected;
    } cases[] = {
        {1281, 721, nullptr, {515, 235, 250, 250}},
        {1280, 720, {512, 256}, {384, 232, 512, 256}},
        {801, 601, {301, 101}, {249.5f, 249.5f, 301, 101}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.w << "x" << c.h);
        TestWorld fresh;
        GuiDriver driver(fresh);
        Screen::SetSize(c.w, c.h);
        json fields = json::object();
        if (!c.size.is_null()) fields["textureSize"] = c.size;
        ASSERT_TRUE(fresh.Load(LogoScene(fields)));
        fresh.Step(1, kDt);
        auto* l = fresh.Get<InitialSceneLoader>("/Logo");
        EXPECT_EQ(l->LogoRect(c.w, c.h), c.expected);
        ASSERT_EQ(driver.Count(GuiDrawKind::Texture), 2u);
        EXPECT_EQ(driver.DrawLog()[1].rect, c.expected);
    }
}

TEST_F(LogoTest, WithNoLogoOnlyTheBackgroundIsDrawnAndTheSequenceStillEnds) {
    Start({{"initialLogo", nullptr}});
    StepTo(5.0f);
    EXPECT_EQ(gui.Count(GuiDrawKind::Texture), 1u);
    StepTo(11.0f);
    world.Step(1, kDt);
    EXPECT_EQ(world.engine().activeSceneName(), "CarChooseScene");
}

}  // namespace
}  // namespace chicane::testing
