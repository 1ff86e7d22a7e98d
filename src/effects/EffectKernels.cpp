#include "effects/EffectKernels.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__EMSCRIPTEN__)
#include <immintrin.h>
#define CHICANE_WIDE_KERNELS 1
#endif

#include "platform/render/Material.h"
#include "platform/render/PixelKernels.h"
#include "platform/render/Texture2D.h"

namespace chicane {

namespace {

// --- speed edge blur ------------------------------------------------------------------------------------
// The shader: band = clamp(|fragment - centre| * scale - offset, 0, 1), shaped by pow(band, curve) when
// MOTIONBLUREDGE_CURVE is on; weight = mix(1, _AccumOrig, band); alpha-blended onto the accumulation
// image, or drawn as grey (weight, weight, weight, 1) in the debug variant. The blend is done as an 8-bit
// blend unit does it: the weight becomes a byte a, and each channel is s * a / 255 + d * (255 - a) / 255,
// each product rounded on its own. The held frames compound every frame, so any other rounding drifts
// away from the shader's picture. The band only changes with the image size, the centre, the radii or
// the curve, so it is kept between frames, with each row's span of pixels short of the full band: outside
// it one weight serves the whole row.

struct BandCache {
    int width = 0, height = 0;
    Vector4 center{};
    bool curveOn = false;
    float curve = 0;
    std::vector<float> band;                // 0 .. 1
    std::vector<std::pair<int, int>> span;  // per row: [first, last) pixel whose band is below 1
};

bool Finite(Vector4 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z) && std::isfinite(v.w);
}

BandCache& TheBand() {
    static BandCache cache;
    return cache;
}

// Brings the band up to date with the pass's size and values.
void UpdateBand(const PixelPass& p) {
    BandCache& cache = TheBand();
    const Vector4 c = p.material->GetVector("_CenterPos");
    const bool curveOn = p.Keyword("MOTIONBLUREDGE_CURVE");
    const float curve = curveOn ? std::max(p.material->GetFloat("_TransitionCurve"), 0.001f) : 1.0f;
    if (cache.width == p.width && cache.height == p.height && cache.center == c && cache.curveOn == curveOn &&
        cache.curve == curve && !cache.band.empty())
        return;
    cache.width = p.width, cache.height = p.height, cache.center = c, cache.curveOn = curveOn,
    cache.curve = curve;
    cache.band.resize(size_t(p.width) * size_t(p.height));
    cache.span.assign(size_t(p.height), {0, 0});
    float* out = cache.band.data();
    for (int y = 0; y < p.height; ++y) {
        const float dy = float(y) + 0.5f - c.y;
        int first = p.width, last = 0;
        for (int x = 0; x < p.width; ++x) {
            const float dx = float(x) + 0.5f - c.x;
            float band = std::clamp(std::sqrt(dx * dx + dy * dy) * c.z - c.w, 0.0f, 1.0f);
            if (curveOn) band = std::pow(band, curve);
            *out++ = band;
            if (band < 1.0f) first = std::min(first, x), last = x + 1;
        }
        cache.span[size_t(y)] = first < last ? std::pair{first, last} : std::pair{0, 0};
    }
}

// The shader's weight as the byte its alpha output becomes; k is _AccumOrig - 1.
inline uint32_t WeightByte(float k, float band) {
    const float weight = std::clamp(1.0f + k * band, 0.0f, 1.0f);
    return uint32_t(weight * 255.0f + 0.5f);
}

// x * y / 255 rounded, for x, y in 0 .. 255, on two channels at once (one in each 16-bit lane).
inline uint32_t MulNorm(uint32_t xs, uint32_t y) {
    const uint32_t t = xs * y + 0x00800080u;
    return ((t + ((t >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
}

// The blend of new pixel s (its alpha taken as 255: the shader writes the weight as alpha, and the blend
// adds it in full) over held pixel d at weight byte a.
inline uint32_t Mix(uint32_t s, uint32_t d, uint32_t a) {
    s |= 0xFF000000u;
    const uint32_t br = MulNorm(s & 0x00FF00FFu, a) + MulNorm(d & 0x00FF00FFu, 255u - a);
    const uint32_t ga = MulNorm((s >> 8) & 0x00FF00FFu, a) + MulNorm((d >> 8) & 0x00FF00FFu, 255u - a);
    // Each lane is at most 256 (two rounded halves of 255); an 8-bit unit saturates.
    auto clampLanes = [](uint32_t v) {
        const uint32_t over = (v >> 8) & 0x00010001u;  // lanes that reached 256
        return (v | (over * 0xFFu)) & 0x00FF00FFu;
    };
    return clampLanes(br) | clampLanes(ga) << 8;
}

#if defined(__SSE2__)
// Mix on four pixels at once, each channel in a 16-bit lane: the same sums as Mix, bit for bit. aLo holds
// the weight bytes of the first two pixels' eight channel lanes, aHi those of the last two.
inline void Mix4(const uint32_t* s, uint32_t* d, __m128i aLo, __m128i aHi) {
    const __m128i zero = _mm_setzero_si128(), full = _mm_set1_epi16(255), half = _mm_set1_epi16(128);
    auto mulNorm = [&](__m128i v, __m128i f) {
        const __m128i t = _mm_add_epi16(_mm_mullo_epi16(v, f), half);
        return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
    };
    const __m128i sv =
        _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s)), _mm_set1_epi32(int(0xFF000000u)));
    const __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d));
    const __m128i lo = _mm_add_epi16(mulNorm(_mm_unpacklo_epi8(sv, zero), aLo),
                                     mulNorm(_mm_unpacklo_epi8(dv, zero), _mm_sub_epi16(full, aLo)));
    const __m128i hi = _mm_add_epi16(mulNorm(_mm_unpackhi_epi8(sv, zero), aHi),
                                     mulNorm(_mm_unpackhi_epi8(dv, zero), _mm_sub_epi16(full, aHi)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d), _mm_packus_epi16(lo, hi));  // saturates at 255
}
#endif

