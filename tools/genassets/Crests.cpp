// Team crests and championship badges for the team and championship pickers, 128 × 128, transparent
// outside the shape. Each team has its own outline and colours with one bold emblem, so the five stay
// apart even at the 44 px of a garage slot: a navy shield with a hawk, an orange roundel with a comet, a
// green kite shield with a viper, a black diamond with a bolt, a steel cog with a "T". The championships are
// a cup on a sea roundel, snow peaks on a rounded square and a gold rosette with a chequered "GP".
#include <algorithm>
#include <cmath>

#include "Generators.h"

namespace genassets {
namespace {

constexpr int kS = 128;
constexpr float kC = kS * 0.5f;

std::vector<Point> Mirrored(const std::vector<Point>& rightHalf) {
    // The right half runs top to bottom along the centre line; the left half is its reflection, back up.
    std::vector<Point> out = rightHalf;
    for (auto it = rightHalf.rbegin(); it != rightHalf.rend(); ++it)
        if (std::fabs(it->x - kC) > 0.01f) out.push_back({kS - it->x, it->y});
    return out;
}

// Closed outline with the radius a function of the angle (0 = up, clockwise), around (cx, cy).
std::vector<Point> Radial(float cx, float cy, int samples, const std::function<float(float)>& radius) {
    std::vector<Point> out;
    for (int i = 0; i < samples; ++i) {
        const float a = kTwoPi * static_cast<float>(i) / static_cast<float>(samples);
        const float r = radius(a);
        out.push_back({cx + r * std::sin(a), cy - r * std::cos(a)});
    }
    return out;
}

// A stroke whose half-width runs from r0 at a to r1 at b.
void Taper(Mask& m, Point a, Point b, float r0, float r1) {
    const float dx = b.x - a.x, dy = b.y - a.y, len2 = dx * dx + dy * dy;
    const float r = std::max(r0, r1);
    m.Add(std::min(a.x, b.x) - r, std::min(a.y, b.y) - r, std::max(a.x, b.x) + r, std::max(a.y, b.y) + r,
          [=](float x, float y) {
              const float t = std::clamp(((x - a.x) * dx + (y - a.y) * dy) / len2, 0.0f, 1.0f);
              return std::hypot(x - (a.x + dx * t), y - (a.y + dy * t)) - (r0 + (r1 - r0) * t);
          });
}

// A tapering stroke along a polyline.
void TaperAlong(Mask& m, const std::vector<Point>& pts, float r0, float r1) {
    const float total = PolylineLength(pts, false);
    float along = 0;
    for (size_t i = 0; i + 1 < pts.size(); ++i) {
        const float len = std::hypot(pts[i + 1].x - pts[i].x, pts[i + 1].y - pts[i].y);
        const float t0 = along / total, t1 = (along + len) / total;
        Taper(m, pts[i], pts[i + 1], r0 + (r1 - r0) * t0, r0 + (r1 - r0) * t1);
        along += len;
    }
}

std::vector<Point> Star(float cx, float cy, float outer, float inner, int points) {
    std::vector<Point> out;
    for (int i = 0; i < points * 2; ++i) {
        const float a = kTwoPi * static_cast<float>(i) / static_cast<float>(points * 2);
        const float r = (i % 2 == 0) ? outer : inner;
        out.push_back({cx + r * std::sin(a), cy - r * std::cos(a)});
    }
    return out;
}

struct Colours {
    Rgba rim;                    // the band just inside the dark edge
    Rgba fieldTop, fieldBottom;  // the field, a vertical gradient
};

// The common frame: a dark edge on the outline (so the badge reads on light and dark backgrounds), a
// coloured rim, the field with a soft gloss over its upper part. Returns the field, which clips the emblem.
Mask Frame(Canvas& c, const Mask& shape, const Colours& col, float rimWidth = 4.0f) {
    c.Paint(shape, Hex(0x0c0e12));
    const Mask rim = shape.Eroded(2.5f);
    c.Paint(rim, [&](float, float y) { return Mix(col.rim, Mix(col.rim, Hex(0x000000), 0.35f), y / kS); });
    Mask field = rim.Eroded(rimWidth);
    c.Paint(field, [&](float, float y) { return Mix(col.fieldTop, col.fieldBottom, y / kS); });
    Mask gloss(kS, kS);
    gloss.Circle(kC, -40, 92);
    gloss.Intersect(field);
    c.Paint(gloss, WithAlpha(Hex(0xffffff), 0.10f));
    return field;
}

// Paints an emblem with a small shadow under it, kept inside the field.
void Emblem(Canvas& c, const Mask& field, Mask mark, const std::function<Rgba(float, float)>& colour) {
    Mask shadow = mark.Shifted(2, 3).Blurred(1);
    shadow.Intersect(field);
    c.Paint(shadow, WithAlpha(Hex(0x000000), 0.45f));
    mark.Intersect(field);
    c.Paint(mark, colour);
}
void Emblem(Canvas& c, const Mask& field, const Mask& mark, Rgba colour) {
    Emblem(c, field, mark, [=](float, float) { return colour; });
}

// ---- Teams -------------------------------------------------------------------------------------

void HarbourHawks(const std::string& outDir) {
    Canvas c(kS, kS);
    // A heater shield: flat top with rounded shoulders, sides curving to a point.
    std::vector<Point> right{{kC, 8}};
    for (int i = 0; i <= 8; ++i) {
        const float a = kTwoPi * 0.25f * static_cast<float>(i) / 8.0f;
        right.push_back({110 - 10 + 10 * std::sin(a), 18 - 10 * std::cos(a)});
    }
    for (int i = 1; i <= 16; ++i) {
        const float t = static_cast<float>(i) / 16.0f;
        right.push_back(
            {kC + (110 - kC) * std::cos(std::pow(t, 1.7f) * kTwoPi * 0.25f), 18 + 102 * std::pow(t, 1.2f)});
    }
    Mask shape(kS, kS);
    shape.Polygon(Mirrored(right));
    const Mask field = Frame(c, shape, {Hex(0xe8ecf2), Hex(0x1f4f93), Hex(0x0d2650)});

    // Harbour water across the foot of the shield.
    Mask water(kS, kS);
    water.Add(0, 84, kS, kS, [](float x, float y) { return 86 + 3.0f * std::sin(x * 0.22f) - y; });
    water.Intersect(field);
    c.Paint(water, Hex(0x1b8fa6));
    Mask wave(kS, kS);
    std::vector<Point> crest;
    for (float x = 16; x <= 112; x += 2) crest.push_back({x, 98 + 3.0f * std::sin(x * 0.22f + 2.0f)});
    wave.Stroke(crest, false, 1.8f);
    wave.Intersect(field);
    c.Paint(wave, WithAlpha(Hex(0xffffff), 0.8f));

    // The hawk, wings spread: swept wings with feathered tips, a narrow body and a fanned tail.
    Mask hawk(kS, kS);
    hawk.Polygon(Mirrored({{kC, 22},
                           {70, 26},
                           {71, 36},
                           {84, 32},
                           {104, 22},
                           {99, 34},
                           {106, 33},
                           {96, 44},
                           {101, 45},
                           {86, 54},
                           {73, 55},
                           {71, 66},
                           {77, 80},
                           {kC, 76}}));
    Emblem(c, field, hawk, Hex(0xffffff));
    Mask beak(kS, kS);
    beak.Polygon({{60, 32}, {68, 32}, {kC, 41}});
    c.Paint(beak, Hex(0xf2b01e));
    WriteOutput(outDir, "Textures/Teams/HarbourHawks.png", c);
}

void CanyonComets(const std::string& outDir) {
    Canvas c(kS, kS);
    Mask shape(kS, kS);
    shape.Circle(kC, kC, 60);
    const Mask field = Frame(c, shape, {Hex(0xffc93c), Hex(0xe8672a), Hex(0x8f2412)}, 5);

    // Three tails streaming down to the left from a bright star.
    const Point head{82, 44};
    Mask tails(kS, kS);
    Taper(tails, {22, 78}, head, 1.0f, 11.0f);
    Taper(tails, {30, 104}, head, 1.0f, 9.0f);
    Taper(tails, {52, 112}, head, 1.0f, 7.0f);
    Emblem(c, field, tails, [&](float x, float y) {
        const float t = std::clamp(std::hypot(x - head.x, y - head.y) / 80.0f, 0.0f, 1.0f);
        return Mix(Hex(0xfff4c2), WithAlpha(Hex(0xffb02e), 0.55f), t);
    });
    Mask star(kS, kS);
    star.Polygon(Star(head.x, head.y, 22, 10, 5));
    Emblem(c, field, star.Dilated(1.5f), Hex(0xffffff));
    WriteOutput(outDir, "Textures/Teams/CanyonComets.png", c);
}

void ForestVipers(const std::string& outDir) {
    Canvas c(kS, kS);
    // A kite shield: broad at the top, long point below.
    Mask core(kS, kS);
    core.Polygon(Mirrored({{kC, 10}, {96, 14}, {110, 30}, {104, 66}, {kC, 118}}));
    const Mask shape = core.Dilated(3);
    const Mask field = Frame(c, shape, {Hex(0xc8e85a), Hex(0x2f8a3e), Hex(0x123d1c)});

    // The viper: an S of body tapering to the tail, its head raised at the top.
    std::vector<Point> body;
    for (int i = 0; i <= 40; ++i) {
        const float t = static_cast<float>(i) / 40.0f;
        body.push_back({kC + 20.0f * std::sin(t * kTwoPi * 0.9f + 0.6f), 102 - 54 * t});
    }
    Mask snake(kS, kS);
    TaperAlong(snake, body, 2.0f, 8.5f);
    const Point neck = body.back();
    snake.Add(neck.x - 16, neck.y - 22, neck.x + 16, neck.y + 4, [&](float x, float y) {
        // A wedge-shaped head: an ellipse narrowed towards the snout.
        const float u = (x - neck.x) / 12.0f, v = (y - (neck.y - 10)) / 13.0f;
        const float narrow = 1.0f + 0.35f * std::clamp(-v, 0.0f, 1.0f);
        return (std::hypot(u * narrow, v) - 1.0f) * 11.0f;
    });
    Emblem(c, field, snake, [](float, float y) { return Mix(Hex(0xd8f26a), Hex(0x9ccc2e), y / kS); });
    Mask stripes(kS, kS);
    for (size_t i = 4; i + 2 < body.size(); i += 6) stripes.Circle(body[i].x, body[i].y, 2.2f);
    stripes.Intersect(snake);
    c.Paint(stripes, WithAlpha(Hex(0x1a4a20), 0.8f));
    Mask eyes(kS, kS);
    eyes.Circle(neck.x - 5, neck.y - 12, 2.2f);
    eyes.Circle(neck.x + 5, neck.y - 12, 2.2f);
    c.Paint(eyes, Hex(0x111111));
    Mask tongue(kS, kS);
    tongue.Capsule(neck.x, neck.y - 24, neck.x, neck.y - 30, 1.2f);
    tongue.Capsule(neck.x, neck.y - 30, neck.x - 3, neck.y - 34, 1.0f);
    tongue.Capsule(neck.x, neck.y - 30, neck.x + 3, neck.y - 34, 1.0f);
    tongue.Intersect(field);
    c.Paint(tongue, Hex(0xd8262f));
    WriteOutput(outDir, "Textures/Teams/ForestVipers.png", c);
}

void SpeedwayBolts(const std::string& outDir) {
    Canvas c(kS, kS);
    Mask core(kS, kS);
    core.Polygon({{kC, 10}, {118, kC}, {kC, 118}, {10, kC}});
    const Mask shape = core.Dilated(4);
    const Mask field = Frame(c, shape, {Hex(0xffd21a), Hex(0x2a2d34), Hex(0x0b0c0f)}, 5);

    Mask bolt(kS, kS);
    bolt.Polygon({{74, 16}, {40, 70}, {60, 70}, {50, 112}, {90, 54}, {69, 54}, {84, 16}});
    const Mask outline = bolt.Dilated(3);
    Emblem(c, field, outline, Hex(0x0b0c0f));
    c.Paint(bolt, [](float, float y) { return Mix(Hex(0xfff07a), Hex(0xffb400), y / kS); });
    WriteOutput(outDir, "Textures/Teams/SpeedwayBolts.png", c);
}

void TitanWorks(const std::string& outDir) {
    Canvas c(kS, kS);
    // A cog of ten teeth with sloped flanks.
    const int teeth = 10;
    auto cog = [&](float a) {
        const float u = std::fmod(a / kTwoPi * teeth + 0.25f, 1.0f);
        const float up = std::clamp((std::min(u, 1.0f - u) - 0.12f) / 0.08f, 0.0f, 1.0f);
        return 48.0f + 12.0f * up;
    };
    Mask shape(kS, kS);
    shape.Polygon(Radial(kC, kC, 400, cog));
    const Mask field = Frame(c, shape, {Hex(0xd7dce3), Hex(0x8a94a1), Hex(0x434b56)}, 3);

    Mask disc(kS, kS);
    disc.Circle(kC, kC, 36);
    Emblem(c, field, disc.Dilated(2), Hex(0x1a1d22));
    c.Paint(disc, [](float, float y) { return Mix(Hex(0xe0333c), Hex(0x981520), (y - 28) / 72.0f); });
    // A bold "T" drawn as shapes, so it stays crisp whatever font is installed.
    Mask letter(kS, kS);
    letter.RoundRect(40, 40, 88, 54, 2);
    letter.RoundRect(57, 40, 71, 90, 2);
    Emblem(c, disc, letter, Hex(0xffffff));
    Mask bolts(kS, kS);
    for (int i = 0; i < 5; ++i) {
        const float a = kTwoPi * (static_cast<float>(i) + 0.5f) / 5.0f;
        bolts.Circle(kC + 43 * std::sin(a), kC - 43 * std::cos(a), 2.6f);
    }
    c.Paint(bolts, Hex(0x2a2f37));
    WriteOutput(outDir, "Textures/Teams/TitanWorks.png", c);
}

// ---- Championships -----------------------------------------------------------------------------

void CoastalCup(const std::string& outDir) {
    Canvas c(kS, kS);
    Mask shape(kS, kS);
    shape.Circle(kC, kC, 60);
    const Mask field = Frame(c, shape, {Hex(0xf2f5f8), Hex(0x3fb6d6), Hex(0x0f5478)}, 5);

    Mask sea(kS, kS);
    sea.Add(0, 84, kS, kS, [](float x, float y) { return 90 + 3.0f * std::sin(x * 0.2f) - y; });
    sea.Intersect(field);
    c.Paint(sea, Hex(0x0c3f63));
    Mask foam(kS, kS);
    std::vector<Point> line;
    for (float x = 4; x <= 124; x += 2) line.push_back({x, 90 + 3.0f * std::sin(x * 0.2f)});
    foam.Stroke(line, false, 1.6f);
    foam.Intersect(field);
    c.Paint(foam, WithAlpha(Hex(0xffffff), 0.85f));

    // The cup: a bowl with a lip, two handles, a stem and a plinth.
    Mask cup(kS, kS);
    cup.Circle(kC, 40, 26);
    Mask lower(kS, kS);
    lower.RoundRect(30, 40, 98, 70, 0);
    cup.Intersect(lower);
    cup.RoundRect(36, 30, 92, 42, 3);
    cup.Ring(36, 48, 10, 3.2f);
    cup.Ring(92, 48, 10, 3.2f);
    cup.Polygon({{58, 64}, {70, 64}, {67, 82}, {61, 82}});
    cup.RoundRect(50, 80, 78, 88, 2);
    cup.RoundRect(44, 88, 84, 98, 2);
    Emblem(c, field, cup, [](float x, float) {
        const float t = std::fabs(x - 54) / 40.0f;
        return Mix(Hex(0xffe27a), Hex(0xc98a12), std::clamp(t, 0.0f, 1.0f));
    });
    WriteOutput(outDir, "Textures/Championships/CoastalCup.png", c);
}

void MountainSeries(const std::string& outDir) {
    Canvas c(kS, kS);
    Mask shape(kS, kS);
    shape.RoundRect(8, 8, 120, 120, 20);
    const Mask field = Frame(c, shape, {Hex(0xd9dde6), Hex(0x5a6fc4), Hex(0x2a2f6e)});

    Mask sun(kS, kS);
    sun.Circle(92, 36, 10);
    sun.Intersect(field);
    c.Paint(sun, Hex(0xffd76a));
    // Two peaks, the far one paler, with snow caps cut along a jagged line.
    Mask far(kS, kS), near(kS, kS);
    far.Polygon({{62, 120}, {90, 46}, {124, 120}});
    near.Polygon({{4, 120}, {50, 28}, {98, 120}});
    far.Intersect(field);
    near.Intersect(field);
    c.Paint(far, [](float, float y) { return Mix(Hex(0x8d98c8), Hex(0x4c5594), (y - 46) / 74.0f); });
    Mask nearShadow = near.Shifted(3, 0).Blurred(1);
    nearShadow.Intersect(far);
    c.Paint(nearShadow, WithAlpha(Hex(0x000000), 0.3f));
    c.Paint(near, [](float x, float) { return x < 50 ? Hex(0x3c3f7a) : Hex(0x2a2c5a); });
    Mask snow(kS, kS);
    snow.Polygon({{0, 0}, {kS, 0}, {kS, 64}, {66, 58}, {58, 66}, {50, 56}, {42, 66}, {34, 58}, {0, 64}});
    Mask farSnow(kS, kS);
    farSnow.Polygon({{70, 0}, {kS, 0}, {kS, 68}, {104, 68}, {96, 74}, {88, 66}, {80, 72}, {70, 68}});
    Mask caps = near;
    caps.Intersect(snow);
    Mask farCaps = far;
    farCaps.Intersect(farSnow);
    farCaps.Subtract(near);
    c.Paint(farCaps, Hex(0xdfe6f5));
    c.Paint(caps, [](float x, float) { return x < 50 ? Hex(0xffffff) : Hex(0xc9d3ea); });
    WriteOutput(outDir, "Textures/Championships/MountainSeries.png", c);
}

void GrandPrixMasters(const std::string& outDir, const Font& font) {
    Canvas c(kS, kS);
    // A rosette: a circle with a scalloped edge.
    Mask shape(kS, kS);
    shape.Polygon(Radial(kC, kC, 480, [](float a) { return 57.0f + 4.0f * std::cos(a * 16.0f); }));
    const Mask field = Frame(c, shape, {Hex(0xffd866), Hex(0x1d2026), Hex(0x08090b)}, 5);

    // A chequered band across the middle, edged in gold.
    Mask band(kS, kS);
    band.RoundRect(0, 46, kS, 82, 0);
    band.Intersect(field);
    c.Paint(band, [](float x, float y) {
        const bool dark = ((static_cast<int>(x / 9.0f) + static_cast<int>((y - 46) / 9.0f)) & 1) != 0;
        return dark ? Hex(0x0b0c0f) : Hex(0xe9ecf0);
    });
    Mask edges(kS, kS);
    edges.Capsule(0, 46, kS, 46, 1.5f);
    edges.Capsule(0, 82, kS, 82, 1.5f);
    edges.Intersect(field);
    c.Paint(edges, Hex(0xffd23a));
    // Three stars over the band, the middle one the largest; the letters over the band.
    Mask stars(kS, kS);
    stars.Polygon(Star(kC, 27, 12, 5.0f, 5));
    stars.Polygon(Star(kC - 22, 33, 7, 3.0f, 5));
    stars.Polygon(Star(kC + 22, 33, 7, 3.0f, 5));
    Emblem(c, field, stars, Hex(0xffd23a));
    Mask text(kS, kS);
    font.DrawCentred(text, "GP", kC, 64, 38, 0, 1);
    const Mask outline = text.Dilated(4);
    Emblem(c, field, outline, Hex(0x0b0c0f));
    c.Paint(text, [](float, float y) { return Mix(Hex(0xfff0a8), Hex(0xe0a21c), (y - 46) / 40.0f); });
    // A bar of gold below the band, for the podium.
    Mask podium(kS, kS);
    podium.RoundRect(40, 92, 88, 100, 3);
    Emblem(c, field, podium, Hex(0xffd23a));
    WriteOutput(outDir, "Textures/Championships/GrandPrixMasters.png", c);
}

}  // namespace

void GenerateCrests(const std::string& outDir, const Font& font) {
    HarbourHawks(outDir);
    CanyonComets(outDir);
    ForestVipers(outDir);
    SpeedwayBolts(outDir);
    TitanWorks(outDir);
    CoastalCup(outDir);
    MountainSeries(outDir);
    GrandPrixMasters(outDir, font);
}

}  // namespace genassets
