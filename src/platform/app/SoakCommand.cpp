// The soak run: many championships back to back in one process, then many scene loads, checking that
// nothing piles up over long use:
//
//   chicane --headless --soak-championships N [--soak-scene-loads M] [--seed S]
//
// The championship raced is made from the game's own definitions when the run starts: every track that
// any championship visits, 3 laps each, and the teams of the team pool in order while the field stays at
// 11 cars (the player and ten computer drivers). The computer drives the player's car. Every championship
// starts from the same seed (--seed, default 1), so each repeats the first one's work. Each championship
// goes the way the game plays it: the settings manager's team and championship choice, the track, the
// championship system's next track after each race, and its way back to the main menu at the end. Then
// the scene loads cycle through every scene of the game except the start-up scene.
//
// After the first championship and after the last one, a few frames into the main menu (and after the
// first and the last full cycle of scene loads), the run notes the live scene objects and components, the cached
// resources, the heap in use, the freed bytes the C allocator keeps, the resident memory (as it is, and
// once the allocator has given its free pages back) and the championship's own peak of resident memory.
// It prints the figures and fails (exit 1) when a count or the heap in use of the last differs from the
// first by more than 5 %. Under the sanitizer build the leak check at exit adds its own verdict.
//
// Sections: options; the soak championship; driving the run; figures.
#include <malloc.h>

#if defined(__SANITIZE_ADDRESS__)
#define CHICANE_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define CHICANE_ASAN 1
#endif
#endif
#ifndef CHICANE_ASAN
#define CHICANE_ASAN 0
#endif
#if CHICANE_ASAN
// From the sanitizer's runtime (not every compiler ships its header).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

#include <algorithm>
#include <cstddef>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "platform/app/RunStats.h"
#include "platform/app/GameAccess.h"
#include "platform/app/RunnerExtension.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/Random.h"
#include "platform/engine/Registry.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Time.h"
#include "platform/racing/CarInputs.h"
#include "platform/racing/DriverController.h"
#include "platform/racing/RaceSetup.h"
#include "platform/racing/RaceStats.h"

namespace chicane {
namespace {

using Json = nlohmann::json;

constexpr int kSoakLaps = 3;
constexpr int kSoakComputerDrivers = 10;
constexpr double kTolerance = 0.05;
constexpr int kFramesBetweenLoads = 3;

// The game's classes are reached through the registry (see GameAccess.h).
using game_access::FieldOf;
using game_access::FindByClass;
using game_access::SetField;
bool Call(Component* c, const std::string& op, const Json& arg = nullptr) {
    return game_access::Call(c, op, arg, "chicane: soak");
}

// --- figures -------------------------------------------------------------------------------------------

struct Sample {
    size_t objects = 0, components = 0, resources = 0;
    double residentMB = 0, peakMB = 0;
    double heapMB = 0;  // bytes the allocator hands out now (0 where the allocator does not say)
    double heapFreeMB = 0;  // freed bytes the C allocator keeps for reuse (0 under the sanitizer)
    double trimmedMB = 0;   // resident once the C allocator has given its free pages back
};

// Bytes handed out by the allocator and not freed yet (the sanitizer's allocator when it is in).
double HeapInUseMB() {
#if CHICANE_ASAN
    return static_cast<double>(__sanitizer_get_current_allocated_bytes()) / (1024.0 * 1024.0);
#elif !defined(__GLIBC__)
    return 0;  // the web build's allocator keeps no such figures
#else
    const struct mallinfo2 m = mallinfo2();
    return static_cast<double>(m.uordblks + m.hblkhd) / (1024.0 * 1024.0);
#endif
}

// Freed bytes the C allocator holds in its arenas instead of giving them back.
double HeapFreeMB() {
#if CHICANE_ASAN || !defined(__GLIBC__)
    return 0;
#else
    const struct mallinfo2 m = mallinfo2();
    return static_cast<double>(m.fordblks) / (1024.0 * 1024.0);
#endif
}

// What is resident once the C allocator has handed every free page back to the system: the part of
// resident memory that is the game's, not the allocator's reserve. Trimming changes nothing the game
// sees; the next championship simply asks the system for the pages again.
double TrimmedResidentMB() {
#if !CHICANE_ASAN && defined(__GLIBC__)
    malloc_trim(0);
#endif
    return CurrentMemoryMB();
}

Sample Take(Engine& engine) {
    Sample s{engine.liveObjectCount(), engine.liveComponentCount(), Resources::cachedCount(), CurrentMemoryMB(),
             PeakMemoryMB(), HeapInUseMB(), HeapFreeMB(), 0};
    s.trimmedMB = TrimmedResidentMB();
    return s;
}

// Starts a new peak: the kernel's high-water mark of resident memory drops to what is resident now, so
// the peak read after a championship is that championship's own.
void ResetPeakMemory() { std::ofstream("/proc/self/clear_refs") << "5"; }

bool Within(double first, double last) { return std::fabs(last - first) <= kTolerance * std::max(first, 1.0); }

class SoakCommand : public RunnerExtension {
public:
    void AddOptions(CLI::App& app) override;
    bool Configure(RunContext& ctx) override;
    void AfterFrame(RunContext& ctx) override;
    void Finish(RunContext& ctx) override;

private:
    enum class Phase { Idle, Boot, Loading, Racing, InMenu, SceneLoads, Done };
    enum class Next { Race, MainMenu, SceneLoad };

