// The GUI drawn with a real GL context (a hidden window; Mesa's software renderer under Xvfb). Skips when no
// context can be made, so machines without a display still pass.
#include <SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <epoxy/gl.h>
#include <imgui.h>

#include <algorithm>
#include <functional>

#include "platform/gui/GUI.h"
#include "platform/gui/GuiProbe.h"
#include "platform/gui/GuiRenderer.h"
#include "platform/gui/GuiSystem.h"
#include "platform/render/RenderDevice.h"
#include "platform/render/ShaderWarmup.h"
#include "platform/render/Texture2D.h"

namespace chicane {
namespace {

// One hidden window and GL context serve the whole suite, while each test gets a fresh world and
// probe. SetUpTestSuite makes the shared part and notes why it failed if it did; SetUp then skips
// every test unless all of it worked. Tests draw through the probe, run frames with
// PixelAfterFrame and look at the kept picture with Pixel.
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
        // Initialize is handed why_ for its own reason, so no Miss is needed here. ready_ is set
        // only after this last step, so a setup that stops early leaves it false.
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
        // World frames in these tests draw into the window's own framebuffer, cleared to opaque
        // black first, so a pixel the GUI does not touch reads as black.
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, kW, kH);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        world_->Step();
        std::vector<Color32> px;
        int w = 0, h = 0;
        EXPECT_TRUE(RenderDevice::ReadPixels(nullptr, px, w, h));
        EXPECT_EQ(w, kW);
        // The whole picture is kept, so a test can check many pixels of one frame without running
        // another.
        last_ = px;
        return Pixel(x, yFromTop);
    }
    // The picture is stored bottom row first, as GL reads it, while tests count y from the top.
    // Pixel (40, 40) is thus in row 240 - 1 - 40 = 199, at index 199 * 320 + 40 = 63720. Only
    // valid after a PixelAfterFrame, since last_ starts out empty.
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

// Allows four levels of difference in each colour channel for rounding and blending, and does not
// look at alpha.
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
    // Texture row 0 is the bottom one, so the white row, y = 1, has to land at the top of the
    // screen.
    halves->SetPixel32(0, 1, {255, 255, 255, 255});
    halves->SetPixel32(1, 1, {255, 255, 255, 255});
    halves->SetPixel32(0, 0, {0, 0, 0, 255});
    halves->SetPixel32(1, 0, {0, 0, 0, 255});
    // Stretched from 2 to 60 pixels with linear filtering, the two rows would blend into grey
    // around the middle; point sampling keeps each half one flat colour.
    halves->filterMode = FilterMode::Point;
    halves->Apply();
    GUIStyle plain;  // no fill, no padding: the picture alone
    probe->draw = [&] {
        fill({255, 0, 0, 255});
        GUI::Button({10, 10, 60, 60}, swatch.get(), plain);
        // The same texture is refilled after the first button was issued. If its content were
        // looked up only when the frame is finally drawn, both buttons would come out green.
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
    // The picture covers y 10 to 70 with its middle at 40, so y 20 lies in the white half and y 60
    // in the black one.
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
    // The expected colour comes from a default skin. The pixel tested is five in from the button's
    // top-left corner, clear of its border and of the centred text.
    Color32 fill = Color32::FromColor(GUISkin().button.normal.fill);
    EXPECT_TRUE(Near(Pixel(45, 65), fill)) << "the button's fill";
    // Somewhere in the title band of the box there are light text pixels.
    int bright = 0;
    // The band is 200 by 20 pixels, and more than 20 of its 4000 must be light. That shows text
    // was drawn without tying the test to the exact shape of the letters.
    for (int y = 20; y < 40; ++y)
        for (int x = 20; x < 220; ++x) bright += Pixel(x, y).r > 180;
    EXPECT_GT(bright, 20);
}

