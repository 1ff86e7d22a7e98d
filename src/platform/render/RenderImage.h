#pragma once
// An off-screen colour image of a given size, optionally with a depth buffer and multisampling. Cameras
// render into them and screen effects pass them along. Headless an image holds only its size; its GL
// objects are made on first use when a device exists. One special image stands for the window's back
// buffer (RenderDevice::ScreenImage()): it can be drawn into but not sampled.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/render/Texture.h"

namespace chicane {

class RenderImage : public Texture {
public:
    // depthBits: 0 (none), 16 or 24. antiAliasing: samples per pixel, 1 (off), 2, 4 or 8 (clamped to
    // what the device offers). Sizes below 1 become 1.
    RenderImage(int width, int height, int depthBits = 0, int antiAliasing = 1);
    ~RenderImage() override;

    int depth() const { return depthBits_; }
    int antiAliasing() const { return samples_; }
    bool IsScreen() const { return screen_; }

    // Makes the GL objects now (done anyway on first use). True headless, false if GL refused.
    bool Create();
    // Frees the GL objects; the image keeps its size and is made again on next use.
    void Release();
    bool IsCreated() const;

    bool BindForSampling() override;

    // Pooled images for passes within a frame (camera images, effect chains). Get returns an image of
    // exactly that description that nobody else holds until it is given back with ReleaseTemporary.
    // Pooled images unused for a few frames are freed by CollectTemporaries (called once per frame).
    static RenderImage* GetTemporary(int width, int height, int depthBits = 0, int antiAliasing = 1);
    static void ReleaseTemporary(RenderImage* image);
    static void CollectTemporaries();
    static void ReleaseAllTemporaries();
    static int TemporaryCount();

    // --- draw path (renderer internals) ---
    // Binds the image as the draw target and sets the viewport to all of it (for the screen image: to
    // its target rectangle). Marks a multisampled image as needing a resolve.
    void BindAsTarget();
    // Copies multisampled pixels into the sampled texture when something was drawn since.
    void ResolveIfNeeded();
    // The framebuffer holding the final (resolved) pixels; 0 for the screen.
    unsigned ReadFramebuffer();

    // The screen image: its size is the drawable size; `SetTargetRect` limits draws to a part of it
    // (a camera's viewport), in pixels from the bottom-left corner.
    struct ScreenTag {};
    RenderImage(ScreenTag, int width, int height);
    void SetScreenSize(int width, int height);
    void SetTargetRect(int x, int y, int width, int height);
    void ResetTargetRect();

    // --- CPU passes (PixelKernels) ---
    // The image's pixels in CPU memory: one uint32_t per pixel, 0xAARRGGBB, rows bottom-up. Read back
    // from GL unless the last write came from the CPU; valid until the next draw into the image. nullptr
    // for the screen, headless or when GL refuses.
    const uint32_t* CpuPixels();
    // Pixels to overwrite on the CPU (all of them); with `keep` they first hold the image's current
    // pixels. The GL texture receives them on its next use (sampling, a copy, a draw into the image).
    // nullptr for the screen, multisampled images, headless or when GL refuses.
    uint32_t* CpuPixelsForWriting(bool keep);

private:
    bool Stale() const;
    void UploadCpuPixels();

    int depthBits_ = 0;
    int samples_ = 1;
    bool screen_ = false;
    int rect_[4] = {0, 0, 0, 0};
    bool hasRect_ = false;

    uint64_t generation_ = 0;
    unsigned tex_ = 0, fbo_ = 0, depthRb_ = 0;
    unsigned msaaFbo_ = 0, msaaColorRb_ = 0, msaaDepthRb_ = 0;
    bool needsResolve_ = false;

    std::vector<uint32_t> cpu_;
    bool cpuCurrent_ = false;  // cpu_ holds the image's pixels
    bool gpuBehind_ = false;   // the GL texture has not received cpu_ yet (implies cpuCurrent_)
};

}  // namespace chicane