#if defined(CHICANE_WIDE_KERNELS)
// Processors with 512-bit vectors and byte permutes run the two widest loops sixteen or eight pixels at a
// time (asked once; other processors take the loops below).
bool HasWide() {
    static const bool has = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
                            __builtin_cpu_supports("avx512vbmi");
    return has;
}

// MixRun eight pixels at a time, each channel in a 16-bit lane: the same sums as Mix4, bit for bit.
__attribute__((target("avx512f,avx512bw"))) int MixRunWide(const uint32_t* __restrict s, uint32_t* __restrict d,
                                                             int n, uint32_t a) {
    const __m512i av = _mm512_set1_epi16(short(a)), inv = _mm512_set1_epi16(short(255 - a));
    const __m512i half = _mm512_set1_epi16(128);
    const __m256i opaque = _mm256_set1_epi32(int(0xFF000000u));
    int x = 0;
    for (; x + 8 <= n; x += 8) {
        const __m512i sv =
            _mm512_cvtepu8_epi16(_mm256_or_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + x)), opaque));
        const __m512i dv = _mm512_cvtepu8_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + x)));
        __m512i ts = _mm512_add_epi16(_mm512_mullo_epi16(sv, av), half);
        __m512i td = _mm512_add_epi16(_mm512_mullo_epi16(dv, inv), half);
        ts = _mm512_srli_epi16(_mm512_add_epi16(ts, _mm512_srli_epi16(ts, 8)), 8);
        td = _mm512_srli_epi16(_mm512_add_epi16(td, _mm512_srli_epi16(td, 8)), 8);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + x), _mm512_mask_cvtusepi16_epi8(_mm256_setzero_si256(), ~__mmask32(0), _mm512_add_epi16(ts, td)));
    }
    return x;
}
#endif

// Mix over a run of pixels at one weight byte (most of the picture lies beyond the outer radius).
void MixRun(const uint32_t* __restrict s, uint32_t* __restrict d, int n, uint32_t a) {
    int x = 0;
#if defined(CHICANE_WIDE_KERNELS)
    if (HasWide()) x = MixRunWide(s, d, n, a);
#endif
#if defined(__SSE2__)
    const __m128i av = _mm_set1_epi16(short(a));
    for (; x + 4 <= n; x += 4) Mix4(s + x, d + x, av, av);
#endif
    for (; x < n; ++x) d[x] = Mix(s[x], d[x], a);
}

