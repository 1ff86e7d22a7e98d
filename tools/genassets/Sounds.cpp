// Effect sounds: the engine loop (pitched by rpm in the game), an impact, a tyre skid loop and a click.
#include <cmath>
#include <vector>

#include "Generators.h"
#include "Synth.h"

namespace genassets {
namespace {

// A filter run round a loop twice, so its state at the start equals its state at the end.
template <class F>
std::vector<float> Circular(size_t n, F&& sample) {
    std::vector<float> out(n);
    for (int pass = 0; pass < 2; ++pass)
        for (size_t i = 0; i < n; ++i) {
            const float v = sample(i);
            if (pass == 1) out[i] = v;
        }
    return out;
}

// Half a second holding exactly 50 firing cycles at 100 Hz (3000 rpm of a four-cylinder engine), plus
// a half-order rumble; every component has a whole number of cycles in the loop.
std::vector<float> EngineLoop() {
    const size_t n = kRate / 2;
    const float firing = 100.0f;
    Noise rng(4242);
    // Per-cycle strength wobble, itself periodic over the loop.
    std::vector<float> wobble(50);
    for (auto& w : wobble) w = 0.85f + 0.3f * rng.Uniform();
    Svf body, rasp;
    body.Set(900.0f, 1.2f);
    rasp.Set(2400.0f, 0.5f);
    Noise hiss(77);
    std::vector<float> noise(n);
    for (auto& v : noise) v = hiss.White();
    auto out = Circular(n, [&](size_t i) {
        const float t = static_cast<float>(i) / kRate;
        const float cyclePos = firing * t;
        const int cycle = static_cast<int>(cyclePos) % 50;
        const float phase = cyclePos - std::floor(cyclePos);
        // A combustion pulse: a sharp rise and an exponential fall in each cycle.
        const float pulse =
            wobble[static_cast<size_t>(cycle)] * std::exp(-phase * 7.0f) * std::min(1.0f, phase * 60.0f);
        const float rumble = 0.35f * std::sin(kTau * 50.0f * t) + 0.2f * std::sin(kTau * 150.0f * t + 0.6f);
        const float tone =
            0.3f * std::sin(kTau * firing * t) + 0.15f * std::sin(kTau * 2 * firing * t + 1.1f);
        const float exhaust = body.Low(pulse * 1.6f - 0.35f);
        const float grit = rasp.Band(noise[i]) * pulse * 0.35f;
        return exhaust + rumble + tone + grit;
    });
    // Remove any offset so the loop does not thump when pitched.
    float mean = 0;
    for (float v : out) mean += v;
    mean /= static_cast<float>(n);
    for (float& v : out) v -= mean;
    Normalise(out, 0.8f);
    return out;
}

std::vector<float> Collision() {
    const size_t n = static_cast<size_t>(0.8f * kRate);
    std::vector<float> out(n);
    Noise rng(9001);
    Svf crunch, low;
    crunch.Set(1800.0f, 0.6f);
    low.Set(300.0f, 0.8f);
    const float partials[4] = {410.0f, 1130.0f, 1870.0f, 2710.0f};
    for (size_t i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / kRate;
        const float thump =
            std::sin(kTau * (55.0f + 40.0f * std::exp(-t * 20.0f)) * t) * std::exp(-t * 12.0f);
        const float noise = rng.White();
        const float debris =
            crunch.Band(noise) * std::exp(-t * 9.0f) * (0.6f + 0.4f * std::sin(kTau * 23.0f * t));
        float ring = 0;
        for (int k = 0; k < 4; ++k)
            ring += std::sin(kTau * partials[k] * t) * std::exp(-t * (6.0f + 3.0f * k)) / (1.0f + k);
        out[i] =
            (thump * 0.9f + low.Low(noise) * std::exp(-t * 15.0f) * 0.8f + debris * 1.2f + ring * 0.25f) *
            std::min(1.0f, t * 3000.0f);
    }
    Normalise(out, 0.9f);
    return out;
}

// One second of tyre squeal: a wavering tone near 1.1 kHz over scrubbing noise. The tone's vibrato
// runs 6 whole cycles in the loop and the carrier 1100, so the loop joins without a click.
std::vector<float> Skid() {
    const size_t n = kRate;
    Noise rng(555);
    std::vector<float> noise(n);
    for (auto& v : noise) v = rng.White();
    Svf scrub, squealBody;
    scrub.Set(1400.0f, 0.5f);
    squealBody.Set(1100.0f, 4.0f);
    auto out = Circular(n, [&](size_t i) {
        const float t = static_cast<float>(i) / kRate;
        // Phase of a 1100 Hz carrier with a 6 Hz, 25 Hz-deep vibrato (integral of the frequency).
        const float phase = 1100.0f * t - (25.0f / (kTau * 6.0f)) * std::cos(kTau * 6.0f * t);
        const float tone = std::sin(kTau * phase) * (0.7f + 0.3f * std::sin(kTau * 3.0f * t));
        const float grain = scrub.Band(noise[i]);
        return 0.45f * tone + 0.25f * squealBody.Band(noise[i]) + 0.5f * grain;
    });
    Normalise(out, 0.7f);
    return out;
}

std::vector<float> Click() {
    const size_t n = static_cast<size_t>(0.045f * kRate);
    std::vector<float> out(n);
    Noise rng(31337);
    Svf hp;
    hp.Set(3000.0f, 0.7f);
    for (size_t i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / kRate;
        out[i] = (0.6f * std::sin(kTau * 1800.0f * t) + 0.5f * hp.High(rng.White())) * std::exp(-t * 140.0f) *
                 std::min(1.0f, t * 8000.0f);
    }
    Normalise(out, 0.7f);
    return out;
}

}  // namespace

void GenerateSounds(const std::string& outDir) {
    WriteOutput(outDir, "Sounds/EngineLoop.wav", EngineLoop());
    WriteOutput(outDir, "Sounds/Collision.wav", Collision());
    WriteOutput(outDir, "Sounds/Skid.wav", Skid());
    WriteOutput(outDir, "Sounds/Click.wav", Click());
}

}  // namespace genassets
