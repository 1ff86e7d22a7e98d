#pragma once
// Textures the renderer makes itself instead of shipping: a tiling grain for untextured lit surfaces, the
// clouds of the sky, and the colour textures of the circuit's surfaces. Made once, then shared. The
// surface textures multiply the vertex colour, so they stay near white on average (0.8 .. 1).
#include <memory>

namespace chicane {

class Texture2D;

class ProceduralTextures {
public:
    // Starts painting every texture's pixels on a thread of its own, so that they are ready when first
    // asked for (the window calls it before the slow start of the graphics driver). Without it, or for a
    // texture asked for before the thread began it, the pixels are painted by the asking thread. The
    // textures are the same either way; the textures themselves are still made where they are asked for.
    static void Prepare();
    // 128 x 128 grey value noise that tiles seamlessly (mid-grey on average), with mipmaps.
    static std::shared_ptr<Texture2D> Grain();
    // 256 x 256 soft clouds in the red channel (0 clear sky .. 1 cloud), tiling, with mipmaps.
    static std::shared_ptr<Texture2D> Clouds();
    // 256 x 256 asphalt across the road (u: left edge 0 .. right edge 1) and 8 m along it (v): grain,
    // patched repairs, thin cracks and the darker rubbered bands where the tyres run.
    static std::shared_ptr<Texture2D> Asphalt();
    // 128 x 128 turf or sand, mapped in world space: patches of lighter and darker, warmer and cooler
    // colour over a fine grain, so large fields do not read as one flat colour.
    static std::shared_ptr<Texture2D> Turf();
    // 128 x 128 gravel: pebbles of different shades, mapped in world space.
    static std::shared_ptr<Texture2D> Gravel();
    // 128 x 32 a row of spectators (heads over shirts of many colours, seats between), 8 across, tiling
    // sideways; v = 0 at their feet.
    static std::shared_ptr<Texture2D> Crowd();
    // 64 x 64 soft round puff (white, alpha falling off to the edge), for smoke and dust particles.
    static std::shared_ptr<Texture2D> Puff();
};

}  // namespace chicane
