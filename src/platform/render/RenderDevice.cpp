/*
 * Keeps the one record of the GL context and the small GL objects that draws fall back on, and
 * copies images back to memory or to a PNG file. Initialize fills that record once the window's
 * context is current, the accessors hand out its values, and Shutdown deletes the GL objects
 * again. Both raise the generation number, by which holders of GL names can tell that theirs are
 * stale. The GL calls here go past GLState, so the functions that change bindings tell it
 * afterwards.
 */
#include "platform/render/GLApi.h"

#include "platform/render/RenderDevice.h"

#include <stb_image_write.h>

#include <algorithm>
#include <cctype>

#include "platform/engine/Log.h"
#include "platform/render/GLState.h"
#include "platform/render/RenderImage.h"

namespace chicane {

namespace {

struct DeviceState {
    bool available = false;
    bool gles = false;
    bool software = false;
    // Starts at 1 and only grows: the first successful Initialize makes it 2, the Shutdown after
    // it 3. A failed or repeated Initialize leaves it alone.
    uint64_t generation = 1;
    std::string renderer, version;
    // Usable before any window exists, so a headless run has a screen size too.
    int screenWidth = 1280, screenHeight = 720;
    RenderDevice::FrameStats stats;
    GLuint emptyVao = 0;
    // GL names, 0 while the device is off.
    GLuint white = 0, plainWhite = 0;
    GLuint neutralShadow = 0;
};

// Never destroyed: images and meshes in other statics ask for it while the program exits.
DeviceState& State() {
    static DeviceState* s = new DeviceState;
    return *s;
}

}  // namespace

bool RenderDevice::IsAvailable() { return State().available; }
uint64_t RenderDevice::Generation() { return State().generation; }
bool RenderDevice::IsGLES() { return State().gles; }
const std::string& RenderDevice::RendererName() { return State().renderer; }
const std::string& RenderDevice::VersionText() { return State().version; }
// The software flag is not cleared by Shutdown, so availability is tested along with it.
bool RenderDevice::IsSoftware() { return State().available && State().software; }

void RenderDevice::Flush() {
    if (State().available) glFlush();
}

// Finds the words anywhere in the name and in any case, so "LLVMpipe (256 bits)" matches. The
// casts matter because std::tolower is undefined for negative char values.
bool RenderDevice::IsSoftwareRendererName(std::string_view name) {
    auto has = [&](std::string_view word) {
        return std::search(name.begin(), name.end(), word.begin(), word.end(), [](char a, char b) {
                   return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
               }) != name.end();
    };
    return has("llvmpipe") || has("softpipe") || has("software");
}

// Does nothing when the device is already on. The version is checked before anything is stored or
// created, so a refusal leaves the state as it was.
bool RenderDevice::Initialize(std::string* error) {
    auto& s = State();
    if (s.available) return true;
    bool desktop = epoxy_is_desktop_gl();
    // The version comes as major times ten plus minor: a desktop 3.2 context gives 32, fails
    // against 33 and is reported as "3.2".
    int version = epoxy_gl_version();
    if ((desktop && version < 33) || (!desktop && version < 30)) {
        std::string msg = std::string("OpenGL ") + (desktop ? "3.3" : "ES 3.0") + " is needed, the context offers " +
                          std::to_string(version / 10) + "." + std::to_string(version % 10);
        if (error) *error = msg;
        Log::Error("Renderer: " + msg);
        return false;
    }
    s.gles = !desktop;
    s.renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    s.version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    s.software = IsSoftwareRendererName(s.renderer);
    ++s.generation;
    s.available = true;

    glGenVertexArrays(1, &s.emptyVao);

    // White, the texture of every material that has none, in two forms. Sampled as the game's textures
    // are (four bytes a pixel, mipmapped, bilinear, repeating): a software renderer compiles its code for
    // each way of sampling a shader meets, and an unfiltered texel cost the first race frame a compile of
    // its own (about 100 ms of a cold start) for the same picture; each such pixel costs a level choice
    // and four reads instead of one, a few per cent of the frame at "Good". One texel read unfiltered, for
    // the level that lights every pixel and draws all of its scenery, where that came to a tenth.
    const uint8_t white[16] = {255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255};
    glGenTextures(1, &s.white);
    glBindTexture(GL_TEXTURE_2D, s.white);
    // Four texels of four bytes use up all 16 bytes of the array; the 1 x 1 level below reads just
    // the first four. The two levels make a full mipmap chain, without which a mipmapping filter
    // would find the texture incomplete.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexImage2D(GL_TEXTURE_2D, 1, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glGenTextures(1, &s.plainWhite);
    glBindTexture(GL_TEXTURE_2D, s.plainWhite);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    // The default minifying filter expects mipmaps, and this texture has only level 0, so the
    // filter has to be set for it to be complete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    const float farDepth = 1.0f;
    glGenTextures(1, &s.neutralShadow);
    glBindTexture(GL_TEXTURE_2D, s.neutralShadow);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT32F, 1, 1, 0, GL_DEPTH_COMPONENT, GL_FLOAT, &farDepth);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    // The lookup compares the shader's reference depth with the stored 1.0 and passes when it is
    // less or equal. A reference of 0.7 therefore gives 1, fully lit, as does every other depth up
    // to 1.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindTexture(GL_TEXTURE_2D, 0);

