/*
 * Draws random integers and floats from one 64-bit Mersenne Twister, held with the test script and
 * the draw count in a function-local static built on first use. Integer draws use up scripted
 * values first; float draws ignore the script and are not counted. Seeding leaves a pending script
 * in place.
 */
#include "platform/engine/Random.h"

#include <algorithm>
#include <random>

namespace chicane {
namespace {
struct RandomState {
    std::mt19937_64 gen{std::random_device{}()};
    std::deque<int> script;
    uint64_t intDraws = 0;
};
RandomState& S() {
    static RandomState s;
    return s;
}
}  // namespace

int Random::Range(int lo, int hi) {
    auto& s = S();
    ++s.intDraws;
    if (hi <= lo) return lo;
    if (!s.script.empty()) {
        int v = s.script.front();
        s.script.pop_front();
        return std::clamp(v, lo, hi - 1);
    }
    // Plain modulo-free mapping so the sequence is the same on every standard library.
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(hi) - lo);
    // The largest multiple of span that fits. Draws at or above it are repeated so that each
    // remainder is equally likely: with span 6, UINT64_MAX % 6 is 3, so the top four values are
    // redrawn.
    uint64_t limit = UINT64_MAX - (UINT64_MAX % span);
    uint64_t r;
    do r = s.gen();
    while (r >= limit);
    return static_cast<int>(lo + static_cast<int64_t>(r % span));
}

float Random::Range(float lo, float hi) {
    auto& s = S();
    double u = static_cast<double>(s.gen() >> 11) / static_cast<double>((1ull << 53) - 1);  // [0, 1]
    return static_cast<float>(lo + (static_cast<double>(hi) - lo) * u);
}

void Random::Seed(uint64_t seed) {
    auto& s = S();
    s.gen.seed(seed);
    s.intDraws = 0;
}

void Random::SeedRandomly() { S().gen.seed(std::random_device{}()); }

void Random::Script(std::deque<int> values) {
    S().script = std::move(values);
    S().intDraws = 0;
}

void Random::ClearScript() { S().script.clear(); }

uint64_t Random::IntDraws() { return S().intDraws; }

}  // namespace chicane
