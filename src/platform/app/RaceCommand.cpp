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
#include <algorithm>
#include <cmath>
#include <cstdio>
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
#include "platform/engine/Registry.h"
#include "platform/engine/Time.h"
#include "platform/racing/CarCameraRig.h"
#include "platform/racing/CarInputs.h"
#include "platform/racing/CarPathGroup.h"
#include "platform/racing/DriverController.h"
#include "platform/racing/RaceSetup.h"
#include "platform/racing/RaceStats.h"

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
                        {"maxStuckSeconds", Ms(c.maxStuck)}});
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
    bool SetUpSingleRace(Engine& engine);
    bool SetUpChampionship(Engine& engine);
    void BeginRace(Engine& engine);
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
        ->check(CLI::Range(0, 15));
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
    if (!track_.empty() && track_.rfind("Track_", 0) != 0) track_ = "Track_" + track_;
    if (championship_ >= 0 && ctx.headless && !autopilot_)
        std::fprintf(stderr,
                     "chicane: nobody drives the player's car (no --autopilot): it will not finish, and %s\n",
                     allowDnf_ ? "each race is scored as it stands when the others are done"
                               : "the run fails at the first race (--allow-dnf goes on)");
    if (app_->count("--seed")) seed_ = app_->get_option("--seed")->as<uint64_t>();
    headless_ = ctx.headless;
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

bool RaceCommand::SetUpSingleRace(Engine& engine) {
    RaceSetup* setup = RaceSetup::Instance();
    if (!setup) return false;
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

bool RaceCommand::SetUpChampionship(Engine& engine) {
    RaceSetup* setup = RaceSetup::Instance();
    Component* system = FindByClass(engine, "ChampionShipSystem");
    Component* menu = FindByClass(engine, "MenuManager");
    if (!setup || !system || !menu) {
        std::cerr << "chicane: the start-up scene holds no "
                  << (!setup    ? "race setup"
                      : !system ? "championship system"
                                : "settings manager")
                  << "; no championship can be raced\n";
        return false;
    }
    Json champs = FieldOf(*system, "championShipData");
    Json teams = FieldOf(*system, "championshipTeams");
    if (!champs.is_array() || championship_ >= static_cast<int>(champs.size())) {
        std::cerr << "chicane: no championship " << championship_ << " (there are "
                  << (champs.is_array() ? champs.size() : 0) << ")\n";
        return false;
    }
    if (!teams.is_array() || team_ >= static_cast<int>(teams.size())) {
        std::cerr << "chicane: no team " << team_ << " (there are " << (teams.is_array() ? teams.size() : 0)
                  << ")\n";
        return false;
    }
    const Json& champ = champs[static_cast<size_t>(championship_)];
    const Json& team = teams[static_cast<size_t>(team_)];
    championshipName_ = champ.value("ChampionShipName", std::string());
    teamName_ = team.value("teamName", std::string());
    tracksInChampionship_ =
        champ.contains("championshipTracks") ? static_cast<int>(champ["championshipTracks"].size()) : 0;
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
    if (!Call(menu, "SetPlayerTeam", team_)) return false;
    setup->selectedCar = car;
    if (!Call(menu, "SetChampionShipToRace", championship_)) return false;
    scene_ = setup->trackToRace;
    return true;
}

// --- driving the run frame by frame ------------------------------------------------------------------

void RaceCommand::AfterFrame(RunContext& ctx) {
    if (phase_ == Phase::Idle || phase_ == Phase::Done) return;
    Engine& engine = *ctx.engine;
    if (phase_ == Phase::Boot) {
        bool ok = championship_ >= 0 ? SetUpChampionship(engine) : SetUpSingleRace(engine);
        if (!ok) {
            Fail(ctx, "the race could not be set up");
            return;
        }
        RequestLoad(engine);
        return;
    }
    if (phase_ == Phase::Loading) {
        if (engine.activeSceneName() == scene_ && !engine.sceneLoadPending()) {
            BeginRace(engine);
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
    Drive(engine);
    if (phase_ == Phase::Done) ctx.stop = true;
}

void RaceCommand::BeginRace(Engine& engine) {
    phase_ = Phase::Racing;
    raceBeganAt_ = Time::state().time;
    // A track scene without the game's start trigger has its opening flight ended here, at the marker.
    endFlight_ = FindByClass(engine, "StartRaceAutomatically") == nullptr;
    rig_ = nullptr;
    if (RaceStats* stats = RaceStats::Instance(); !stats || stats->driverCount() == 0) {
        std::cerr << "chicane: the track \"" << scene_ << "\" has no race (see the log)\n";
        EndRace(engine, true);
    }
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
        if (autopilot_ && car->isPlayer() && !car->raceEnded() && in && in->playerPiloted)
            in->SetPlayerPiloted(false);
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
            r.cars.push_back({c->racePosition(), c->driverName(), c->carName(), c->isPlayer(), c->raceEnded(),
                              c->totalTime(), c->hasFastestLap() ? c->fastestLap() : -1.0, c->rescues(),
                              c->maxStuckTime()});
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
    int current = champs.is_array() && championship_ < static_cast<int>(champs.size())
                      ? champs[static_cast<size_t>(championship_)].value("currentTrack", 0)
                      : tracksInChampionship_;
    if (current + 1 >= tracksInChampionship_ || !system) {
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
        return d.contains("AIcarsDrivers") && d["AIcarsDrivers"].is_object()
                   ? d["AIcarsDrivers"].value("driverName", std::string())
                   : std::string();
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
        teamRows.push_back({team.value("teamName", std::string()), total});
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
    std::ofstream out(report_, std::ios::binary | std::ios::trunc);
    if (!(out << j.dump(2) << "\n")) {
        std::cerr << "chicane: cannot write the report \"" << report_ << "\"\n";
        ctx.exitCode = 1;
    }
}

[[maybe_unused]] const bool kRegistered =
    RegisterRunnerExtension([] { return std::make_unique<RaceCommand>(); });

}  // namespace
}  // namespace chicane