    bool active() const { return championships_ > 0 || sceneLoads_ > 0; }
    bool MakeSoakChampionship(Engine& engine);
    void StartChampionship(Engine& engine);
    void Request(Engine& engine, const std::string& scene, Next then);
    void Arrived(Engine& engine);
    void Drive(Engine& engine);
    void ChampionshipDone(Engine& engine);
    void NextSceneLoad(Engine& engine);
    void Fail(RunContext& ctx, const std::string& message);
    bool Report(const char* what, const Sample& first, const Sample& last, int count);

    CLI::App* app_ = nullptr;
    int championships_ = 0;
    int sceneLoads_ = 0;
    uint64_t seed_ = 1;  // --seed, or 1

    RunContext* ctx_ = nullptr;
    Phase phase_ = Phase::Idle;
    Next then_ = Next::Race;
    std::string scene_;  // the scene being loaded or raced
    int loadsBefore_ = 0;
    int attempts_ = 0;
    int waitFrames_ = 0;
    double raceBeganAt_ = 0;
    double timeLimit_ = 0;

    int soakIndex_ = -1;  // the soak championship's index in the system's list
    std::vector<std::string> tracks_;
    std::string mainMenu_;
    int championshipsDone_ = 0;
    int racesDone_ = 0;
    int trackInChampionship_ = 0;
    std::vector<std::string> scenes_;  // the scene-load cycle
    int loadsDone_ = 0;
    Sample firstChampionship_, lastChampionship_, firstCycle_, lastCycle_;
    bool haveLastCycle_ = false;
    double wallBegan_ = 0, championshipWall_ = 0;
};

// --- options -------------------------------------------------------------------------------------------

void SoakCommand::AddOptions(CLI::App& app) {
    app_ = &app;
    app.add_option("--soak-championships", championships_,
                   "Soak: race this many championships (every track, 11 cars, 3 laps) back to back, then check "
                   "that live objects and peak memory stayed level")
        ->check(CLI::NonNegativeNumber);
    app.add_option("--soak-scene-loads", sceneLoads_, "Soak: after the championships, load this many scenes in a cycle")
        ->check(CLI::NonNegativeNumber);
}

bool SoakCommand::Configure(RunContext& ctx) {
    if (!active()) return true;
    if (app_->count("--race") || app_->count("--championship")) {
        std::cerr << "chicane: --soak-championships and --soak-scene-loads exclude --race and --championship\n";
        ctx.exitCode = 2;
        return false;
    }
    // A soak is a measurement: no window, nobody's stored settings.
    ctx.headless = true;
    if (!app_->count("--prefs")) Prefs::OpenInMemory();
    if (!app_->count("--dt")) ctx.dt = 8.0f * Time::fixedDeltaTime();
    if (ctx.secondsLimit < 0 && ctx.frameLimit < 0) ctx.secondsLimit = 1e12;
    if (app_->count("--seed")) seed_ = app_->get_option("--seed")->as<uint64_t>();
    ctx_ = &ctx;
    phase_ = Phase::Boot;
    return true;
}

void SoakCommand::Fail(RunContext& ctx, const std::string& message) {
    std::cerr << "chicane: soak: " << message << "\n";
    ctx.exitCode = 1;
    ctx.stop = true;
    phase_ = Phase::Done;
}

// --- the soak championship -----------------------------------------------------------------------------

bool SoakCommand::MakeSoakChampionship(Engine& engine) {
    Component* system = FindByClass(engine, "ChampionShipSystem");
    if (!system) return false;
    Json champs = FieldOf(*system, "championShipData");
    Json teams = FieldOf(*system, "championshipTeams");
    if (!champs.is_array() || champs.empty() || !teams.is_array() || teams.empty()) return false;
    std::set<std::string> seen;
    Json trackList = Json::array();
    for (const Json& c : champs)
        for (const Json& t : c.value("championshipTracks", Json::array())) {
            std::string scene = t.value("sceneName", std::string());
            if (scene.empty() || !seen.insert(scene).second) continue;
            Json entry = t;
            entry["laps"] = kSoakLaps;
            trackList.push_back(entry);
            tracks_.push_back(scene);
        }
    // The player joins the first team; teams are added while the computer drivers stay within ten.
    Json teamList = Json::array();
    int drivers = 0;
    for (size_t i = 0; i < teams.size(); ++i) {
        int n = static_cast<int>(teams[i].value("teamDrivers", Json::array()).size());
        if (drivers + n > kSoakComputerDrivers) continue;
        drivers += n;
        teamList.push_back(static_cast<int>(i));
    }
    Json soak = champs.front();
    soak["ChampionShipName"] = "Soak";
    soak["championshipTracks"] = trackList;
    soak["championshipTeams"] = teamList;
    soak["currentTrack"] = 0;
    champs.push_back(soak);
    std::string error;
    if (!SetField(*system, "championShipData", champs, error)) {
        std::cerr << "chicane: soak: " << error << "\n";
        return false;
    }
    soakIndex_ = static_cast<int>(champs.size()) - 1;
    mainMenu_ = FieldOf(*system, "mainMenuScene").get<std::string>();
    std::printf("soak: championship of %zu tracks, %d laps each, %d computer drivers and the player; %d championships, %d scene loads\n",
                tracks_.size(), kSoakLaps, drivers, championships_, sceneLoads_);
    std::fflush(stdout);
    return !tracks_.empty() && !mainMenu_.empty();
}

void SoakCommand::StartChampionship(Engine& engine) {
    // Every championship draws the same random numbers, so each does the same work as the first (the
    // same cars, the same races): whatever the last leaves behind beyond the first is an accumulation.
    Random::Seed(seed_);
    ResetPeakMemory();
    Component* menu = FindByClass(engine, "MenuManager");
    if (!menu || !Call(menu, "SetPlayerTeam", 0) || !Call(menu, "SetChampionShipToRace", soakIndex_)) {
        Fail(*ctx_, "the start-up scene's settings manager cannot start a championship");
        return;
    }
    RaceSetup* setup = RaceSetup::Instance();
    if (!setup || setup->trackToRace.empty()) {
        Fail(*ctx_, "the championship did not fill the race setup");
        return;
    }
    trackInChampionship_ = 0;
    Request(engine, setup->trackToRace, Next::Race);
}

// --- driving the run -----------------------------------------------------------------------------------

void SoakCommand::Request(Engine& engine, const std::string& scene, Next then) {
    scene_ = scene;
    then_ = then;
    loadsBefore_ = engine.sceneLoadCount();
    attempts_ = 1;
    if (!engine.sceneLoadPending()) engine.LoadScene(scene);
    phase_ = Phase::Loading;
}

void SoakCommand::AfterFrame(RunContext& ctx) {
    if (phase_ == Phase::Idle || phase_ == Phase::Done) return;
    Engine& engine = *ctx.engine;
    switch (phase_) {
        case Phase::Boot:
            wallBegan_ = Time::realtimeSinceStartup();
            for (auto& entry : std::filesystem::directory_iterator(std::filesystem::path(CHICANE_ASSET_DIR) / "scenes"))
                if (entry.path().extension() == ".json" && entry.path().stem() != ctx.startScene)
                    scenes_.push_back(entry.path().stem().string());
            std::sort(scenes_.begin(), scenes_.end());
            if (championships_ == 0) {
                phase_ = Phase::SceneLoads;
                NextSceneLoad(engine);
            } else if (!MakeSoakChampionship(engine)) {
                Fail(ctx, "the start-up scene holds no championship system with championships and teams");
            } else {
                StartChampionship(engine);
            }
            return;
        case Phase::Loading:
            if (engine.activeSceneName() == scene_ && !engine.sceneLoadPending() && engine.sceneLoadCount() > loadsBefore_) {
                Arrived(engine);
            } else if (!engine.sceneLoadPending()) {
                if (engine.sceneLoadCount() == loadsBefore_ && attempts_ >= 3)
                    Fail(ctx, "cannot load the scene \"" + scene_ + "\" (the log says why)");
                else {
                    ++attempts_;  // another load came first, or this one failed once: ask again
                    loadsBefore_ = engine.sceneLoadCount();
                    engine.LoadScene(scene_);
                }
            }
            return;
        case Phase::Racing:
            Drive(engine);
            return;
        case Phase::InMenu:
            if (--waitFrames_ <= 0) ChampionshipDone(engine);
            return;
        case Phase::SceneLoads:
            if (--waitFrames_ <= 0) NextSceneLoad(engine);
            return;
        default:
            return;
    }
}

void SoakCommand::Arrived(Engine& engine) {
    switch (then_) {
        case Next::Race:
            phase_ = Phase::Racing;
            raceBeganAt_ = Time::state().time;
            timeLimit_ = 120.0 + 300.0 * kSoakLaps;
            if (RaceStats* stats = RaceStats::Instance(); !stats || stats->driverCount() == 0)
                Fail(*ctx_, "the track \"" + scene_ + "\" has no race (see the log)");
            return;
        case Next::MainMenu:
            // The menu's first frames bake its fonts and start its music: the figures are taken once it
            // has settled.
            phase_ = Phase::InMenu;
            waitFrames_ = kFramesBetweenLoads;
            return;
        case Next::SceneLoad:
            ++loadsDone_;
            phase_ = Phase::SceneLoads;
            waitFrames_ = kFramesBetweenLoads;
            return;
    }
}

void SoakCommand::Drive(Engine& engine) {
    const bool timedOut = Time::state().time - raceBeganAt_ > timeLimit_;
    RaceStats* stats = RaceStats::Instance();
    bool waiting = false;
    if (stats)
        for (auto& d : stats->allDrivers()) {
            DriverController* car = d.get();
            if (!car || car->raceEnded()) continue;
            if (CarInputs* in = car->inputs(); in && in->playerPiloted) in->SetPlayerPiloted(false);
            waiting = true;
        }
    if (waiting && !timedOut) return;
    if (timedOut) Log::Warning("soak: the race on \"" + scene_ + "\" reached its time limit");
    ++racesDone_;
    Component* system = FindByClass(engine, "ChampionShipSystem");
    if (!system) {
        Fail(*ctx_, "the championship system is gone");
        return;
    }
    if (++trackInChampionship_ < static_cast<int>(tracks_.size())) {
        loadsBefore_ = engine.sceneLoadCount();
        Call(system, "LoadNextTrack");
        if (RaceSetup* setup = RaceSetup::Instance()) setup->laps = kSoakLaps;
        scene_ = tracks_[static_cast<size_t>(trackInChampionship_)];
        then_ = Next::Race;
        attempts_ = 1;
        phase_ = Phase::Loading;
    } else {
        loadsBefore_ = engine.sceneLoadCount();
        Call(system, "LoadMainMenuScene");
        scene_ = mainMenu_;
        then_ = Next::MainMenu;
        attempts_ = 1;
        phase_ = Phase::Loading;
    }
}

void SoakCommand::ChampionshipDone(Engine& engine) {
    ++championshipsDone_;
    const Sample now = Take(engine);
    if (championshipsDone_ == 1) firstChampionship_ = now;
    if (championshipsDone_ == championships_) {
        lastChampionship_ = now;
        championshipWall_ = Time::realtimeSinceStartup() - wallBegan_;
    }
    if (CHICANE_ASAN)  // the sanitizer's allocator says nothing of what it keeps
        std::printf("soak: championship %d done (%d races): %zu objects, %zu components, heap %.1f MB, resident %.1f MB, its peak %.1f MB\n",
                    championshipsDone_, racesDone_, now.objects, now.components, now.heapMB, now.residentMB, now.peakMB);
    else
        std::printf("soak: championship %d done (%d races): %zu objects, %zu components, heap %.1f MB (and %.1f MB freed, kept "
                    "by the allocator), resident %.1f MB (%.1f MB once the allocator gives its free pages back), its peak %.1f MB\n",
                    championshipsDone_, racesDone_, now.objects, now.components, now.heapMB, now.heapFreeMB, now.residentMB,
                    now.trimmedMB, now.peakMB);
    std::fflush(stdout);
    if (championshipsDone_ < championships_) {
        StartChampionship(engine);
    } else if (sceneLoads_ > 0) {
        phase_ = Phase::SceneLoads;
        NextSceneLoad(engine);
    } else {
        phase_ = Phase::Done;
        ctx_->stop = true;
    }
}

void SoakCommand::NextSceneLoad(Engine& engine) {
    if (scenes_.empty()) {
        Fail(*ctx_, "no scenes to load");
        return;
    }
    const int cycle = static_cast<int>(scenes_.size());
    if (loadsDone_ > 0 && loadsDone_ % cycle == 0) {
        if (loadsDone_ == cycle) firstCycle_ = Take(engine);
        else {
            lastCycle_ = Take(engine);
            haveLastCycle_ = true;
        }
    }
    if (loadsDone_ >= sceneLoads_) {
        phase_ = Phase::Done;
        ctx_->stop = true;
        return;
    }
    Request(engine, scenes_[static_cast<size_t>(loadsDone_ % cycle)], Next::SceneLoad);
}

// --- figures -------------------------------------------------------------------------------------------

bool SoakCommand::Report(const char* what, const Sample& a, const Sample& b, int count) {
    // The counts and the heap are exact and decide; the resident figures also hold pages the C allocator
    // keeps after frees, so they are shown with their change but do not decide.
    const bool ok = Within(double(a.objects), double(b.objects)) && Within(double(a.components), double(b.components)) &&
                    Within(double(a.resources), double(b.resources)) && Within(a.heapMB, b.heapMB);
    auto change = [](double x, double y) { return x > 0 ? 100.0 * (y - x) / x : 0.0; };
    std::printf("%-22s %10s %10s %8s\n", what, "first", count > 0 ? ("after " + std::to_string(count)).c_str() : "last", "change");
    std::printf("  %-20s %10zu %10zu %+7.1f%%\n", "scene objects", a.objects, b.objects, change(double(a.objects), double(b.objects)));
    std::printf("  %-20s %10zu %10zu %+7.1f%%\n", "components", a.components, b.components, change(double(a.components), double(b.components)));
    std::printf("  %-20s %10zu %10zu %+7.1f%%\n", "cached resources", a.resources, b.resources, change(double(a.resources), double(b.resources)));
    std::printf("  %-20s %10.1f %10.1f %+7.1f%%\n", "heap in use MB", a.heapMB, b.heapMB, change(a.heapMB, b.heapMB));
    if (!CHICANE_ASAN)
        std::printf("  %-20s %10.1f %10.1f %+7.1f%%\n", "heap freed, kept MB", a.heapFreeMB, b.heapFreeMB, change(a.heapFreeMB, b.heapFreeMB));
    std::printf("  %-20s %10.1f %10.1f %+7.1f%%\n", "resident MB", a.residentMB, b.residentMB, change(a.residentMB, b.residentMB));
    if (!CHICANE_ASAN)
        std::printf("  %-20s %10.1f %10.1f %+7.1f%%\n", "resident, trimmed MB", a.trimmedMB, b.trimmedMB, change(a.trimmedMB, b.trimmedMB));
    std::printf("  %-20s %10.1f %10.1f %+7.1f%%\n", "peak resident MB", a.peakMB, b.peakMB, change(a.peakMB, b.peakMB));
    std::printf("  %s\n", ok ? "level: counts and heap within 5 %" : "GREW: a count or the heap by more than 5 %");
    return ok;
}

void SoakCommand::Finish(RunContext& ctx) {
    if (!active() || ctx.exitCode != 0) return;
    bool ok = true;
    if (championships_ > 0) {
        if (championshipsDone_ < championships_) {
            std::fprintf(stderr, "chicane: soak: only %d of %d championships were raced\n", championshipsDone_, championships_);
            ctx.exitCode = 1;
            return;
        }
        std::printf("soak: %d championships, %d races in %.1f s wall time\n", championshipsDone_, racesDone_, championshipWall_);
        ok = Report("championships", firstChampionship_, lastChampionship_, championships_) && ok;
    }
    if (sceneLoads_ > 0) {
        const int cycle = static_cast<int>(scenes_.size());
        if (loadsDone_ < sceneLoads_) {
            std::fprintf(stderr, "chicane: soak: only %d of %d scene loads happened\n", loadsDone_, sceneLoads_);
            ctx.exitCode = 1;
            return;
        }
        std::printf("soak: %d scene loads, a cycle of %d scenes\n", loadsDone_, cycle);
        if (haveLastCycle_) ok = Report("scene loads", firstCycle_, lastCycle_, (loadsDone_ / cycle) * cycle) && ok;
        else std::printf("  (fewer than two full cycles: nothing to compare)\n");
    }
    std::fflush(stdout);
    if (!ok) ctx.exitCode = 1;
}

[[maybe_unused]] const bool kRegistered = RegisterRunnerExtension([] { return std::make_unique<SoakCommand>(); });

}  // namespace
}  // namespace chicane
