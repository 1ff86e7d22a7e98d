#pragma once
// Championship definitions: one championship (its tracks, its teams by index into the system's team
// pool, its own points table) and the records it is built from. They are plain data read from the
// scene that holds the championship system; no operation creates or edits a definition. The run-time
// fields (`currentTrack`, `driverPoints`, `lastRacePoints`, `isPlayerAssignedToTeam`) are marked.
//
// Pools and indices: the championship system owns the championships, the team pool and the driver
// pool. A championship names teams by their index in the team pool; a team names drivers by their
// index in the driver pool. Driver profiles and car groups are shared (std::shared_ptr) with the race
// setup, so a car picked through one holder is seen through the other.
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Registry.h"
#include "platform/engine/Resources.h"
#include "platform/racing/CarPathGroup.h"
#include "platform/racing/DriverProfile.h"

namespace chicane {

class ChampionShipData {
public:
    // A points table: entry 0 for first place, entry 1 for second, ...; beyond the end, nothing.
    struct ChampionShipPoints {
        std::vector<float> points;

        // Points for a finishing position (1 for the winner). Positions past the table, and positions
        // below 1 (a car with no position yet), score 0.
        float PointsFor(int position) const;
        static void Describe(RecordFields<ChampionShipPoints>& f);
    };

    // One track of a championship.
    struct ChampionShipTrack {
        std::string name;       // display name; also the name of the track's race record
        std::string icon;       // store path of the track's picture ("" = none)
        std::string sceneName;  // scene loaded to race it
        int laps = 0;

        static void Describe(RecordFields<ChampionShipTrack>& f);
    };

    // A team's car choices.
    struct TeamCars {
        std::vector<std::shared_ptr<CarPathGroup>> teamCars;  // groups of loadable templates (shared)
        std::vector<std::shared_ptr<Template>> carsArray;     // templates given directly; name = car name

        static void Describe(RecordFields<TeamCars>& f);
    };

    // One driver of the driver pool.
    struct ChampionShipDrivers {
        bool imPlayer = false;  // the record that stands for the player
        // Name and car; the very object the race setup races when the driver takes part.
        std::shared_ptr<DriverProfile> AIcarsDrivers;
        float driverPoints = 0;  // run-time: accumulated championship points

        static void Describe(RecordFields<ChampionShipDrivers>& f);
    };

    // One team of the team pool.
    struct ChampionShipTeam {
        std::string teamName;  // display name; also the team column of the score records
        std::string icon;      // store path of the team's picture ("" = none)
        TeamCars teamCars;
        std::vector<int> teamDrivers;         // indices into the driver pool, roster order
        bool isPlayerAssignedToTeam = false;  // run-time: the player has joined this team
        bool playerReplacesFirstAI = false;   // the player takes the seat of roster position 0
        float lastRacePoints = 0;  // run-time: points of this team's drivers in the last scored race

        // The team's championship total: the sum of driverPoints of every roster entry, in roster order
        // (an index listed twice counts twice; an index outside the pool counts nothing). Empty roster: 0.
        float TeamPoints(const std::vector<ChampionShipDrivers>& drivers) const;
        static void Describe(RecordFields<ChampionShipTeam>& f);
    };

    std::string ChampionShipName;        // display name; also the name of the championship's score record
    std::string icon;                    // store path of the championship's picture ("" = none)
    std::vector<int> championshipTeams;  // indices into the team pool; the order teams are set up in
    std::vector<ChampionShipTrack> championshipTracks;  // raced in list order
    int currentTrack = 0;         // run-time: index of the track being raced or about to be raced
    bool useGlobalPoints = true;  // true: the system's shared table; false: championShipPoints below
    ChampionShipPoints championShipPoints;

    // "Tracks: " then each track as its name and laps in race order ("Harbour Loop (3 laps), ..."), as
    // the screens show it before the player commits to the championship.
    std::string TracksText() const;

    static void Describe(RecordFields<ChampionShipData>& f);
};

}  // namespace chicane
