#pragma once
// Text for the generated images: a TrueType font when one is given (anti-aliased, optionally slanted),
// otherwise a built-in blocky font so the generator never depends on a font being installed.
#include <string>
#include <vector>

#include "Canvas.h"

namespace genassets {

class Font {
public:
    // Loads a .ttf; false (and the block font is used) when it cannot be read.
    bool Load(const std::string& path);
    bool hasTrueType() const { return !data_.empty(); }

    // Width in pixels of `text` at cap height `size` (pixels), with extra `tracking` pixels between letters.
    float Measure(const std::string& text, float size, float tracking = 0) const;
    // Adds the text's coverage to `mask`, left end of the baseline at (x, baseline). `slant` leans the
    // letters right by that many pixels per pixel of height.
    void Draw(Mask& mask, const std::string& text, float x, float baseline, float size, float slant = 0,
              float tracking = 0) const;
    // Draws centred on (cx, cy) (the middle of the capital letters).
    void DrawCentred(Mask& mask, const std::string& text, float cx, float cy, float size, float slant = 0,
                     float tracking = 0) const;

private:
    std::vector<unsigned char> data_;
};

}  // namespace genassets