// Mix over a run of pixels each at its own weight (inside the outer radius), bit for bit as Mix with
// WeightByte. k is _AccumOrig - 1.
void MixBand(const uint32_t* __restrict s, uint32_t* __restrict d, const float* __restrict band, int n,
             float k) {
    int x = 0;
#if defined(__SSE2__)
    // The four weights as floats, then bytes, each spread over its pixel's four channel lanes.
    const __m128 kv = _mm_set1_ps(k), one = _mm_set1_ps(1.0f), zero = _mm_setzero_ps();
    const __m128 scale = _mm_set1_ps(255.0f), round = _mm_set1_ps(0.5f);
    for (; x + 4 <= n; x += 4) {
        const __m128 w =
            _mm_min_ps(_mm_max_ps(_mm_add_ps(one, _mm_mul_ps(kv, _mm_loadu_ps(band + x))), zero), one);
        const __m128i a32 = _mm_cvttps_epi32(_mm_add_ps(_mm_mul_ps(w, scale), round));
        const __m128i a16 = _mm_packs_epi32(a32, a32);       // a0 a1 a2 a3 a0 a1 a2 a3
        const __m128i pairs = _mm_unpacklo_epi16(a16, a16);  // a0 a0 a1 a1 a2 a2 a3 a3
        Mix4(s + x, d + x, _mm_unpacklo_epi32(pairs, pairs), _mm_unpackhi_epi32(pairs, pairs));
    }
#endif
    for (; x < n; ++x) d[x] = Mix(s[x], d[x], WeightByte(k, band[x]));
}

bool BlurAccepts(const PixelPass& p) {
    const float a = p.material->GetFloat("_AccumOrig");
    return std::isfinite(a) && Finite(p.material->GetVector("_CenterPos")) &&
           std::isfinite(p.material->GetFloat("_TransitionCurve"));
}

// The pass's values, read by BlurPrepare for the rows to share.
struct BlurValues {
    float k = 0;  // _AccumOrig - 1
    uint32_t edge = 255;  // weight byte beyond the outer radius
    bool debug = false;
};
BlurValues blurValues;

void BlurPrepare(const PixelPass& p) {
    UpdateBand(p);
    blurValues.k = p.material->GetFloat("_AccumOrig") - 1.0f;
    blurValues.edge = WeightByte(blurValues.k, 1.0f);
    blurValues.debug = p.Keyword("MOTIONBLUREDGE_DEBUG");
}

void BlurRun(const PixelPass& p, int firstRow, int endRow) {
    const BandCache& cache = TheBand();
    const float k = blurValues.k;
    const uint32_t edge = blurValues.edge;
    const bool debug = blurValues.debug;
    for (int y = firstRow; y < endRow; ++y) {
        const size_t row = size_t(y) * size_t(p.width);
        const uint32_t* __restrict s = p.source + row;
        uint32_t* __restrict d = p.destination + row;
        const float* band = cache.band.data() + row;
        const auto [first, last] = cache.span[size_t(y)];
        if (debug) {
            for (int x = 0; x < p.width; ++x) {
                const uint32_t g = x >= first && x < last ? WeightByte(k, band[x]) : edge;
                d[x] = 0xFF000000u | g << 16 | g << 8 | g;
            }
            continue;
        }
        MixRun(s, d, first, edge);
        if (last > first) MixBand(s + first, d + first, band + first, last - first, k);
        const int rest = std::max(first, last);
        MixRun(s + rest, d + rest, p.width - rest, edge);
    }
}

// --- colour ramp ------------------------------------------------------------------------------------------
// The shader: each channel c (0 .. 1) becomes the ramp's bottom-row texel at column
// int(clamp(c + offset, 0, 1) * (width - 1) + 0.5), that channel of it; alpha passes. With 8-bit channels
// that is a table of 256 entries per channel, here each already in its channel's place.

std::shared_ptr<Texture2D> Ramp(const PixelPass& p) {
    return std::dynamic_pointer_cast<Texture2D>(p.material->GetTexture("_RampTex"));
}

bool RampAccepts(const PixelPass& p) {
    std::shared_ptr<Texture2D> ramp = Ramp(p);
    return ramp && !ramp->GetPixels32().empty() && Finite(p.material->GetVector("_RampOffset"));
}

