#pragma once
// The backend switch of the renderer. Without a GL context (headless runs, tests) every render object
// still exists and keeps its CPU data, and no GL call is made at all; the window turns the GL backend on
// once its context is current. Game code never asks which backend runs.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Math.h"

namespace chicane {

class RenderImage;

class RenderDevice {
public:
    // True while a GL 3.3 core (or GLES 3.0) context is current and initialised.
    static bool IsAvailable();

    // Called by the window with its context current. Checks the GL version and creates the shared
    // objects; returns false (with `error` filled) when the context is too old, leaving the device off.
    static bool Initialize(std::string* error = nullptr);
    // Releases the shared objects and turns the device off; call before the context is destroyed.
    // GL names held by meshes, textures and images become stale and are recreated on next use.
    static void Shutdown();
    // Bumped on every Initialize/Shutdown, so resources can tell whether their GL names still belong to
    // the current context.
    static uint64_t Generation();

    // True on a GLES context (the shaders then get "#version 300 es" and precision lines).
    static bool IsGLES();
    // Both backends run screen effects (headless runs them with images holding only their size).
    static bool SupportsImageEffects() { return true; }
    // GL_RENDERER / GL_VERSION of the context, empty when headless.
    static const std::string& RendererName();
    static const std::string& VersionText();
    // True when the context rasterizes on the CPU (llvmpipe, softpipe, others naming themselves software
    // renderers): the renderer then hands its work over in smaller batches, and screen effects run as CPU
    // kernels (PixelKernels).
    static bool IsSoftware();
    static bool IsSoftwareRendererName(std::string_view rendererName);
    // Hands the GL work sent so far to the device without waiting for it (glFlush). A software renderer
    // starts drawing a batch only then: handed over early, its threads draw while the game thread goes on.
    static void Flush();

    // Size of the window's drawable in pixels (what the screen image covers). The window keeps it
    // current; headless it is the engine's screen size.
    static void SetScreenSize(int width, int height);
    static int ScreenWidth();
    static int ScreenHeight();
    // The image that stands for the window's back buffer; its size follows SetScreenSize.
    static RenderImage& ScreenImage();

    // Figures of the current frame, reset by BeginFrame. Counted by both backends, so headless tests can
    // see that draws and blits were issued.
    struct FrameStats {
        int drawCalls = 0;
        int triangles = 0;
        int blits = 0;
        int materialBlits = 0;
        int shadowDrawCalls = 0;
        int cpuPasses = 0;  // material draws that ran as CPU kernels (PixelKernels), among materialBlits
    };
    static FrameStats& Stats();
    static void BeginFrame();

    // Outside GL users (the GUI backend) call this after drawing: the renderer forgets the GL state it
    // believes is set and sets everything again on its next draw.
    static void ForgetCachedState();

    // Reads a colour image back, rows bottom-up (GL order); nullptr or the screen image reads the back
    // buffer. Returns false headless.
    static bool ReadPixels(RenderImage* image, std::vector<Color32>& out, int& width, int& height);

    // Writes an image (nullptr: the back buffer, i.e. the frame drawn so far) to a PNG file, upright
    // (GL rows run bottom-up; files top-down) and opaque. False with the reason, and always headless.
    static bool SavePNG(RenderImage* image, const std::string& path, std::string* error = nullptr);

    // The empty vertex array that full-screen draws bind (core profiles need one bound).
    static unsigned FullScreenVertexArray();
    // The white texture bound to samplers that nothing set: sampled as the game's textures are, or
    // (`unfiltered`) one texel read as it is.
    static unsigned WhiteTexture(bool unfiltered = false);
    // A 1x1 depth texture that compares as fully lit, bound to shadow samplers with shadows off.
    static unsigned NeutralShadowTexture();
};

}  // namespace chicane
