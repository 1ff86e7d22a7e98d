/*
 * Draws antialiased shapes into coverage masks and paints colours through them onto a canvas that
 * can be saved as PNG. Each shape hands Mask::Add a bounding box and a signed distance, negative
 * inside, which Add turns into coverage from 0 to 1. Masks can then be combined, grown, shrunk,
 * blurred or moved before Canvas::Paint blends a colour by their values. Masks used together, or
 * with a canvas, must have the same size, since they share one pixel index.
 */
#include "Canvas.h"

#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace genassets {

// Mixes alpha along with the colours; t is not clamped, so values outside 0 to 1 extrapolate.
Rgba Mix(Rgba a, Rgba b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
Rgba WithAlpha(Rgba c, float a) { return {c.r, c.g, c.b, a}; }
Rgba Hex(unsigned rgb, float a) {
    // 0xFF8000 gives red 1, green 128/255 (about 0.502) and blue 0; bits above the lowest 24 are
    // ignored.
    return {((rgb >> 16) & 255) / 255.0f, ((rgb >> 8) & 255) / 255.0f, (rgb & 255) / 255.0f, a};
}

namespace {
float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

// Distance from p to segment ab, and the parameter of the nearest point.
float SegmentDistance(Point a, Point b, Point p, float& t) {
    const float dx = b.x - a.x, dy = b.y - a.y;
    const float len2 = dx * dx + dy * dy;
    // A segment of no length would divide by zero, so its start point counts as the nearest.
    t = len2 > 0 ? Clamp01(((p.x - a.x) * dx + (p.y - a.y) * dy) / len2) : 0.0f;
    const float ex = p.x - (a.x + dx * t), ey = p.y - (a.y + dy * t);
    return std::sqrt(ex * ex + ey * ey);
}
}  // namespace

PolylineHit NearestOnPolyline(const std::vector<Point>& pts, bool closed, Point p) {
    PolylineHit best;
    float along = 0;
    const size_t n = pts.size();
    // A closed line has one more segment, from the last point back to the first. The test for n
    // keeps 0 - 1 from wrapping round to a huge count.
    const size_t segs = closed ? n : (n ? n - 1 : 0);
    for (size_t i = 0; i < segs; ++i) {
        const Point a = pts[i], b = pts[(i + 1) % n];
        float t = 0;
        const float d = SegmentDistance(a, b, p, t);
        const float len = std::hypot(b.x - a.x, b.y - a.y);
        // Records the distance and the length travelled to the nearest point. On (0,0), (10,0),
        // (10,10) the point (12,5) gives distance 2 at 10 + 0.5 * 10 = 15. A tie keeps the earlier
        // segment.
        if (d < best.distance) best = {d, along + t * len};
        along += len;
    }
    return best;
}

float PolylineLength(const std::vector<Point>& pts, bool closed) {
    float total = 0;
    const size_t n = pts.size();
    const size_t segs = closed ? n : (n ? n - 1 : 0);
    for (size_t i = 0; i < segs; ++i) {
        const Point a = pts[i], b = pts[(i + 1) % n];
        total += std::hypot(b.x - a.x, b.y - a.y);
    }
    return total;
}

float Mask::Sample(float x, float y) const {
    // Pixel centres lie at halves: x = 2.5 reads column 2 alone, x = 3 takes columns 2 and 3
    // equally. Floor, unlike a plain cast, also rounds negative positions down.
    const float fx = x - 0.5f, fy = y - 0.5f;
    const int x0 = static_cast<int>(std::floor(fx)), y0 = static_cast<int>(std::floor(fy));
    const float tx = fx - x0, ty = fy - y0;
    const float a = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * tx;
    const float b = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * tx;
    return a + (b - a) * ty;
}

void Mask::Add(float x0, float y0, float x1, float y1, const std::function<float(float, float)>& dist) {
    // One pixel more on each side makes room for the soft edge; clipping to the mask keeps ref in
    // range.
    const int ix0 = std::max(0, static_cast<int>(std::floor(x0)) - 1);
    const int iy0 = std::max(0, static_cast<int>(std::floor(y0)) - 1);
    const int ix1 = std::min(w, static_cast<int>(std::ceil(x1)) + 1);
    const int iy1 = std::min(h, static_cast<int>(std::ceil(y1)) + 1);
    for (int y = iy0; y < iy1; ++y)
        for (int x = ix0; x < ix1; ++x) {
            // The edge is one pixel wide: distance -0.5 or less gives 1, 0 gives 0.5, and 0.5 or
            // more gives 0.
            const float c = Clamp01(0.5f - dist(x + 0.5f, y + 0.5f));
            float& m = ref(x, y);
            // Taking the larger value joins shapes without adding up coverage where they overlap.
            m = std::max(m, c);
        }
}

void Mask::Circle(float cx, float cy, float r) {
    Add(cx - r, cy - r, cx + r, cy + r, [=](float x, float y) { return std::hypot(x - cx, y - cy) - r; });
}

void Mask::Ring(float cx, float cy, float r, float hw) {
    Add(cx - r - hw, cy - r - hw, cx + r + hw, cy + r + hw,
        [=](float x, float y) { return std::fabs(std::hypot(x - cx, y - cy) - r) - hw; });
}

void Mask::RoundRect(float x0, float y0, float x1, float y1, float radius) {
    const float cx = (x0 + x1) * 0.5f, cy = (y0 + y1) * 0.5f;
    // Half the size of the rectangle shrunk by the radius; growing it back by the radius is what
    // rounds the corners.
    const float hx = (x1 - x0) * 0.5f - radius, hy = (y1 - y0) * 0.5f - radius;
    Add(x0, y0, x1, y1, [=](float x, float y) {
        const float qx = std::fabs(x - cx) - hx, qy = std::fabs(y - cy) - hy;
        const float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
        // The first term measures outside the shrunk rectangle, the second inside it. For a 10 by
        // 10 square with radius 2, the corner has q = (2, 2), so 2.83 - 2 = 0.83: outside, with no
        // coverage.
        return std::hypot(ox, oy) + std::min(std::max(qx, qy), 0.0f) - radius;
    });
}

void Mask::Capsule(float ax, float ay, float bx, float by, float r) {
    Add(std::min(ax, bx) - r, std::min(ay, by) - r, std::max(ax, bx) + r, std::max(ay, by) + r,
        [=](float x, float y) {
            float t = 0;
            return SegmentDistance({ax, ay}, {bx, by}, {x, y}, t) - r;
        });
}

void Mask::Polygon(const std::vector<Point>& pts) {
    // Fewer than three points enclose no area.
    if (pts.size() < 3) return;
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (auto p : pts) {
        x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
    }
    Add(x0, y0, x1, y1, [&](float x, float y) {
        // Distance to the outline, negative inside (even-odd rule).
        const float d = NearestOnPolyline(pts, true, {x, y}).distance;
        bool inside = false;
        for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
            const Point a = pts[i], b = pts[j];
            // Counts the edges crossed to the right of the point; an odd count means inside.
            // Testing both ends with the same comparison counts a shared corner once and leaves
            // out level edges, which would divide by zero.
            if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) inside = !inside;
        }
        return inside ? -d : d;
    });
}

