// In a browser page: what the game is doing, for the page around it and for browser tests. Each frame
// it keeps `Module.chicaneStatus` up to date ({scene, racing, moved, fps}: the active scene, whether the
// player's car is racing under the player's controls, how far it has moved in metres, the frame rate over
// the last second), and writes a few console lines:
//
//   page: scene Track_Harbour at 2480 ms   (since the page was opened)
//   page: first race frame at 5230 ms      (the opening flight over, the player in control)
//   page: player car moved 20 m            (then every further 20 m)
//   page: 58.8 fps at render scale 0.85    (every 5 s of racing)
//
// Only the web build has it; desktops and headless runs report through their own output.
#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "platform/app/RunnerExtension.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Time.h"
#include "platform/racing/CarCameraRig.h"
#include "platform/racing/DriverController.h"
#include "platform/racing/RaceStats.h"
#include "platform/render/RenderSystem.h"

namespace chicane {
namespace {

class PageStatus : public RunnerExtension {
public:
    void AfterFrame(RunContext& ctx) override {
        if (ctx.headless || !ctx.engine) return;
        const double now = Time::realtimeSinceStartup();
        ++framesThisSecond_;
        if (now - secondStart_ >= 1.0) {
            fps_ = framesThisSecond_ / (now - secondStart_);
            framesThisSecond_ = 0;
            secondStart_ = now;
        }
        if (ctx.engine->activeSceneName() != scene_) {
            scene_ = ctx.engine->activeSceneName();
            std::printf("page: scene %s at %.0f ms\n", scene_.c_str(), emscripten_get_now());
            moved_ = 0;
            havePosition_ = false;
        }
        const RaceStats* stats = RaceStats::Instance();
        DriverController* car = stats ? stats->currentCar() : nullptr;
        const bool racing = car && car->isPlayer() && !CarCameraRig::initialView();
        if (racing) {
            const Vector3 p = car->transform().position();
            if (havePosition_) moved_ += Distance(p, last_);
            last_ = p;
            havePosition_ = true;
            if (!sawRace_) {
                sawRace_ = true;
                std::printf("page: first race frame at %.0f ms\n", emscripten_get_now());
                reportedAt_ = now;
            }
            while (moved_ >= nextReport_) {
                std::printf("page: player car moved %.0f m\n", nextReport_);
                nextReport_ += 20;
            }
            if (now - reportedAt_ >= 5.0) {
                std::printf("page: %.1f fps at render scale %.2f\n", fps_, RenderSystem::ScaleController().scale());
                reportedAt_ = now;
            }
        }
        // (The object is in parentheses: the macro would split its commas into arguments.)
        EM_ASM({ Module["chicaneStatus"] = ({"scene" : UTF8ToString($0), "racing" : !!$1, "moved" : $2, "fps" : $3}); },
               scene_.c_str(), racing, moved_, fps_);
    }

private:
    std::string scene_;
    bool sawRace_ = false;
    bool havePosition_ = false;
    Vector3 last_{};
    double moved_ = 0, nextReport_ = 20;
    double secondStart_ = 0, reportedAt_ = 0, fps_ = 0;
    int framesThisSecond_ = 0;
};

[[maybe_unused]] const bool kRegistered = RegisterRunnerExtension([] { return std::make_unique<PageStatus>(); });

}  // namespace
}  // namespace chicane
#endif
