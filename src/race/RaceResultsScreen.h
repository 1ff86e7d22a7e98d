#pragma once
// The results of the race, shown a moment (`delaySeconds` of race time) after the player's car finishes:
// position, driver, car, the winner's total time and every other finisher's gap to it (a car still
// racing shows its lap), best lap (the race's fastest marked), and in a championship the points each
// driver scored. The field races on to the end meanwhile, and the table follows it until the last car is
// in, when its order is the race's final order. The player's row is highlighted.
//
// Buttons: "Restart", "Main Menu", and in a championship "Standings" (the championship standings
// screen) and, while ChampionShipSystem::NextRaceAvailable() holds, "Next Race". They act through the
// race scene's in-race menu bindings (InGameUIManager). Mouse and touch click them; the arrow keys (and the
// gamepad's d-pad) choose one and Return (or the gamepad's A) presses it.
#include <string>
#include <vector>

#include "championship/ChampionShipSystem.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "shell/ButtonRow.h"

namespace chicane {

class DriverController;
class InGameUIManager;
class RaceStats;

class RaceResultsScreen : public Component {
public:
    float delaySeconds = 3.0f;  // content: race seconds from the player's finish to the results

    struct Row {
        int position = 0;
        std::string driver, car;
        bool player = false;
        bool finished = false;
        std::string time;        // the winner's total time, a gap "+1.234", or the lap of a car still racing
        std::string bestLap;     // "-:--.---" without a complete lap
        bool fastest = false;    // the race's fastest lap
        bool hasPoints = false;  // a scored championship race
        float points = 0;
    };
    // The race's results as the table shows them, by race position.
    static std::vector<Row> Rows(const RaceStats& stats);
    // The player's car of the race, or none.
    static DriverController* PlayerCar(const RaceStats& stats);
    // The score record of the current track of the championship in play, once it is scored; else null.
    static const ChampionShipSystem::RaceScores* ScoredRace();

    // Whether the results are up: the player's car has finished `delaySeconds` ago or more.
    bool Showing() const;
    // Whether the championship standings are shown in the results' place.
    bool showingStandings() const { return standings_; }
    void ShowStandings(bool on);
    // The buttons in drawing order, and pressing one by its caption (as a click does).
    std::vector<std::string> Buttons() const;
    void Press(const std::string& button);

    void Start() override;
    void Update() override;  // the standings close with the results
    void OnGUI() override;

private:
    Ref<InGameUIManager> menus_;
    ButtonRow buttons_;
    bool standings_ = false;
};

}  // namespace chicane