void Mask::Stroke(const std::vector<Point>& pts, bool closed, float hw) {
    const size_t n = pts.size();
    const size_t segs = closed ? n : (n ? n - 1 : 0);
    for (size_t i = 0; i < segs; ++i) {
        const Point a = pts[i], b = pts[(i + 1) % n];
        // The round ends of neighbouring capsules overlap and fill the joints. A single point of
        // an open line has no segment and draws nothing.
        Capsule(a.x, a.y, b.x, b.y, hw);
    }
}

void Mask::Subtract(const Mask& o) {
    // Limits the value to what the other mask leaves free: 1 against 0.25 becomes 0.75, while 0.5
    // against 0.25 stays 0.5.
    for (size_t i = 0; i < v.size(); ++i) v[i] = std::min(v[i], 1.0f - o.v[i]);
}
void Mask::Intersect(const Mask& o) {
    for (size_t i = 0; i < v.size(); ++i) v[i] = std::min(v[i], o.v[i]);
}
void Mask::Scale(float s) {
    // A factor above 1 also hardens soft edges: 0.4 * 3 is cut to 1.
    for (auto& x : v) x = Clamp01(x * s);
}

Mask Mask::Dilated(float r) const {
    Mask out(w, h);
    const int ir = static_cast<int>(std::ceil(r));
    std::vector<std::pair<int, int>> offsets;
    std::vector<float> weights;
    for (int dy = -ir; dy <= ir; ++dy)
        for (int dx = -ir; dx <= ir; ++dx) {
            // Offsets within r count fully and fade out over the next half pixel. For r = 1.5,
            // distance 1 weighs 1, the diagonal 1.41 weighs 0.59 and distance 2 drops out.
            const float wgt = Clamp01(r + 0.5f - std::hypot(static_cast<float>(dx), static_cast<float>(dy)));
            if (wgt > 0) offsets.push_back({dx, dy}), weights.push_back(wgt);
        }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float m = 0;
            // Nothing can exceed full coverage, so the search stops there.
            for (size_t k = 0; k < offsets.size() && m < 1.0f; ++k)
                m = std::max(m, at(x + offsets[k].first, y + offsets[k].second) * weights[k]);
            out.ref(x, y) = m;
        }
    return out;
}

