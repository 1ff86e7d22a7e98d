#pragma once
// The championship system: owns the championship definitions (championships, team pool, driver pool,
// the shared points table), remembers the championship in play, fills the race setup from it, scores
// the player's races and moves the championship on track by track.
//
// Lifetime: the standings (drivers' points, teams' last-race points, the player's seat) live in this
// component, so one and the same component must live from the championship choice through every track
// scene of the championship; the start-up scene keeps its object across scene loads. After every scene
// load it re-attaches itself to the new race.
//
// Sources by concern: ChampionShipSystem.cpp (fields, lifecycle, event wiring, random car),
// _Apply.cpp (filling the race setup), _Scoring.cpp (scoring and the score records),
// _Progression.cpp (next track, main menu, score dump).
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "championship/ChampionShipData.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/racing/CarPathGroup.h"
#include "platform/racing/DriverController.h"
#include "platform/racing/RaceSetup.h"
#include "platform/racing/RaceStats.h"

namespace chicane {

class ChampionShipSystem : public Component {
public:
    using ChampionShipPoints = ChampionShipData::ChampionShipPoints;
    using ChampionShipTeam = ChampionShipData::ChampionShipTeam;
    using ChampionShipDrivers = ChampionShipData::ChampionShipDrivers;

    // One driver in one race.
    struct DriverScores {
        std::string name;   // the driver's name as its driver controller reports it
        std::string team;   // teamName of the driver's team (found by name)
        float points = 0;   // points awarded in this race
        std::string tTime;  // total race time text ("m:ss.fff")
        std::string fTime;  // fastest lap text
    };

    // One race: its drivers in the order the race statistics list them.
    struct RaceScores {
        std::string name;  // the track's name
        std::vector<DriverScores> scores;

        // Sum of points of this race's entries of that team.
        float GetTeamScore(const std::string& teamName) const;
        // The first entry of that driver, or null.
        const DriverScores* GetDriverByName(const std::string& driverName) const;
    };

    // One championship's results: slot i holds track i's race once it has been scored.
    struct ChampionShipScores {
        std::string name;                                  // the championship's ChampionShipName
        std::vector<std::shared_ptr<RaceScores>> rScores;  // one slot per track; null = not scored
        // The championship this record scores (a record is only ever filled for it).
        std::weak_ptr<const ChampionShipData> championship;

        // Sums of points over every scored race, by team name or by driver name.
        float GetTotalTeamScore(const std::string& teamName) const;
        float GetTotalDriverScore(const std::string& driverName) const;
    };

    // --- configuration (scene content) --------------------------------------------------------------
    std::vector<std::shared_ptr<ChampionShipData>> championShipData;  // in the order the screens list them
    std::vector<ChampionShipTeam> championshipTeams;                  // team pool
    std::vector<ChampionShipDrivers> championShipDrivers;  // driver pool; the player's record is appended
    ChampionShipPoints championShipPoints;  // shared table (championships with useGlobalPoints)
    std::string mainMenuScene;              // loaded when the player leaves a championship

    // --- captured from the race setup at creation (single races restore them) ------------------------
    std::vector<std::shared_ptr<Template>> originalCars;         // copy of CarsForRace
    std::vector<std::shared_ptr<CarPathGroup>> defaultCarsPath;  // same entries as preloadedCarsPath
    std::vector<std::string> originalCarFolders;                 // copy of carsFolders

    // --- run time ------------------------------------------------------------------------------------
    int playerSelectedTeam = 0;  // index into the team pool: the player's team (set by the screens)
    Ref<RaceStats> stats;        // the race statistics of the current scene
    std::vector<Ref<DriverController>> allDrivers;  // every driver of the last processed race
    int driversCount = 0;                           // entries of allDrivers when the race was processed
    bool enableGUI = false;  // the current scene's race end has been processed; cleared by scene loads

    // --- class-wide state (survives scene loads and components) -------------------------------------
    static inline Ref<RaceSetup> defaultLevelload;  // race setup found when the last system was created
    static inline std::shared_ptr<ChampionShipData> currentChampionShip;  // none = single race, not scored
    static inline std::shared_ptr<ChampionShipScores> currentChampionshipScore;  // the one in play's results

    // The remembered system, or (when none is remembered or it was destroyed) the first found in the
    // loaded scenes, which is then remembered. None when there is none.
    static ChampionShipSystem* Instance();
    static void SetInstance(ChampionShipSystem* system);
    static void ResetStatics();

    // --- engine callbacks ----------------------------------------------------------------------------
    void Awake() override;          // becomes the instance; captures the race setup's car lists
    void Start() override;          // finds the race, adds the player's record, wires the events
    void OnSceneLoaded() override;  // re-wires to the new scene's race; clears enableGUI
    void OnDestroy() override;

