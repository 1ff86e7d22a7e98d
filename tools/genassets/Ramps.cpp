// Colour-grading ramps for the colour correction effect: 256 × 4 images whose column x maps a channel
// value x / 255 to the ramp's value in that channel.
#include <algorithm>
#include <cmath>

#include "Generators.h"

namespace genassets {
namespace {

float Contrast(float x) {
    return x - 0.05f * std::sin(kTwoPi * x);
}  // a gentle S: deeper shadows, brighter highs

Rgba Warm(float x) {
    const float s = Contrast(x);
    return {std::clamp(std::pow(s, 0.92f) + 0.012f, 0.0f, 1.0f), std::clamp(std::pow(s, 0.98f), 0.0f, 1.0f),
            std::clamp(std::pow(s, 1.08f) * 0.95f, 0.0f, 1.0f), 1.0f};
}

void Ramp(const std::string& outDir, const std::string& path, Rgba (*curve)(float), float gamma) {
    Canvas c(256, 4);
    c.Fill([&](float x, float) {
        const Rgba v = curve(std::floor(x) / 255.0f);
        return Rgba{std::pow(v.r, gamma), std::pow(v.g, gamma), std::pow(v.b, gamma), 1.0f};
    });
    WriteOutput(outDir, path, c);
}

}  // namespace

void GenerateRamps(const std::string& outDir) {
    Ramp(
        outDir, "Textures/Ramps/Neutral.png",
        [](float x) {
            return Rgba{x, x, x, 1.0f};
        },
        1.0f);
    Ramp(outDir, "Textures/Ramps/Warm.png", Warm, 1.0f);
    // macOS hosts show the same grade a touch brighter; the variant carries a slightly stronger gamma.
    Ramp(outDir, "Textures/Ramps/WarmMac.png", Warm, 1.1f);
}

}  // namespace genassets
