/*
 * Keeps one hidden SDL window with a GL 3.3 core context in static state and lends it to the tests
 * that draw. Acquire builds both on its first call and remembers how that went; later calls just
 * bind the context and turn the render device back on if a headless test had switched it off.
 * WithES and StartShaderWarmup go through Acquire, make a second context on the same window and
 * leave the core one current again. MaybeSave and Average work on pixels already read back.
 */
#include <epoxy/gl.h>

#include "GLTestContext.h"

#include <SDL.h>

#include <cstdlib>
#include <functional>

#include <stb_image_write.h>

#include "platform/render/RenderDevice.h"
#include "platform/render/ShaderWarmup.h"

namespace chicane::testing {

namespace {

struct Context {
    bool tried = false;
    bool ok = false;
    std::string why;
    SDL_Window* window = nullptr;
    SDL_GLContext gl = nullptr;
};

Context& C() {
    static Context c;
    return c;
}

// SDL's context attributes are global and stay set, so profile and version are written again
// before creating: 3.0 for ES, 3.3 for core. SDL makes a new context current, which is why callers
// bind the core one afterwards.
SDL_GLContext Make(SDL_Window* w, bool es) {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es ? 0 : 3);
    return SDL_GL_CreateContext(w);
}

}  // namespace

bool GLTestContext::Acquire() {
    Context& c = C();
    if (c.tried) {
        // A headless test before this one may have switched the device off.
        if (c.ok && !RenderDevice::IsAvailable()) {
            SDL_GL_MakeCurrent(c.window, c.gl);
            RenderDevice::Initialize();
        }
        return c.ok;
    }
    // Set before the first step that can fail, so a machine without a display pays for one attempt
    // and later calls return false with the same reason.
    c.tried = true;
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        c.why = std::string("SDL video: ") + SDL_GetError();
        return false;
    }
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    c.window = SDL_CreateWindow("test_render", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 320, 240,
                                SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!c.window) {
        c.why = std::string("window: ") + SDL_GetError();
        return false;
    }
    c.gl = Make(c.window, false);
    if (!c.gl) {
        c.why = std::string("GL 3.3 core context: ") + SDL_GetError();
        return false;
    }
    std::string err;
    if (!RenderDevice::Initialize(&err)) {
        c.why = err;
        return false;
    }
    c.ok = true;
    return true;
}

void GLTestContext::Release() { RenderDevice::Shutdown(); }

namespace {
SDL_GLContext gWarmupContext = nullptr;
}

bool GLTestContext::StartShaderWarmup() {
    if (!Acquire()) return false;
    Context& c = C();
    gWarmupContext = Make(c.window, false);
    // A context can be current in one thread only, so the new one is let go here before the
    // callback binds it.
    SDL_GL_MakeCurrent(c.window, c.gl);
    if (!gWarmupContext) return false;
    SDL_Window* window = c.window;
    SDL_GLContext context = gWarmupContext;
    ShaderWarmup::Start([window, context] { return SDL_GL_MakeCurrent(window, context) == 0; },
                        [window] { SDL_GL_MakeCurrent(window, nullptr); });
    return true;
}

void GLTestContext::StopShaderWarmup() {
    // The warmup ends first, since it may still be using the context deleted next.
    ShaderWarmup::Stop();
    if (gWarmupContext) SDL_GL_DeleteContext(gWarmupContext);
    gWarmupContext = nullptr;
    SDL_GL_MakeCurrent(C().window, C().gl);
}

const std::string& GLTestContext::whyMissing() { return C().why; }

bool GLTestContext::WithES(const std::function<void()>& body) {
    if (!Acquire()) return false;
    Context& c = C();
    SDL_GLContext es = Make(c.window, true);
    if (!es) {
        SDL_GL_MakeCurrent(c.window, c.gl);
        return false;
    }
    RenderDevice::Shutdown();
    SDL_GL_MakeCurrent(c.window, es);
    bool ok = RenderDevice::Initialize();
    if (ok) body();
    RenderDevice::Shutdown();
    SDL_GL_MakeCurrent(c.window, c.gl);
    SDL_GL_DeleteContext(es);
    RenderDevice::Initialize();
    return ok;
}

void MaybeSave(const std::vector<Color32>& px, int width, int height, const std::string& name) {
    const char* dir = std::getenv("CHICANE_TEST_IMAGES");
    if (!dir || !*dir) return;
    std::vector<Color32> rows(px.size());
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Rows are read back bottom-up and PNG wants the top row first: with height 180, row 0
            // goes to row 179.
            rows[size_t(height - 1 - y) * width + x] = px[size_t(y) * width + x];
            rows[size_t(height - 1 - y) * width + x].a = 255;
        }
    stbi_write_png((std::string(dir) + "/" + name + ".png").c_str(), width, height, 4, rows.data(), width * 4);
}

Color Average(const std::vector<Color32>& px, int width, int x0, int y0, int x1, int y1) {
    double r = 0, g = 0, b = 0;
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const Color32& p = px[size_t(y) * width + x];
            r += p.r, g += p.g, b += p.b;
            ++n;
        }
    // An empty block gives black instead of dividing by zero. x1 and y1 are exclusive, and the
    // block must lie inside the image.
    n = std::max(n, 1);
    return {float(r / n / 255), float(g / n / 255), float(b / n / 255), 1};
}

}  // namespace chicane::testing
