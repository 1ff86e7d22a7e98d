// Loading and unloading big flat scenes: 50k, 100k, 200k and 400k objects, each with one idle
// component. For each size: the time to build the scene from its text and wake it, the time to replace it
// by an empty scene (every object destroyed) and the time to tear down an engine that holds it, as
// microseconds per object (median of 5 runs). Time per object must stay flat as the scene grows; the last
// line gives the largest over the smallest figure of each column. Other sizes may be given as arguments.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Registry.h"

using namespace chicane;

namespace {
class Idle : public Component {};
CHICANE_COMPONENT(Idle) {}

std::string FlatScene(int objects) {
    std::string s = R"({"objects": [)";
    s.reserve(static_cast<size_t>(objects) * 48);
    for (int i = 0; i < objects; ++i)
        s += std::string(i ? "," : "") + R"({"name": "O)" + std::to_string(i) +
             R"(", "components": [{"class": "Idle"}]})";
    return s + "]}";
}

double Seconds(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}
}  // namespace

int main(int argc, char** argv) {
    Log::SetEcho(false);
    // Other sizes may be given as arguments (engine_scene_load 1000000).
    std::vector<int> sizes = {50000, 100000, 200000, 400000};
    if (argc > 1) sizes.clear();
    for (int i = 1; i < argc; ++i) sizes.push_back(std::atoi(argv[i]));
    const int runs = 5;
    std::printf("flat scenes, one idle component per object; microseconds per object, median of %d runs\n",
                runs);
    std::printf("%10s %10s %10s %10s\n", "objects", "load", "unload", "teardown");
    double lo[3] = {1e30, 1e30, 1e30}, hi[3] = {0, 0, 0};
    for (int n : sizes) {
        const std::string text = FlatScene(n);
        std::vector<double> load, unload, teardown;
        for (int r = 0; r < runs; ++r) {
            using clock = std::chrono::steady_clock;
            {
                Engine engine;
                engine.RegisterScene("Flat", text);
                engine.RegisterScene("Empty", R"({"objects": []})");
                auto t0 = clock::now();
                engine.LoadFirstScene("Flat");
                auto t1 = clock::now();
                engine.LoadScene("Empty");
                engine.Frame(0.02f);
                auto t2 = clock::now();
                load.push_back(Seconds(t0, t1) / n);
                unload.push_back(Seconds(t1, t2) / n);
            }
            auto engine = std::make_unique<Engine>();
            engine->RegisterScene("Flat", text);
            engine->LoadFirstScene("Flat");
            auto t3 = clock::now();
            engine.reset();
            auto t4 = clock::now();
            teardown.push_back(Seconds(t3, t4) / n);
        }
        double m[3] = {Median(load) * 1e6, Median(unload) * 1e6, Median(teardown) * 1e6};
        for (int i = 0; i < 3; ++i) lo[i] = std::min(lo[i], m[i]), hi[i] = std::max(hi[i], m[i]);
        std::printf("%10d %10.3f %10.3f %10.3f\n", n, m[0], m[1], m[2]);
        std::fflush(stdout);
    }
    std::printf("largest / smallest per object: load %.2fx, unload %.2fx, teardown %.2fx (flat: under 2x)\n",
                hi[0] / lo[0], hi[1] / lo[1], hi[2] / lo[2]);
    return 0;
}
