#pragma once
// Full-screen drawing between images: the plain copy and the draw through a material that screen effects
// are made of. A null destination means the screen. Headless these only count themselves in
// RenderDevice::Stats().
#include <cstdint>

#include "platform/engine/Math.h"

namespace chicane {

class Material;
class RenderImage;
class Texture;

class Graphics {
public:
    // Copies `source` unchanged into `destination`, stretched to its size (or to the screen's target
    // rectangle). Source and destination must differ.
    static void Blit(Texture* source, RenderImage* destination);
    // Draws full-screen into `destination` through `material`, with `source` bound as the
    // material's "_MainTex" for this draw only (the material keeps its own "_MainTex" value). Blending
    // follows the material's shader (`#pragma blend`), so a shader can mix into what is there. A material
    // whose shader is missing or failed to compile copies the source unchanged instead. On a software
    // renderer a shader with a CPU kernel may run as that kernel instead (PixelKernels), same pixels.
    static void Blit(Texture* source, RenderImage* destination, Material& material);
    // Describes to ShaderWarmup the draw that Blit(source, destination) would make, as one closing the
    // frame, without making it; returns its ticket (0 when it would be a plain framebuffer copy, or
    // nothing was handed over).
    static uint64_t DescribeBlit(Texture* source, RenderImage* destination);
    // Fills an image (and its depth, if asked and present) with a colour.
    static void Clear(RenderImage* destination, Color color, bool clearDepth = true);
};

}  // namespace chicane
