// The race from the command line:
//
//   chicane --headless --race TRACK [--opponents N] [--laps N] [--car NAME] [--autopilot] [--seed N]
//           [--report FILE]
//   chicane --headless --championship INDEX --team INDEX [--car NAME] [--autopilot] [--seed N]
//           [--report FILE]
//
// The run starts in the start-up scene (it holds the race setup and the championship system), fills the
// race setup and loads the track, runs until every car that anybody drives has finished (or the race's
// time limit passes), and prints the results table and one figure line; --report writes the results as
// JSON. The report holds only what the seed decides (no wall time, real-time factor or memory: those
// are on the figure line), so the same seed writes the same file to the byte. The championship form goes through the game's own progression, reached through the operations
// its components bind for the menus (the settings manager's team and championship choice, the
// championship system's next track): every track in turn, with the standings after each race.
// Headless, nobody drives a player-piloted car: without --autopilot the race does not wait for it, and
// a championship says so when it starts and fails (exit code 1) at the first race the player's car did
// not finish, unless --allow-dnf is given: then that race is scored as it stands when the others are
// done, and the championship goes on.
//
// Sections: options and set-up; driving the run frame by frame; results; report.
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>

#include "platform/app/RunStats.h"
#include "platform/app/GameAccess.h"
#include "platform/app/RunnerExtension.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/PrefsFile.h"
#include "platform/engine/Registry.h"
#include "platform/engine/Time.h"
#include "platform/gui/GuiSystem.h"
#include "platform/racing/CarCameraRig.h"
#include "platform/racing/CarInputs.h"
#include "platform/racing/CarPathGroup.h"
#include "platform/racing/DriverController.h"
#include "platform/engine/JsonText.h"
#include "platform/engine/Resources.h"
#include "platform/racing/GridPlacer.h"
#include "platform/racing/RaceSetup.h"
#include "platform/racing/RaceStats.h"
#include "platform/racing/RaceTrack.h"

namespace chicane {
namespace {

using Json = nlohmann::json;

// The game's classes are reached through the registry (see GameAccess.h).
using game_access::FieldOf;
using game_access::FindByClass;
using game_access::Call;

// --- results --------------------------------------------------------------------------------------------

struct CarResult {
    int position = 0;
    std::string driver, car;
    bool player = false, finished = false;
    double totalTime = 0;
    double fastestLap = -1;  // < 0: no lap completed
    int rescues = 0;
    double maxStuck = 0;
    int rollovers = 0;
    std::optional<double> points;  // championship points of this race (a championship's races only)
};

struct RaceResult {
    std::string track;
    int laps = 0;
    std::vector<CarResult> cars;
    double simulatedSeconds = 0;
    bool nonFinite = false;
    Json standings;  // a championship's standings after this race
};

double Ms(double seconds) { return std::round(seconds * 1000.0) / 1000.0; }

std::string TimeOrDash(double seconds, bool have) {
    return have ? DriverController::TimeText(static_cast<float>(seconds)) : "-:--.---";
}

Json ToJson(const RaceResult& r) {
    Json cars = Json::array();
    for (const CarResult& c : r.cars)
        cars.push_back({{"position", c.position},
                        {"driver", c.driver},
                        {"car", c.car},
                        {"player", c.player},
                        {"finished", c.finished},
                        {"totalTime", Ms(c.totalTime)},
                        {"fastestLap", c.fastestLap >= 0 ? Json(Ms(c.fastestLap)) : Json(nullptr)},
                        {"rescues", c.rescues},
                        {"maxStuckSeconds", Ms(c.maxStuck)},
                        {"rollovers", c.rollovers}});
    for (size_t i = 0; i < r.cars.size(); ++i)
        if (r.cars[i].points) cars[i]["points"] = *r.cars[i].points;
    return {{"track", r.track}, {"laps", r.laps}, {"cars", cars}, {"nonFinite", r.nonFinite}};
}

class RaceCommand : public RunnerExtension {
public:
    void AddOptions(CLI::App& app) override;
    bool Configure(RunContext& ctx) override;
    bool BeforeFirstScene(RunContext& ctx) override;
    void AfterFrame(RunContext& ctx) override;
    void Finish(RunContext& ctx) override;

private:
    enum class Phase { Idle, Boot, Loading, Racing, Done };

