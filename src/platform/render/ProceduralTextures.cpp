#include "platform/render/ProceduralTextures.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/render/Texture2D.h"

namespace chicane {

namespace {

// Value noise on a lattice of `period` cells that wraps around, so the texture tiles.
float Lattice(int x, int y, int period, uint32_t seed) {
    x = ((x % period) + period) % period;
    y = ((y % period) + period) % period;
    uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return float((h ^ (h >> 16)) & 0xffff) / 65535.0f;
}

float Smooth(float t) { return t * t * (3 - 2 * t); }

float Noise(float u, float v, int period, uint32_t seed) {
    float x = u * period, y = v * period;
    int x0 = int(std::floor(x)), y0 = int(std::floor(y));
    float tx = Smooth(x - x0), ty = Smooth(y - y0);
    float a = Lattice(x0, y0, period, seed), b = Lattice(x0 + 1, y0, period, seed);
    float c = Lattice(x0, y0 + 1, period, seed), d = Lattice(x0 + 1, y0 + 1, period, seed);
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

std::shared_ptr<Texture2D> Make(int size, const char* name, float (*value)(float, float)) {
    auto t = std::make_shared<Texture2D>(size, size, true);
    t->name = name;
    t->wrapMode = WrapMode::Repeat;
    t->filterMode = FilterMode::Bilinear;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float f = std::clamp(value((x + 0.5f) / size, (y + 0.5f) / size), 0.0f, 1.0f);
            auto g = uint8_t(f * 255.0f + 0.5f);
            t->SetPixel32(x, y, {g, g, g, 255});
        }
    t->Apply();
    return t;
}

}  // namespace

std::shared_ptr<Texture2D> ProceduralTextures::Grain() {
    static std::shared_ptr<Texture2D> t = Make(128, "grain", [](float u, float v) {
        // Fine grain over a faint larger mottle, like asphalt or a mown field.
        return 0.5f + (Fbm(u, v, 32, 2, 11) - 0.5f) * 1.4f + (Fbm(u, v, 4, 2, 5) - 0.5f) * 0.25f;
    });
    return t;
}

std::shared_ptr<Texture2D> ProceduralTextures::Clouds() {
    static std::shared_ptr<Texture2D> t = Make(256, "clouds", [](float u, float v) {
        float n = Fbm(u, v, 4, 5, 29);
        float c = std::clamp((n - 0.48f) / 0.22f, 0.0f, 1.0f);  // most of the sky clear, soft edges
        return c * c * (3 - 2 * c);
    });
    return t;
}

}  // namespace chicane
