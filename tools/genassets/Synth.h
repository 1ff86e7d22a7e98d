#pragma once
// Sound building blocks for the generator: a seeded noise source, simple filters, envelopes and a
// 16-bit WAV writer. Buffers are float, mono, at kRate; loops are rendered circularly so that tails
// that run past the end come back in at the start and the loop point is seamless.
#include <cstdint>
#include <string>
#include <vector>

namespace genassets {

constexpr int kRate = 22050;
constexpr float kTau = 6.28318530718f;

// xorshift32: the same numbers on every machine.
class Noise {
public:
    explicit Noise(uint32_t seed) : state_(seed ? seed : 1u) {}
    uint32_t Next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return state_;
    }
    float White() { return static_cast<float>(Next() >> 8) / 8388608.0f - 1.0f; }  // -1..1
    float Uniform() { return static_cast<float>(Next() >> 8) / 16777216.0f; }      // 0..1
    int Below(int n) { return static_cast<int>(Next() % static_cast<uint32_t>(n)); }

private:
    uint32_t state_;
};

// State-variable filter (two poles, trapezoidal form: stable at any cutoff below Nyquist); cutoff in Hz,
// resonance as Q (0.7 is flat).
class Svf {
public:
    void Set(float cutoff, float resonance = 0.7f);
    float Low(float in);
    float Band(float in);
    float High(float in);

private:
    void Step(float in);
    float a1_ = 0, a2_ = 0, a3_ = 0, k_ = 1.4f;
    float ic1_ = 0, ic2_ = 0, low_ = 0, band_ = 0, high_ = 0;
};

// Equal-tempered note frequency; MIDI numbering (69 = A 440 Hz).
float NoteHz(int midi);

// Band-limited saw and square (polyBLEP), phase in cycles [0, 1).
float Saw(float phase, float increment);
float Square(float phase, float increment);

// Adds `src` into the circular buffer `dst` starting at `start` (wrapping at its end).
void MixInto(std::vector<float>& dst, const std::vector<float>& src, size_t start, float gain = 1.0f);
// Scales the buffer so that its peak is `peak`.
void Normalise(std::vector<float>& buffer, float peak);
// Feedback echo run round the loop twice so the loop point carries the echoes of the end.
void CircularEcho(std::vector<float>& buffer, size_t delay, float feedback, float mix);

bool WriteWav(const std::string& path, const std::vector<float>& mono, int rate = kRate);

}  // namespace genassets