TEST_F(GuiGLTest, DrawingStartedBeforeTheFirstPassAndHeldPassesLayOutWithoutDrawing) {
    // Started ahead of the first pass (as the window does), the GUI draws from its first frame on.
    GuiSystem::Current()->StartDrawing();
    EXPECT_TRUE(GuiSystem::Current()->drawsWithGL());
    probe->draw = [] { GUI::Button({40, 60, 160, 40}, "Main Menu"); };
    Color32 fill = Color32::FromColor(GUISkin().button.normal.fill);
    EXPECT_TRUE(Near(PixelAfterFrame(45, 65), fill)) << "the first pass draws";

    struct Release {
        // The hold is static state, not part of this test's world. The guard lifts it however the
        // test ends, so later tests do not run with drawing held.
        ~Release() { GuiSystem::HoldDrawing(false); }
    } release;
    GuiSystem::HoldDrawing(true);
    EXPECT_TRUE(Near(PixelAfterFrame(45, 65), {0, 0, 0, 255})) << "a held pass draws nothing";
    const auto& log = GuiSystem::Current()->drawLog();
    EXPECT_TRUE(std::any_of(log.begin(), log.end(), [](const GuiDrawRecord& r) { return r.text == "Main Menu"; }))
        << "but lays out and records its controls";
    GuiSystem::HoldDrawing(false);
    EXPECT_TRUE(Near(PixelAfterFrame(45, 65), fill)) << "released, it draws again";
}

// The game's own GL drawing of the GUI regroups and recuts what it draws; the picture must be the one the
// GUI library's stock GL backend draws from the same draw data.
struct DrawScene {
    const char* name;
    std::function<void(ImDrawList&, ImTextureID picture)> draw;
};

// Draws one scene in an ImGui context of its own, through either the stock backend or the game's
// renderer, and returns the picture. Everything except the renderer is the same both ways: size,
// font, clear colour and draw calls. afterStart runs only for the game's renderer, between its
// start and the font upload.
std::vector<Color32> DrawWith(bool stock, const DrawScene& scene, ImTextureID picture, int w, int h,
                              const std::function<void()>& afterStart = nullptr) {
    // The test world's GUI has a context of its own that may be current. It is put back at the
    // end, because the one made here is destroyed.
    ImGuiContext* previous = ImGui::GetCurrentContext();
    ImGuiContext* ctx = ImGui::CreateContext();
    ImGui::SetCurrentContext(ctx);
    ImGuiIO& io = ImGui::GetIO();
    // Without a file name ImGui neither reads nor writes its settings file, so nothing left on
    // disk can change the picture.
    io.IniFilename = nullptr;
    io.DisplaySize = ImVec2(float(w), float(h));
    io.Fonts->AddFontDefault();
    GuiRenderer ours;
    if (stock) {
        ImGui_ImplOpenGL3_Init("#version 330 core");
        ImGui_ImplOpenGL3_NewFrame();
    } else {
        EXPECT_TRUE(ours.Start(false));
        if (afterStart) afterStart();
        ours.UploadFonts(*io.Fonts);
        // The stock backend sets its flags in its own init; here it is done by hand, and before
        // NewFrame, which reads it. It lets ImGui start a new vertex offset when a list outgrows
        // 16-bit indices, so the renderer must honour each command's offset.
        io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
    }
    ImGui::NewFrame();
    // The background list needs no window and is not clipped to one, so a scene can draw anywhere
    // on the screen.
    scene.draw(*ImGui::GetBackgroundDrawList(), picture);
    ImGui::Render();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, w, h);
    glClearColor(0.3f, 0.5f, 0.2f, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    if (stock)
        ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    else
        ours.Render(*ImGui::GetDrawData(), io.Fonts->TexID, io.Fonts->TexUvWhitePixel);
    std::vector<Color32> px;
    int rw = 0, rh = 0;
    EXPECT_TRUE(RenderDevice::ReadPixels(nullptr, px, rw, rh));
    // The backend keeps its data in the current ImGui context, so it has to shut down before that
    // context is destroyed.
    if (stock)
        ImGui_ImplOpenGL3_Shutdown();
    else
        ours.Stop();
    ImGui::DestroyContext(ctx);
    ImGui::SetCurrentContext(previous);
    return px;
}

