#include "platform/app/Runner.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <vector>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "platform/app/FrameLoop.h"
#include "platform/app/RunnerExtension.h"
#include "platform/app/RunStats.h"
#include "platform/app/Window.h"
#include "platform/audio/AudioSystem.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Input.h"
#include "platform/engine/Log.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/PrefsFile.h"
#include "platform/engine/Random.h"
#include "platform/engine/Time.h"
#include "platform/gui/GuiSystem.h"
#include "platform/render/PassTimes.h"
#include "platform/render/PixelKernels.h"
#include "platform/render/RenderDevice.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/RenderSystem.h"

namespace chicane {
namespace {
std::vector<std::function<std::unique_ptr<RunnerExtension>()>>& Makers() {
    static std::vector<std::function<std::unique_ptr<RunnerExtension>()>> m;
    return m;
}

// The windowed front end registers itself here when it is linked in; without it every run is headless.

// Numbers on the command line must be numbers: "nan" passes every range check and would never end a run.
const CLI::Validator kFinite(
    [](std::string& text) {
        char* end = nullptr;
        const double v = std::strtod(text.c_str(), &end);
        return std::isfinite(v) ? std::string() : "expected a finite number, got " + text;
    },
    "FINITE");
}  // namespace

bool RegisterRunnerExtension(std::function<std::unique_ptr<RunnerExtension>()> make) {
    Makers().push_back(std::move(make));
    return true;
}

int RunChicane(int argc, char** argv) {
#ifdef __GLIBC__
    // Blocks from 128 KB up (decoded images, mesh arrays, the renderer's images) straight from the
    // system, so that freeing one gives it back. Left to itself the allocator raises that line after
    // the first large block is freed, and loading's later large blocks then settle in the heap and stay
    // there: about 3 MB of a windowed race. The renderer's per-frame blocks are smaller.
    mallopt(M_MMAP_THRESHOLD, 128 << 10);
#endif
    CLI::App app{"Chicane: single races and team championships against computer drivers."};
    app.set_version_flag("--version", std::string("chicane ") + CHICANE_VERSION);
    RunContext ctx;
    bool headless = false;
    int64_t frames = -1;
    double seconds = -1;
    double dt = 1.0 / 60.0;
    uint64_t seed = 0;
    std::string prefsPath, logFile;
    std::string windowSize, screenshot;
    bool fullscreen = false, noVsync = false;
    int64_t benchFrames = -1;
    bool fixedScale = false;
    double renderScale = 0;
    std::string benchToggle;
    bool noCpuEffects = false;
    app.add_flag("--headless", headless, "Run without a window (as fast as it can, not in real time)");
    app.add_option("--scene", ctx.startScene, "Scene to start in")->capture_default_str();
    app.add_option("--frames", frames, "Stop after this many frames")->check(CLI::NonNegativeNumber);
    app.add_option("--seconds", seconds, "Stop after this many simulated seconds")
        ->check(kFinite)
        ->check(CLI::NonNegativeNumber);
    app.add_option("--dt", dt, "Frame delta of headless runs, in seconds")
        ->check(kFinite)
        ->check(CLI::Range(1e-4, 1.0))
        ->capture_default_str();
    auto* seedOpt = app.add_option("--seed", seed, "Seed the random source (repeatable runs)");
    app.add_option("--prefs", prefsPath, "Preference store file (default: under $XDG_DATA_HOME/chicane/)");
    app.add_option("--log", logFile, "Also write the log to this file");
    app.add_option("--window", windowSize, "Window size WxH (default 1280x720)");
    app.add_flag("--fullscreen", fullscreen, "Fill the screen");
    app.add_flag("--no-vsync", noVsync, "Do not wait for the display's refresh (frame-rate figures)");
    app.add_option("--screenshot", screenshot, "Write the last frame to this PNG file (with --frames N)");
    app.add_option("--bench-frames", benchFrames, "Run N frames and print frame-time figures")
        ->check(CLI::PositiveNumber);
    app.add_flag("--fixed-scale", fixedScale,
                 "Keep the quality level's render scale (by default a slow machine lowers it to hold 60 fps)");
    app.add_option("--render-scale", renderScale,
                   "Draw the 3D image at this fraction of the window's size at every quality level, fixed "
                   "(cost comparisons)")
        ->check(kFinite)
        ->check(CLI::Range(0.25, 1.0));
    app.add_option("--bench-toggle", benchToggle,
                   "With --bench-frames: switch the screen effects off every other 20 frames and print both "
                   "figures (the render scale stays fixed); 'copy' instead runs without the effects and adds "
                   "one plain copy of the 3D image every other 20 frames")
        ->check(CLI::IsMember({"effects", "copy"}));
    app.add_flag("--no-cpu-effects", noCpuEffects,
                 "Draw the screen effects through their shaders on a software renderer too (by default one "
                 "runs them on the CPU, the faster way there)");

    std::vector<std::unique_ptr<RunnerExtension>> exts;
    for (auto& make : Makers()) exts.push_back(make());
    for (auto& e : exts) e->AddOptions(app);

    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForVersion& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        app.exit(e);
        std::cerr << app.help() << std::flush;
        return 2;
    }

