/*
 * Turns finishing positions into points, adds up a team's total and writes a championship's track
 * list as one line of text. No total is stored: a team keeps only driver indices, so its sum is
 * worked out from the driver pool passed in at each call. The Describe functions pair the names
 * used in scene data with the members that hold them, one record type at a time.
 */
#include "championship/ChampionShipData.h"

namespace chicane {

// The test for positions below 1 runs first, so position - 1 is not negative when it becomes an
// unsigned index. With points {10, 6, 4}, position 3 reads index 2 and scores 4, while position 4
// gives index 3, past the end, and scores 0.
float ChampionShipData::ChampionShipPoints::PointsFor(int position) const {
    if (position < 1 || static_cast<size_t>(position - 1) >= points.size()) return 0;
    return points[static_cast<size_t>(position - 1)];
}

float ChampionShipData::ChampionShipTeam::TeamPoints(const std::vector<ChampionShipDrivers>& drivers) const {
    float total = 0;
    // With driverPoints of 10 and 6 in the pool, a roster of {1, 1, 5} totals 12: index 5 is
    // skipped.
    for (int index : teamDrivers)
        if (index >= 0 && static_cast<size_t>(index) < drivers.size())
            total += drivers[static_cast<size_t>(index)].driverPoints;
    return total;
}

void ChampionShipData::ChampionShipPoints::Describe(RecordFields<ChampionShipPoints>& f) {
    f.Field("points", &ChampionShipPoints::points);
}

void ChampionShipData::ChampionShipTrack::Describe(RecordFields<ChampionShipTrack>& f) {
    f.Field("name", &ChampionShipTrack::name);
    f.Field("icon", &ChampionShipTrack::icon);
    f.Field("sceneName", &ChampionShipTrack::sceneName);
    f.Field("laps", &ChampionShipTrack::laps);
}

void ChampionShipData::TeamCars::Describe(RecordFields<TeamCars>& f) {
    f.Field("teamCars", &TeamCars::teamCars);
    f.Field("carsArray", &TeamCars::carsArray);
}

void ChampionShipData::ChampionShipDrivers::Describe(RecordFields<ChampionShipDrivers>& f) {
    f.Field("imPlayer", &ChampionShipDrivers::imPlayer);
    f.Field("AIcarsDrivers", &ChampionShipDrivers::AIcarsDrivers);
    f.Field("driverPoints", &ChampionShipDrivers::driverPoints);
}

void ChampionShipData::ChampionShipTeam::Describe(RecordFields<ChampionShipTeam>& f) {
    f.Field("teamName", &ChampionShipTeam::teamName);
    f.Field("icon", &ChampionShipTeam::icon);
    f.Field("teamCars", &ChampionShipTeam::teamCars);
    f.Field("teamDrivers", &ChampionShipTeam::teamDrivers);
    f.Field("isPlayerAssignedToTeam", &ChampionShipTeam::isPlayerAssignedToTeam);
    f.Field("playerReplacesFirstAI", &ChampionShipTeam::playerReplacesFirstAI);
    f.Field("lastRacePoints", &ChampionShipTeam::lastRacePoints);
}

std::string ChampionShipData::TracksText() const {
    std::string text = "Tracks:";
    // The first track follows a space and later ones a comma, so with no tracks the text is just
    // "Tracks:".
    for (size_t i = 0; i < championshipTracks.size(); ++i)
        text += (i ? ", " : " ") + championshipTracks[i].name + " (" +
                std::to_string(championshipTracks[i].laps) + " laps)";
    return text;
}

void ChampionShipData::Describe(RecordFields<ChampionShipData>& f) {
    f.Field("ChampionShipName", &ChampionShipData::ChampionShipName);
    f.Field("icon", &ChampionShipData::icon);
    f.Field("championshipTeams", &ChampionShipData::championshipTeams);
    f.Field("championshipTracks", &ChampionShipData::championshipTracks);
    f.Field("currentTrack", &ChampionShipData::currentTrack);
    f.Field("useGlobalPoints", &ChampionShipData::useGlobalPoints);
    f.Field("championShipPoints", &ChampionShipData::championShipPoints);
}

}  // namespace chicane