// A picture for images: a coloured checker with a transparent hole.
GLuint MakePicture() {
    // The caller owns the texture made here and deletes it when done.
    GLuint picture = 0;
    glGenTextures(1, &picture);
    glBindTexture(GL_TEXTURE_2D, picture);
    std::vector<uint8_t> texels(16 * 16 * 4);
    for (int i = 0; i < 16 * 16; ++i) {
        const int x = i % 16, y = i / 16;
        // The hole is the 4 by 4 block of texels 6 to 9 each way. Its alpha of 0 beside 200 makes
        // a wrong blend or a shifted image show up.
        const bool hole = x > 5 && x < 10 && y > 5 && y < 10;
        texels[size_t(i) * 4 + 0] = uint8_t((x + y) % 2 ? 250 : 20);
        texels[size_t(i) * 4 + 1] = uint8_t(x * 16);
        texels[size_t(i) * 4 + 2] = uint8_t(y * 16);
        texels[size_t(i) * 4 + 3] = uint8_t(hole ? 0 : 200);
    }
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 16, 16, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    // Only level 0 is uploaded. GL's default minifying filter reads mipmaps and would treat the
    // texture as incomplete, so a filter without them must be set.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    return picture;
}

TEST_F(GuiGLTest, TheGamesOwnDrawingGivesTheStockBackendsPicture) {
    const GLuint picture = MakePicture();
    // ImTextureID is a pointer type here, so the GL name travels inside it as a number and is
    // widened first to match the pointer's size.
    const ImTextureID pictureId = reinterpret_cast<ImTextureID>(static_cast<intptr_t>(picture));

    const DrawScene scenes[] = {
        {"panels, text, discs and borders stacked both ways, clipped text, a picture",
         [](ImDrawList& dl, ImTextureID pic) {
             dl.AddRectFilled({10, 10}, {200, 120}, IM_COL32(20, 25, 30, 180), 8);
             dl.AddText({20, 20}, IM_COL32(255, 255, 255, 255), "Lap 1/3  P11/11");
             dl.AddText({20, 40}, IM_COL32(255, 210, 60, 255), "Time 0:00.000");
             // A panel over the text drawn before it, text over that panel again.
             dl.AddRectFilled({60, 30}, {180, 90}, IM_COL32(40, 110, 220, 200), 5);
             dl.AddText({70, 50}, IM_COL32(255, 255, 255, 230), "Menu");
             dl.AddRect({8, 8}, {202, 122}, IM_COL32(255, 255, 255, 160), 8, 0, 3);
             dl.AddCircleFilled({250, 60}, 26, IM_COL32(255, 20, 20, 255));
             dl.AddCircleFilled({270, 70}, 20, IM_COL32(60, 10, 10, 140));
             // With alpha 0 this must leave no trace, whether a renderer draws it or drops it.
             dl.AddTriangleFilled({10, 200}, {60, 130}, {90, 230}, IM_COL32(255, 255, 255, 0));  // invisible
             dl.AddLine({100, 130}, {300, 230}, IM_COL32(200, 200, 0, 255), 2);
             dl.PushClipRect({210, 140}, {260, 160});
             dl.AddText({200, 142}, IM_COL32(255, 255, 255, 255), "clipped text runs on");
             dl.PopClipRect();
             // The v coordinates run from 1 to 0, so the picture is drawn upside down and a
             // renderer that ignored them would differ.
             dl.AddImage(pic, {110, 140}, {190, 230}, {0, 1}, {1, 0}, IM_COL32(255, 255, 255, 255));
             dl.AddRectFilled({150, 180}, {240, 235}, IM_COL32(0, 0, 0, 120), 6);
             dl.AddText({160, 200}, IM_COL32(255, 255, 255, 255), "0 km/h");
         }},
        {"more vertices in one list than 16-bit indices reach",
         [](ImDrawList& dl, ImTextureID) {
             // 20000 rectangles of four vertices make 80000, beyond the 65536 that a 16-bit index
             // can tell apart. They stand 160 to a row, 2 pixels apart, and the text comes last to
             // show that order survives the split.
             for (int i = 0; i < 20000; ++i) {
                 const float x = float(i % 160) * 2, y = float(i / 160) * 2;
                 dl.AddRectFilled({x, y}, {x + 1.5f, y + 1.5f}, IM_COL32(i % 256, 255 - i % 256, 128, 150));
             }
             dl.AddText({40, 200}, IM_COL32(255, 255, 255, 255), "on top of it all");
         }},
    };
    for (const DrawScene& scene : scenes) {
        SCOPED_TRACE(scene.name);
        const std::vector<Color32> stock = DrawWith(true, scene, pictureId, kW, kH);
        const std::vector<Color32> ours = DrawWith(false, scene, pictureId, kW, kH);
        ASSERT_EQ(stock.size(), ours.size());
        int differ = 0, drawn = 0;
        for (size_t i = 0; i < stock.size(); ++i) {
            const Color32 a = stock[i], b = ours[i];
            // One level of difference in a channel is let through as rounding; anything more
            // counts the pixel as different.
            differ += std::abs(a.r - b.r) > 1 || std::abs(a.g - b.g) > 1 || std::abs(a.b - b.b) > 1;
            // 77, 128, 51 is DrawWith's clear colour in bytes (0.3, 0.5 and 0.2 times 255,
            // rounded). Counting pixels that differ from it keeps two equally empty pictures from
            // passing.
            drawn += a.r != 77 || a.g != 128 || a.b != 51;
        }
        EXPECT_GT(drawn, 1000) << "the scene drew something";
        EXPECT_EQ(differ, 0);
    }
    glDeleteTextures(1, &picture);
}

