/*
 * Keeps the championships, teams and drivers, and ties them to the race in progress. Awake
 * captures the race setup's default car lists, Start adds the player's driver record and
 * subscribes to the race, and a scene load subscribes again if it brings a RaceStats. From there
 * control runs by events: a change of current car leads to CarHasChanged, which subscribes to that
 * car's race end, which in turn calls ProcessEndRace. Other methods record the player's team and
 * answer which cars a team offers.
 */
#include "championship/ChampionShipSystem.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/Registry.h"
#include "platform/engine/StaticState.h"

namespace chicane {
namespace {
Ref<ChampionShipSystem> g_instance;
// Exists only for its initialiser, which registers the reset while the program's statics are being
// set up.
[[maybe_unused]] const bool kReset = RegisterStaticReset([] { ChampionShipSystem::ResetStatics(); });
}  // namespace

CHICANE_COMPONENT(ChampionShipSystem) {
    c.Field("championShipData", &ChampionShipSystem::championShipData);
    c.Field("championshipTeams", &ChampionShipSystem::championshipTeams);
    c.Field("championShipDrivers", &ChampionShipSystem::championShipDrivers);
    c.Field("championShipPoints", &ChampionShipSystem::championShipPoints);
    c.Field("playerSelectedTeam", &ChampionShipSystem::playerSelectedTeam);
    c.Field("mainMenuScene", &ChampionShipSystem::mainMenuScene);
    c.Call("LoadNextTrack", &ChampionShipSystem::LoadNextTrack);
    c.Call("LoadMainMenuScene", &ChampionShipSystem::LoadMainMenuScene);
    c.Call("DebugCurrenChampScores", &ChampionShipSystem::DebugCurrenChampScores);
    c.Call("CheckIfResultsProcessed", &ChampionShipSystem::CheckIfResultsProcessed);
}

ChampionShipSystem* ChampionShipSystem::Instance() {
    // Covers calls made before Awake has set the instance. While none is found, each call searches
    // again.
    if (!g_instance) g_instance = FindObjectOfType<ChampionShipSystem>();
    return g_instance.get();
}

void ChampionShipSystem::SetInstance(ChampionShipSystem* system) { g_instance = system; }

void ChampionShipSystem::ResetStatics() {
    g_instance = nullptr;
    defaultLevelload = nullptr;
    currentChampionShip = nullptr;
    currentChampionshipScore = nullptr;
}

void ChampionShipSystem::Awake() {
    g_instance = this;

    // An empty entry in the content would be a championship nobody can race; leave it out, say where.
    for (size_t i = championShipData.size(); i-- > 0;) {
        // Walking from the back means an erase shifts only entries already checked, and the logged
        // index is still the one in the content. For {A, empty, B, empty} it reports 3, then 1,
        // and leaves {A, B}.
        if (championShipData[i]) continue;
        Log::Error("ChampionShipSystem on \"" + name() + "\": championShipData[" + std::to_string(i) +
                   "] is empty; it is left out of the championships");
        championShipData.erase(championShipData.begin() + static_cast<std::ptrdiff_t>(i));
    }

    RaceSetup* setup = RaceSetup::Instance();
    defaultLevelload = setup;
    if (!setup) {
        Log::Error("ChampionShipSystem on \"" + name() +
                   "\": no RaceSetup in the loaded scenes, so the race setup's default car lists are not "
                   "captured; put a RaceSetup in the scene that creates the championship system");
        return;
    }
    originalCars = setup->CarsForRace;
    defaultCarsPath = setup->preloadedCarsPath;
    originalCarFolders = setup->carsFolders;
    // The list copied above holds shared pointers, so it preserves which groups there were but not
    // their flags: a flag changed through another holder shows here too. The flags are therefore
    // recorded by value beside each group.
    defaultGroupFlags_.clear();
    for (auto& group : defaultCarsPath)
        if (group)
            defaultGroupFlags_.push_back(
                {group, group->enabled, group->enabledForAI, group->enabledForPlayers});
}

void ChampionShipSystem::Start() {
    stats = RaceStats::Instance();
    AddPlayerToChampionshipDrivers();
    WireToRace();
}

void ChampionShipSystem::OnSceneLoaded() {
    // A scene without a RaceStats leaves the earlier reference and its subscriptions as they are.
    if (RaceStats* found = FindObjectOfType<RaceStats>()) {
        stats = found;
        WireToRace();
    }
    // Cleared on every scene load, with or without a RaceStats, so that the next race end is not
    // taken for a repeat of the last.
    enableGUI = false;
}

void ChampionShipSystem::OnDestroy() {
    if (RaceStats* s = stats.get()) s->currentCarChangedEvent().Remove(this, "CarHasChanged");
}

void ChampionShipSystem::WireToRace() {
    RaceStats* s = stats.get();
    if (!s) return;
    auto& changed = s->currentCarChangedEvent();
    // Start and OnSceneLoaded can both reach this for the same RaceStats; removing first keeps it
    // to one subscription.
    changed.Remove(this, "CarHasChanged");
    changed.Add(this, "CarHasChanged", [self = Ref<ChampionShipSystem>(this)] {
        if (self) self->CarHasChanged();
    });
    // The current car may have been set before the subscription existed, so it is handled now
    // instead of waiting for the next change.
    CarHasChanged();
}

void ChampionShipSystem::CarHasChanged() {
    RaceStats* s = stats.get();
    DriverController* car = s ? s->currentCar() : nullptr;
    if (!car) return;
    // Earlier subscriptions to other cars stay; enableGUI makes a second race end a no-op.
    auto& ended = car->raceEndedEvent();
    // Switching from car A to B and back to A leaves one subscription on each, not two on A.
    ended.Remove(this, "ProcessEndRace");
    ended.Add(this, "ProcessEndRace", [self = Ref<ChampionShipSystem>(this)] {
        if (self) self->ProcessEndRace();
    });
}

void ChampionShipSystem::CheckIfResultsProcessed() { ProcessEndRace(); }

// The new record goes at the end so that the driver indices held by teams keep their meaning: in a
// pool of 8 the player becomes index 8. A pool that already has a player record is left alone, so
// repeated calls add nothing.
void ChampionShipSystem::AddPlayerToChampionshipDrivers() {
    for (auto& d : championShipDrivers)
        if (d.imPlayer) return;
    ChampionShipDrivers player;
    player.imPlayer = true;
    player.AIcarsDrivers = std::make_shared<DriverProfile>();
    championShipDrivers.push_back(std::move(player));
}

void ChampionShipSystem::AssignPlayerToTeam(int team) {
    playerSelectedTeam = team;
    // Every flag is rewritten, so at most one team is marked; an index that matches no team, such
    // as -1, clears them all.
    for (size_t i = 0; i < championshipTeams.size(); ++i)
        championshipTeams[i].isPlayerAssignedToTeam = static_cast<int>(i) == team;
}

namespace {
// Every car a team offers its player, in the showroom's and the garage's order.
std::vector<std::string> PlayerCarsOf(const ChampionShipData::ChampionShipTeam& team) {
    // Direct templates come before group cars, which decides what FirstPlayerCarOf returns. A
    // group counts by enabledForPlayers alone; its enabled flag plays no part here.
    std::vector<std::string> cars;
    for (auto& tmpl : team.teamCars.carsArray)
        if (tmpl) cars.push_back(tmpl->name());
    for (auto& group : team.teamCars.teamCars)
        if (group && group->enabledForPlayers)
            for (auto& path : group->preloadedCarsPath) cars.push_back(CarPathGroup::CarNameOf(path));
    return cars;
}
}  // namespace

// An empty string stands both for an index outside the pool and for a team with no player cars.
std::string ChampionShipSystem::FirstPlayerCarOf(int team) const {
    if (team < 0 || static_cast<size_t>(team) >= championshipTeams.size()) return {};
    auto cars = PlayerCarsOf(championshipTeams[static_cast<size_t>(team)]);
    return cars.empty() ? std::string() : cars.front();
}

bool ChampionShipSystem::TeamOffersPlayerCar(int team, const std::string& carName) const {
    if (team < 0 || static_cast<size_t>(team) >= championshipTeams.size()) return false;
    auto cars = PlayerCarsOf(championshipTeams[static_cast<size_t>(team)]);
    return std::find(cars.begin(), cars.end(), carName) != cars.end();
}

std::optional<std::string> ChampionShipSystem::GetRandomCarTeam(const ChampionShipTeam& team, bool checkAI,
                                                                bool checkPlayer) const {
    // Each filter that is asked for must pass, on top of the group's enabled flag; direct
    // templates are not filtered. Every path is an entry of its own, so a group of three paths and
    // one template give four entries, and a car listed twice has two.
    std::vector<std::string> candidates;
    for (auto& group : team.teamCars.teamCars) {
        if (!group || !group->enabled) continue;
        if (checkAI && !group->enabledForAI) continue;
        if (checkPlayer && !group->enabledForPlayers) continue;
        for (auto& path : group->preloadedCarsPath) candidates.push_back(CarPathGroup::CarNameOf(path));
    }
    for (auto& tmpl : team.teamCars.carsArray)
        if (tmpl) candidates.push_back(tmpl->name());
    // Has to come before the draw, since an empty list has no valid index to pick.
    if (candidates.empty()) {
        Log::Warning("Team \"" + team.teamName +
                     "\" has no car to pick (no enabled car group with paths and no direct template); "
                     "the driver keeps the car it had");
        return std::nullopt;
    }
    return candidates[static_cast<size_t>(Random::Range(0, static_cast<int>(candidates.size())))];
}

}  // namespace chicane
