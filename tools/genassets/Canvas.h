#pragma once
// Drawing for the asset generator: coverage masks built from signed-distance shapes (anti-aliased,
// unions by max), painted onto an RGBA canvas and saved as PNG. Coordinates are pixels, y down, with
// pixel centres at +0.5.
#include <functional>
#include <string>
#include <vector>

namespace genassets {

constexpr float kTwoPi = 6.28318530718f;

struct Rgba {
    float r = 0, g = 0, b = 0, a = 0;
};
Rgba Mix(Rgba a, Rgba b, float t);
Rgba WithAlpha(Rgba c, float a);
Rgba Hex(unsigned rgb, float a = 1.0f);

struct Point {
    float x = 0, y = 0;
};

// Nearest point of a polyline: distance from it and arc length along the line up to it.
struct PolylineHit {
    float distance = 1e30f;
    float along = 0;
};
PolylineHit NearestOnPolyline(const std::vector<Point>& pts, bool closed, Point p);
float PolylineLength(const std::vector<Point>& pts, bool closed);

class Mask {
public:
    Mask(int width, int height) : w(width), h(height), v(static_cast<size_t>(width) * height, 0.0f) {}
    int w, h;
    std::vector<float> v;

    float at(int x, int y) const {
        return (x < 0 || y < 0 || x >= w || y >= h) ? 0.0f : v[static_cast<size_t>(y) * w + x];
    }
    float& ref(int x, int y) { return v[static_cast<size_t>(y) * w + x]; }
    float Sample(float x, float y) const;  // bilinear, pixel centres at +0.5

    // Adds (max) the shape whose signed distance (pixels, negative inside) `dist` gives, over the box.
    void Add(float x0, float y0, float x1, float y1, const std::function<float(float, float)>& dist);
    void Circle(float cx, float cy, float r);
    void Ring(float cx, float cy, float r, float halfWidth);
    void RoundRect(float x0, float y0, float x1, float y1, float radius);
    void Capsule(float ax, float ay, float bx, float by, float r);
    void Polygon(const std::vector<Point>& pts);
    void Stroke(const std::vector<Point>& pts, bool closed, float halfWidth);

    void Subtract(const Mask& o);
    void Intersect(const Mask& o);
    void Scale(float s);
    Mask Dilated(float r) const;
    Mask Eroded(float r) const;  // shrinks the shape by r pixels (the dilation of its outside)
    Mask Blurred(int radius) const;
    Mask Shifted(int dx, int dy) const;
};

class Canvas {
public:
    Canvas(int width, int height, Rgba fill = {});
    int w, h;

    // Paints `colour` (straight alpha) through the mask's coverage, "over" what is there.
    void Paint(const Mask& m, Rgba colour);
    // Paints a per-pixel colour through the mask.
    void Paint(const Mask& m, const std::function<Rgba(float x, float y)>& colour);
    // Paints a per-pixel colour over the whole canvas.
    void Fill(const std::function<Rgba(float x, float y)>& colour);
    Rgba At(int x, int y) const;  // straight alpha
    bool SavePng(const std::string& path) const;

private:
    void Blend(size_t i, Rgba c, float coverage);
    std::vector<Rgba> px_;  // premultiplied
};

}  // namespace genassets