    bool active() const { return !track_.empty() || championship_ >= 0; }
    bool SetUpSingleRace(Engine& engine, RunContext& ctx);
    bool SetUpChampionship(Engine& engine, RunContext& ctx);
    bool CarIsKnown(const RaceSetup& setup, RunContext& ctx);  // --car names a car the race could use
    void BeginRace(Engine& engine, RunContext& ctx);
    bool WriteReport(const Json& report, std::string& why) const;
    void Drive(Engine& engine);
    void EndRace(Engine& engine, bool timedOut);
    void PrintStandings(Engine& engine, RaceResult& race);
    void RequestLoad(Engine& engine);
    void Fail(RunContext& ctx, const std::string& message, int exitCode = 2);

    CLI::App* app_ = nullptr;
    std::string track_;
    int opponents_ = 5;
    int laps_ = 3;
    std::string car_;
    bool autopilot_ = false;
    bool allowDnf_ = false;
    bool playerDnf_ = false;  // a championship stopped: the player's car did not finish a race
    std::string report_;
    int championship_ = -1;
    int team_ = -1;
    std::optional<uint64_t> seed_;

    Phase phase_ = Phase::Idle;
    std::string scene_;       // the track scene being raced or loaded
    double raceBeganAt_ = 0;  // simulated seconds when the scene came up
    double timeLimit_ = 0;  // simulated seconds one race may take
    std::vector<RaceResult> races_;
    Json standings_;
    std::map<std::string, double> pointsBefore_;  // each pool driver's points before the race, by name
    std::string championshipName_, teamName_;
    int tracksInChampionship_ = 0;
    bool headless_ = true;
    bool endFlight_ = false;  // the scene has no start trigger of its own
    Ref<CarCameraRig> rig_;
    int loadsBefore_ = 0;  // the engine's scene loads when the track was asked for
    int attempts_ = 0;
};

// --- options and set-up ------------------------------------------------------------------------------

void RaceCommand::AddOptions(CLI::App& app) {
    app_ = &app;
    app.add_option("--race", track_, "Race on a track (Harbour, Canyon, Forest, Speedway or the scene name)");
    app.add_option("--opponents", opponents_, "Computer opponents of a single race")
        ->check(CLI::Range(0, RaceSetup::kMaxOpponents));
    app.add_option("--laps", laps_, "Laps of a single race")->check(CLI::Range(1, 99));
    app.add_option("--car", car_, "The player's car (template name, e.g. Vortex)");
    app.add_flag("--autopilot", autopilot_, "The computer drives the player's car");
    app.add_flag("--allow-dnf", allowDnf_,
                 "A championship goes on when the player's car does not finish a race (its race is scored "
                 "as it stands)");
    app.add_option("--report", report_, "Write the results as JSON to this file");
    app.add_option("--championship", championship_, "Race a whole championship (index in the game's list)")
        ->check(CLI::NonNegativeNumber);
    app.add_option("--team", team_, "The player's team in the championship (index in the team list)")
        ->check(CLI::NonNegativeNumber);
}

void RaceCommand::RequestLoad(Engine& engine) {
    loadsBefore_ = engine.sceneLoadCount();
    ++attempts_;
    engine.LoadScene(scene_);
    phase_ = Phase::Loading;
}

void RaceCommand::Fail(RunContext& ctx, const std::string& message, int exitCode) {
    std::cerr << "chicane: " << message << "\n";
    ctx.exitCode = exitCode;
    ctx.stop = true;
    phase_ = Phase::Done;
    GuiSystem::HoldDrawing(false);
}

bool RaceCommand::Configure(RunContext& ctx) {
    if (!active()) {
        if (team_ >= 0 || app_->count("--report") || app_->count("--autopilot")) {
            std::cerr << "chicane: --team, --report and --autopilot go with --race or --championship\n";
            ctx.exitCode = 2;
            return false;
        }
        return true;
    }
    if (!track_.empty() && championship_ >= 0) {
        std::cerr << "chicane: --race and --championship exclude each other\n";
        ctx.exitCode = 2;
        return false;
    }
    if (championship_ >= 0 && team_ < 0) {
        std::cerr << "chicane: --championship needs --team INDEX\n";
        ctx.exitCode = 2;
        return false;
    }
    if (championship_ >= 0 && (app_->count("--laps") || app_->count("--opponents"))) {
        std::cerr << "chicane: --laps and --opponents set up a single race; a championship's tracks set their "
                     "own laps and field\n";
        ctx.exitCode = 2;
        return false;
    }
    if (!report_.empty() && PrefsFile::NamesStore(report_, ctx.prefsFile)) {
        std::cerr << "chicane: --report \"" << report_ << "\" names the preference store's file; choose another\n";
        ctx.exitCode = 2;
        return false;
    }
    if (!track_.empty() && track_.rfind("Track_", 0) != 0) track_ = "Track_" + track_;
    // A track scene names its circuit's file after itself: the circuit is built while the window opens
    // and the first frames run. (A scene racing another file, the duel, finds none made ahead.)
    if (!track_.empty()) RaceTrack::BuildAhead(track_);
    if (championship_ >= 0 && ctx.headless && !autopilot_)
        std::fprintf(stderr,
                     "chicane: nobody drives the player's car (no --autopilot): it will not finish, and %s\n",
                     allowDnf_ ? "each race is scored as it stands when the others are done"
                               : "the run fails at the first race (--allow-dnf goes on)");
    if (app_->count("--seed")) seed_ = app_->get_option("--seed")->as<uint64_t>();
    headless_ = ctx.headless;
    // The start-up scene only hands over to the race: its frames are not drawn (see GuiSystem).
    if (!ctx.headless) GuiSystem::HoldDrawing(true);
    // A race from the command line neither reads nor changes the player's stored settings.
    if (!app_->count("--prefs")) Prefs::OpenInMemory();
    // Eight physics steps a frame (the most the engine runs in one): the race runs the same, with fewer
    // frames to draw.
    if (!app_->count("--dt")) ctx.dt = 8.0f * Time::fixedDeltaTime();
    // The command decides when the run ends; --seconds / --frames still cut it short.
    if (ctx.secondsLimit < 0 && ctx.frameLimit < 0) ctx.secondsLimit = 1e9;
    timeLimit_ = 120.0 + 300.0 * laps_;
    phase_ = Phase::Boot;
    return true;
}

bool RaceCommand::BeforeFirstScene(RunContext& ctx) {
    if (!active()) return true;
    if (!track_.empty() && !ctx.engine->SceneExists(track_)) {
        std::cerr << "chicane: no track scene \"" << track_
                  << "\" (tracks: Harbour, Canyon, Forest, Speedway)\n";
        ctx.exitCode = 2;
        return false;
    }
    return true;
}

bool RaceCommand::CarIsKnown(const RaceSetup& setup, RunContext& ctx) {
    if (car_.empty() || GridPlacer::FindCar(setup, car_, true)) return true;
    std::string cars;
    for (const std::string& p : Resources::ListFolder("Cars", Template::Extensions()))
        cars += (cars.empty() ? "" : ", ") + std::filesystem::path(p).filename().string();
    Fail(ctx, "no car named \"" + car_ + "\" (cars: " + cars + ")");
    return false;
}

bool RaceCommand::SetUpSingleRace(Engine& engine, RunContext& ctx) {
    RaceSetup* setup = RaceSetup::Instance();
    if (!setup) {
        Fail(ctx, "the start-up scene holds no race setup; no race can be raced", 1);
        return false;
    }
    if (!CarIsKnown(*setup, ctx)) return false;
    setup->laps = laps_;
    setup->numberOfAiCars = opponents_;
    setup->assignCarsToAIDrivers = false;
    setup->carsDrivers.clear();
    if (!car_.empty()) setup->selectedCar = car_;
    // The settings manager's single-race track choice also ends any championship in play.
    if (Component* menu = FindByClass(engine, "MenuManager")) Call(menu, "SetTrack", track_);
    setup->trackToRace = track_;
    scene_ = track_;
    return true;
}

bool RaceCommand::SetUpChampionship(Engine& engine, RunContext& ctx) {
    RaceSetup* setup = RaceSetup::Instance();
    Component* system = FindByClass(engine, "ChampionShipSystem");
    Component* menu = FindByClass(engine, "MenuManager");
    if (!setup || !system || !menu) {
        Fail(ctx,
             std::string("the start-up scene holds no ") +
                 (!setup ? "race setup" : !system ? "championship system" : "settings manager") +
                 "; no championship can be raced");
        return false;
    }
    Json champs = FieldOf(*system, "championShipData");
    Json teams = FieldOf(*system, "championshipTeams");
    if (!champs.is_array() || championship_ >= static_cast<int>(champs.size())) {
        Fail(ctx, "no championship " + std::to_string(championship_) + " (there are " +
                      std::to_string(champs.is_array() ? champs.size() : 0) + ")");
        return false;
    }
    if (!teams.is_array() || team_ >= static_cast<int>(teams.size())) {
        Fail(ctx, "no team " + std::to_string(team_) + " (there are " +
                      std::to_string(teams.is_array() ? teams.size() : 0) + ")");
        return false;
    }
    const Json& champ = champs[static_cast<size_t>(championship_)];
    const Json& team = teams[static_cast<size_t>(team_)];
    championshipName_ = ValidUtf8(champ.value("ChampionShipName", std::string()));
    teamName_ = ValidUtf8(team.value("teamName", std::string()));
    const Json tracks = champ.value("championshipTracks", Json::array());
    tracksInChampionship_ = tracks.is_array() ? static_cast<int>(tracks.size()) : 0;
    // Content faults the game's menus would meet too: said here as content errors, before any race.
    const std::string which = "championship " + std::to_string(championship_) + " (\"" + championshipName_ + "\")";
    if (tracksInChampionship_ == 0) {
        Fail(ctx, which + " has no tracks", 1);
        return false;
    }
    for (int i = 0; i < tracksInChampionship_; ++i) {
        const Json& t = tracks[static_cast<size_t>(i)];
        const Json laps = t.is_object() ? t.value("laps", Json(3)) : Json();
        if (!laps.is_number_integer() || laps.get<int64_t>() < 1 || laps.get<int64_t>() > 999) {
            Fail(ctx, which + ": track " + std::to_string(i) + " has laps " + laps.dump() +
                          "; a race has 1 to 999 laps", 1);
            return false;
        }
    }
    const Json current = champ.value("currentTrack", Json(0));
    if (!current.is_number_integer() || current.get<int64_t>() < 0 ||
        current.get<int64_t>() >= tracksInChampionship_) {
        Fail(ctx, which + ": currentTrack " + current.dump() + " is not one of its " +
                      std::to_string(tracksInChampionship_) + " tracks", 1);
        return false;
    }
    // The player drives one of the team's cars unless a car is named.
    std::string car = car_;
    if (car.empty() && team.contains("teamCars"))
        for (const Json& g : team["teamCars"].value("teamCars", Json::array()))
            if (g.value("enabledForPlayers", true) && g.contains("preloadedCarsPath") &&
                !g["preloadedCarsPath"].empty()) {
                car = CarPathGroup::CarNameOf(g["preloadedCarsPath"][0].get<std::string>());
                break;
            }
    // The team choice gives the player one of the team's cars; a car named on the command line comes after.
    if (!Call(menu, "SetPlayerTeam", team_)) {
        Fail(ctx, "the championship could not be set up (see the log)");
        return false;
    }
    if (!CarIsKnown(*setup, ctx)) return false;
    setup->selectedCar = car;
    if (!Call(menu, "SetChampionShipToRace", championship_)) {
        Fail(ctx, "the championship could not be set up (see the log)");
        return false;
    }
    scene_ = setup->trackToRace;
    return true;
}

// --- driving the run frame by frame ------------------------------------------------------------------

void RaceCommand::AfterFrame(RunContext& ctx) {
    if (phase_ == Phase::Idle || phase_ == Phase::Done) return;
    Engine& engine = *ctx.engine;
    if (phase_ == Phase::Boot) {
        if (championship_ >= 0 ? SetUpChampionship(engine, ctx) : SetUpSingleRace(engine, ctx)) RequestLoad(engine);
        return;
    }
    if (phase_ == Phase::Loading) {
        if (engine.activeSceneName() == scene_ && !engine.sceneLoadPending()) {
            BeginRace(engine, ctx);
        } else if (!engine.sceneLoadPending()) {
            if (engine.sceneLoadCount() == loadsBefore_) {
                Fail(ctx, "cannot load the track scene \"" + scene_ + "\" (the log says why)", 1);
            } else if (attempts_ >= 3) {
                Fail(ctx, "the track scene \"" + scene_ + "\" keeps being replaced by another scene", 1);
            } else {
                RequestLoad(engine);  // another load came first (the start-up logo's): ask again
            }
        }
        return;
    }
    if (phase_ == Phase::Racing) Drive(engine);
    if (phase_ == Phase::Done) ctx.stop = true;
}

void RaceCommand::BeginRace(Engine& engine, RunContext& ctx) {
    phase_ = Phase::Racing;
    GuiSystem::HoldDrawing(false);
    raceBeganAt_ = Time::state().time;
    // A track scene without the game's start trigger has its opening flight ended here, at the marker.
    endFlight_ = FindByClass(engine, "StartRaceAutomatically") == nullptr;
    rig_ = nullptr;
    if (RaceTrack* track = engine.FindObjectOfType<RaceTrack>(); track && !track->model()) {
        Fail(ctx, "the track of \"" + scene_ + "\" cannot be built (the log says why)", 1);
        return;
    }
    RaceStats* stats = RaceStats::Instance();
    if (!stats || stats->driverCount() == 0) {
        Fail(ctx, "the track \"" + scene_ + "\" has no race (see the log)", 1);
        return;
    }
    if (championship_ >= 0) return;
    // A track scene may set up its own race (a duel, a fixed field, a car of its own): what the command
    // line asked for is then not what would be raced, and the run says so instead of racing something else.
    std::string ignored;
    if (app_->count("--laps") && stats->laps != laps_)
        ignored = "--laps " + std::to_string(laps_) + " (it races " + std::to_string(stats->laps) + " laps)";
    // (A field smaller than asked for on a track with fewer grid places is the track's size, not its own race.)
    const int opponents = static_cast<int>(stats->driverCount()) - 1;
    if (ignored.empty() && app_->count("--opponents") && opponents != opponents_ && FindByClass(engine, "RaceVariant"))
        ignored = "--opponents " + std::to_string(opponents_) + " (it races " + std::to_string(opponents) + ")";
    if (ignored.empty() && !car_.empty())
        for (auto& d : stats->allDrivers())
            if (DriverController* c = d.get(); c && c->isPlayer() && c->carName() != car_)
                ignored = "--car " + car_ + " (it gives the player \"" + c->carName() + "\")";
    if (!ignored.empty()) Fail(ctx, "the track scene \"" + scene_ + "\" sets up its own race: cannot honour " + ignored);
}

void RaceCommand::Drive(Engine& engine) {
    const bool timedOut = Time::state().time - raceBeganAt_ > timeLimit_;
    RaceStats* stats = RaceStats::Instance();
    if (!stats) {
        if (timedOut) EndRace(engine, true);
        return;
    }
    if (endFlight_ && CarCameraRig::initialView()) {
        if (!rig_) rig_ = engine.FindObjectOfType<CarCameraRig>();
        if (CarCameraRig* rig = rig_.get())
            if (SceneObject* marker = rig->flightTarget();
                marker && Distance(marker->transform.position(), rig->transform().position()) < 10.0f)
                CarCameraRig::SetInitialView(false);
    }
    bool waiting = false;
    for (auto& d : stats->allDrivers()) {
        DriverController* car = d.get();
        if (!car) continue;
        CarInputs* in = car->inputs();
        // The computer keeps the player's car also after the finish hands it back, and pulls it over.
        if (autopilot_ && car->isPlayer() && in && in->playerPiloted) in->SetPlayerPiloted(false);
        // Headless, nobody drives a player-piloted car: the race does not wait for it.
        bool driven = !(headless_ && in && in->playerPiloted && !car->raceEnded());
        if (driven && !car->raceEnded()) waiting = true;
    }
    if (!waiting || timedOut) EndRace(engine, timedOut && waiting);
}

// --- results ---------------------------------------------------------------------------------------------

void RaceCommand::EndRace(Engine& engine, bool timedOut) {
    RaceResult r;
    r.track = scene_;
    RaceStats* stats = RaceStats::Instance();
    r.laps = stats ? stats->laps : 0;
    r.simulatedSeconds = Time::state().time - raceBeganAt_;
    if (stats) {
        r.nonFinite = stats->sawNonFinite();
        for (auto& d : stats->allDrivers()) {
            DriverController* c = d.get();
            if (!c) continue;
            // Names may come from stored settings in any bytes: the table and the report show the same text.
            r.cars.push_back({c->racePosition(), ValidUtf8(c->driverName()), ValidUtf8(c->carName()), c->isPlayer(), c->raceEnded(),
                              c->totalTime(), c->hasFastestLap() ? c->fastestLap() : -1.0, c->rescues(),
                              c->maxStuckTime(), c->rollovers()});
        }
    }
    std::stable_sort(r.cars.begin(), r.cars.end(),
                     [](const CarResult& a, const CarResult& b) { return a.position < b.position; });

    std::printf("\n%s, %d laps, %zu cars%s\n", r.track.c_str(), r.laps, r.cars.size(),
                timedOut ? " (time limit reached)" : "");
    std::printf("%4s  %-20s %-10s %11s %11s\n", "Pos", "Driver", "Car", "Total", "Fastest lap");
    for (const CarResult& c : r.cars)
        std::printf("%4d  %-20s %-10s %11s %11s%s\n", c.position, (c.driver + (c.player ? " *" : "")).c_str(),
                    c.car.c_str(),
                    c.finished ? DriverController::TimeText(static_cast<float>(c.totalTime)).c_str() : "DNF",
                    TimeOrDash(c.fastestLap, c.fastestLap >= 0).c_str(),
                    c.rescues ? (" rescues " + std::to_string(c.rescues)).c_str() : "");
    if (r.nonFinite) std::printf("warning: a car's state went non-finite during the race\n");
    std::fflush(stdout);
    races_.push_back(std::move(r));

    if (championship_ < 0) {
        phase_ = Phase::Done;
        return;
    }
    Component* system = FindByClass(engine, "ChampionShipSystem");
    RaceResult& race = races_.back();
    const bool playerFinished = std::any_of(race.cars.begin(), race.cars.end(),
                                            [](const CarResult& c) { return c.player && c.finished; });
    if (!playerFinished) {
        if (!allowDnf_) {
            std::fprintf(stderr,
                         "chicane: the player's car did not finish %s, so the race was not scored%s\n",
                         race.track.c_str(),
                         autopilot_ ? "" : " (nobody drove it: add --autopilot, or --allow-dnf to go on)");
            PrintStandings(engine, race);
            playerDnf_ = true;
            phase_ = Phase::Done;
            return;
        }
        // The game scores a race when the player's car finishes; here it is scored as it stands.
        if (system) Call(system, "CheckIfResultsProcessed");
    }
    PrintStandings(engine, race);
    Json champs = system ? FieldOf(*system, "championShipData") : Json();
    const Json currentJson = champs.is_array() && championship_ < static_cast<int>(champs.size())
                                 ? champs[static_cast<size_t>(championship_)].value("currentTrack", Json())
                                 : Json();
    // The track just raced; anything but one of the championship's tracks ends the run (no +1 before the
    // check: a stored value may be as large as an int holds).
    const int64_t current = currentJson.is_number_integer() ? currentJson.get<int64_t>() : -1;
    if (!system || current < 0 || current >= tracksInChampionship_ - 1) {
        phase_ = Phase::Done;
        return;
    }
    const Json& next =
        champs[static_cast<size_t>(championship_)]["championshipTracks"][static_cast<size_t>(current + 1)];
    scene_ = next.value("sceneName", std::string());
    timeLimit_ = 120.0 + 300.0 * next.value("laps", 3);
    loadsBefore_ = engine.sceneLoadCount();
    attempts_ = 1;
    Call(system, "LoadNextTrack");
    phase_ = Phase::Loading;
}

void RaceCommand::PrintStandings(Engine& engine, RaceResult& race) {
    Component* system = FindByClass(engine, "ChampionShipSystem");
    if (!system) return;
    Json drivers = FieldOf(*system, "championShipDrivers");
    Json teams = FieldOf(*system, "championshipTeams");
    Json champs = FieldOf(*system, "championShipData");
    struct Row {
        std::string name;
        double points;
    };
    std::vector<Row> driverRows, teamRows;
    auto driverName = [&](const Json& d) {
        return ValidUtf8(d.contains("AIcarsDrivers") && d["AIcarsDrivers"].is_object()
                             ? d["AIcarsDrivers"].value("driverName", std::string())
                             : std::string());
    };
    // Drivers of the championship's teams, and each team's total: the sum of its roster's points.
    std::vector<int> teamIdx;
    if (champs.is_array() && championship_ < static_cast<int>(champs.size()))
        for (const Json& t :
             champs[static_cast<size_t>(championship_)].value("championshipTeams", Json::array()))
            teamIdx.push_back(t.get<int>());
    // The points each driver got in this race: the change of its record since the race before (scoring
    // credits a driver's first record of that name).
    std::map<std::string, double> pointsNow;
    if (drivers.is_array())
        for (const Json& d : drivers) pointsNow.emplace(driverName(d), d.value("driverPoints", 0.0));
    for (CarResult& c : race.cars)
        if (auto it = pointsNow.find(c.driver); it != pointsNow.end())
            c.points = it->second - (pointsBefore_.count(c.driver) ? pointsBefore_[c.driver] : 0.0);
    pointsBefore_ = pointsNow;
    std::vector<bool> listed(drivers.is_array() ? drivers.size() : 0, false);
    for (int t : teamIdx) {
        if (!teams.is_array() || t < 0 || t >= static_cast<int>(teams.size())) continue;
        const Json& team = teams[static_cast<size_t>(t)];
        double total = 0;
        for (const Json& di : team.value("teamDrivers", Json::array())) {
            int i = di.get<int>();
            if (i < 0 || i >= static_cast<int>(listed.size())) continue;
            double p = drivers[static_cast<size_t>(i)].value("driverPoints", 0.0);
            total += p;
            if (!listed[static_cast<size_t>(i)]) {
                listed[static_cast<size_t>(i)] = true;
                driverRows.push_back({driverName(drivers[static_cast<size_t>(i)]), p});
            }
        }
        teamRows.push_back({ValidUtf8(team.value("teamName", std::string())), total});
    }
    auto byPoints = [](const Row& a, const Row& b) { return a.points > b.points; };
    std::stable_sort(driverRows.begin(), driverRows.end(), byPoints);
    std::stable_sort(teamRows.begin(), teamRows.end(), byPoints);
    std::printf("Standings after %zu of %d races of %s (the player's team: %s)\n", races_.size(),
                tracksInChampionship_, championshipName_.c_str(), teamName_.c_str());
    standings_ = {{"drivers", Json::array()}, {"teams", Json::array()}};
    for (size_t i = 0; i < driverRows.size(); ++i) {
        std::printf("  %2zu. %-22s %6g\n", i + 1, driverRows[i].name.c_str(), driverRows[i].points);
        standings_["drivers"].push_back(
            {{"position", i + 1}, {"name", driverRows[i].name}, {"points", driverRows[i].points}});
    }
    std::printf("  Teams:\n");
    for (size_t i = 0; i < teamRows.size(); ++i) {
        std::printf("  %2zu. %-22s %6g\n", i + 1, teamRows[i].name.c_str(), teamRows[i].points);
        standings_["teams"].push_back(
            {{"position", i + 1}, {"name", teamRows[i].name}, {"points", teamRows[i].points}});
    }
    race.standings = standings_;
    std::fflush(stdout);
}

// --- report ----------------------------------------------------------------------------------------------

void RaceCommand::Finish(RunContext& ctx) {
    if (!active() || races_.empty()) return;
    if (playerDnf_ && ctx.exitCode == 0) ctx.exitCode = 1;
    const double simulated = Time::state().time;
    const double wall = std::max(1e-9, ctx.wallSeconds);
    const double rtf = simulated / wall;
    const double peak = PeakMemoryMB();
    size_t cars = races_.back().cars.size();
    int laps = 0;
    for (auto& r : races_) laps += r.laps;
    // What the machine measured goes to this line only: the report holds nothing but what the seed
    // decides, so two runs of the same seed write the same file.
    std::printf(
        "cars %zu, laps %d, simulated %.3f s, wall %.3f s, real-time factor %.1fx, peak memory %.1f MB\n",
        cars, laps, simulated, wall, rtf, peak);
    std::fflush(stdout);
    if (report_.empty()) return;
    Json j;
    if (championship_ < 0) {
        j = ToJson(races_.front());
    } else {
        j["championship"] = championshipName_;
        j["team"] = teamName_;
        j["laps"] = laps;
        j["races"] = Json::array();
        for (auto& r : races_) {
            Json rj = ToJson(r);
            rj["simulatedSeconds"] = Ms(r.simulatedSeconds);
            rj["standings"] = r.standings;
            j["races"].push_back(std::move(rj));
        }
        j["standings"] = standings_;
    }
    j["seed"] = seed_ ? Json(*seed_) : Json(nullptr);
    j["simulatedSeconds"] = Ms(simulated);
    std::string why;
    if (!WriteReport(j, why)) {
        std::cerr << "chicane: cannot write the report \"" << report_ << "\": " << why << "\n";
        ctx.exitCode = 1;
    }
}

bool RaceCommand::WriteReport(const Json& report, std::string& why) const {
    namespace fs = std::filesystem;
    const std::string text = report.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
    auto writeTo = [&](const fs::path& file) {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        out.close();  // flushes: a full disk shows here
        return !out.fail();
    };
    const fs::path target(report_);
    std::error_code ec;
    const fs::file_status st = fs::status(target, ec);
    if (fs::exists(st) && !fs::is_regular_file(st)) {
        // A device or a pipe (/dev/stdout) is written as it is; nothing is ever renamed over it.
        if (fs::is_directory(st)) {
            why = "it is a folder";
            return false;
        }
        if (!writeTo(target)) why = "the write failed (" + std::string(std::strerror(errno)) + ")";
        return why.empty();
    }
    // Written beside it under another name, then renamed: a full disk or a kill never leaves a
    // truncated report, and a report from before stays whole until the new one is complete.
    fs::path temp = target;
    temp += ".partial-" + std::to_string(::getpid());
    if (!writeTo(temp)) {
        why = "the write failed (" + std::string(std::strerror(errno)) + ")";
        fs::remove(temp, ec);
        return false;
    }
    fs::rename(temp, target, ec);
    if (ec) {
        why = ec.message();
        fs::remove(temp, ec);
        return false;
    }
    return true;
}

[[maybe_unused]] const bool kRegistered =
    RegisterRunnerExtension([] { return std::make_unique<RaceCommand>(); });

}  // namespace
}  // namespace chicane
