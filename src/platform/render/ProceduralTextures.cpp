#include "platform/render/ProceduralTextures.h"

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/render/Texture2D.h"

namespace chicane {

namespace {

// The value at a corner of the lattice, already wrapped into 0 .. period - 1.
float Corner(int x, int y, uint32_t seed) {
    uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return float((h ^ (h >> 16)) & 0xffff) / 65535.0f;
}

int Wrap(int i, int period) { return ((i % period) + period) % period; }

// Value noise on a lattice of `period` cells that wraps around, so the texture tiles.
float Lattice(int x, int y, int period, uint32_t seed) { return Corner(Wrap(x, period), Wrap(y, period), seed); }

float Smooth(float t) { return t * t * (3 - 2 * t); }

// Bilinear between Lattice's values, the corners wrapped once per axis (the textures take over a million
// of these).
float Noise(float u, float v, int period, uint32_t seed) {
    float x = u * period, y = v * period;
    int x0 = int(std::floor(x)), y0 = int(std::floor(y));
    float tx = Smooth(x - x0), ty = Smooth(y - y0);
    const int xa = Wrap(x0, period), ya = Wrap(y0, period);
    const int xb = xa + 1 == period ? 0 : xa + 1, yb = ya + 1 == period ? 0 : ya + 1;
    float a = Corner(xa, ya, seed), b = Corner(xb, ya, seed);
    float c = Corner(xa, yb, seed), d = Corner(xb, yb, seed);
    return (a + (b - a) * tx) * (1 - ty) + (c + (d - c) * tx) * ty;
}

float Fbm(float u, float v, int basePeriod, int octaves, uint32_t seed) {
    float sum = 0, amp = 0.5f, norm = 0;
    for (int o = 0; o < octaves; ++o) {
        sum += Noise(u, v, basePeriod << o, seed + uint32_t(o)) * amp;
        norm += amp;
        amp *= 0.5f;
    }
    return sum / norm;
}

// The pixels of a texture (rows bottom-up), made before the texture itself: they can be painted on
// another thread, the texture is made where it is used.
struct Image {
    int width = 0, height = 0;
    std::vector<Color32> pixels;
};

// A grey image from a function giving the value (0 .. 1) at (u, v).
Image Grey(int size, float (*value)(float, float)) {
    Image im{size, size, std::vector<Color32>(size_t(size) * size)};
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float f = std::clamp(value((x + 0.5f) / size, (y + 0.5f) / size), 0.0f, 1.0f);
            auto g = uint8_t(f * 255.0f + 0.5f);
            im.pixels[size_t(y) * size + x] = {g, g, g, 255};
        }
    return im;
}

// A colour image from a function giving the colour at (u, v).
template <class F>
Image Colour(int size, F value) {
    Image im{size, size, std::vector<Color32>(size_t(size) * size)};
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            Color c = value((x + 0.5f) / size, (y + 0.5f) / size);
            im.pixels[size_t(y) * size + x] =
                Color32::FromColor({std::clamp(c.r, 0.0f, 1.0f), std::clamp(c.g, 0.0f, 1.0f),
                                    std::clamp(c.b, 0.0f, 1.0f), std::clamp(c.a, 0.0f, 1.0f)});
        }
    return im;
}

Image PaintAsphalt() {
    return Colour(256, [](float u, float v) {
        float g = 0.86f + (Fbm(u, v, 64, 2, 41) - 0.5f) * 0.22f + (Fbm(u, v, 4, 3, 43) - 0.5f) * 0.12f;
        // Repairs: squarish patches of newer, darker surface.
        float patch = Noise(u, v, 3, 47);
        if (patch > 0.72f) g -= 0.07f;
        // Rubber laid down where the tyres run: two soft bands each side of the centre.
        auto band = [](float x, float c) {
            float d = std::fabs(x - c) / 0.09f;
            return d < 1 ? (1 - d * d) : 0.0f;
        };
        float rubber = std::max(std::max(band(u, 0.3f), band(u, 0.7f)), 0.5f * band(u, 0.5f));
        g -= rubber * (0.10f + 0.06f * Fbm(u, v, 16, 2, 53));
        // Thin cracks along the lines where a wavy field crosses its mid value.
        float crack = std::fabs(Fbm(u, v, 8, 2, 59) - 0.5f);
        if (crack < 0.008f) g -= 0.18f * (1 - crack / 0.008f);
        return Color{g, g, g * 1.02f, 1};
    });
}

