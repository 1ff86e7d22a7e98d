/*
 * Finds the rectangles of a picture that need drawing and remembers them per texture. For()
 * searches a short list and has Of() scan the pixels only when the texture is not listed or its
 * applied version has changed. The pointer it returns leads into that list, so a later For() can
 * move or replace what it points to.
 */
#include "platform/gui/ImageCoverage.h"

#include <algorithm>

#include "platform/render/Texture2D.h"

namespace chicane {

std::vector<ImageCoverage::Span> ImageCoverage::Of(const std::vector<Color32>& pixels, int width, int height,
                                                   bool repeat) {
    std::vector<Span> spans;
    if (width <= 0 || height <= 0 || pixels.size() != size_t(width) * size_t(height)) return spans;
    // Rounded up so a partial block at the edge counts: a width of 20 gives 3 blocks, the last 4
    // texels wide.
    const int bw = (width + kBlock - 1) / kBlock, bh = (height + kBlock - 1) / kBlock;
    std::vector<uint8_t> kept(size_t(bw) * size_t(bh), 0);
    // Each visible texel keeps every block whose grown area holds it: the blocks of its 3 x 3 neighbours.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            if (pixels[size_t(y) * size_t(width) + size_t(x)].a == 0) continue;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    int nx = x + dx, ny = y + dy;
                    if (repeat) {
                        // Adding the width first keeps the left side of % from going negative:
                        // with width 16, -1 becomes 15 and 16 becomes 0.
                        nx = (nx + width) % width;
                        ny = (ny + height) % height;
                    } else if (nx < 0 || ny < 0 || nx >= width || ny >= height) {
                        continue;
                    }
                    kept[size_t(ny / kBlock) * size_t(bw) + size_t(nx / kBlock)] = 1;
                }
        }
    for (int by = 0; by < bh; ++by)
        for (int bx = 0; bx < bw;) {
            if (!kept[size_t(by) * size_t(bw) + size_t(bx)]) {
                ++bx;
                continue;
            }
            int end = bx;
            while (end < bw && kept[size_t(by) * size_t(bw) + size_t(end)]) ++end;
            // The last block may reach past the picture, hence the clamp: blocks 1 and 2 kept at
            // width 20 give x from 8 to 20, not 24.
            spans.push_back({bx * kBlock, by * kBlock, std::min(width, end * kBlock),
                             std::min(height, (by + 1) * kBlock)});
            bx = end;
        }
    return spans;
}

const std::vector<ImageCoverage::Span>* ImageCoverage::For(const Texture2D& tex, bool& whole) {
    // Returns before `whole` is written, so test the pointer before reading the flag.
    if (tex.mipmaps()) return nullptr;
    const bool repeat = tex.wrapMode == WrapMode::Repeat;
    auto hit = std::find_if(cache_.begin(), cache_.end(), [&](const Entry& e) { return e.tex == &tex; });
    if (hit == cache_.end() || hit->version != tex.appliedVersion()) {
        if (hit == cache_.end()) {
            if (cache_.size() >= kCached) cache_.pop_back();
            hit = cache_.insert(cache_.begin(), Entry{});
        }
        hit->tex = &tex;
        hit->version = tex.appliedVersion();
        hit->spans = Of(tex.GetPixels32(), tex.width(), tex.height(), repeat);
        // For 64 x 64 texels, spans covering 3072 are still used, as 12288 > 12288 is false; one
        // more full block sets `whole`.
        size_t area = 0;
        for (const Span& s : hit->spans) area += size_t(s.x1 - s.x0) * size_t(s.y1 - s.y0);
        // Past three quarters of the picture the saving no longer pays for the extra rectangles.
        hit->whole = area * 4 > size_t(tex.width()) * size_t(tex.height()) * 3;
    } else if (hit != cache_.begin()) {
        // Moves the hit to the front and shifts those before it back by one, so the entry dropped
        // when full is the one at the end. `hit` then refers to another entry and must be reset.
        std::rotate(cache_.begin(), hit, hit + 1);
        hit = cache_.begin();
    }
    whole = hit->whole;
    return &hit->spans;
}

}  // namespace chicane
