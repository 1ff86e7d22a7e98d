#pragma once
// The engine-wide random source. The game never seeds it; the command line may (--seed), which makes a
// headless run repeatable. Tests may script the integer draws to walk every outcome.
#include <cstdint>
#include <deque>

namespace chicane {

class Random {
public:
    // Uniform integer in [lo, hi) (hi excluded). Returns lo when hi <= lo.
    static int Range(int lo, int hi);
    // Uniform float in [lo, hi] (both included).
    static float Range(float lo, float hi);
    // Uniform float in [0, 1].
    static float Value() { return Range(0.0f, 1.0f); }

    static void Seed(uint64_t seed);
    // Seeds from the system's entropy (the default at start).
    static void SeedRandomly();
    // Test hook: the next integer draws return these values (each clamped into the asked range).
    static void Script(std::deque<int> values);
    static void ClearScript();
    // How many integer draws have been made since the last Seed/Script (tests use it to check draws).
    static uint64_t IntDraws();
};

}  // namespace chicane