// The channel tables of the pass, made by RampPrepare for the rows to share: each entry in its channel's
// place, and the same as plain bytes for the vector form.
uint32_t rampRed[256], rampGreen[256], rampBlue[256];
alignas(64) uint8_t rampBytes[3][256];  // blue, green, red

void RampPrepare(const PixelPass& p) {
    std::shared_ptr<Texture2D> ramp = Ramp(p);
    const std::vector<Color32>& row = ramp->GetPixels32();  // the bottom row comes first
    const Vector4 off = p.material->GetVector("_RampOffset");
    const float offsets[3] = {off.x, off.y, off.z};
    const float last = float(ramp->width() - 1);
    for (int v = 0; v < 256; ++v) {
        auto at = [&](int c) {
            const auto column = size_t(std::clamp(float(v) / 255.0f + offsets[c], 0.0f, 1.0f) * last + 0.5f);
            return row[std::min(column, size_t(ramp->width() - 1))];
        };
        rampRed[v] = uint32_t(at(0).r) << 16;
        rampGreen[v] = uint32_t(at(1).g) << 8;
        rampBlue[v] = uint32_t(at(2).b);
        rampBytes[0][v] = at(2).b;
        rampBytes[1][v] = at(1).g;
        rampBytes[2][v] = at(0).r;
    }
}

#if defined(CHICANE_WIDE_KERNELS)
// Sixteen pixels at a time where the processor has byte permutes over 128-byte tables: each 256-entry
// channel table is two of them, chosen by the value's top bit; alpha passes. The same bytes as the loop.
__attribute__((target("avx512f,avx512bw,avx512vbmi"))) size_t RampVbmi(const uint32_t* __restrict s,
                                                                          uint32_t* __restrict d, size_t begin,
                                                                          size_t end) {
    // Quarters of each table: entries 0-63, 64-127, 128-191, 192-255.
    __m512i q0[3], q1[3], q2[3], q3[3];
    for (int c = 0; c < 3; ++c) {
        q0[c] = _mm512_load_si512(rampBytes[c]);
        q1[c] = _mm512_load_si512(rampBytes[c] + 64);
        q2[c] = _mm512_load_si512(rampBytes[c] + 128);
        q3[c] = _mm512_load_si512(rampBytes[c] + 192);
    }
    // Byte lanes of each channel in the pixels' order (blue, green, red, alpha).
    const __mmask64 blue = 0x1111111111111111ull, green = blue << 1, red = blue << 2;
    size_t i = begin;
    for (; i + 16 <= end; i += 16) {
        const __m512i v = _mm512_loadu_si512(s + i);
        const __mmask64 top = _mm512_movepi8_mask(v);  // values of 128 and more
        __m512i out = v;
        const __mmask64 lanes[3] = {blue, green, red};
        for (int c = 0; c < 3; ++c) {
            const __m512i a = _mm512_permutex2var_epi8(q0[c], v, q1[c]);  // by the value's low 7 bits
            const __m512i b = _mm512_permutex2var_epi8(q2[c], v, q3[c]);
            out = _mm512_mask_mov_epi8(out, lanes[c], _mm512_mask_mov_epi8(a, top, b));
        }
        _mm512_storeu_si512(d + i, out);
    }
    return i;
}
#endif

void RampRun(const PixelPass& p, int firstRow, int endRow) {
    size_t begin = size_t(firstRow) * size_t(p.width);
    const size_t end = size_t(endRow) * size_t(p.width);
    const uint32_t* __restrict s = p.source;
    uint32_t* __restrict d = p.destination;
#if defined(CHICANE_WIDE_KERNELS)
    if (HasWide()) begin = RampVbmi(s, d, begin, end);
#endif
    for (size_t i = begin; i < end; ++i) {
        const uint32_t c = s[i];
        d[i] =
            (c & 0xFF000000u) | rampRed[(c >> 16) & 0xFF] | rampGreen[(c >> 8) & 0xFF] | rampBlue[c & 0xFF];
    }
}

}  // namespace

void RegisterEffectKernels() {
    static const bool done = [] {
        PixelKernels::Register("effects/MotionBlurEdge", {&BlurAccepts, &BlurPrepare, &BlurRun, true});
        PixelKernels::Register("effects/ColorCorrectionRamp", {&RampAccepts, &RampPrepare, &RampRun, false});
        return true;
    }();
    (void)done;
}

}  // namespace chicane