Image PaintTurf() {
    return Colour(128, [](float u, float v) {
        float big = Fbm(u, v, 2, 3, 61), mid = Fbm(u, v, 8, 2, 67), fine = Fbm(u, v, 64, 1, 71);
        float k = 0.82f + (big - 0.5f) * 0.35f + (mid - 0.5f) * 0.18f + (fine - 0.5f) * 0.16f;
        float warm = (Fbm(u, v, 4, 2, 73) - 0.5f) * 0.22f;  // dry (yellower) against lush patches
        return Color{k * (1 + warm), k, k * (1 - warm * 0.8f), 1};
    });
}

Image PaintGravel() {
    return Colour(128, [](float u, float v) {
        float stones = Noise(u, v, 48, 79), shade = Noise(u, v, 48, 83);
        float k = 0.8f + (Fbm(u, v, 8, 2, 89) - 0.5f) * 0.12f;
        if (stones > 0.55f) k += (shade - 0.5f) * 0.45f;
        return Color{k, k * 0.97f, k * 0.92f, 1};
    });
}

Image PaintCrowd() {
    Image im{128, 32, std::vector<Color32>(128 * 32)};
    static const Color shirts[] = {{0.85f, 0.15f, 0.12f, 1}, {0.95f, 0.95f, 0.92f, 1}, {0.15f, 0.3f, 0.75f, 1},
                                   {0.95f, 0.8f, 0.15f, 1},  {0.2f, 0.6f, 0.25f, 1},   {0.1f, 0.1f, 0.12f, 1},
                                   {0.95f, 0.5f, 0.1f, 1},   {0.5f, 0.2f, 0.6f, 1}};
    static const Color skins[] = {{0.93f, 0.76f, 0.62f, 1}, {0.75f, 0.55f, 0.4f, 1}, {0.45f, 0.3f, 0.2f, 1}};
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 128; ++x) {
            int person = x / 16;
            float px = float(x % 16) + 0.5f - 8.0f, py = float(y) + 0.5f;
            // Each spectator sits a little higher or lower than the next.
            float lift = Lattice(person, 1, 8, 101) * 4.0f;
            Color c0{0.22f, 0.22f, 0.24f, 1};  // seats and the gaps between people
            const Color& shirt = shirts[int(Lattice(person, 2, 8, 103) * 7.99f)];
            const Color& skin = skins[int(Lattice(person, 3, 8, 107) * 2.99f)];
            float hx = px, hy = py - (23.0f + lift);
            if (std::fabs(px) < 6.5f && py < 18.0f + lift) c0 = shirt;
            if (hx * hx + hy * hy < 16.0f) c0 = skin;
            im.pixels[size_t(y) * 128 + x] = Color32::FromColor(c0);
        }
    return im;
}

Image PaintPuff() {
    return Colour(64, [](float u, float v) {
        float du = u - 0.5f, dv = v - 0.5f;
        float r = std::sqrt(du * du + dv * dv) * 2;
        float edge = std::clamp(1 - r, 0.0f, 1.0f);
        float billow = 0.75f + 0.25f * Noise(u, v, 8, 97);
        return Color{1, 1, 1, edge * edge * (3 - 2 * edge) * billow};
    });
}

Image PaintGrain() {
    return Grey(128, [](float u, float v) {
        // Fine grain over a faint larger mottle, like asphalt or a mown field.
        return 0.5f + (Fbm(u, v, 32, 2, 11) - 0.5f) * 1.4f + (Fbm(u, v, 4, 2, 5) - 0.5f) * 0.25f;
    });
}

Image PaintClouds() {
    return Grey(256, [](float u, float v) {
        float n = Fbm(u, v, 4, 5, 29);
        float c = std::clamp((n - 0.48f) / 0.22f, 0.0f, 1.0f);  // most of the sky clear, soft edges
        return c * c * (3 - 2 * c);
    });
}

