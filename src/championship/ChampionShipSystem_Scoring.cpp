// Scoring the player's race and the score records.
#include <algorithm>

#include "championship/ChampionShipSystem.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

namespace chicane {

// Matching is by the team name stored when the race was scored, so a later roster change does not
// alter the sum. An unknown name gives 0.
float ChampionShipSystem::RaceScores::GetTeamScore(const std::string& teamName) const {
    float sum = 0;
    for (auto& s : scores)
        if (s.team == teamName) sum += s.points;
    return sum;
}

const ChampionShipSystem::DriverScores* ChampionShipSystem::RaceScores::GetDriverByName(
    const std::string& driverName) const {
    for (auto& s : scores)
        if (s.name == driverName) return &s;
    return nullptr;
}

// Tracks not yet scored are null slots and add nothing, so the total can be read in
// mid-championship.
float ChampionShipSystem::ChampionShipScores::GetTotalTeamScore(const std::string& teamName) const {
    float sum = 0;
    for (auto& race : rScores)
        if (race) sum += race->GetTeamScore(teamName);
    return sum;
}

// Adds up every entry with the name, even several in one race, whereas RaceScores::GetDriverByName
// stops at the first.
float ChampionShipSystem::ChampionShipScores::GetTotalDriverScore(const std::string& driverName) const {
    float sum = 0;
    for (auto& race : rScores) {
        if (!race) continue;
        for (auto& s : race->scores)
            if (s.name == driverName) sum += s.points;
    }
    return sum;
}

// With no championship in play the shared table applies.
const ChampionShipSystem::ChampionShipPoints& ChampionShipSystem::PointsInForce() const {
    return currentChampionShip && !currentChampionShip->useGlobalPoints
               ? currentChampionShip->championShipPoints
               : championShipPoints;
}

// Needs a championship in play, since it is dereferenced unchecked. The slots start null, and the
// weak link lets ProcessEndRace tell this record from one of another championship with the same
// name.
std::shared_ptr<ChampionShipSystem::ChampionShipScores> ChampionShipSystem::NewScoreRecord() const {
    auto record = std::make_shared<ChampionShipScores>();
    record->name = currentChampionShip->ChampionShipName;
    record->rScores.resize(currentChampionShip->championshipTracks.size());
    record->championship = currentChampionShip;
    return record;
}

void ChampionShipSystem::ProcessEndRace() {
    if (enableGUI) return;
    if (!stats) stats = FindObjectOfType<RaceStats>();
    // With no race statistics and no drivers kept from an earlier race there is nothing to count.
    if (!stats && allDrivers.empty()) return;
    if (stats) allDrivers = stats->allDrivers();
    driversCount = static_cast<int>(allDrivers.size());
    // Set before the scoring, so a repeated race-end event or CheckIfResultsProcessed call cannot
    // add the points twice, and single races count as processed too.
    enableGUI = true;
    if (!currentChampionShip) return;

    const int track = currentChampionShip->currentTrack;
    // The first track always begins a new record, so a replayed championship does not mix with its
    // earlier results.
    if (track == 0) currentChampionshipScore = NewScoreRecord();
    std::shared_ptr<RaceScores> race = GetCurrentRaceScores();
    if (!race) return;

    // A later track scored without a record of this championship (its first race was never scored, or
    // the record is another championship's): start a record for the championship in play.
    auto& record = currentChampionshipScore;
    // If track 2 of 4 is the first one scored, the new record has 4 slots: 0 and 1 stay null and
    // the race goes into 2. The index fits the new record because GetCurrentRaceScores has already
    // refused tracks outside the list.
    if (!record || record->championship.lock() != currentChampionShip ||
        static_cast<size_t>(track) >= record->rScores.size()) {
        Log::Info("Championship \"" + currentChampionShip->ChampionShipName +
                  "\": no score record of it for track " + std::to_string(track) + "; starting a new record");
        record = NewScoreRecord();
    }
    record->rScores[static_cast<size_t>(track)] = std::move(race);
}

// This is more than a query: driverPoints accumulates over the races, so a second call for the
// same race would count it twice. lastRacePoints is reset on each call and holds one race only.
std::shared_ptr<ChampionShipSystem::RaceScores> ChampionShipSystem::GetCurrentRaceScores() {
    if (!currentChampionShip) return nullptr;
    for (auto& team : championshipTeams) team.lastRacePoints = 0;

    const ChampionShipData& champ = *currentChampionShip;
    if (champ.currentTrack < 0 ||
        static_cast<size_t>(champ.currentTrack) >= champ.championshipTracks.size()) {
        Log::Error("Championship \"" + champ.ChampionShipName + "\": current track " +
                   std::to_string(champ.currentTrack) + " is not one of its " +
                   std::to_string(champ.championshipTracks.size()) + " tracks; the race is not scored");
        return nullptr;
    }
    auto race = std::make_shared<RaceScores>();
    race->name = champ.championshipTracks[static_cast<size_t>(champ.currentTrack)].name;
    const ChampionShipPoints& table = PointsInForce();

    // Bounded by both counts: 8 counted drivers with 6 in the list score 6, and a negative
    // driversCount scores none.
    const size_t count = std::min(allDrivers.size(), static_cast<size_t>(std::max(driversCount, 0)));
    race->scores.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        // A car destroyed since the race was counted has nothing left to score.
        const DriverController* car = allDrivers[i].get();
        if (!car) continue;
        const std::string& n = car->driverName();
        const float p = table.PointsFor(car->racePosition());
        // The standings and the race entry take the same p, so the running points and the record's
        // totals grow together. With an empty team pool the entry is still stored, under an empty
        // team name.
        if (ChampionShipDrivers* d = GetDriverByName(n)) d->driverPoints += p;
        ChampionShipTeam* t = GetTeamFromDriverName(n);
        if (t) t->lastRacePoints += p;
        race->scores.push_back(
            {n, t ? t->teamName : std::string(), p, car->totalTimeText(), car->fastestLapText()});
    }
    return race;
}

// The result points into the driver pool vector, so it must not be kept across an append such as
// the one in AddPlayerToChampionshipDrivers.
ChampionShipSystem::ChampionShipDrivers* ChampionShipSystem::GetDriverByName(const std::string& driverName) {
    for (auto& d : championShipDrivers)
        if (d.AIcarsDrivers && d.AIcarsDrivers->driverName == driverName) return &d;
    return championShipDrivers.empty() ? nullptr : &championShipDrivers.front();
}

// Rosters hold indexes into the driver pool, so the name is compared through the profile; indexes
// outside the pool and drivers without a profile are passed over. Teams are searched in pool
// order, so a driver on two rosters counts for the earlier team.
ChampionShipSystem::ChampionShipTeam* ChampionShipSystem::GetTeamFromDriverName(
    const std::string& driverName) {
    for (auto& team : championshipTeams)
        for (int index : team.teamDrivers) {
            if (index < 0 || static_cast<size_t>(index) >= championShipDrivers.size()) continue;
            const auto& profile = championShipDrivers[static_cast<size_t>(index)].AIcarsDrivers;
            if (profile && profile->driverName == driverName) return &team;
        }
    return championshipTeams.empty() ? nullptr : &championshipTeams.front();
}

}  // namespace chicane
