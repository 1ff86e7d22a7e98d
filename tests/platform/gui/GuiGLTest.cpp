// The GUI drawn with a real GL context (a hidden window; Mesa's software renderer under Xvfb). Skips when no
// context can be made, so machines without a display still pass.
#include <SDL.h>
#include <epoxy/gl.h>

#include "platform/gui/GUI.h"
#include "platform/gui/GuiProbe.h"
#include "platform/render/RenderDevice.h"
#include "platform/render/Texture2D.h"

namespace chicane {
namespace {

class GuiGLTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (SDL_Init(SDL_INIT_VIDEO) != 0) return Miss(std::string("SDL video: ") + SDL_GetError());
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        window_ = SDL_CreateWindow("test_gui", 0, 0, kW, kH, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (!window_) return Miss(std::string("window: ") + SDL_GetError());
        context_ = SDL_GL_CreateContext(window_);
        if (!context_) return Miss(std::string("GL 3.3 core context: ") + SDL_GetError());
        if (!RenderDevice::Initialize(&why_)) return;
        ready_ = true;
    }
    // The window and context stay until the program ends: unloading the GL driver before then would hide
    // the driver's own allocations from the leak checker's list of known system leaks.
    static void TearDownTestSuite() { RenderDevice::Shutdown(); }
    static void Miss(std::string why) { why_ = std::move(why); }

    void SetUp() override {
        if (!ready_) GTEST_SKIP() << "no GL context here: " << why_;
        world_ = std::make_unique<TestWorld>();
        Screen::SetSize(kW, kH);
        RenderDevice::SetScreenSize(kW, kH);
        probe = world_->engine().CreateObject("Probe")->AddComponent<GuiProbe>();
    }
    void TearDown() override { world_.reset(); }  // the GUI lets go of its GL objects while the context lives

    // Clears the back buffer, runs one frame (its GUI pass draws) and reads the picture back.
    Color32 PixelAfterFrame(int x, int yFromTop) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, kW, kH);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        world_->Step();
        std::vector<Color32> px;
        int w = 0, h = 0;
        EXPECT_TRUE(RenderDevice::ReadPixels(nullptr, px, w, h));
        EXPECT_EQ(w, kW);
        last_ = px;
        return Pixel(x, yFromTop);
    }
    Color32 Pixel(int x, int yFromTop) const { return last_[size_t(kH - 1 - yFromTop) * kW + x]; }

    static constexpr int kW = 320, kH = 240;
    static inline SDL_Window* window_ = nullptr;
    static inline SDL_GLContext context_ = nullptr;
    static inline bool ready_ = false;
    static inline std::string why_;
    std::unique_ptr<TestWorld> world_;
    GuiProbe* probe = nullptr;
    std::vector<Color32> last_;
};

bool Near(Color32 a, Color32 b) {
    return std::abs(a.r - b.r) <= 4 && std::abs(a.g - b.g) <= 4 && std::abs(a.b - b.b) <= 4;
}

TEST_F(GuiGLTest, PicturesAreDrawnUprightWhereAskedEachWithItsContentAtDrawTimeAndTinted) {
    // One swatch texture refilled between two buttons of the same pass shows both colours.
    auto swatch = std::make_shared<Texture2D>(15, 25);
    auto fill = [&](Color32 c) {
        for (int y = 0; y < 25; ++y)
            for (int x = 0; x < 15; ++x) swatch->SetPixel32(x, y, c);
        swatch->Apply();
    };
    // A picture whose top half is white and bottom half black, to see which way up it lands.
    auto halves = std::make_shared<Texture2D>(2, 2);
    halves->SetPixel32(0, 1, {255, 255, 255, 255});
    halves->SetPixel32(1, 1, {255, 255, 255, 255});
    halves->SetPixel32(0, 0, {0, 0, 0, 255});
    halves->SetPixel32(1, 0, {0, 0, 0, 255});
    halves->filterMode = FilterMode::Point;
    halves->Apply();
    GUIStyle plain;  // no fill, no padding: the picture alone
    probe->draw = [&] {
        fill({255, 0, 0, 255});
        GUI::Button({10, 10, 60, 60}, swatch.get(), plain);
        fill({0, 255, 0, 255});
        GUI::Button({100, 10, 60, 60}, swatch.get(), plain);
        GUI::DrawTexture({200, 10, 60, 60}, halves);
        Color saved = GUI::color;
        GUI::color = {0, 0, 1, 1};
        GUI::DrawTexture({200, 100, 60, 60}, halves);
        GUI::color = saved;
    };
    PixelAfterFrame(0, 0);
    world_->Step();  // the first frame starts the GL side; look at the second
    PixelAfterFrame(0, 0);
    EXPECT_TRUE(Near(Pixel(40, 40), {255, 0, 0, 255}));
    EXPECT_TRUE(Near(Pixel(130, 40), {0, 255, 0, 255}));
    EXPECT_TRUE(Near(Pixel(230, 20), {255, 255, 255, 255})) << "the picture's top is at the top";
    EXPECT_TRUE(Near(Pixel(230, 60), {0, 0, 0, 255}));
    EXPECT_TRUE(Near(Pixel(230, 110), {0, 0, 255, 255})) << "white times a blue tint";
    EXPECT_TRUE(Near(Pixel(5, 5), {0, 0, 0, 255})) << "nothing outside the rectangles";
    EXPECT_TRUE(GuiSystem::Current()->drawsWithGL());
}

TEST_F(GuiGLTest, TextAndFramesReachThePicture) {
    probe->draw = [] {
        GUI::Box({20, 20, 200, 100}, "Pause Menu");
        GUI::Button({40, 60, 160, 40}, "Main Menu");
    };
    PixelAfterFrame(0, 0);
    PixelAfterFrame(0, 0);
    Color32 fill = Color32::FromColor(GUISkin().button.normal.fill);
    EXPECT_TRUE(Near(Pixel(45, 65), fill)) << "the button's fill";
    // Somewhere in the title band of the box there are light text pixels.
    int bright = 0;
    for (int y = 20; y < 40; ++y)
        for (int x = 20; x < 220; ++x) bright += Pixel(x, y).r > 180;
    EXPECT_GT(bright, 20);
}

}  // namespace
}  // namespace chicane
