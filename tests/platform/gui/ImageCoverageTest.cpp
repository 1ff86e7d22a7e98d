/*
 * Checks the spans that tell which parts of a picture can show anything when drawn. A slow
 * reference repeats the texel lookup of bilinear filtering, and random points that reach a visible
 * texel must fall inside some span. A second test follows one texture through a change of its
 * pixels, where the cached answer has to be replaced, and then tries a mipmapped one.
 */
#include "platform/gui/ImageCoverage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "platform/render/Texture2D.h"

namespace chicane {
namespace {

// Whether bilinear filtering at (u, v) reads any visible texel (the four around the point).
bool ReachesVisible(const std::vector<Color32>& px, int w, int h, bool repeat, float u, float v) {
    // Texel centres lie at half units, hence the shift. With w = 37 and u = 0, tx is -0.5 and x0
    // is -1, so the left neighbour is outside the picture and the wrap rule decides which texel is
    // read.
    const float tx = u * float(w) - 0.5f, ty = v * float(h) - 0.5f;
    const int x0 = int(std::floor(tx)), y0 = int(std::floor(ty));
    for (int dy = 0; dy <= 1; ++dy)
        for (int dx = 0; dx <= 1; ++dx) {
            int x = x0 + dx, y = y0 + dy;
            if (repeat) {
                // C++ keeps the sign in a remainder, so the second step is needed: -1 % 37 is -1,
                // and adding 37 gives column 36.
                x = (x % w + w) % w;
                y = (y % h + h) % h;
            } else {
                x = std::clamp(x, 0, w - 1);
                y = std::clamp(y, 0, h - 1);
            }
            if (px[size_t(y) * size_t(w) + size_t(x)].a > 0) return true;
        }
    return false;
}

TEST(ImageCoverage, EveryPointWhereFilteringReadsAVisibleTexelIsInsideASpan) {
    struct Case {
        int w, h;
        bool repeat;
    } cases[] = {{37, 23, false}, {37, 23, true}, {40, 40, true}, {64, 9, false}};
    // A fixed seed makes a failing point come back on the next run.
    std::mt19937 rng(7);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + (c.repeat ? " repeating" : " clamped"));
        std::vector<Color32> px(size_t(c.w) * size_t(c.h), Color32{0, 0, 0, 0});
        // A few visible texels, always one on an edge and one in a corner (where wrapping matters).
        px[size_t(c.h / 2) * size_t(c.w)] = {255, 255, 255, 255};
        // Alpha 1 is the faintest visible value, so a coverage test with a higher cutoff would
        // lose this corner.
        px[size_t(c.h - 1) * size_t(c.w) + size_t(c.w - 1)] = {255, 0, 0, 1};
        // Picks may repeat or land on the texels set above; those stay visible, since the new
        // alpha is 128.
        for (int k = 0; k < 3; ++k) px[rng() % px.size()] = {10, 20, 30, 128};
        const auto spans = ImageCoverage::Of(px, c.w, c.h, c.repeat);
        size_t area = 0;
        for (const auto& s : spans) area += size_t(s.x1 - s.x0) * size_t(s.y1 - s.y0);
        EXPECT_LT(area, px.size()) << "a sparse picture is cut";
        std::uniform_real_distribution<float> unit(0.0f, 1.0f);
        for (int i = 0; i < 20000; ++i) {
            const float u = unit(rng), v = unit(rng);
            if (!ReachesVisible(px, c.w, c.h, c.repeat, u, v)) continue;
            // Spans are in texel units without the half shift. Filtering reads texel k for x from
            // k - 0.5 up to k + 1.5, so a span must reach past the texel itself. When repeating,
            // column 0 is also read near the right edge: at width 40, x = 39.8 reads columns 39
            // and 0.
            const float x = u * float(c.w), y = v * float(c.h);
            const bool inside = std::any_of(spans.begin(), spans.end(), [&](const ImageCoverage::Span& s) {
                return x >= float(s.x0) && x <= float(s.x1) && y >= float(s.y0) && y <= float(s.y1);
            });
            // Stops at the first uncovered point instead of reporting thousands.
            ASSERT_TRUE(inside) << "u " << u << " v " << v;
        }
    }
}

TEST(ImageCoverage, APictureFollowsItsContentAndIsDrawnWholeWhenMostlyVisibleOrWithMipmaps) {
    ImageCoverage coverage;
    Texture2D tex(64, 64);
    tex.wrapMode = WrapMode::Clamp;
    tex.SetPixel32(3, 3, {255, 255, 255, 255});
    tex.Apply();
    // Starts as true so that the check for false proves the call wrote it.
    bool whole = true;
    const auto* spans = coverage.For(tex, whole);
    ASSERT_NE(spans, nullptr);
    EXPECT_FALSE(whole);
    EXPECT_EQ(spans->size(), 1u) << "one block around the texel";

    // Every texel is opaque, so cutting the picture would save nothing.
    std::vector<Color32> full(64 * 64, Color32{1, 2, 3, 255});
    tex.SetPixels32(full);
    tex.Apply();  // a new version: the cached spans are stale
    spans = coverage.For(tex, whole);
    EXPECT_TRUE(whole);

    Texture2D mipmapped(64, 64, true);
    mipmapped.Apply();
    EXPECT_EQ(coverage.For(mipmapped, whole), nullptr);
}

}  // namespace
}  // namespace chicane
