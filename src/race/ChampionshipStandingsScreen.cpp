/*
 * Builds a championship's driver and team tables and draws them side by side in a panel with
 * buttons. OnGUI first asks Showing, which depends on the results screen beside it and on a
 * current championship, then takes a new table from Current and lays it out. Compute works only
 * from its arguments and does not change them, so a table can be built without the screen. Clicked
 * captions go to Press, which handles the return to the results itself and forwards the rest to
 * the results screen.
 */
#include "race/ChampionshipStandingsScreen.h"

#include <algorithm>

#include "platform/engine/Input.h"
#include "platform/engine/Log.h"
#include "platform/engine/NumberText.h"
#include "platform/engine/Registry.h"
#include "platform/gui/GUI.h"
#include "race/HudLayout.h"
#include "race/RaceResultsScreen.h"
#include "shell/ScreenStyle.h"

namespace chicane {

CHICANE_COMPONENT(ChampionshipStandingsScreen) {}

// Walks the championship's teams and their drivers, sorts both lists and only then numbers them.
// race may be null: race points are then not filled in and the table is not final.
ChampionshipStandingsScreen::Table ChampionshipStandingsScreen::Compute(
    const ChampionShipSystem& system, const ChampionShipData& champ,
    const ChampionShipSystem::RaceScores* race) {
    Table t;
    const auto& pool = system.championShipDrivers;
    // Marks pool drivers already given a row, so a driver named by two teams is listed once, under
    // the first.
    std::vector<bool> listed(pool.size(), false);
    for (int teamIndex : champ.championshipTeams) {
        // An index outside the list is skipped, here for teams and below for drivers, so it costs
        // a row and nothing else.
        if (teamIndex < 0 || static_cast<size_t>(teamIndex) >= system.championshipTeams.size()) continue;
        const ChampionShipSystem::ChampionShipTeam& team = system.championshipTeams[size_t(teamIndex)];
        TeamRow teamRow{0, team.teamName, team.TeamPoints(pool), false};
        for (int i : team.teamDrivers) {
            if (i < 0 || static_cast<size_t>(i) >= pool.size()) continue;
            const auto& d = pool[size_t(i)];
            // Set before the duplicate test, so a team is still marked as the player's when its
            // driver was listed under an earlier team.
            teamRow.player = teamRow.player || d.imPlayer;
            if (listed[size_t(i)]) continue;
            listed[size_t(i)] = true;
            DriverRow row;
            row.name = d.AIcarsDrivers ? d.AIcarsDrivers->driverName : std::string();
            row.team = team.teamName;
            row.points = d.driverPoints;
            row.player = d.imPlayer;
            // Scores are matched by name, so a driver whose name is not among them keeps the row's
            // initial race points.
            if (race)
                if (const auto* s = race->GetDriverByName(row.name)) row.racePoints = s->points;
            t.drivers.push_back(std::move(row));
        }
        t.teams.push_back(std::move(teamRow));
    }
    auto byPoints = [](const auto& a, const auto& b) { return a.points > b.points; };
    // The stable sort keeps equal scores in championship order. Numbers then follow the rows, so
    // two leaders on 20 points each take places 1 and 2, not a shared 1.
    std::stable_sort(t.drivers.begin(), t.drivers.end(), byPoints);
    std::stable_sort(t.teams.begin(), t.teams.end(), byPoints);
    for (size_t i = 0; i < t.drivers.size(); ++i) t.drivers[i].position = static_cast<int>(i) + 1;
    for (size_t i = 0; i < t.teams.size(); ++i) t.teams[i].position = static_cast<int>(i) + 1;
    // currentTrack counts from 0 here: with 5 tracks the table is final from index 4, and only
    // when a scored race was given. An empty track list is never final.
    t.final = race && !champ.championshipTracks.empty() &&
              champ.currentTrack + 1 >= static_cast<int>(champ.championshipTracks.size());
    return t;
}

ChampionshipStandingsScreen::Table ChampionshipStandingsScreen::Current() {
    const auto& champ = ChampionShipSystem::currentChampionShip;
    const ChampionShipSystem* system = ChampionShipSystem::Instance();
    if (!champ || !system) return {};
    return Compute(*system, *champ, RaceResultsScreen::ScoredRace());
}

void ChampionshipStandingsScreen::Start() {
    results_ = GetComponent<RaceResultsScreen>();
    if (!results_)
        Log::Warning("ChampionshipStandingsScreen on \"" + name() +
                     "\": no RaceResultsScreen on the object; the standings are never shown");
}

bool ChampionshipStandingsScreen::Showing() const {
    const RaceResultsScreen* r = results_.get();
    return r && r->showingStandings() && r->Showing() && ChampionShipSystem::currentChampionShip;
}

std::vector<std::string> ChampionshipStandingsScreen::Buttons() const {
    std::vector<std::string> b;
    if (ChampionShipSystem::NextRaceAvailable()) b.emplace_back("Next Race");
    b.emplace_back("Results");
    b.emplace_back("Main Menu");
    return b;
}

// The captions from Buttons double as commands, so a caption changed there must be changed here or
// in the results screen too.
void ChampionshipStandingsScreen::Press(const std::string& button) {
    RaceResultsScreen* r = results_.get();
    if (!r) return;
    if (button == "Results")
        r->ShowStandings(false);
    else
        r->Press(button);
}

void ChampionshipStandingsScreen::OnGUI() {
    if (!Showing()) {
        buttons_.Hidden();
        return;
    }
    const Table t = Current();
    const std::vector<std::string> buttons = Buttons();

    // Reference pixels: the drivers' table, a gap, the teams' table; scaled and fitted to the free area.
    const float dcols[] = {40, 170, 150, 66, 66};
    const char* dheads[] = {"Pos", "Driver", "Team", "Points", "Race"};
    const float tcols[] = {40, 150, 66};
    const char* theads[] = {"Pos", "Team", "Points"};
    float dw = 0, tw = 0;
    for (float c : dcols) dw += c;
    for (float c : tcols) tw += c;
    const float pad = 16, title = 40, champion = t.final ? 56.0f : 0.0f, head = 24, rowH = 24, between = 28;
    const float gap = 12;
    const float buttonsWidth = ButtonRow::Width(buttons.size());
    const size_t rows = std::max(t.drivers.size(), t.teams.size());
    // The driver columns add up to 492 and the team columns to 256, so with 28 between them and
    // two pads of 16 the panel needs 808, unless the button row is wider than 776.
    const float needW = 2 * pad + std::max(dw + between + tw, buttonsWidth);
    const float needH = pad + title + champion + head + rowH * float(rows) + gap + ButtonRow::kHeight + pad;
    float s = 1;
    const Rect panel = HudLayout::ScreenPanel(needW, needH, Screen::width(), Screen::height(), s);

    GUI::Box(panel, "", ScreenStyle::Panel(ScreenStyle::kScreen, 8 * s));
    const float x0 = panel.x + pad * s;
    float y = panel.y + pad * s;
    const std::string name = ChampionShipSystem::currentChampionShip->ChampionShipName;
    GUI::Label({x0, y, (needW - 2 * pad) * s, title * s},
               (t.final ? "Final standings - " : "Standings - ") + name,
               ScreenStyle::Text(ScreenStyle::FontPixels(26, s), TextAnchor::UpperLeft));
    y += title * s;
    const int body = ScreenStyle::FontPixels(17, s), small = ScreenStyle::FontPixels(14, s);
    if (t.final) {
        const GUIStyle gold = ScreenStyle::Text(ScreenStyle::FontPixels(17, s), TextAnchor::MiddleLeft,
                                                ScreenStyle::kHighlight);
        if (!t.drivers.empty())
            GUI::Label({x0, y, dw * s, 26 * s}, "Champion: " + t.drivers.front().name, gold);
        if (!t.teams.empty())
            GUI::Label({x0, y + 26 * s, dw * s, 26 * s}, "Champion team: " + t.teams.front().name, gold);
        // Moves on by the full 56 even if a label was left out, matching the height reserved in
        // needH; the two labels use 52 of it.
        y += champion * s;
    }

    // Draws one table with its left edge at x. y is only copied into cy, so both tables start at
    // the same height; cell supplies the text and player says which rows to highlight.
    auto table = [&](float x, const float* cols, const char* const* heads, int n, size_t count, auto&& cell,
                     auto&& player) {
        float cx = x, cy = y, width = 0;
        for (int i = 0; i < n; ++i) width += cols[i];
        for (int i = 0; i < n; ++i) {
            GUI::Label({cx, cy, cols[i] * s, head * s}, heads[i],
                       ScreenStyle::Text(small, TextAnchor::MiddleLeft, ScreenStyle::kDim));
            cx += cols[i] * s;
        }
        cy += head * s;
        for (size_t r = 0; r < count; ++r) {
            const bool mine = player(r);
            // Drawn before the cells so that the text lies on top; it reaches 4 reference pixels
            // past the table on both sides.
            if (mine)
                GUI::Box({x - 4 * s, cy, width * s + 8 * s, rowH * s}, "",
                         ScreenStyle::Panel(ScreenStyle::kHighlightRow, 3 * s));
            const GUIStyle st = ScreenStyle::Text(body, TextAnchor::MiddleLeft,
                                                  mine ? ScreenStyle::kHighlight : Color::White());
            cx = x;
            for (int i = 0; i < n; ++i) {
                GUI::Label({cx, cy, cols[i] * s, rowH * s}, cell(r, i), st);
                cx += cols[i] * s;
            }
            cy += rowH * s;
        }
    };
    table(
        x0, dcols, dheads, 5, t.drivers.size(),
        [&](size_t r, int i) -> std::string {
            const DriverRow& d = t.drivers[r];
            switch (i) {
                case 0:
                    return std::to_string(d.position);
                case 1:
                    return d.name;
                case 2:
                    return d.team;
                case 3:
                    return NumberText(d.points);
                default:
                    return "+" + NumberText(d.racePoints);
            }
        },
        [&](size_t r) { return t.drivers[r].player; });
    table(
        x0 + (dw + between) * s, tcols, theads, 3, t.teams.size(),
        [&](size_t r, int i) -> std::string {
            const TeamRow& tm = t.teams[r];
            return i == 0 ? std::to_string(tm.position) : i == 1 ? tm.name : NumberText(tm.points);
        },
        [&](size_t r) { return t.teams[r].player; });

    // rows is the longer table's count, so the buttons clear both tables.
    y += (head + rowH * float(rows) + gap) * s;
    // Draw gives an empty string when nothing was clicked. Pressing comes last, so the whole pass
    // is drawn before a click changes the screen.
    if (std::string clicked = buttons_.Draw(buttons, panel, y, s); !clicked.empty()) Press(clicked);
}

}  // namespace chicane
