// Course pictures for the track pickers: a stylised map of each circuit on its setting's colours,
// with the start line and the name. 256 × 256.
#include <algorithm>
#include <cmath>

#include "Generators.h"
#include "Synth.h"

namespace genassets {
namespace {

constexpr int kS = 256;

// Closed Catmull-Rom curve through the control points.
std::vector<Point> Smooth(const std::vector<Point>& cp, int perSegment) {
    // Each control point opens a segment of perSegment points. k / perSegment never reaches 1, so
    // the start of the next segment is not emitted twice: 12 control points at 24 each give 288
    // points.
    std::vector<Point> out;
    const size_t n = cp.size();
    for (size_t i = 0; i < n; ++i) {
        // Indices wrap so that the last segment runs back into the first point. Adding n before
        // taking 1 away keeps the unsigned index from underflowing at i = 0, where p0 is the last
        // control point.
        const Point p0 = cp[(i + n - 1) % n], p1 = cp[i], p2 = cp[(i + 1) % n], p3 = cp[(i + 2) % n];
        for (int k = 0; k < perSegment; ++k) {
            const float t = static_cast<float>(k) / perSegment, t2 = t * t, t3 = t2 * t;
            // At t = 0 this reduces to b, so the curve passes through the control points
            // themselves.
            auto f = [&](float a, float b, float c, float d) {
                return 0.5f * (2 * b + (-a + c) * t + (2 * a - 5 * b + 4 * c - d) * t2 +
                               (-a + 3 * b - 3 * c + d) * t3);
            };
            out.push_back({f(p0.x, p1.x, p2.x, p3.x), f(p0.y, p1.y, p2.y, p3.y)});
        }
    }
    return out;
}

struct TrackStyle {
    std::string path, label;
    std::vector<Point> control;
    uint32_t seed;
};

// Paints from the bottom up: shadow, dark edge, road, start line, label bar, text. The line is
// taken as closed, and its first two points must exist and differ, since their distance is a
// divisor below.
void DrawTrack(Canvas& c, const std::vector<Point>& line, const Font& font, const std::string& label) {
    Mask edge(kS, kS), road(kS, kS);
    edge.Stroke(line, true, 9.5f);
    road.Stroke(line, true, 6.0f);
    c.Paint(edge.Shifted(3, 3).Blurred(2), WithAlpha(Hex(0x000000), 0.45f));
    c.Paint(edge, Hex(0x15171b));
    c.Paint(road, Hex(0xe4e7ec));
    // Start line across the first point, chequered.
    const Point a = line[0], b = line[1];
    const float dx = b.x - a.x, dy = b.y - a.y, len = std::hypot(dx, dy);
    // t is the unit vector along the track and n the one across it. For a step of (3, 4) the
    // length is 5, t is (0.6, 0.8) and n is (-0.8, 0.6).
    const float nx = -dy / len, ny = dx / len, tx = dx / len, ty = dy / len;
    Mask start(kS, kS);
    // Signed distance to a box turned with the track, negative inside: 6 pixels along it and 16
    // across. Its corners lie about 8.5 pixels from the centre, so the 12-pixel bounds hold it at
    // any angle.
    start.Add(a.x - 12, a.y - 12, a.x + 12, a.y + 12, [&](float x, float y) {
        const float u = (x - a.x) * tx + (y - a.y) * ty, v = (x - a.x) * nx + (y - a.y) * ny;
        return std::max(std::fabs(u) - 3.0f, std::fabs(v) - 8.0f);
    });
    c.Paint(start, [&](float x, float y) {
        // The offsets 3 and 8 move the box corner to zero, giving two cells along the track and
        // five across. At u = 4, v = 7 the cell numbers are 1 and 2; their sum is odd, so the cell
        // is dark.
        const float u = (x - a.x) * tx + (y - a.y) * ty + 3.0f, v = (x - a.x) * nx + (y - a.y) * ny + 8.0f;
        const bool dark = ((static_cast<int>(u / 3.0f) + static_cast<int>(v / 3.2f)) & 1) != 0;
        return dark ? Hex(0x111111) : Hex(0xffffff);
    });

    Mask bar(kS, kS);
    // The bar takes the bottom 40 rows, from y = 216, and the label is centred in it. It goes on
    // after the track, so scenery or road reaching that low is dimmed beneath it.
    bar.RoundRect(0, kS - 40, kS, kS, 0);
    c.Paint(bar, WithAlpha(Hex(0x0c0e12), 0.72f));
    Mask text(kS, kS);
    font.DrawCentred(text, label, kS * 0.5f, kS - 20, 18, 0.12f, 3);
    c.Paint(text, Hex(0xffffff));
}

void Harbour(const std::string& outDir, const Font& font) {
    Canvas c(kS, kS);
    c.Fill([](float x, float y) {
        // Quay along a diagonal: land above, water below.
        const float quay = 150 + 0.18f * x;
        if (y > quay) {
            const float ripple = 0.04f * std::sin(x * 0.25f + y * 0.6f);
            return Mix(Hex(0x1d5d8a), Hex(0x2b77a8), 0.5f + ripple * 10);
        }
        return y > quay - 6 ? Hex(0x9aa3ab) : Hex(0x3e4850);
    });
    Mask blocks(kS, kS);
    Noise rng(11);
    for (int i = 0; i < 14; ++i) {
        // Blocks start no lower than y = 110 and are at most 26 high, so they end by 136 and stay
        // on the land side of the quay.
        const float x = 10 + rng.Uniform() * 220, y = 10 + rng.Uniform() * 100;
        blocks.RoundRect(x, y, x + 16 + rng.Uniform() * 18, y + 12 + rng.Uniform() * 14, 2);
    }
    c.Paint(blocks, WithAlpha(Hex(0x56626c), 0.9f));
    // A street circuit: long straights and square corners, with a quick chicane on the waterfront.
    const std::vector<Point> cp{{60, 150}, {40, 110},  {48, 52},   {110, 40},  {150, 62},  {196, 44},
                                {224, 80}, {214, 150}, {170, 168}, {150, 156}, {130, 170}, {100, 168}};
    DrawTrack(c, Smooth(cp, 24), font, "HARBOUR");
    WriteOutput(outDir, "Textures/Tracks/Track_Harbour.png", c);
}

void Canyon(const std::string& outDir, const Font& font) {
    Canvas c(kS, kS);
    c.Fill([](float x, float y) {
        // The inner sine bends the bands by up to 2.2 radians as x changes, so the strata waver
        // instead of lying flat.
        const float strata = std::sin(y * 0.09f + std::sin(x * 0.03f) * 2.2f);
        return Mix(Hex(0xb4602e), Hex(0x6d3219), 0.5f + 0.35f * strata + y / kS * 0.2f);
    });
    Mask rocks(kS, kS);
    Noise rng(22);
    for (int i = 0; i < 24; ++i)
        rocks.Circle(rng.Uniform() * kS, rng.Uniform() * (kS - 40), 3 + rng.Uniform() * 7);
    c.Paint(rocks, WithAlpha(Hex(0x4a2312), 0.55f));
    // Twisting through the gorge: hairpins and esses.
    const std::vector<Point> cp{{70, 190},  {36, 160},  {50, 118},  {30, 76},  {60, 36},
                                {102, 58},  {124, 30},  {170, 40},  {160, 84}, {214, 96},
                                {220, 150}, {180, 170}, {150, 140}, {116, 184}};
    DrawTrack(c, Smooth(cp, 24), font, "CANYON");
    WriteOutput(outDir, "Textures/Tracks/Track_Canyon.png", c);
}

void Forest(const std::string& outDir, const Font& font) {
    Canvas c(kS, kS);
    c.Fill([](float x, float y) {
        // The product of sine and cosine stays within -1 to 1, which keeps the blend weight within
        // 0 to 1.
        return Mix(Hex(0x2f5f2f), Hex(0x234a25), 0.5f + 0.5f * std::sin(x * 0.05f) * std::cos(y * 0.04f));
    });
    Mask trees(kS, kS);
    Noise rng(33);
    for (int i = 0; i < 90; ++i)
        trees.Circle(rng.Uniform() * kS, rng.Uniform() * (kS - 36), 4 + rng.Uniform() * 6);
    // The same mask serves twice: shifted by 2 pixels as a shadow, then in place as the trees,
    // which must come second to cover it.
    c.Paint(trees.Shifted(2, 2), WithAlpha(Hex(0x0f2410), 0.5f));
    c.Paint(trees, WithAlpha(Hex(0x3f7a3a), 0.9f));
    // Flowing curves through the woods.
    const std::vector<Point> cp{{80, 186}, {40, 150}, {54, 96},   {40, 50},   {96, 34},   {140, 70},
                                {186, 40}, {222, 80}, {196, 124}, {216, 170}, {160, 186}, {130, 160}};
    DrawTrack(c, Smooth(cp, 24), font, "FOREST");
    WriteOutput(outDir, "Textures/Tracks/Track_Forest.png", c);
}

void Speedway(const std::string& outDir, const Font& font) {
    Canvas c(kS, kS);
    c.Fill([](float, float y) { return Mix(Hex(0x3a3f48), Hex(0x2a2e35), y / kS); });
    // A tri-oval around a green infield.
    std::vector<Point> line;
    for (int i = 0; i < 160; ++i) {
        const float a = kTwoPi * static_cast<float>(i) / 160.0f;
        // The cos(3a) term stretches only x: the right end reaches about 232 and the left about
        // 40, so the oval is lopsided around x = 128.
        const float squash = 1.0f + 0.08f * std::cos(a * 3.0f);
        line.push_back(
            {128 + 96 * std::cos(a) * squash, 104 + 62 * std::sin(a) * (a > 3.14159f ? 0.92f : 1.0f)});
    }
    Mask infield(kS, kS);
    // Filled before the road is stroked along the same points, so the road hides the edge of the
    // fill.
    infield.Polygon(line);
    c.Paint(infield, Hex(0x3d7d3b));
    // Start on the main straight (bottom middle).
    std::rotate(line.begin(), line.begin() + 40, line.end());
    DrawTrack(c, line, font, "SPEEDWAY");
    WriteOutput(outDir, "Textures/Tracks/Track_Speedway.png", c);
}

}  // namespace

void GenerateTrackMaps(const std::string& outDir, const Font& font) {
    Harbour(outDir, font);
    Canyon(outDir, font);
    Forest(outDir, font);
    Speedway(outDir, font);
}

}  // namespace genassets