Mask Mask::Eroded(float r) const {
    // Off the canvas counts as inside, so a shape touching the border is not eaten from that side.
    Mask outside(w, h);
    // Shrinking a shape is growing what lies around it, then inverting the result again.
    for (size_t i = 0; i < v.size(); ++i) outside.v[i] = 1.0f - v[i];
    Mask out = outside.Dilated(r);
    for (auto& x : out.v) x = 1.0f - x;
    return out;
}

Mask Mask::Blurred(int radius) const {
    // Two box passes each way approximate a Gaussian.
    Mask a = *this, b(w, h);
    const float norm = 1.0f / static_cast<float>(2 * radius + 1);
    for (int pass = 0; pass < 2; ++pass) {
        for (int y = 0; y < h; ++y) {
            float sum = 0;
            for (int x = -radius; x <= radius; ++x) sum += a.at(x, y);
            for (int x = 0; x < w; ++x) {
                b.ref(x, y) = sum * norm;
                // Slides the window one pixel by adding the value that enters and dropping the one
                // that leaves, so the cost per pixel does not grow with the radius. This needs the
                // unblurred source, hence the separate mask b.
                sum += a.at(x + radius + 1, y) - a.at(x - radius, y);
            }
        }
        for (int x = 0; x < w; ++x) {
            float sum = 0;
            for (int y = -radius; y <= radius; ++y) sum += b.at(x, y);
            for (int y = 0; y < h; ++y) {
                // The vertical pass writes back into a, ready for the next round and the return.
                a.ref(x, y) = sum * norm;
                sum += b.at(x, y + radius + 1) - b.at(x, y - radius);
            }
        }
    }
    return a;
}

Mask Mask::Shifted(int dx, int dy) const {
    Mask out(w, h);
    // Each pixel fetches its value from where it came, so positive dx moves right and positive dy
    // down; what passes the border is lost.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) out.ref(x, y) = at(x - dx, y - dy);
    return out;
}

Canvas::Canvas(int width, int height, Rgba fill) : w(width), h(height) {
    // Pixels are kept with colour already multiplied by alpha, as Blend expects; At divides it out
    // again.
    px_.assign(static_cast<size_t>(width) * height,
               {fill.r * fill.a, fill.g * fill.a, fill.b * fill.a, fill.a});
}

void Canvas::Blend(size_t i, Rgba c, float coverage) {
    const float a = Clamp01(c.a * coverage);
    if (a <= 0) return;
    Rgba& d = px_[i];
    // c is not premultiplied, d is. White at 0.5 over an empty pixel stores colour 0.5 and alpha
    // 0.5, which At returns as white again.
    d.r = c.r * a + d.r * (1 - a);
    d.g = c.g * a + d.g * (1 - a);
    d.b = c.b * a + d.b * (1 - a);
    d.a = a + d.a * (1 - a);
}

void Canvas::Paint(const Mask& m, Rgba colour) {
    for (size_t i = 0; i < px_.size(); ++i)
        if (m.v[i] > 0) Blend(i, colour, m.v[i]);
}

void Canvas::Paint(const Mask& m, const std::function<Rgba(float, float)>& colour) {
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const size_t i = static_cast<size_t>(y) * w + x;
            // The colour function gets pixel centres and is called only where the mask covers
            // something.
            if (m.v[i] > 0) Blend(i, colour(x + 0.5f, y + 0.5f), m.v[i]);
        }
}

void Canvas::Fill(const std::function<Rgba(float, float)>& colour) {
    // Blends over the present content and does not replace it, so a translucent colour lets the
    // old pixels show through.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) Blend(static_cast<size_t>(y) * w + x, colour(x + 0.5f, y + 0.5f), 1.0f);
}

Rgba Canvas::At(int x, int y) const {
    const Rgba& p = px_[static_cast<size_t>(y) * w + x];
    // With alpha 0 there is no colour to recover, and the division would fail.
    if (p.a <= 0) return {};
    return {p.r / p.a, p.g / p.a, p.b / p.a, p.a};
}

bool Canvas::SavePng(const std::string& path) const {
    std::vector<uint8_t> bytes(px_.size() * 4);
    // Clamping keeps the result within a byte; 0.5 becomes 127.5 and rounds to 128.
    auto q = [](float v) { return static_cast<uint8_t>(std::lround(Clamp01(v) * 255.0f)); };
    for (size_t i = 0; i < px_.size(); ++i) {
        // PNG stores colour not multiplied by alpha, so pixels are read through At and not from
        // px_ directly.
        const Rgba c = At(static_cast<int>(i % w), static_cast<int>(i / w));
        bytes[i * 4 + 0] = q(c.r);
        bytes[i * 4 + 1] = q(c.g);
        bytes[i * 4 + 2] = q(c.b);
        bytes[i * 4 + 3] = q(c.a);
    }
    // The last argument is the row length in bytes; stb returns 0 on failure, which becomes false.
    return stbi_write_png(path.c_str(), w, h, 4, bytes.data(), w * 4) != 0;
}

}  // namespace genassets