    // --- wiring and set-up (ChampionShipSystem.cpp) --------------------------------------------------
    // Current-car-changed handler: subscribes ProcessEndRace, once, to the current car's race end.
    void CarHasChanged();
    // Runs the race-end processing exactly as the race-end event does (bindable).
    void CheckIfResultsProcessed();
    // Appends a player record (empty name, 0 points) unless the driver pool already holds one.
    void AddPlayerToChampionshipDrivers();
    // The player joins team `team` (index into the team pool): playerSelectedTeam = team, that team is
    // marked as the player's and no other team stays marked. An index outside the pool only sets
    // playerSelectedTeam (applying the championship then says so).
    void AssignPlayerToTeam(int team);
    // The first car the team offers its player, in the order the showroom and the garage list them
    // (its direct templates, then the paths of its car groups open to players); empty when it has none.
    std::string FirstPlayerCarOf(int team) const;
    // True when the team at `team` offers the player a car of that name.
    bool TeamOffersPlayerCar(int team, const std::string& carName) const;
    // A random car name for a computer driver of the team: among the paths of its enabled car groups
    // (also enabled for computer drivers / players when checkAI / checkPlayer) and every direct template.
    // No candidate: nothing is drawn, one log line names the team, and the result is empty.
    std::optional<std::string> GetRandomCarTeam(const ChampionShipTeam& team, bool checkAI,
                                                bool checkPlayer) const;

    // --- applying (ChampionShipSystem_Apply.cpp) -----------------------------------------------------
    // Makes the championship the one in play and fills the race setup for its current track: scene and
    // laps, computer drivers with freshly drawn cars, the teams' car groups and templates (after the
    // captured originalCars, so repeated calls do not pile templates up), the player's car when none is
    // chosen. Started from its first track, the championship starts every driver's points (and every
    // team's last-race points) from zero. The player sits in playerSelectedTeam only: off every other
    // roster, and no other team stays marked as the player's. What it replaces in the race setup is kept
    // for LeaveForSingleRace. The caller then loads levelLoad->trackToRace. An index outside its pool
    // (track, team, roster, playerSelectedTeam) stops the call there with one log line; the steps
    // already done stay done.
    void ApplyChampionShipToLevelLoad(RaceSetup* levelLoad,
                                      const std::shared_ptr<ChampionShipData>& selectedChampionShip);

    // --- scoring (ChampionShipSystem_Scoring.cpp) ----------------------------------------------------
    // Race-end handler: scores the race once per scene and stores it in the score record under the
    // current track. A single race (no championship in play) is noted but not scored.
    void ProcessEndRace();
    // Scores the current race: adds each driver's points to its record and its team's lastRacePoints and
    // returns the race record. None when no championship is in play.
    std::shared_ptr<RaceScores> GetCurrentRaceScores();
    // The first record of the driver pool with that name; the pool's first record when none matches;
    // null only when the pool is empty.
    ChampionShipDrivers* GetDriverByName(const std::string& driverName);
    // The first team whose roster holds a driver of that name; the pool's first team when none does;
    // null only when the pool is empty.
    ChampionShipTeam* GetTeamFromDriverName(const std::string& driverName);

    // --- progression (ChampionShipSystem_Progression.cpp) --------------------------------------------
    // Whether "Next Race" is on offer: a championship is in play, the player's car has finished the
    // race of the loaded scene, that race has been scored, and the championship has a track after the
    // current one. False without a championship system. The in-race and results screens show their
    // next-race controls exactly when this holds.
    static bool NextRaceAvailable();
    // The next race is a single race with the race setup's own settings: the championship in play (if
    // any) is left and goes back to its first track, and the race setup gets back the drivers, laps,
    // car groups (with their flags) and templates it had before a championship filled it. Without a
    // championship system only the championship in play is left.
    static void LeaveForSingleRace(RaceSetup* setup);
    // Advances to the next track, sets the race setup's laps and loads its scene. On the last track or
    // with no championship in play it only logs one line.
    void LoadNextTrack();
    // Leaves the championship in play (back to its first track) and loads mainMenuScene.
    void LoadMainMenuScene();
    // Writes the score record to the log, one line per championship, race and driver.
    void DebugCurrenChampScores();

private:
    struct GroupFlags {
        std::weak_ptr<CarPathGroup> group;
        bool enabled, enabledForAI, enabledForPlayers;
    };

    void WireToRace();
    const ChampionShipPoints& PointsInForce() const;
    std::shared_ptr<ChampionShipScores> NewScoreRecord() const;
    void RememberTeamGroupFlags();
    void RestoreTeamGroupFlags(CarPathGroup& group) const;

    // The flags each team's own car groups were configured with (see RestoreTeamGroupFlags).
    std::vector<GroupFlags> teamGroupFlags_;
    // The race setup's own car groups' flags, captured with defaultCarsPath.
    std::vector<GroupFlags> defaultGroupFlags_;
    // What a championship replaces in the race setup, as it was before the first championship of a run
    // of championships was applied (given back by LeaveForSingleRace).
    struct SingleRaceSetup {
        int laps = 0;
        bool assignCarsToAIDrivers = false;
        bool preloadCarsEnabled = false;
        std::vector<std::shared_ptr<DriverProfile>> carsDrivers;
    };
    std::optional<SingleRaceSetup> singleRace_;
};

}  // namespace chicane
