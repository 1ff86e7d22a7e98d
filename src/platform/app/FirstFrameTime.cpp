// The `--first-frame-time` flag: prints the wall-clock moment the first frame was shown (after the
// window presented it, or after the first headless frame), and then the moment the first frame of a
// race was shown (the first frame drawn with a track scene loaded), so a script that notes the moment it
// started the program gets the time from start to first frame, and to the first race frame, without the
// program's own shut-down in it:
//
//   first frame at 1766455200.123456 s (unix time)
//   first race frame at 1766455200.456789 s (unix time)
#include <chrono>
#include <cstdio>
#include <memory>

#include "platform/app/RunnerExtension.h"
#include "platform/racing/RaceTrack.h"

namespace chicane {
namespace {

class FirstFrameTime : public RunnerExtension {
public:
    void AddOptions(CLI::App& app) override {
        app.add_flag("--first-frame-time", on_,
                     "Print the wall-clock time (unix seconds) at which the first frame, and the first frame "
                     "of a race, was shown");
    }
    void AfterFrame(RunContext& ctx) override {
        if (!on_) return;
        if (ctx.framesRun == 1) Print("first frame");
        // A scene loads at the end of a frame: the frame after the one that loaded the track draws it.
        if (!raceShown_ && trackLoaded_) {
            raceShown_ = true;
            Print("first race frame");
        }
        trackLoaded_ = RaceTrack::Current() != nullptr;
    }

private:
    static void Print(const char* what) {
        const auto now = std::chrono::system_clock::now().time_since_epoch();
        std::printf("%s at %.6f s (unix time)\n", what, std::chrono::duration<double>(now).count());
        std::fflush(stdout);
    }

    bool on_ = false;
    bool trackLoaded_ = false, raceShown_ = false;
};

[[maybe_unused]] const bool kRegistered = RegisterRunnerExtension([] { return std::make_unique<FirstFrameTime>(); });

}  // namespace
}  // namespace chicane