TEST_F(GuiGLTest, WithTheShaderHelperRunningItsStartHandsOverSolidFillsImagesAndTextAndThePictureStaysTheSame) {
    const GLuint picture = MakePicture();
    const ImTextureID pictureId = reinterpret_cast<ImTextureID>(static_cast<intptr_t>(picture));
    const DrawScene scene{"a panel, text and a picture", [](ImDrawList& dl, ImTextureID pic) {
                              dl.AddRectFilled({10, 10}, {200, 120}, IM_COL32(20, 25, 30, 180), 8);
                              dl.AddText({20, 20}, IM_COL32(255, 255, 255, 255), "Lap 1/3");
                              dl.AddImage(pic, {110, 140}, {190, 230});
                          }};
    // The reference picture is drawn before the helper starts, so it comes from the renderer
    // working alone.
    const std::vector<Color32> alone = DrawWith(false, scene, pictureId, kW, kH);

    // The helper context shares no objects with the main one. Creating a context also makes it
    // current, so the main context is made current again straight away.
    SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 0);
    SDL_GLContext helper = SDL_GL_CreateContext(window_);
    SDL_GL_MakeCurrent(window_, context_);
    ASSERT_TRUE(helper);
    SDL_Window* window = window_;
    // The first callback makes the helper context current and reports whether that worked; the
    // second lets go of it. A context can be current on only one thread at a time, which is why it
    // has to be released before others use it.
    ShaderWarmup::Start([window, helper] { return SDL_GL_MakeCurrent(window, helper) == 0; },
                        [window] { SDL_GL_MakeCurrent(window, nullptr); });
    const std::vector<Color32> helped = DrawWith(false, scene, pictureId, kW, kH, [] {
        // This runs right after the renderer's start, before fonts are uploaded or anything is
        // drawn, so the three finished shaders come from the start itself and not from the scene.
        ShaderWarmup::WaitIdle();
        EXPECT_EQ(ShaderWarmup::Done(), 3);  // a solid fill, an image and text
        EXPECT_EQ(ShaderWarmup::Failed(), 0);
    });
    // The warm-up stops before its context is deleted, and the main context is then made current
    // again for the GL calls that follow.
    ShaderWarmup::Stop();
    SDL_GL_DeleteContext(helper);
    SDL_GL_MakeCurrent(window_, context_);
    // The same renderer drew both pictures, so they must match exactly, without the one-level
    // allowance given against the stock backend.
    EXPECT_TRUE(alone == helped);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    glDeleteTextures(1, &picture);
}

}  // namespace
}  // namespace chicane
