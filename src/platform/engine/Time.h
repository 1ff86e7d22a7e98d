#pragma once
// The game clock. Scaled time advances by the frame delta times the time scale (0 = paused); unscaled
// time always advances. Inside FixedUpdate, deltaTime() is the fixed step.
#include <cstdint>

namespace chicane {

class Time {
public:
    static float time();           // scaled seconds since start
    static float deltaTime();      // scaled seconds of this frame (fixed step inside FixedUpdate)
    static float unscaledTime();   // seconds since start, ignoring the time scale
    static float unscaledDeltaTime();
    static float fixedDeltaTime(); // physics step length, default 0.02 s
    static void SetFixedDeltaTime(float seconds);
    static float timeScale();
    static void SetTimeScale(float scale);
    static int64_t frameCount();
    static double realtimeSinceStartup();  // wall-clock seconds

    struct State {
        double time = 0, unscaledTime = 0, fixedTime = 0;
        float delta = 0, unscaledDelta = 0, fixedDelta = 0.02f, timeScale = 1;
        double banked = 0;
        int64_t frames = 0;
        bool inFixedStep = false;
    };
    static State& state();
    static void Reset();
};

}  // namespace chicane
