// The game's logo: the word "CHICANE" slanted for speed, outlined, over a red shadow, with a waving
// chequered flag and an S-bend of kerbed road sweeping under it. 1024 × 512, transparent background.
#include <algorithm>
#include <cmath>

#include "Generators.h"

namespace genassets {
namespace {

constexpr int kW = 1024, kH = 512;

// Evaluates the cubic at samples + 1 even steps of t, so both a and d are in the result. samples
// must be above zero, since it divides.
std::vector<Point> Bezier(Point a, Point b, Point c, Point d, int samples) {
    std::vector<Point> out;
    for (int i = 0; i <= samples; ++i) {
        const float t = static_cast<float>(i) / samples, u = 1 - t;
        out.push_back({u * u * u * a.x + 3 * u * u * t * b.x + 3 * u * t * t * c.x + t * t * t * d.x,
                       u * u * u * a.y + 3 * u * u * t * b.y + 3 * u * t * t * c.y + t * t * t * d.y});
    }
    return out;
}

void DrawRoad(Canvas& canvas) {
    const auto road = Bezier({40, 450}, {330, 250}, {660, 530}, {990, 330}, 160);
    const float half = 30;
    Mask m(kW, kH);
    m.Stroke(road, false, half);
    // Fade the road out at both ends so it reads as a sweep, not a strip.
    const float length = PolylineLength(road, false);
    canvas.Paint(m, [&](float x, float y) {
        const PolylineHit hit = NearestOnPolyline(road, false, {x, y});
        // Distance to the nearer end over 140 pixels: 35 pixels in gives a quarter of full
        // opacity, and 140 or more gives all of it.
        const float fade = std::min(1.0f, std::min(hit.along, length - hit.along) / 140.0f);
        Rgba c = Hex(0x2a2d34);
        if (hit.distance > half - 7) {
            // The outer 7 pixels are kerb, changing colour every 26 pixels along the road: 60 / 26
            // truncates to 2, which is even and so red.
            c = (static_cast<int>(hit.along / 26.0f) % 2 == 0) ? Hex(0xd8262f) : Hex(0xf4f4f4);
        } else if (hit.distance < 2.2f && std::fmod(hit.along, 44.0f) < 24.0f) {
            c = Hex(0xe9e9e9);
        }
        return WithAlpha(c, fade);
    });
}

void DrawFlag(Canvas& canvas, float fx, float fy, float fw, float fh) {
    const int cols = 6, rows = 4;
    const float amp = fh * 0.12f;
    // The factor u makes the wave zero at the pole and largest at the free edge, so the cloth
    // stays attached. It never exceeds amp, which is why the flag's box is extended by amp above
    // and below.
    auto wave = [&](float u) { return amp * std::sin(kTwoPi * u * 1.1f + 0.4f) * u; };
    Mask pole(kW, kH);
    pole.Capsule(fx - 6, fy - 12, fx - 6, fy + fh + 70, 5);
    canvas.Paint(pole, Hex(0xbfc4cc));
    Mask flag(kW, kH);
    flag.Add(fx, fy - amp, fx + fw, fy + fh + amp, [&](float x, float y) {
        const float u = (x - fx) / fw;
        const float yy = y - wave(std::clamp(u, 0.0f, 1.0f));
        // Negative inside the waved rectangle and positive outside; the largest of the four side
        // distances decides.
        return std::max(std::max(fx - x, x - (fx + fw)), std::max(fy - yy, yy - (fy + fh)));
    });
    canvas.Paint(flag, [&](float x, float y) {
        const float u = std::clamp((x - fx) / fw, 0.0f, 1.0f);
        // Takes the same wave off again, so the squares bend with the cloth's outline.
        const float v = (y - fy - wave(u)) / fh;
        const float su = u * cols, sv = v * rows;
        // Column plus row decides the colour: su = 2.4 and sv = 1.7 give 2 + 1 = 3, which is odd
        // and so dark.
        const bool dark = ((static_cast<int>(std::floor(su)) + static_cast<int>(std::floor(sv))) & 1) != 0;
        const float eu = std::min(su - std::floor(su), std::ceil(su) - su) * fw / cols;
        const float ev = std::min(sv - std::floor(sv), std::ceil(sv) - sv) * fh / rows;
        // Softens the borders between squares through grey: edge is 0.5 on a border and reaches 1
        // half a pixel away from it.
        const float edge = std::clamp(std::min(eu, ev) + 0.5f, 0.0f, 1.0f);
        const float shade = 0.82f + 0.18f * std::cos(kTwoPi * u * 1.1f + 0.4f);
        const Rgba base = Mix(Hex(0x808080), dark ? Hex(0x111317) : Hex(0xffffff), edge);
        return Rgba{base.r * shade, base.g * shade, base.b * shade, 1.0f};
    });
}

}  // namespace

// Paints from back to front on one canvas, so the order of the Paint calls decides what covers
// what: road, speed lines, flag, word, tagline.
void GenerateLogo(const std::string& outDir, const Font& font) {
    Canvas canvas(kW, kH);
    DrawRoad(canvas);

    // Speed lines trailing the word.
    Mask lines(kW, kH);
    lines.Capsule(18, 200, 112, 200, 5);
    lines.Capsule(38, 230, 104, 230, 5);
    lines.Capsule(58, 260, 96, 260, 5);
    canvas.Paint(lines, WithAlpha(Hex(0xd8262f), 0.9f));

    DrawFlag(canvas, 836, 28, 140, 90);

    const float size = 112, slant = 0.22f, tracking = 4;
    Mask text(kW, kH);
    font.DrawCentred(text, "CHICANE", 512, 235, size, slant, tracking);
    // The outline is the word grown by 7 pixels, and the shadow is that outline moved and blurred.
    // Shadow, outline and face must be painted in this order, as each covers the middle of the one
    // before.
    const Mask outline = text.Dilated(7);
    canvas.Paint(outline.Shifted(9, 9).Blurred(3), WithAlpha(Hex(0xb3121b), 0.9f));
    canvas.Paint(outline, Hex(0x0f1116));
    canvas.Paint(text, [&](float, float y) {
        // Runs from 0 at the top of the capitals (y = 179) to 1 at the baseline (y = 291). The
        // brighter band around 0.48 falls at roughly y = 229 to 236.
        const float t = std::clamp((y - (235 - size * 0.5f)) / size, 0.0f, 1.0f);
        Rgba c = Mix(Hex(0xffffff), Hex(0xb9c0ca), t);
        if (std::fabs(t - 0.48f) < 0.03f) c = Mix(c, Hex(0xffffff), 0.6f);
        return c;
    });

    Mask tagline(kW, kH);
    font.DrawCentred(tagline, "TEAM RACING", 512, 478, 26, 0.18f, 12);
    canvas.Paint(tagline.Dilated(3), WithAlpha(Hex(0x0f1116), 0.85f));
    canvas.Paint(tagline, Hex(0xe8ebef));
    WriteOutput(outDir, "Textures/Logo.png", canvas);
}

}  // namespace genassets
