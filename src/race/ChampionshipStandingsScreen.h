#pragma once
// The championship standings, shown in the results' place after a championship race (the results
// screen's "Standings" button): the drivers of the championship's teams (position, name, team, points,
// points of this race) and the teams (position, name, points: the sum of their drivers'), both by points.
// After the last track it is the final standings, naming the champion driver and team. The player's own
// rows are highlighted.
//
// Buttons: "Next Race" (while ChampionShipSystem::NextRaceAvailable() holds), "Results" (back to the results)
// and "Main Menu"; clicked, or chosen with the arrow keys / d-pad and pressed with Return / A.
#include <string>
#include <vector>

#include "championship/ChampionShipSystem.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "shell/ButtonRow.h"

namespace chicane {

class RaceResultsScreen;

class ChampionshipStandingsScreen : public Component {
public:
    struct DriverRow {
        int position = 0;
        std::string name, team;
        float points = 0;      // championship total
        float racePoints = 0;  // scored in the race just run
        bool player = false;
    };
    struct TeamRow {
        int position = 0;
        std::string name;
        float points = 0;
        bool player = false;  // the player's team
    };
    struct Table {
        std::vector<DriverRow> drivers;  // by points, most first (ties keep the teams' order)
        std::vector<TeamRow> teams;
        bool final = false;  // the championship's last track has been raced and scored
    };
    // The standings of the championship `champ` as the system holds them; `race` is the record of the
    // race just run (its points per driver), or null.
    static Table Compute(const ChampionShipSystem& system, const ChampionShipData& champ,
                         const ChampionShipSystem::RaceScores* race);
    // The standings of the championship in play, with the current track's record; empty without one.
    static Table Current();

    // Shown when the results screen on this object shows the standings.
    bool Showing() const;
    std::vector<std::string> Buttons() const;
    void Press(const std::string& button);

    void Start() override;
    void OnGUI() override;

private:
    Ref<RaceResultsScreen> results_;
    ButtonRow buttons_;
};

}  // namespace chicane
