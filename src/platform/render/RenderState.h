#pragma once
// Fixed-function state a shader asks for (by `#pragma` lines in its source) and the draw queue it goes in.

namespace chicane {

enum class BlendMode { Off, Alpha, Additive };
enum class CullMode { Back, Front, Off };

struct RenderState {
    BlendMode blend = BlendMode::Off;
    CullMode cull = CullMode::Back;
    bool depthTest = true;
    bool depthWrite = true;
    // Draw order: opaque geometry (2000) first, front to back by material; 3000 and above (transparent)
    // after the sky, back to front.
    int queue = 2000;

    static constexpr int kOpaque = 2000;
    static constexpr int kTransparent = 3000;
    // The state of full-screen draws: no depth, no culling, blending as the shader asks.
    static RenderState FullScreen(BlendMode blend = BlendMode::Off) {
        return {blend, CullMode::Off, false, false, kOpaque};
    }
};

}  // namespace chicane