    WindowOptions wopts;
    if (!windowSize.empty()) {
        int w = 0, h = 0;
        char extra = 0;
        if (std::sscanf(windowSize.c_str(), "%dx%d%c", &w, &h, &extra) != 2 || w < 64 || h < 64 || w > 16384 || h > 16384) {
            std::cerr << "--window: expected WIDTHxHEIGHT, e.g. 1280x720\n" << app.help() << std::flush;
            return 2;
        }
        wopts.width = w;
        wopts.height = h;
    }
    wopts.fullscreen = fullscreen;
    wopts.vsync = !noVsync && benchFrames < 0;
    if (noCpuEffects) PixelKernels::SetMode(PixelKernels::Mode::Off);
    if (benchFrames > 0 && frames < 0) frames = benchFrames;
    if (!benchToggle.empty() && benchFrames <= 0) {
        std::cerr << "--bench-toggle needs --bench-frames N\n" << std::flush;
        return 2;
    }
    ctx.headless = headless;
    ctx.dt = static_cast<float>(dt);
    ctx.frameLimit = frames;
    ctx.secondsLimit = seconds;
    ctx.prefsFile = prefsPath.empty() ? Prefs::DefaultPath() : prefsPath;
    if (PrefsFile::NamesStore(logFile, ctx.prefsFile)) {
        std::cerr << "chicane: --log \"" << logFile << "\" names the preference store's file; choose another\n";
        return 2;
    }
    if (!logFile.empty() && !Log::SetFile(logFile)) {
        std::cerr << "chicane: cannot write the log file \"" << logFile << "\"\n";
        return 2;
    }
    if (seedOpt->count()) Random::Seed(seed);
    if (renderScale > 0) {
        for (int i = 0; i < QualitySettings::kLevelCount; ++i) {
            QualitySettings::Level l = QualitySettings::level(i);
            l.renderScale = static_cast<float>(renderScale);
            l.minRenderScale = 0;
            QualitySettings::SetLevelSettings(i, l);
        }
    }
    if (std::string refusal; !Prefs::Open(ctx.prefsFile, &refusal)) {
        std::cerr << "chicane: --prefs: " << refusal << "\n";
        Prefs::Close();
        return 2;
    }

    for (auto& e : exts)
        if (!e->Configure(ctx)) return ctx.exitCode;
    if (ctx.headless && ctx.frameLimit < 0 && ctx.secondsLimit < 0 && !ctx.stop) {
        // Nobody is watching a headless run: give it an end.
        ctx.secondsLimit = 30;
        Log::Info("Headless run without --frames or --seconds: stopping after 30 simulated seconds");
    }

