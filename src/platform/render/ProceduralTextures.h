#pragma once
// Textures the renderer makes itself instead of shipping: a tiling grain for lit surfaces ("_Noise") and
// the clouds of the sky. Made once, then shared.
#include <memory>

namespace chicane {

class Texture2D;

class ProceduralTextures {
public:
    // 128 x 128 grey value noise that tiles seamlessly (mid-grey on average), with mipmaps.
    static std::shared_ptr<Texture2D> Grain();
    // 256 x 256 soft clouds in the red channel (0 clear sky .. 1 cloud), tiling, with mipmaps.
    static std::shared_ptr<Texture2D> Clouds();
};

}  // namespace chicane
