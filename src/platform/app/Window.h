#pragma once
// The game's window: SDL2 with an OpenGL 3.3 core context (libepoxy loads GL), which turns the renderer's
// GL backend on. The caller parses the command line and passes the choices as WindowOptions. If the window
// or a good enough GL context cannot be had, Open says why and returns false, and the caller runs
// headless instead.
#include <functional>
#include <memory>
#include <string>

#include "platform/app/WindowInput.h"

namespace chicane {

struct WindowOptions {
    int width = 1280;   // window size in points (--window WxH)
    int height = 720;
    bool fullscreen = false;  // desktop-sized borderless (--fullscreen)
    bool vsync = true;        // off with --no-vsync (frame-rate measurements)
    bool resizable = true;
    bool hidden = false;      // no visible window (tests, screenshots)
    std::string title = "Chicane";
    // SDL falls back to an off-screen video driver when there is no display. That is refused unless
    // asked for, so a machine without a display runs headless rather than drawing for nobody.
    bool allowOffscreen = false;
};

class Window {
public:
    Window();
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Opens the window and its context and turns the render device on. False with the reason in `error`
    // (and the log) when that is not possible; nothing is left open then.
    bool Open(const WindowOptions& options, std::string* error = nullptr);
    // Turns the render device off and closes everything. Safe to call twice.
    void Close();
    bool isOpen() const { return window_ != nullptr; }

    // Handles the pending events: feeds the engine's input, follows resizes (Screen size = drawable
    // pixels) and focus. `dt` eases the emulated tilt. Returns false once the user asked to close.
    bool PumpEvents(float dt);
    // Shows the frame. A screenshot asked for with RequestScreenshot is taken first.
    void Present();
    // Writes the frame drawn so far (the back buffer, before Present) to a PNG. False with the reason.
    bool SaveScreenshot(const std::string& path, std::string* error = nullptr);
    // Takes a screenshot of the next frame at its Present.
    void RequestScreenshot(std::string path) { pendingShot_ = std::move(path); }
    // Whether the last screenshot asked for was written (false before any was asked for).
    bool screenshotWritten() const { return shotWritten_; }

    int drawableWidth() const { return drawW_; }
    int drawableHeight() const { return drawH_; }
    bool focused() const { return focused_; }
    void SetVsync(bool on);
    // True while presenting waits for the display's refresh (asked for and granted by the driver).
    bool vsync() const;

    // Every SDL event is offered here first (the GUI backend takes its own); return true to swallow it.
    std::function<bool(const SDL_Event&)> onEvent;
    // Focus changes. Losing focus pauses nothing by itself: the pause menu hooks in here when it wants
    // to pause on focus loss. Held keys and fingers are released either way.
    std::function<void(bool focused)> onFocusChanged;

    WindowInput& input() { return input_; }
    SDL_Window* sdlWindow() const { return window_; }
    void* glContext() const { return context_; }

private:
    void StartShaderWarmup();
    // Ends the helper once it found the driver's cache already holding the code, and frees its context.
    void EndUnneededShaderWarmup();
    void RefreshSize();

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    void* warmupContext_ = nullptr;  // ShaderWarmup's own context (software renderers)
    bool sdlStarted_ = false;
    int drawW_ = 0, drawH_ = 0;
    bool focused_ = true;
    std::string pendingShot_;
    bool shotWritten_ = false;
    WindowInput input_;
};

}  // namespace chicane
