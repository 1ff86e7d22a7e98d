#pragma once
// Internal to the GUI module: draws the GUI library's draw data with GL over the window, in place of the
// library's stock GL backend, with the draws GuiBatcher makes (one upload per frame, solid fills without
// texture sampling, fewer draws). Blending, clipping and sampling are those of the stock backend, so the
// picture is the same. Every call needs the context it was started in to be current, except Forget().
#include <imgui.h>

#include <cstdint>
#include <memory>
#include <string>

#include "platform/gui/GuiBatcher.h"

namespace chicane {

class GuiRenderer {
public:
    // Compiles the shaders and creates the buffers in the current context ("#version 300 es" on GLES).
    // False (with the reason logged) when the shaders do not build; nothing is then held.
    bool Start(bool gles);
    // Deletes every GL object (the font texture too) while its context is current.
    void Stop();
    // Drops the GL names without deleting them: their context is gone.
    void Forget();
    bool started() const { return program_[0] != 0; }

    // (Re)uploads the font atlas's pixels and gives the atlas its texture id.
    void UploadFonts(ImFontAtlas& fonts);

    // Draws `data` into the bound framebuffer. Texture ids must be GL texture names (0 draws nothing).
    // Leaves blending and clipping off; the caller resets the renderer's GL state cache afterwards.
    void Render(const ImDrawData& data, ImTextureID atlas, ImVec2 whiteUv);

    // Draw calls the last Render() made.
    int lastDrawCalls() const { return lastDrawCalls_; }

private:
    // Hands the helper of ShaderWarmup the kinds of draw the GUI makes (when it runs).
    void DescribeDraws();

    // The kinds of draw, each with a program of its own: a software renderer's driver keys its compiled
    // code on what else a program drew before, and a helper's replay only spares the draw thread a
    // compile when both contexts meet that code first in the program.
    enum { kSolidDraw, kImageDraw, kFontDraw, kDrawKinds };
    GuiBatcher batcher_;
    unsigned program_[kDrawKinds] = {};  // solid fills, pictures, text (the font atlas)
    int transform_[kDrawKinds] = {-1, -1, -1};  // uniform locations of the screen transform
    std::shared_ptr<const std::string> vertexSource_[kDrawKinds], fragmentSource_[kDrawKinds];
    uint64_t tickets_[kDrawKinds] = {};  // the helper's replay of a kind of draw, until that kind's first draw
    unsigned vao_ = 0, vbo_ = 0, ebo_ = 0, fontTexture_ = 0;
    bool gles_ = false;  // a GLES device (WebGL): a four-byte font atlas
    int lastDrawCalls_ = 0;
};

}  // namespace chicane
