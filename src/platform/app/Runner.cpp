#include "platform/app/Runner.h"

#include <cstdio>
#include <iostream>
#include <vector>

#include "platform/app/RunnerExtension.h"
#include "platform/app/RunStats.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Input.h"
#include "platform/engine/Log.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/Random.h"
#include "platform/engine/Time.h"

namespace chicane {
namespace {
std::vector<std::function<std::unique_ptr<RunnerExtension>()>>& Makers() {
    static std::vector<std::function<std::unique_ptr<RunnerExtension>()>> m;
    return m;
}

// The windowed front end registers itself here when it is linked in; without it every run is headless.
}  // namespace

bool RegisterRunnerExtension(std::function<std::unique_ptr<RunnerExtension>()> make) {
    Makers().push_back(std::move(make));
    return true;
}

int RunChicane(int argc, char** argv) {
    CLI::App app{"Chicane: single races and team championships against computer drivers."};
    app.set_version_flag("--version", std::string("chicane ") + CHICANE_VERSION);
    RunContext ctx;
    bool headless = false;
    int64_t frames = -1;
    double seconds = -1;
    double dt = 1.0 / 60.0;
    uint64_t seed = 0;
    std::string prefsPath, logFile;
    app.add_flag("--headless", headless, "Run without a window (as fast as it can, not in real time)");
    app.add_option("--scene", ctx.startScene, "Scene to start in")->capture_default_str();
    app.add_option("--frames", frames, "Stop after this many frames")->check(CLI::NonNegativeNumber);
    app.add_option("--seconds", seconds, "Stop after this many simulated seconds")->check(CLI::NonNegativeNumber);
    app.add_option("--dt", dt, "Frame delta of headless runs, in seconds")->check(CLI::Range(1e-4, 1.0))->capture_default_str();
    auto* seedOpt = app.add_option("--seed", seed, "Seed the random source (repeatable runs)");
    app.add_option("--prefs", prefsPath, "Preference store file (default: under $XDG_DATA_HOME/chicane/)");
    app.add_option("--log", logFile, "Also write the log to this file");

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

    ctx.headless = headless;
    ctx.dt = static_cast<float>(dt);
    ctx.frameLimit = frames;
    ctx.secondsLimit = seconds;
    if (!logFile.empty() && !Log::SetFile(logFile)) {
        std::cerr << "chicane: cannot write the log file \"" << logFile << "\"\n";
        return 2;
    }
    if (seedOpt->count()) Random::Seed(seed);
    Prefs::Open(prefsPath.empty() ? Prefs::DefaultPath() : prefsPath);

    for (auto& e : exts)
        if (!e->Configure(ctx)) return ctx.exitCode;
    if (ctx.headless && ctx.frameLimit < 0 && ctx.secondsLimit < 0 && !ctx.stop) {
        // Nobody is watching a headless run: give it an end.
        ctx.secondsLimit = 30;
        Log::Info("Headless run without --frames or --seconds: stopping after 30 simulated seconds");
    }

    int rc = 0;
    {
        Engine engine;
        ctx.engine = &engine;
        for (auto& e : exts)
            if (!e->BeforeFirstScene(ctx)) return ctx.exitCode;
        std::string error;
        if (!engine.LoadFirstScene(ctx.startScene, &error)) {
            std::cerr << "chicane: cannot start scene \"" << ctx.startScene << "\": " << error << "\n";
            return 1;
        }
        double wall0 = Time::realtimeSinceStartup();
        while (!ctx.stop && !Application::quitRequested()) {
            if (ctx.frameLimit >= 0 && ctx.framesRun >= ctx.frameLimit) break;
            if (ctx.secondsLimit >= 0 && Time::state().time >= ctx.secondsLimit - 1e-9) break;
            engine.Frame(ctx.dt);
            ++ctx.framesRun;
            for (auto& e : exts) e->AfterFrame(ctx);
        }
        ctx.wallSeconds = Time::realtimeSinceStartup() - wall0;
        for (auto& e : exts) e->Finish(ctx);
        if (ctx.headless) {
            std::printf("Ran %lld frames, %.3f simulated seconds in %.3f s wall time (peak memory %.1f MB)\n",
                        static_cast<long long>(ctx.framesRun), Time::state().time, ctx.wallSeconds, PeakMemoryMB());
        }
        rc = ctx.exitCode;
    }
    Prefs::Close();
    return rc;
}

}  // namespace chicane
