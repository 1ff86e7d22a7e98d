/*
 * Turns text into pixel coverage, either from glyphs of a TrueType font or from the quads of a
 * built-in block font. Load keeps the raw font bytes in data_, and an empty data_ is what selects
 * the block font. Measure and Draw each build a short-lived TrueType from those bytes through
 * Init, and fall back to the block font when Init fails, so both pick the same font for the same
 * size. DrawCentred relies on that: it places the text with Measure and then hands over to Draw,
 * so the two must go on advancing the pen alike.
 */
#include "Font.h"

#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb_easy_font.h>
#pragma GCC diagnostic pop

namespace genassets {
namespace {

// Built afresh in each call because info keeps a pointer into the font bytes; it must not outlive
// data_ or a change to it.
struct TrueType {
    stbtt_fontinfo info{};
    float scale = 1;
};

// The block font's capital letters are 7 units high.
constexpr float kBlockCap = 7.0f;

// Fails for a font without an H, or whose H does not rise above the baseline, as no scale can be
// derived from it. The box is in font units: with size 112 and an H of 1400 units, scale becomes
// 0.08.
bool Init(const std::vector<unsigned char>& data, float size, TrueType& tt) {
    if (!stbtt_InitFont(&tt.info, data.data(), stbtt_GetFontOffsetForIndex(data.data(), 0))) return false;
    // Scale so that a capital H is `size` pixels tall.
    int x0, y0, x1, y1;
    if (!stbtt_GetCodepointBox(&tt.info, 'H', &x0, &y0, &x1, &y1) || y1 <= 0) return false;
    tt.scale = size / static_cast<float>(y1);
    return true;
}

}  // namespace

bool Font::Load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    data_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // The probe only checks that the bytes parse. It is dropped afterwards, and data_ is cleared
    // on failure so that hasTrueType() turns false.
    stbtt_fontinfo probe;
    if (data_.empty() ||
        !stbtt_InitFont(&probe, data_.data(), stbtt_GetFontOffsetForIndex(data_.data(), 0))) {
        data_.clear();
        return false;
    }
    return true;
}

float Font::Measure(const std::string& text, float size, float tracking) const {
    // Without this, the block path would return minus one tracking for an empty text.
    if (text.empty()) return 0;
    TrueType tt;
    if (hasTrueType() && Init(data_, size, tt)) {
        float width = 0;
        for (size_t i = 0; i < text.size(); ++i) {
            int advance, lsb;
            // Each byte is taken as one code point from 0 to 255. The cast stops a negative char
            // from becoming a negative code point.
            stbtt_GetCodepointHMetrics(&tt.info, static_cast<unsigned char>(text[i]), &advance, &lsb);
            width += advance * tt.scale;
            // Tracking and kerning belong to the gap between two letters, so the last letter adds
            // neither.
            if (i + 1 < text.size())
                width += tracking + tt.scale * stbtt_GetCodepointKernAdvance(
                                                   &tt.info, static_cast<unsigned char>(text[i]),
                                                   static_cast<unsigned char>(text[i + 1]));
        }
        return width;
    }
    float width = 0;
    for (char ch : text) {
        char letter[2] = {ch, 0};
        // Every letter adds a tracking here, and the return takes the one after the last letter
        // off again.
        width += static_cast<float>(stb_easy_font_width(letter)) * size / kBlockCap + tracking;
    }
    return width - tracking;
}

