/*
 * Answers clock queries from one shared state, which state() hands out for changing. While
 * inFixedStep is set, time() and deltaTime() switch to the fixed-step values.
 */
#include "platform/engine/Time.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace chicane {
namespace {
Time::State g_time;
const auto g_start = std::chrono::steady_clock::now();
}  // namespace

Time::State& Time::state() { return g_time; }
void Time::Reset() { g_time = State{}; }
float Time::time() { return static_cast<float>(g_time.inFixedStep ? g_time.fixedTime : g_time.time); }
float Time::deltaTime() { return g_time.inFixedStep ? g_time.fixedDelta : g_time.delta; }
float Time::unscaledTime() { return static_cast<float>(g_time.unscaledTime); }
float Time::unscaledDeltaTime() { return g_time.unscaledDelta; }
float Time::fixedDeltaTime() { return g_time.fixedDelta; }
void Time::SetFixedDeltaTime(float s) {
    // A zero, negative or non-finite step is ignored and the old one stays.
    if (std::isfinite(s) && s > 0) g_time.fixedDelta = s;
}
float Time::timeScale() { return g_time.timeScale; }
void Time::SetTimeScale(float s) {
    // -2 becomes 0 and 500 becomes 100; NaN or infinity falls back to 1.
    g_time.timeScale = std::isfinite(s) ? std::clamp(s, 0.0f, 100.0f) : 1.0f;
}
int64_t Time::frameCount() { return g_time.frames; }
double Time::realtimeSinceStartup() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - g_start).count();
}

}  // namespace chicane
