/*
 * Generates and shapes sound as float samples and buffers, then writes it out as 16-bit mono PCM.
 * The filter carries two state values from sample to sample; its coefficients are zero until Set
 * runs, and Set can be called again mid-signal without clearing that state. The oscillators keep
 * nothing: the caller advances the phase and passes its step per sample.
 */
#include "Synth.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace genassets {

void Svf::Set(float cutoff, float resonance) {
    // The clamp tops out at 9922.5 Hz for a kRate of 22050, short of the 11025 Hz where tan has
    // its pole.
    const float g = std::tan(3.14159265f * std::clamp(cutoff, 10.0f, kRate * 0.45f) / kRate);
    k_ = 1.0f / std::max(0.05f, resonance);
    a1_ = 1.0f / (1.0f + g * (g + k_));
    a2_ = g * a1_;
    a3_ = g * a2_;
}
// Each call moves ic1_ and ic2_ on by one sample, so asking one Svf for both Low and High of the
// same input advances it twice.
void Svf::Step(float in) {
    const float v3 = in - ic2_;
    const float v1 = a1_ * ic1_ + a2_ * v3;
    const float v2 = ic2_ + a2_ * ic1_ + a3_ * v3;
    ic1_ = 2 * v1 - ic1_;
    ic2_ = 2 * v2 - ic2_;
    low_ = v2;
    band_ = v1;
    high_ = in - k_ * v1 - v2;
}
float Svf::Low(float in) {
    Step(in);
    return low_;
}
float Svf::Band(float in) {
    Step(in);
    return band_;
}
float Svf::High(float in) {
    Step(in);
    return high_;
}

float NoteHz(int midi) { return 440.0f * std::pow(2.0f, static_cast<float>(midi - 69) / 12.0f); }

namespace {
// Rounds off the jump at the phase wrap, within one step dt on either side. Just after the wrap it
// returns -1 and just before it nearly 1, so Saw is drawn to 0 from both sides instead of leaping
// from 1 to -1.
float PolyBlep(float t, float dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0f;
    }
    if (t > 1.0f - dt) {
        t = (t - 1.0f) / dt;
        return t * t + t + t + 1.0f;
    }
    return 0.0f;
}
}  // namespace

float Saw(float phase, float inc) { return 2.0f * phase - 1.0f - PolyBlep(phase, inc); }
float Square(float phase, float inc) {
    float v = phase < 0.5f ? 1.0f : -1.0f;
    v += PolyBlep(phase, inc);
    // The falling edge lies half a cycle on, so the shift by 0.5 brings it to the wrap that
    // PolyBlep handles.
    v -= PolyBlep(std::fmod(phase + 0.5f, 1.0f), inc);
    return v;
}

void MixInto(std::vector<float>& dst, const std::vector<float>& src, size_t start, float gain) {
    if (dst.empty()) return;
    for (size_t i = 0; i < src.size(); ++i) dst[(start + i) % dst.size()] += src[i] * gain;
}

void Normalise(std::vector<float>& buffer, float peak) {
    float m = 0;
    for (float v : buffer) m = std::max(m, std::fabs(v));
    if (m <= 0) return;
    for (float& v : buffer) v *= peak / m;
}

void CircularEcho(std::vector<float>& buffer, size_t delay, float feedback, float mix) {
    const size_t n = buffer.size();
    if (n == 0 || delay == 0) return;
    std::vector<float> line(delay, 0.0f), wet(n, 0.0f);
    size_t at = 0;
    // The first pass only charges the delay line; the second then starts with the loop's tail
    // already in it.
    for (int pass = 0; pass < 2; ++pass)
        for (size_t i = 0; i < n; ++i) {
            const float out = line[at];
            line[at] = buffer[i] + out * feedback;
            at = (at + 1) % delay;
            if (pass == 1) wet[i] = out;
        }
    for (size_t i = 0; i < n; ++i) buffer[i] += wet[i] * mix;
}

bool WriteWav(const std::string& path, const std::vector<float>& mono, int rate) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    auto u32 = [&](uint32_t v) {
        const unsigned char b[4] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
                                    static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 24)};
        std::fwrite(b, 1, 4, f);
    };
    auto u16 = [&](uint16_t v) {
        const unsigned char b[2] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8)};
        std::fwrite(b, 1, 2, f);
    };
    const uint32_t dataBytes = static_cast<uint32_t>(mono.size() * 2);
    std::fwrite("RIFF", 1, 4, f);
    // The RIFF size leaves out its own first 8 bytes: a 44-byte header less 8 gives 36.
    u32(36 + dataBytes);
    std::fwrite("WAVEfmt ", 1, 8, f);
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(static_cast<uint32_t>(rate));
    u32(static_cast<uint32_t>(rate) * 2);
    u16(2);
    u16(16);
    std::fwrite("data", 1, 4, f);
    u32(dataBytes);
    std::vector<unsigned char> pcm(mono.size() * 2);
    for (size_t i = 0; i < mono.size(); ++i) {
        const auto v = static_cast<uint16_t>(
            static_cast<int16_t>(std::lround(std::clamp(mono[i], -1.0f, 1.0f) * 32767.0f)));
        pcm[2 * i] = static_cast<unsigned char>(v & 0xFF);
        pcm[2 * i + 1] = static_cast<unsigned char>(v >> 8);
    }
    std::fwrite(pcm.data(), 1, pcm.size(), f);
    return std::fclose(f) == 0;
}

}  // namespace genassets
