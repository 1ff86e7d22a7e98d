/*
 * Sets up one hidden SDL window with a GL 3.3 core context on first demand and keeps it, with the
 * outcome of that attempt, in a function-local static shared by the tests. Later calls to
 * Acquire() return the remembered outcome, and bring the render device back up if something has
 * shut it down since. WithES() borrows the same window for a temporary GLES context and hands the
 * core context back afterwards. SaveIfAsked() stands apart from this and needs only pixels already
 * read back.
 */
#include "EffectsGL.h"

#include <SDL.h>
#include <epoxy/gl.h>
#include <stb_image_write.h>

#include <cstdlib>

#include "platform/render/RenderDevice.h"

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

// SDL reads these attributes when a context is created, so each call sets them all again. Creating
// a context also makes it current.
SDL_GLContext Make(SDL_Window* w, bool es) {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                        es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es ? 0 : 3);
    return SDL_GL_CreateContext(w);
}

}  // namespace

bool EffectsGL::Acquire() {
    Context& c = C();
    if (c.tried) {
        // A headless test in between switches the device off; the context is still there.
        if (c.ok && !RenderDevice::IsAvailable()) {
            SDL_GL_MakeCurrent(c.window, c.gl);
            RenderDevice::Initialize();
        }
        return c.ok;
    }
    // Set before the first step that can fail, so a machine without a display tries once and each
    // later test skips with the same stored reason.
    c.tried = true;
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        c.why = std::string("SDL video: ") + SDL_GetError();
        return false;
    }
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    c.window = SDL_CreateWindow("test_effects", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 320, 240,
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
    if (!RenderDevice::Initialize(&c.why)) return false;
    c.ok = true;
    return true;
}

const std::string& EffectsGL::whyMissing() { return C().why; }

bool EffectsGL::WithES(const std::function<void()>& body) {
    if (!Acquire()) return false;
    Context& c = C();
    SDL_GLContext es = Make(c.window, true);
    if (!es) {
        // The failed attempt may have disturbed the current context, so the core one is put back
        // before returning.
        SDL_GL_MakeCurrent(c.window, c.gl);
        return false;
    }
    RenderDevice::Shutdown();
    SDL_GL_MakeCurrent(c.window, es);
    bool ok = RenderDevice::Initialize();
    if (ok) body();
    // The device goes down while its ES context is still current, and comes up again only once the
    // core context is back. A failed ASSERT in `body` returns from `body` alone, so this still
    // runs; the result says whether the device started, not whether the checks passed.
    RenderDevice::Shutdown();
    SDL_GL_MakeCurrent(c.window, c.gl);
    SDL_GL_DeleteContext(es);
    RenderDevice::Initialize();
    return ok;
}

void SaveIfAsked(const std::vector<Color32>& px, int width, int height, const std::string& name) {
    const char* dir = std::getenv("CHICANE_TEST_IMAGES");
    if (!dir || !*dir) return;
    std::vector<Color32> rows(px.size());
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            Color32 p = px[size_t(y) * size_t(width) + size_t(x)];
            p.a = 255;
            // Row 0 is the bottom of the picture but the top of a PNG, so in a 180-row image it
            // moves to row 179.
            rows[size_t(height - 1 - y) * size_t(width) + size_t(x)] = p;
        }
    stbi_write_png((std::string(dir) + "/" + name + ".png").c_str(), width, height, 4, rows.data(),
                   width * 4);
}

}  // namespace chicane::testing
