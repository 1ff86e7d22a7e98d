#pragma once
// Internal to the GUI module: where a picture can show anything. A picture drawn over the 3D image costs
// every pixel its quad covers, visible or not; a mostly transparent one (the track map: a thin line in a
// large square) is cheaper drawn as the few rectangles around its visible texels. Blending a texel of
// alpha 0 leaves the pixel as it was, so leaving those parts out keeps the picture.
//
// The picture is cut into blocks of kBlock x kBlock texels; a block is kept when any texel that bilinear
// filtering of a point inside it can reach (the block grown by one texel, across the edge when the texture
// repeats) has alpha above 0. Pictures with mipmaps are not cut (their smaller levels reach further).
#include <cstdint>
#include <vector>

#include "platform/engine/Math.h"

namespace chicane {

class Texture2D;

class ImageCoverage {
public:
    static constexpr int kBlock = 8;

    // A rectangle of texels, x0 <= x < x1, y0 <= y < y1 (rows from the bottom, as the pixels).
    struct Span {
        int x0, y0, x1, y1;
    };

    // The kept blocks of `pixels` (width x height, rows bottom-up), joined along each block row into
    // spans. `repeat`: the texture wraps, so filtering at an edge reaches the opposite edge.
    static std::vector<Span> Of(const std::vector<Color32>& pixels, int width, int height, bool repeat);

    // The spans of `tex` as it was last applied, cached by its version. `whole` is set when the spans cover
    // most of the picture (drawing it whole is then as cheap); null when the picture must be drawn whole
    // (mipmaps).
    const std::vector<Span>* For(const Texture2D& tex, bool& whole);

private:
    struct Entry {
        const Texture2D* tex = nullptr;
        uint64_t version = 0;
        bool whole = false;
        std::vector<Span> spans;
    };
    std::vector<Entry> cache_;  // the most recent first; a few pictures at a time
    static constexpr size_t kCached = 16;
};

}  // namespace chicane