void Font::Draw(Mask& mask, const std::string& text, float x, float baseline, float size, float slant,
                float tracking) const {
    TrueType tt;
    if (hasTrueType() && Init(data_, size, tt)) {
        float pen = x;
        for (size_t i = 0; i < text.size(); ++i) {
            const int cp = static_cast<unsigned char>(text[i]);
            int advance, lsb;
            stbtt_GetCodepointHMetrics(&tt.info, cp, &advance, &lsb);
            // The fraction of the pen goes into the rasteriser and the whole part into gx. A pen
            // at 10.3 draws the glyph shifted by 0.3 and places it from pixel 10, which keeps the
            // spacing even.
            const float shift = pen - std::floor(pen);
            int gw = 0, gh = 0, xoff = 0, yoff = 0;
            unsigned char* bitmap = stbtt_GetCodepointBitmapSubpixel(&tt.info, tt.scale, tt.scale, shift, 0,
                                                                     cp, &gw, &gh, &xoff, &yoff);
            // A glyph without an outline, such as a space, gives no bitmap, but the pen below
            // still moves on.
            if (bitmap) {
                Mask glyph(gw, gh);
                for (int i2 = 0; i2 < gw * gh; ++i2) glyph.v[static_cast<size_t>(i2)] = bitmap[i2] / 255.0f;
                stbtt_FreeBitmap(bitmap, nullptr);
                const float gx = std::floor(pen) + static_cast<float>(xoff);
                const float gy = baseline + static_cast<float>(yoff);
                // Slanting moves a row sideways by its height above the baseline. The lifts of the
                // glyph's top and bottom bound that movement, so the pixel range is widened by the
                // smaller and the larger of them.
                const float liftTop = slant * (baseline - gy), liftBottom = slant * (baseline - (gy + gh));
                const int x0 = static_cast<int>(std::floor(gx + std::min(liftTop, liftBottom))) - 1;
                const int x1 = static_cast<int>(std::ceil(gx + gw + std::max(liftTop, liftBottom))) + 1;
                for (int py = static_cast<int>(gy) - 1; py <= static_cast<int>(gy) + gh + 1; ++py) {
                    if (py < 0 || py >= mask.h) continue;
                    const float lift = slant * (baseline - (py + 0.5f));
                    for (int px = x0; px <= x1; ++px) {
                        if (px < 0 || px >= mask.w) continue;
                        // Works backwards from the target pixel to the upright glyph. With slant
                        // 0.2, a row 50 pixels above the baseline has a lift of 10, so it samples
                        // 10 pixels further left.
                        const float sx = px + 0.5f - lift - gx;
                        const float sy = py + 0.5f - gy;
                        const float c = glyph.Sample(sx, sy);
                        float& m = mask.ref(px, py);
                        // Keeping the larger coverage lets neighbouring glyph boxes overlap
                        // without one wiping out the other.
                        m = std::max(m, c);
                    }
                }
            }
            pen += advance * tt.scale;
            if (i + 1 < text.size())
                pen += tracking + tt.scale * stbtt_GetCodepointKernAdvance(
                                                 &tt.info, cp, static_cast<unsigned char>(text[i + 1]));
        }
        return;
    }
    // Block font: quads from the easy font, one letter at a time, scaled and slanted.
    const float k = size / kBlockCap;
    float pen = x;
    std::vector<char> buffer(1024);
    for (char ch : text) {
        char letter[2] = {ch, 0};
        const int quads =
            stb_easy_font_print(0, 0, letter, nullptr, buffer.data(), static_cast<int>(buffer.size()));
        const float* f = reinterpret_cast<const float*>(buffer.data());
        for (int q = 0; q < quads; ++q) {
            // Four vertices of 16 bytes each (x, y, z, colour); 0 and 2 are opposite corners.
            const float* v0 = f + q * 16;
            // A quad takes 16 floats and a vertex 4, so the third vertex starts 8 floats in.
            const float* v2 = f + q * 16 + 8;
            // Easy font y runs down from the top of the letter, so y = 7 lands on the baseline: at
            // size 14, k is 2 and 7 * 2 cancels the -14.
            const float qx0 = pen + v0[0] * k, qy0 = baseline - size + v0[1] * k;
            const float qx1 = pen + v2[0] * k, qy1 = baseline - size + v2[1] * k;
            std::vector<Point> pts;
            for (auto [px, py] : {std::pair{qx0, qy0}, {qx1, qy0}, {qx1, qy1}, {qx0, qy1}})
                pts.push_back({px + slant * (baseline - py), py});
            mask.Polygon(pts);
        }
        pen += static_cast<float>(stb_easy_font_width(letter)) * k + tracking;
    }
}

void Font::DrawCentred(Mask& mask, const std::string& text, float cx, float cy, float size, float slant,
                       float tracking) const {
    const float width = Measure(text, size, tracking);
    // The baseline lies half a cap height below cy. Slant moves the letters' mid-height right by
    // slant * size / 2, which is taken off x: 12.32 pixels for size 112 and slant 0.22.
    Draw(mask, text, cx - width * 0.5f - slant * size * 0.5f, cy + size * 0.5f, size, slant, tracking);
}

}  // namespace genassets
