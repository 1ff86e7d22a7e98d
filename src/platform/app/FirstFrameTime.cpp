// The `--first-frame-time` flag: prints the wall-clock moment the first frame was shown (after the
// window presented it, or after the first headless frame), so a script that notes the moment it started
// the program gets the time from start to first frame without the program's own shut-down in it:
//
//   first frame at 1766455200.123456 s (unix time)
#include <chrono>
#include <cstdio>
#include <memory>

#include "platform/app/RunnerExtension.h"

namespace chicane {
namespace {

class FirstFrameTime : public RunnerExtension {
public:
    void AddOptions(CLI::App& app) override {
        app.add_flag("--first-frame-time", on_, "Print the wall-clock time (unix seconds) at which the first frame was shown");
    }
    void AfterFrame(RunContext& ctx) override {
        if (!on_ || ctx.framesRun != 1) return;
        const auto now = std::chrono::system_clock::now().time_since_epoch();
        std::printf("first frame at %.6f s (unix time)\n", std::chrono::duration<double>(now).count());
        std::fflush(stdout);
    }

private:
    bool on_ = false;
};

[[maybe_unused]] const bool kRegistered = RegisterRunnerExtension([] { return std::make_unique<FirstFrameTime>(); });

}  // namespace
}  // namespace chicane