    int rc = 0;
    {
        Window window;
        if (!ctx.headless) {
            std::string why;
            if (!window.Open(wopts, &why)) {
                std::fprintf(stderr, "chicane: no window (%s); running headless instead\n", why.c_str());
                ctx.headless = true;
                if (ctx.frameLimit < 0 && ctx.secondsLimit < 0) ctx.secondsLimit = 30;
            } else {
                AudioSystem::Init();
                // The window's frames are the ones whose rate matters; comparisons need one scale.
                RenderSystem::ScaleController().SetVsync(window.vsync());
                RenderSystem::ScaleController().SetEnabled(!fixedScale && benchToggle.empty());
            }
        }
        // Nobody sees a headless run's GUI: its components still run their OnGUI, but nothing is laid out.
        GuiSystem::SetBackend(ctx.headless ? GuiSystem::Backend::None : GuiSystem::Backend::Library);
        Engine engine;
        ctx.engine = &engine;
        if (!ctx.headless)
            if (GuiSystem* gui = engine.FindService<GuiSystem>()) gui->StartDrawing();
        for (auto& e : exts)
            if (!e->BeforeFirstScene(ctx)) return ctx.exitCode;
        std::string error;
        if (!engine.LoadFirstScene(ctx.startScene, &error)) {
            std::cerr << "chicane: cannot start scene \"" << ctx.startScene << "\": " << error << "\n";
            return 1;
        }
        std::vector<double> frameMs;
        std::vector<RenderDevice::FrameStats> frameWork;
        std::vector<float> frameScale;
        // --bench-toggle: frames with the effects (or the extra copy) on and off, in alternating blocks, so
        // that both see the same machine (a shared machine drifts by more than the effects cost between two
        // runs).
        constexpr int kToggleBlock = 20;
        constexpr int kTimedEvery = 16;
        std::vector<std::array<double, PassTimes::kCount>> passMs;
        std::vector<double> toggledMs[2];
        double toggledCpu[2] = {0, 0};  // process CPU seconds of the frames each half keeps
        auto toggledOff = [&] { return !benchToggle.empty() && (ctx.framesRun / kToggleBlock) % 2 == 1; };
        // Process CPU seconds (all threads, the renderer's too) over the frames the figures keep.
        double cpuAtTenth = ProcessCpuSeconds(), cpuAtEnd = 0;
        double wall0 = Time::realtimeSinceStartup();
        double last = wall0;
        // One frame; false once the run is over.
        auto frame = [&]() -> bool {
            if (ctx.stop || Application::quitRequested()) return false;
            if (ctx.frameLimit >= 0 && ctx.framesRun >= ctx.frameLimit) return false;
            if (ctx.secondsLimit >= 0 && Time::state().time >= ctx.secondsLimit - 0.5 * ctx.dt) return false;
            float dt = ctx.dt;
            if (!ctx.headless) {
                double now = Time::realtimeSinceStartup();
                // Real time in the window; a stall (dragging the window, a breakpoint) is not replayed.
                dt = ctx.framesRun == 0 ? 1.0f / 60 : static_cast<float>(std::clamp(now - last, 0.0, 0.1));
                last = now;
                if (!window.PumpEvents(dt)) return false;
                // The picture is of the run's last frame, whichever limit ends it.
                const double timeAfter = Time::state().time + static_cast<double>(dt) * Time::state().timeScale;
                bool lastFrame = (ctx.frameLimit >= 0 && ctx.framesRun + 1 >= ctx.frameLimit) ||
                                 (ctx.secondsLimit >= 0 && timeAfter >= ctx.secondsLimit - 0.5 * ctx.dt);
                if (lastFrame && !screenshot.empty()) window.RequestScreenshot(screenshot);
            }
            if (benchToggle == "effects") RenderSystem::SuppressScreenEffects(toggledOff());
            if (benchToggle == "copy") {
                RenderSystem::SuppressScreenEffects(true);
                RenderSystem::AddImageCopyPass(!toggledOff());
            }
            // One frame in 16 (after the first tenth) is timed pass by pass; waiting for the device at each
            // pass makes it slower, so it stays out of the frame-time figures.
            const bool timedFrame = benchFrames > 0 && !ctx.headless && ctx.framesRun >= benchFrames / 10 &&
                                    ctx.framesRun % kTimedEvery == kTimedEvery - 1;
            PassTimes::BeginFrame(timedFrame);
            double f0 = Time::realtimeSinceStartup();
            double cpu0 = benchToggle.empty() ? 0.0 : ProcessCpuSeconds();
            engine.Frame(dt);
            if (!ctx.headless) window.Present();
            PassTimes::End(PassTimes::kPresent);
            if (timedFrame) passMs.push_back(PassTimes::LastFrame());
            // Only a benchmark keeps frame times: a long run would otherwise grow this list by every frame.
            if (benchFrames > 0 && !timedFrame) {
                frameMs.push_back((Time::realtimeSinceStartup() - f0) * 1000.0);
                frameWork.push_back(RenderDevice::Stats());
                frameScale.push_back(RenderSystem::ScaleController().scale());
                // The first frame of each block still holds the other setting's images; leave it out.
                bool kept = ctx.framesRun % kToggleBlock != 0 && ctx.framesRun >= benchFrames / 10;
                if (!benchToggle.empty() && kept) {
                    const int half = toggledOff() ? 1 : 0;
                    toggledMs[half].push_back(frameMs.back());
                    toggledCpu[half] += ProcessCpuSeconds() - cpu0;
                }
                if (frameMs.size() == static_cast<size_t>(benchFrames / 10)) cpuAtTenth = ProcessCpuSeconds();
            }
            ++ctx.framesRun;
            for (auto& e : exts) e->AfterFrame(ctx);
            return true;
        };
        FrameLoop::Run(frame, !ctx.headless);
        if (benchFrames > 0) cpuAtEnd = ProcessCpuSeconds();
        RenderSystem::SuppressScreenEffects(false);
        RenderSystem::AddImageCopyPass(false);
        ctx.wallSeconds = Time::realtimeSinceStartup() - wall0;
        for (auto& e : exts) e->Finish(ctx);
        if (ctx.headless) {
            std::printf("Ran %lld frames, %.3f simulated seconds in %.3f s wall time (peak memory %.1f MB)\n",
                        static_cast<long long>(ctx.framesRun), Time::state().time, ctx.wallSeconds, PeakMemoryMB());
        }
        if (benchFrames > 0 && !frameMs.empty()) {
            // The first frames build GPU resources; leave the first tenth out of the figures.
            std::vector<double> v(frameMs.begin() + static_cast<long>(frameMs.size() / 10), frameMs.end());
            std::sort(v.begin(), v.end());
            double median = v[v.size() / 2];
            double p95 = v[std::min(v.size() - 1, static_cast<size_t>(v.size() * 0.95))];
            std::printf("frames %zu: median %.2f ms, 95th percentile %.2f ms, median %.1f fps (%s)\n", v.size(), median, p95,
                        1000.0 / median, ctx.headless ? "headless" : "windowed");
            // What the frames drew (medians over the same frames), to tell fill cost from geometry cost.
            auto med = [&](auto field) {
                std::vector<int> w;
                for (size_t i = frameWork.size() / 10; i < frameWork.size(); ++i) w.push_back(frameWork[i].*field);
                std::sort(w.begin(), w.end());
                return w.empty() ? 0 : w[w.size() / 2];
            };
            using FS = RenderDevice::FrameStats;
            // CPU time per frame is steadier than frame time on a busy machine: other programs lengthen
            // the frames but not the work in them.
            double cpuMs = (cpuAtEnd - cpuAtTenth) * 1000.0 / static_cast<double>(std::max<size_t>(1, v.size()));
            std::printf("per frame: %d draw calls, %d triangles, %d shadow draw calls, %d blits (%d on the CPU), "
                        "%.2f ms CPU\n",
                        med(&FS::drawCalls), med(&FS::triangles), med(&FS::shadowDrawCalls),
                        med(&FS::blits) + med(&FS::materialBlits), med(&FS::cpuPasses), cpuMs);
            if (!passMs.empty()) {
                // Medians pass by pass; each timed frame waited for the device after every pass, so the
                // sum is the frame's cost without the overlap of CPU and device.
                std::printf("per pass (median of %zu timed frames, ms):", passMs.size());
                for (int p = 0; p < PassTimes::kCount; ++p) {
                    std::vector<double> m;
                    for (const auto& f : passMs) m.push_back(f[static_cast<size_t>(p)]);
                    std::sort(m.begin(), m.end());
                    std::printf("%s %s %.2f", p ? "," : "", PassTimes::Name(p), m[m.size() / 2]);
                }
                std::printf("\n");
            }
            std::vector<float> sc(frameScale.begin() + static_cast<long>(frameScale.size() / 10), frameScale.end());
            std::sort(sc.begin(), sc.end());
            if (!sc.empty() && !ctx.headless)
                std::printf("render scale: median %.2f, least %.2f, most %.2f (%s)\n", sc[sc.size() / 2], sc.front(),
                            sc.back(), RenderSystem::ScaleController().adapting() ? "adapting" : "fixed");
            if (!benchToggle.empty() && !toggledMs[0].empty() && !toggledMs[1].empty()) {
                // Beside the frame times, the CPU time per frame of each half (all threads, the software
                // renderer's too): other programs on the machine lengthen frames, not the work in them.
                // Last, the same frame-time medians as a change of frame rate (+17.6 % frame time is
                // -15 % frame rate).
                double m[2], c[2];
                for (int i = 0; i < 2; ++i) {
                    std::sort(toggledMs[i].begin(), toggledMs[i].end());
                    m[i] = toggledMs[i][toggledMs[i].size() / 2];
                    c[i] = toggledCpu[i] * 1000.0 / static_cast<double>(toggledMs[i].size());
                }
                const char* what = benchToggle.c_str();
                std::printf(
                    "%s on: median %.2f ms (%.2f ms CPU) over %zu frames; "
                    "%s off: median %.2f ms (%.2f ms CPU) over %zu frames; "
                    "on costs %+.1f %% (%+.1f %% CPU), frame rate %+.1f %%\n",
                    what, m[0], c[0], toggledMs[0].size(), what, m[1], c[1], toggledMs[1].size(),
                    (m[0] / m[1] - 1.0) * 100.0, c[1] > 0 ? (c[0] / c[1] - 1.0) * 100.0 : 0.0,
                    (m[1] / m[0] - 1.0) * 100.0);
            }
        }
        rc = ctx.exitCode;
        // A picture asked for and not written is a failed run, whatever else went well.
        if (!screenshot.empty() && !window.screenshotWritten()) {
            if (ctx.headless) std::fprintf(stderr, "chicane: no window, so no screenshot\n");
            else std::fprintf(stderr, "chicane: the screenshot \"%s\" was not written (see the log)\n", screenshot.c_str());
            if (rc == 0) rc = 1;
        }
    }
    GuiSystem::SetBackend(GuiSystem::Backend::Library);
    Prefs::Close();
    return rc;
}

}  // namespace chicane
