// Per-frame cost of the engine itself: 1,000 objects each holding 3 components that do nothing.
// Prints the frame time and the dispatch overhead per component per frame in nanoseconds, as the median
// of 7 runs of 2,000 frames (one fixed step per frame, as in a race at 50 Hz).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Registry.h"

using namespace chicane;

namespace {
class Idle : public Component {};
CHICANE_COMPONENT(Idle) {}
}  // namespace

int main() {
    Log::SetEcho(false);
    const int objects = 1000, perObject = 3, frames = 2000, runs = 7;
    std::string scene = R"({"objects": [)";
    for (int i = 0; i < objects; ++i)
        scene += std::string(i ? "," : "") + R"({"name": "O)" + std::to_string(i) +
                 R"(", "components": [{"class": "Idle"}, {"class": "Idle"}, {"class": "Idle"}]})";
    scene += "]}";
    std::vector<double> perFrameNs;
    for (int r = 0; r < runs; ++r) {
        Engine engine;
        engine.RegisterScene("Bench", scene);
        engine.LoadFirstScene("Bench");
        engine.Frame(0.02f);  // everything started
        auto t0 = std::chrono::steady_clock::now();
        for (int f = 0; f < frames; ++f) engine.Frame(0.02f);
        auto t1 = std::chrono::steady_clock::now();
        perFrameNs.push_back(std::chrono::duration<double, std::nano>(t1 - t0).count() / frames);
    }
    std::sort(perFrameNs.begin(), perFrameNs.end());
    double median = perFrameNs[perFrameNs.size() / 2];
    std::printf("engine dispatch: %d objects x %d idle components, median of %d runs of %d frames\n", objects,
                perObject, runs, frames);
    std::printf("frame time: %.1f us; per component per frame: %.1f ns (min run %.1f ns, max run %.1f ns)\n",
                median / 1000, median / (objects * perObject), perFrameNs.front() / (objects * perObject),
                perFrameNs.back() / (objects * perObject));
    return 0;
}