    // The bindings above were made without GLState, so whatever it remembers no longer holds.
    GLState::Reset();
    Log::Info("Renderer: " + s.renderer + ", " + s.version);
    return true;
}

// Has to run with the context still current, since it deletes GL objects. A second call returns at
// once, so the generation rises once for each real shutdown.
void RenderDevice::Shutdown() {
    auto& s = State();
    if (!s.available) return;
    // Goes first, while the device still counts as available and its context can still take GL
    // calls.
    RenderImage::ReleaseAllTemporaries();
    glDeleteVertexArrays(1, &s.emptyVao);
    glDeleteTextures(1, &s.white);
    glDeleteTextures(1, &s.plainWhite);
    glDeleteTextures(1, &s.neutralShadow);
    s.emptyVao = s.white = s.plainWhite = s.neutralShadow = 0;
    s.available = false;
    s.renderer.clear();
    s.version.clear();
    ++s.generation;
}

// Zero or negative sizes become 1, so a 0 x 0 window gives a 1 x 1 screen. The size is stored
// before ScreenImage is called, because the first call builds the image from the stored values.
void RenderDevice::SetScreenSize(int width, int height) {
    auto& s = State();
    s.screenWidth = width > 0 ? width : 1;
    s.screenHeight = height > 0 ? height : 1;
    ScreenImage().SetScreenSize(s.screenWidth, s.screenHeight);
}
int RenderDevice::ScreenWidth() { return State().screenWidth; }
int RenderDevice::ScreenHeight() { return State().screenHeight; }

RenderImage& RenderDevice::ScreenImage() {
    static RenderImage screen(RenderImage::ScreenTag{}, State().screenWidth, State().screenHeight);
    return screen;
}

RenderDevice::FrameStats& RenderDevice::Stats() { return State().stats; }
void RenderDevice::BeginFrame() { State().stats = {}; }

void RenderDevice::ForgetCachedState() { GLState::Reset(); }

// These three return 0 until Initialize has run and again after Shutdown, so callers should ask
// anew and not keep the name across a change of generation.
unsigned RenderDevice::FullScreenVertexArray() { return State().emptyVao; }
unsigned RenderDevice::WhiteTexture(bool unfiltered) { return unfiltered ? State().plainWhite : State().white; }
unsigned RenderDevice::NeutralShadowTexture() { return State().neutralShadow; }

// Width and height are set before the image is created, so they may be filled even when the result
// is false; `out` counts only on true.
bool RenderDevice::ReadPixels(RenderImage* image, std::vector<Color32>& out, int& width, int& height) {
    if (!IsAvailable()) return false;
    if (!image) image = &ScreenImage();
    width = image->width();
    height = image->height();
    if (image->IsScreen()) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    } else {
        if (!image->Create()) return false;
        // Multisampled pixels cannot be read directly, so the image is resolved before its read
        // framebuffer is bound.
        image->ResolveIfNeeded();
        glBindFramebuffer(GL_READ_FRAMEBUFFER, image->ReadFramebuffer());
    }
    out.resize(static_cast<size_t>(width) * height);
    // Packs the rows without padding, as the tightly sized `out` expects, whatever alignment was
    // set before.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // The read binding was changed behind GLState's back, so its remembered framebuffer must be
    // dropped.
    GLState::InvalidateFramebuffer();
    return glGetError() == GL_NO_ERROR;
}

bool RenderDevice::SavePNG(RenderImage* image, const std::string& path, std::string* error) {
    // Logs the reason, hands it to the caller if asked, and returns false so that each check can
    // end in one statement.
    auto fail = [&](const std::string& why) {
        Log::Error("Screenshot " + path + ": " + why);
        if (error) *error = why;
        return false;
    };
    std::vector<Color32> px;
    int w = 0, h = 0;
    if (!IsAvailable()) return fail("there is no picture without a window");
    if (!ReadPixels(image, px, w, h)) return fail("the picture could not be read back");
    std::vector<Color32> rows(px.size());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            Color32 c = px[size_t(y) * w + x];
            c.a = 255;  // the back buffer's alpha means nothing
            // Turns the picture upright: with h = 720, row 0 read from GL lands in row 719 of the
            // file and row 719 in row 0.
            rows[size_t(h - 1 - y) * w + x] = c;
        }
    if (!stbi_write_png(path.c_str(), w, h, 4, rows.data(), w * 4)) return fail("cannot write the file");
    return true;
}

}  // namespace chicane
