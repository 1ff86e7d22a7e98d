/*
 * Opens the SDL window with its OpenGL context, feeds window events to the input object, and shows
 * finished frames. Open builds things in dependency order (SDL, window, context, render device,
 * shader helper, input) and Close takes them down again, also after a failure halfway. A frame
 * goes through PumpEvents, then drawing by the caller, then Present. The sizes read in RefreshSize
 * are passed on to the screen, the render device and the input together, so that the three agree
 * on pixels.
 */
#include "platform/render/GLApi.h"

#include "platform/app/Window.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>

#include "platform/engine/Input.h"
#include "platform/engine/Log.h"
#include "platform/render/ProceduralTextures.h"
#include "platform/render/RenderDevice.h"
#include "platform/render/ShaderWarmup.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace chicane {

Window::Window() = default;

Window::~Window() { Close(); }

// A window that is already open counts as success and the new options are then ignored. Each later
// step that fails leaves through `fail`, so a false return goes with a closed window.
bool Window::Open(const WindowOptions& o, std::string* error) {
    // The message is complete before this runs, so the SDL error text in it is taken before Close
    // makes further SDL calls. Close copes with a half-finished Open because it tests each handle
    // before freeing it.
    auto fail = [&](const std::string& msg) {
        Log::Error("Window: " + msg);
        if (error) *error = msg;
        Close();
        return false;
    };
    if (isOpen()) return true;
    // Loading the graphics driver takes the first tens of milliseconds on this thread; the textures a race
    // needs are painted meanwhile.
    ProceduralTextures::Prepare();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_SENSOR) != 0) {
        // Controllers and sensors are optional; the video is not.
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return fail(std::string("cannot start SDL video: ") + SDL_GetError());
    }
    // Set before the next check that can fail, because Close shuts the SDL subsystems down only
    // when this flag is on.
    sdlStarted_ = true;
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!o.allowOffscreen && driver && (!std::strcmp(driver, "offscreen") || !std::strcmp(driver, "dummy")))
        return fail(std::string("no display (SDL chose the \"") + driver + "\" video driver)");

#ifdef __EMSCRIPTEN__
    // Browsers: WebGL 2, which is OpenGL ES 3.0.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
#else
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
#endif
    // SDL reads these attributes while it creates the window and the context, so they have to be
    // set before both calls below.
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // No depth buffer: the 3D image is drawn off-screen and stretched onto the window, and the GUI needs
    // none. A window without one lets the software renderer take its fast path for those stretches.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (o.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (o.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    if (o.hidden) flags |= SDL_WINDOW_HIDDEN;
    // Each side falls back by itself: a request of 0x900 opens 1280x900.
    int w = o.width > 0 ? o.width : 1280, h = o.height > 0 ? o.height : 720;
    window_ = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
    if (!window_) return fail(std::string("cannot open a ") + std::to_string(w) + "x" + std::to_string(h) +
                              " window: " + SDL_GetError());
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) return fail(std::string("cannot create an OpenGL 3.3 core context: ") + SDL_GetError());
    // The render device is initialized against the current context, so this comes first.
    SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_));
    std::string why;
    if (!RenderDevice::Initialize(&why)) return fail(why);
    SetVsync(o.vsync);
    StartShaderWarmup();
    // The window may differ from the size asked for (fullscreen, high-DPI), so the real sizes are
    // read back here rather than taken from `w` and `h`.
    RefreshSize();
    input_.Open();
    focused_ = true;
    // The log shows the swap interval that SDL reports, not the one requested, as a driver may
    // refuse vsync.
    Log::Info("Window: " + std::to_string(drawW_) + "x" + std::to_string(drawH_) + " pixels, video driver " +
              (driver ? driver : "?") + (SDL_GL_GetSwapInterval() != 0 ? ", vsync on" : ", vsync off"));
    return true;
}

// Gives the shader helper a second context on the same window. If none can be made, the game runs
// on without the helper.
void Window::StartShaderWarmup() {
    // Only software renderers compile at draw time on the drawing thread; a cache switched off would
    // make the helper's work useless.
    const char* noCache = std::getenv("MESA_SHADER_CACHE_DISABLE");
    // An unset variable, "false" and "0" all count as cache enabled; another value, such as "1",
    // ends here without a helper.
    if (!RenderDevice::IsSoftware() || (noCache && std::strcmp(noCache, "false") && std::strcmp(noCache, "0"))) return;
    // Not shared with the game's context: the helper draws only into its own images.
    SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 0);
    warmupContext_ = SDL_GL_CreateContext(window_);
    // Creating a context also makes it current on this thread. The game's context must be put
    // back, whether or not the creation worked, and a context current here could not be made
    // current on the helper's thread.
    SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_));
    if (!warmupContext_) return;
    SDL_Window* window = window_;
    auto context = static_cast<SDL_GLContext>(warmupContext_);
    // The callbacks hold copies of the handles, so they don't read this object's members when they
    // run.
    ShaderWarmup::Start([window, context] { return SDL_GL_MakeCurrent(window, context) == 0; },
                        [window] { SDL_GL_MakeCurrent(window, nullptr); }, true);
}

