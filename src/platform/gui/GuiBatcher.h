#pragma once
// Internal to the GUI module: turns the GUI library's draw data into few, cheap draws for the GL side.
//
// - Every list's vertices go into one stream (list after list), drawn with 32-bit indices, so a frame
//   uploads one vertex and one index buffer and no draw needs a base vertex.
// - Triangles whose every vertex is fully transparent are left out (they change no pixel).
// - Solid fills (the panels, buttons and dots that sample only the font atlas's white texel, which is
//   most of the GUI's pixels) are drawn by a shader that does not sample at all: on a software
//   renderer the texture fetch is a large part of the cost of a pixel. Inside one command, solid and
//   textured triangles are regrouped into layers so that each layer draws its solid run, then its
//   textured run; a triangle moves only past triangles it cannot overlap (their bounding boxes share no
//   cell of a coarse screen grid), so the picture stays the same.
// - A solid run too small to pay for a draw and a change of shader of its own is drawn textured.
// - Neighbouring runs that need the same state (shader, texture, clip rectangle) become one draw.
#include <imgui.h>

#include <cstdint>
#include <vector>

namespace chicane {

class GuiBatcher {
public:
    struct Batch {
        bool solid = false;               // drawn without sampling (texture unused)
        ImTextureID texture = nullptr;    // the command's texture (the atlas for solid runs)
        ImVec4 clip;                      // clip rectangle in display pixels (x0, y0, x1, y1), within the display
        uint32_t firstIndex = 0, indexCount = 0;
    };

    // Builds this frame's stream and batches. `atlas` is the font atlas texture and `whiteUv` its white
    // texel (ImFontAtlas::TexUvWhitePixel): triangles of atlas commands with every uv there are solid.
    void Build(const ImDrawData& data, ImTextureID atlas, ImVec2 whiteUv);

    // The lists' vertices, in list order: list n starts at listBase()[n].
    const std::vector<uint32_t>& listBase() const { return listBase_; }
    uint32_t vertexCount() const { return vertexCount_; }
    const std::vector<uint32_t>& indices() const { return indices_; }
    const std::vector<Batch>& batches() const { return batches_; }

    // Side of the grid cells that decide whether two triangles may overlap, in pixels.
    static constexpr int kCell = 16;
    // Fans of at least this many triangles are cut into bands (smaller ones cost little either way).
    static constexpr size_t kMinFan = 3;
    // Solid runs covering fewer pixels than this are drawn with the textured runs around them.
    static constexpr float kMinSolidPixels = 4096;

private:
    struct Tri {
        uint32_t i0, i1, i2;  // into the joined stream
        int layer;
        bool solid;
    };
    void AddCommand(const ImDrawList& list, uint32_t base, const ImDrawCmd& cmd, const ImVec4& clip,
                    ImTextureID atlas, ImVec2 whiteUv);
    // Cuts one-colour triangle fans (convex fills: rounded panels, discs) into bands across the shape.
    void Unfan(const ImDrawVert* v, uint32_t first);
    void Emit(bool solid, ImTextureID texture, const ImVec4& clip, size_t firstIndex);

    std::vector<uint32_t> listBase_, indices_;
    std::vector<Batch> batches_;
    uint32_t vertexCount_ = 0;
    std::vector<Tri> tris_;
    // The grid: the highest layer a solid / textured triangle of the current command took in each cell,
    // valid where stamp_ equals the command's stamp.
    std::vector<int> solidLayer_, texturedLayer_;
    std::vector<uint32_t> stamp_;
    uint32_t stampNow_ = 0;
    int gridW_ = 0, gridH_ = 0;
    std::vector<uint32_t> corners_;
    std::vector<float> groupArea_;  // per group: pixels its solid triangles cover
    std::vector<uint32_t> groupStart_, groupFill_;  // per group: first triangle, next to write
};

}  // namespace chicane