// The textures in the order a race first asks for them (the track's surfaces as its scene loads, the
// smoke with the cars, the sky at the first frame drawn).
enum Kind { kGrain, kAsphalt, kTurf, kGravel, kCrowd, kPuff, kClouds, kKinds };
Image (*const kPaint[kKinds])() = {PaintGrain, PaintAsphalt, PaintTurf, PaintGravel, PaintCrowd, PaintPuff, PaintClouds};

// The painter thread of Prepare, and each image's state. An image is painted once, by the painter or,
// when the game asks for it before the painter began it, by the asking thread.
struct Painter {
    enum State { kWaiting, kPainting, kPainted, kTaken };
    std::mutex mutex;
    std::condition_variable painted;
    State state[kKinds] = {};
    Image images[kKinds];
    bool started = false;
};

// Never destroyed: the painter may still be at work when the program ends.
Painter& ThePainter() {
    static Painter* p = new Painter;
    return *p;
}

// The image of `kind`: from the painter when it has begun it (waiting for it to finish), else painted here.
Image TakeImage(Kind kind) {
    Painter& p = ThePainter();
    std::unique_lock lock(p.mutex);
    if (p.state[kind] == Painter::kWaiting) {
        p.state[kind] = Painter::kTaken;
        lock.unlock();
        return kPaint[kind]();
    }
    p.painted.wait(lock, [&] { return p.state[kind] != Painter::kPainting; });
    p.state[kind] = Painter::kTaken;
    return std::move(p.images[kind]);
}

std::shared_ptr<Texture2D> Make(Kind kind, const char* name, WrapMode wrap = WrapMode::Repeat) {
    Image im = TakeImage(kind);
    auto t = std::make_shared<Texture2D>(im.width, im.height, true);
    t->name = name;
    t->wrapMode = wrap;
    t->filterMode = FilterMode::Bilinear;
    t->SetPixels32(im.pixels);
    t->Apply();
    return t;
}

// The texture of `kind`, made at the first call, then shared.
template <Kind kind>
std::shared_ptr<Texture2D> Shared(const char* name, WrapMode wrap = WrapMode::Repeat) {
    static std::shared_ptr<Texture2D> t = Make(kind, name, wrap);
    return t;
}

}  // namespace

void ProceduralTextures::Prepare() {
#ifdef __EMSCRIPTEN__
    // The web build has no threads of its own: each texture is painted when first asked for.
    return;
#endif
    Painter& p = ThePainter();
    {
        std::lock_guard lock(p.mutex);
        if (p.started) return;
        p.started = true;
    }
    std::thread([&p] {
        for (int k = 0; k < kKinds; ++k) {
            {
                std::lock_guard lock(p.mutex);
                if (p.state[k] != Painter::kWaiting) continue;
                p.state[k] = Painter::kPainting;
            }
            Image im = kPaint[k]();
            {
                std::lock_guard lock(p.mutex);
                p.images[k] = std::move(im);
                p.state[k] = Painter::kPainted;
            }
            p.painted.notify_all();
        }
    }).detach();
}

std::shared_ptr<Texture2D> ProceduralTextures::Asphalt() { return Shared<kAsphalt>("asphalt"); }
std::shared_ptr<Texture2D> ProceduralTextures::Turf() { return Shared<kTurf>("turf"); }
std::shared_ptr<Texture2D> ProceduralTextures::Gravel() { return Shared<kGravel>("gravel"); }
std::shared_ptr<Texture2D> ProceduralTextures::Crowd() { return Shared<kCrowd>("crowd"); }
std::shared_ptr<Texture2D> ProceduralTextures::Puff() { return Shared<kPuff>("puff", WrapMode::Clamp); }
std::shared_ptr<Texture2D> ProceduralTextures::Grain() { return Shared<kGrain>("grain"); }
std::shared_ptr<Texture2D> ProceduralTextures::Clouds() { return Shared<kClouds>("clouds"); }

}  // namespace chicane