// Called after each Present. It costs two tests until the helper reports itself unneeded, and
// after that the null context ends it at once.
void Window::EndUnneededShaderWarmup() {
    if (!warmupContext_ || !ShaderWarmup::Unneeded()) return;
    // The helper has to stop before its context is deleted, since it may still be using it.
    ShaderWarmup::Stop();
    SDL_GL_DeleteContext(static_cast<SDL_GLContext>(warmupContext_));
    warmupContext_ = nullptr;
    SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_));
#ifdef __GLIBC__
    // The context's memory was the helper thread's: hand its now empty pages back.
    malloc_trim(0);
#endif
    Log::Info("Window: the driver's shader cache holds this game's code; no compiling helper");
}

// Goes from the newest resource to the oldest. Each handle is cleared once freed, which makes a
// second call, or the destructor after an explicit Close, skip it.
void Window::Close() {
    // Controllers and the sensor are closed while SDL is still running; the subsystems end last.
    input_.Close();
    ShaderWarmup::Stop();
    if (warmupContext_) {
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(warmupContext_));
        warmupContext_ = nullptr;
        // Render device shutdown below needs the game's context to be current.
        if (context_) SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_));
    }
    if (context_) {
        RenderDevice::Shutdown();
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
        context_ = nullptr;
    }
    if (window_) {
        SDL_DestroyWindow(window_);
        window_ = nullptr;
    }
    if (sdlStarted_) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_SENSOR);
        sdlStarted_ = false;
    }
}

// Does nothing without a context. A refusal is logged only when vsync was asked for; failing to
// turn it off stays silent.
void Window::SetVsync(bool on) {
    if (!context_) return;
    if (SDL_GL_SetSwapInterval(on ? 1 : 0) != 0 && on) Log::Warning("Window: vsync is not available here");
}

bool Window::vsync() const { return context_ && SDL_GL_GetSwapInterval() != 0; }

void Window::RefreshSize() {
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    SDL_GL_GetDrawableSize(window_, &drawW_, &drawH_);
    // Without a usable drawable size, the window size in points stands in, which amounts to a
    // scale of 1.
    if (drawW_ <= 0 || drawH_ <= 0) drawW_ = ww, drawH_ = wh;
    Screen::SetSize(drawW_, drawH_);
    RenderDevice::SetScreenSize(drawW_, drawH_);
    input_.SetSizes(ww, wh, drawW_, drawH_);
}

// Empties the whole queue even after a close request, so the input state is complete when false is
// returned.
bool Window::PumpEvents(float dt) {
    bool keepGoing = true;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        // An event swallowed here skips everything below, including resize, focus and quit
        // handling.
        if (onEvent && onEvent(e)) continue;
        switch (e.type) {
            case SDL_QUIT: keepGoing = false; break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                    case SDL_WINDOWEVENT_RESIZED: RefreshSize(); break;
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                        focused_ = false;
                        // Releases go out before the focus callback, so code hooked in there
                        // already sees keys and fingers up. The key-up events of a window without
                        // focus may never arrive.
                        input_.ReleaseAll();
                        Application::ReportFocusLost();
                        if (onFocusChanged) onFocusChanged(false);
                        break;
                    case SDL_WINDOWEVENT_FOCUS_GAINED:
                        focused_ = true;
                        if (onFocusChanged) onFocusChanged(true);
                        break;
                    case SDL_WINDOWEVENT_CLOSE: keepGoing = false; break;
                    default: break;
                }
                break;
            default: input_.Handle(e); break;
        }
    }
    // Runs once after the queue is empty, so axes and tilt are worked out from the newest device
    // state.
    input_.Update(dt);
    return keepGoing;
}

void Window::Present() {
    if (!window_) return;
    // The picture is read before the swap, because the back buffer's content is undefined
    // afterwards. The request is cleared whether or not the file was written, so each one gets a
    // single attempt.
    if (!pendingShot_.empty()) {
        std::string error;
        shotWritten_ = SaveScreenshot(pendingShot_, &error);
        if (shotWritten_) Log::Info("Screenshot written to " + pendingShot_);
        pendingShot_.clear();
    }
    SDL_GL_SwapWindow(window_);
    EndUnneededShaderWarmup();
    // Outside code (the GUI backend) may have changed GL state behind the renderer's cache.
    RenderDevice::ForgetCachedState();
}

// Reads the frame as drawn so far, so call it after drawing and before Present.
bool Window::SaveScreenshot(const std::string& path, std::string* error) {
    if (!window_) {
        if (error) *error = "no window";
        return false;
    }
    return RenderDevice::SavePNG(nullptr, path, error);
}

}  // namespace chicane
