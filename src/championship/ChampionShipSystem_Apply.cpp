// Filling the race setup from a championship.
#include <algorithm>

#include "championship/ChampionShipSystem.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"

namespace chicane {
namespace {

constexpr const char* kApply = "ApplyChampionShipToLevelLoad: ";

bool InPool(int index, size_t size) { return index >= 0 && static_cast<size_t>(index) < size; }

// Pick the player's car from a car group, unless a car is chosen already or the chosen car is one of
// the group's. A group without paths has nothing to pick.
void PickPlayerCar(RaceSetup& levelLoad, const CarPathGroup& group) {
    if (!levelLoad.selectedCar.empty()) return;
    const auto& paths = group.preloadedCarsPath;
    if (paths.empty()) return;
    for (auto& p : paths)
        if (CarPathGroup::CarNameOf(p) == levelLoad.selectedCar) return;
    int r = Random::Range(0, static_cast<int>(paths.size()));
    levelLoad.selectedCar = CarPathGroup::CarNameOf(paths[static_cast<size_t>(r)]);
}

}  // namespace

// A team's own car groups join the race setup's list as the same objects, so clearing the race setup's
// flags at the start of a later call clears the team's configuration too, and the team's computer
// drivers and the player would then find no car. The flags each team group had when first seen are
// remembered and put back whenever the team is raced.
void ChampionShipSystem::RememberTeamGroupFlags() {
    std::erase_if(teamGroupFlags_, [](const GroupFlags& f) { return f.group.expired(); });
    for (auto& team : championshipTeams)
        for (auto& group : team.teamCars.teamCars) {
            if (!group) continue;
            bool known = std::any_of(teamGroupFlags_.begin(), teamGroupFlags_.end(),
                                     [&](const GroupFlags& f) { return f.group.lock() == group; });
            if (!known)
                teamGroupFlags_.push_back(
                    {group, group->enabled, group->enabledForAI, group->enabledForPlayers});
        }
}

void ChampionShipSystem::RestoreTeamGroupFlags(CarPathGroup& group) const {
    for (auto& f : teamGroupFlags_)
        if (f.group.lock().get() == &group) {
            group.enabled = f.enabled;
            group.enabledForAI = f.enabledForAI;
            group.enabledForPlayers = f.enabledForPlayers;
            return;
        }
}

void ChampionShipSystem::ApplyChampionShipToLevelLoad(
    RaceSetup* levelLoad, const std::shared_ptr<ChampionShipData>& selectedChampionShip) {
    if (!levelLoad || !selectedChampionShip) {
        Log::Error(std::string(kApply) +
                   (levelLoad ? "no championship was given" : "no race setup was given") +
                   "; nothing was changed");
        return;
    }
    ChampionShipData& champ = *selectedChampionShip;
    RememberTeamGroupFlags();

    // What the championship replaces in the race setup is kept for the next single race (the first
    // championship applied since the last single race finds the race setup's own settings).
    if (!singleRace_ && levelLoad == defaultLevelload.get())
        singleRace_ = SingleRaceSetup{levelLoad->laps, levelLoad->assignCarsToAIDrivers,
                                      levelLoad->preloadCarsEnabled, levelLoad->carsDrivers};

    // 1. The championship in play.
    currentChampionShip = selectedChampionShip;

    // A championship started from its first track starts its standings from zero.
    if (champ.currentTrack == 0) {
        for (auto& d : championShipDrivers) d.driverPoints = 0;
        for (auto& t : championshipTeams) t.lastRacePoints = 0;
    }

    // 2. Scene and laps of the current track.
    if (!InPool(champ.currentTrack, champ.championshipTracks.size())) {
        Log::Error(std::string(kApply) + "championship \"" + champ.ChampionShipName + "\" has no track " +
                   std::to_string(champ.currentTrack) + " (it has " +
                   std::to_string(champ.championshipTracks.size()) + "); stopped before setting the track");
        return;
    }
    const auto& track = champ.championshipTracks[static_cast<size_t>(champ.currentTrack)];
    levelLoad->trackToRace = track.sceneName;
    levelLoad->laps = track.laps;

    // 3. Every car group of the race setup starts switched off; the raced teams switch theirs on below.
    for (auto& group : levelLoad->preloadedCarsPath)
        if (group) group->enabled = group->enabledForAI = group->enabledForPlayers = false;

    // 4. A fresh list of computer drivers, each racing the car named in its profile. The templates given
    // directly start again from the race setup's own (captured when the system was created): the teams
    // add theirs below, and a championship started after another must not find the last one's there.
    levelLoad->carsDrivers = {};
    levelLoad->assignCarsToAIDrivers = true;
    if (levelLoad == defaultLevelload.get()) levelLoad->CarsForRace = originalCars;

    // 5. The player's record takes the player's name. Before the first frame there may be none yet.
    AddPlayerToChampionshipDrivers();
    int playerIndex = 0;
    for (size_t i = 0; i < championShipDrivers.size(); ++i) {
        auto& d = championShipDrivers[i];
        if (!d.imPlayer) continue;
        if (!d.AIcarsDrivers) d.AIcarsDrivers = std::make_shared<DriverProfile>();
        d.AIcarsDrivers->driverName = levelLoad->playerName;
        playerIndex = static_cast<int>(i);
    }

    // 6. The player joins the roster of the chosen team and leaves every other team: off its roster
    // (a team's total is its drivers' points, so the player must count for one team only) and no longer
    // marked as the player's (a marked team gives its first seat to the player).
    if (!InPool(playerSelectedTeam, championshipTeams.size())) {
        Log::Error(std::string(kApply) + "playerSelectedTeam " + std::to_string(playerSelectedTeam) +
                   " is not a team (there are " + std::to_string(championshipTeams.size()) +
                   "); stopped before the player joined a team");
        return;
    }
    for (size_t t = 0; t < championshipTeams.size(); ++t) {
        auto& team = championshipTeams[t];
        if (static_cast<int>(t) == playerSelectedTeam) continue;
        std::erase(team.teamDrivers, playerIndex);
        team.isPlayerAssignedToTeam = false;
    }
    auto& roster = championshipTeams[static_cast<size_t>(playerSelectedTeam)].teamDrivers;
    if (std::find(roster.begin(), roster.end(), playerIndex) == roster.end()) roster.push_back(playerIndex);

    // 7. Cars and drivers of every team of the championship, in championship order.
    for (int teamIndex : champ.championshipTeams) {
        if (!InPool(teamIndex, championshipTeams.size())) {
            Log::Error(std::string(kApply) + "championship \"" + champ.ChampionShipName + "\" names team " +
                       std::to_string(teamIndex) + ", which is not in the team pool (" +
                       std::to_string(championshipTeams.size()) + " teams); stopped there");
            return;
        }
        ChampionShipTeam& team = championshipTeams[static_cast<size_t>(teamIndex)];

        for (auto& entry : team.teamCars.teamCars) {
            if (!entry) continue;
            RestoreTeamGroupFlags(*entry);
            levelLoad->preloadCarsEnabled = true;
            bool matched = false;
            for (auto& group : levelLoad->preloadedCarsPath) {
                if (!group || group->folderName != entry->folderName) continue;
                group->enabled = entry->enabled;
                group->enabledForAI = entry->enabledForAI;
                group->enabledForPlayers = entry->enabledForPlayers;
                matched = true;
                if (team.isPlayerAssignedToTeam && entry->enabledForPlayers)
                    PickPlayerCar(*levelLoad, *entry);
            }
            if (!matched) {
                if (entry->enabledForPlayers && team.isPlayerAssignedToTeam)
                    PickPlayerCar(*levelLoad, *entry);
                levelLoad->preloadedCarsPath.push_back(entry);
            }
            // Appended once per car group: a team with two groups lists its templates twice, one with
            // no group lists none.
            for (auto& tmpl : team.teamCars.carsArray)
                if (tmpl) levelLoad->CarsForRace.push_back(tmpl);
        }

        for (size_t seat = 0; seat < team.teamDrivers.size(); ++seat) {
            int driverIndex = team.teamDrivers[seat];
            if (!InPool(driverIndex, championShipDrivers.size())) {
                Log::Error(std::string(kApply) + "team \"" + team.teamName + "\" lists driver " +
                           std::to_string(driverIndex) + ", which is not in the driver pool (" +
                           std::to_string(championShipDrivers.size()) + " drivers); stopped there");
                return;
            }
            auto& driver = championShipDrivers[static_cast<size_t>(driverIndex)];
            if (driver.imPlayer) continue;
            if (team.isPlayerAssignedToTeam && team.playerReplacesFirstAI && seat == 0) continue;
            if (!driver.AIcarsDrivers) {
                Log::Error(std::string(kApply) + "driver " + std::to_string(driverIndex) + " of team \"" +
                           team.teamName + "\" has no driver profile; stopped there");
                return;
            }
            levelLoad->carsDrivers.push_back(driver.AIcarsDrivers);
            if (auto car = GetRandomCarTeam(team, true, false)) driver.AIcarsDrivers->car = *car;
        }
    }
}

}  // namespace chicane
