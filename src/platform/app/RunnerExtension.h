#pragma once
// Pieces of the program that add command-line options and take part in a run (a race from the command
// line, window options, screenshots). Each registers itself from its own source file:
//
//   static const bool kReg = chicane::RegisterRunnerExtension([] { return std::make_unique<RaceCommand>(); });
#include <CLI/CLI.hpp>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace chicane {

class Engine;

struct RunContext {
    Engine* engine = nullptr;
    bool headless = true;
    std::string startScene = "Startup";
    std::string prefsFile;           // the preference store's file (given or default), even when unused
    float dt = 1.0f / 60.0f;         // frame delta of headless runs
    int64_t frameLimit = -1;         // stop after this many frames (-1: none)
    double secondsLimit = -1;        // stop after this many simulated seconds (-1: none)
    int64_t framesRun = 0;
    double wallSeconds = 0;
    bool stop = false;               // an extension ends the run
    int exitCode = 0;
};

class RunnerExtension {
public:
    virtual ~RunnerExtension() = default;
    virtual void AddOptions(CLI::App& app) {}
    // After parsing, before the engine exists: adjust the run (start scene, limits). False ends the run
    // with ctx.exitCode.
    virtual bool Configure(RunContext& ctx) { return true; }
    // The engine exists, before the first scene is loaded.
    virtual bool BeforeFirstScene(RunContext& ctx) { return true; }
    virtual void AfterFrame(RunContext& ctx) {}
    // The run is over (the engine still exists): print results, write reports.
    virtual void Finish(RunContext& ctx) {}
};

bool RegisterRunnerExtension(std::function<std::unique_ptr<RunnerExtension>()> make);

}  // namespace chicane
