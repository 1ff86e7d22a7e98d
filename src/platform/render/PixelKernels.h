#pragma once
// CPU forms of full-screen material draws, for software renderers. There the "GPU" is the CPU, and a
// screen effect drawn through its shader runs on the rasterizer's general path: per pixel it pays for
// interpolation, format conversion and gathers that a plain loop over the bytes does not need. A shader
// may therefore come with a kernel, registered under the shader's name, that computes the same pixels.
// Graphics::Blit with a material runs the kernel instead of the draw when kernels are active (a software
// renderer, unless switched off) and the draw fits: source and destination are off-screen images of the
// same size and the destination is single-sampled. The pixels move through each image's CPU copy
// (RenderImage::CpuPixels), so a chain of kernels reads nothing back from GL between its passes.
//
// A kernel must give the shader's pixels to within rounding; each one is checked against its shader in
// the GL tests. Headless nothing runs: there are no pixels. The price of a kernel: reading its source back
// makes the game thread wait until the renderer has finished that image, where a shader draw would only
// queue behind it; on a software renderer the kernel's saving is far larger.
#include <cstdint>
#include <string>
#include <string_view>

namespace chicane {

class Material;
class RenderImage;
class Shader;
class Texture;

// One draw handed to a kernel. A pixel is one uint32_t of value 0xAARRGGBB (8 bits per channel, the
// order single-sampled images keep). Rows run bottom-up, width pixels each; pixel (x, y) is the fragment at
// gl_FragCoord (x + 0.5, y + 0.5).
struct PixelPass {
    int width = 0, height = 0;
    const uint32_t* source = nullptr;  // what the shader reads as "_MainTex"
    uint32_t* destination = nullptr;   // holds the destination's pixels when the kernel reads them
    const Material* material = nullptr;
    // Enabled on the material or globally: the keyword set that chooses the shader's variant.
    bool Keyword(std::string_view keyword) const;
};

struct PixelKernel {
    // Whether the kernel can draw this pass (asked before any pixel is touched, so `source` and
    // `destination` are still null); false lets the shader draw it.
    bool (*accepts)(const PixelPass& pass) = nullptr;
    // Optional: reads what the pass needs from the material and does the work done once per pass (tables,
    // caches), on the game thread, before the rows are shared out.
    void (*prepare)(const PixelPass& pass) = nullptr;
    // Writes the destination pixels of rows [firstRow, endRow). Two threads run it at once on different
    // rows, so it reads only the pixels and what `prepare` left, calls nothing of the engine, and writes
    // only its own rows.
    void (*run)(const PixelPass& pass, int firstRow, int endRow) = nullptr;
    // True when the result depends on what the destination holds (a blending shader).
    bool readsDestination = false;
};

class PixelKernels {
public:
    enum class Mode {
        Auto,  // on software renderers (the default)
        On,    // on every GL device (tests compare kernels with their shaders anywhere)
        Off,   // never: every draw goes through its shader (`--no-cpu-effects`)
    };
    static void SetMode(Mode mode);
    // True when draws may run as kernels on the current device.
    static bool Active();

    // Registers (or replaces) the kernel of the shader named `shaderName` ("effects/MotionBlurEdge").
    static void Register(const std::string& shaderName, PixelKernel kernel);
    // True when kernels are active and one is registered for the shader named `shaderName`: its draws
    // will mostly not need the shader's program.
    static bool Covers(std::string_view shaderName);

    // The draw path: runs the draw of `source` into `destination` through `material` as the shader's
    // kernel when there is one, kernels are active and the draw fits. False: the caller draws it.
    static bool TryDraw(Texture* source, RenderImage* destination, const Material& material,
                        const Shader& shader);
    // A plain copy into an off-screen image of the same size that GL has not made yet, done in CPU
    // memory when kernels are active: an image that kernels then go on writing and reading (an effect's
    // accumulation) never needs a GL image, and the source's pixels read back here are those the next
    // kernel reads. False: the caller copies it.
    static bool TryCopy(Texture* source, RenderImage* destination);
};

}  // namespace chicane
