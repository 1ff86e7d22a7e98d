/*
 * Builds the results table from the live race statistics on each GUI pass and handles the buttons
 * under it. Showing is the gate: it is worked out from the player's finish time instead of being
 * stored, so a restart closes the screen by itself. Only the switch to the standings is kept as
 * state, and Update clears it once Showing turns false. Other race displays call Showing and
 * PlayerCar to step aside or to find the player.
 */
#include "race/RaceResultsScreen.h"

#include <algorithm>
#include <limits>

#include "championship/ChampionShipSystem.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Input.h"
#include "platform/engine/Log.h"
#include "platform/engine/NumberText.h"
#include "platform/engine/Registry.h"
#include "platform/gui/GUI.h"
#include "platform/racing/DriverController.h"
#include "platform/racing/RaceStats.h"
#include "race/HudLayout.h"
#include "shell/InGameUIManager.h"
#include "shell/RaceText.h"
#include "shell/ScreenStyle.h"

namespace chicane {

CHICANE_COMPONENT(RaceResultsScreen) { c.Field("delaySeconds", &RaceResultsScreen::delaySeconds); }

const ChampionShipSystem::RaceScores* RaceResultsScreen::ScoredRace() {
    const auto& champ = ChampionShipSystem::currentChampionShip;
    const auto& record = ChampionShipSystem::currentChampionshipScore;
    // The score record holds its championship weakly. A record whose championship is gone or is
    // not the current one is turned away, so its points cannot appear here.
    if (!champ || !record || record->championship.lock() != champ) return nullptr;
    // The track index is checked for both ends before it is used; an empty slot in range also
    // gives null.
    if (champ->currentTrack < 0 || static_cast<size_t>(champ->currentTrack) >= record->rScores.size())
        return nullptr;
    return record->rScores[static_cast<size_t>(champ->currentTrack)].get();
}

DriverController* RaceResultsScreen::PlayerCar(const RaceStats& stats) {
    for (const auto& d : stats.allDrivers())
        if (DriverController* c = d.get(); c && c->isPlayer()) return c;
    return nullptr;
}

std::vector<RaceResultsScreen::Row> RaceResultsScreen::Rows(const RaceStats& stats) {
    std::vector<DriverController*> cars;
    for (const auto& d : stats.allDrivers())
        if (DriverController* c = d.get()) cars.push_back(c);
    // A position of 0 or less means not placed yet; such cars sort after all placed ones.
    auto rank = [](const DriverController* c) {
        return c->racePosition() > 0 ? c->racePosition() : std::numeric_limits<int>::max();
    };
    // Stable, so cars of equal rank keep the statistics' order and rows do not swap places from
    // pass to pass.
    std::stable_sort(cars.begin(), cars.end(),
                     [&](const DriverController* a, const DriverController* b) { return rank(a) < rank(b); });
    // The first car in the finish order that still exists; it stays null while nobody has
    // finished.
    const DriverController* winner = nullptr;
    for (const auto& f : stats.finishOrder())
        if ((winner = f.get())) break;
    float fastest = -1;
    for (const DriverController* c : cars)
        if (c->hasFastestLap() && (fastest < 0 || c->fastestLap() < fastest)) fastest = c->fastestLap();
    const ChampionShipSystem::RaceScores* scored = ScoredRace();

    std::vector<Row> rows;
    rows.reserve(cars.size());
    for (const DriverController* c : cars) {
        Row r;
        r.position = c->racePosition();
        r.driver = c->driverName();
        r.car = c->carName();
        r.player = c->isPlayer();
        r.finished = c->raceEnded();
        // Three cases: a car still racing shows its lap, capped at the last one; the winner, or
        // any finisher when no winner is found, shows its total time; the rest show the gap. A
        // total of 301.5 s against the winner's 300 s gives 1.5.
        if (!r.finished)
            r.time = RaceText::Lap(std::min(c->lapsCompleted() + 1, std::max(1, stats.laps)), stats.laps);
        else if (c == winner || !winner)
            r.time = RaceText::Time(c->totalTime());
        else
            r.time = RaceText::Gap(double(c->totalTime()) - double(winner->totalTime()));
        r.bestLap = c->fastestLapText();
        // Exact comparison works because fastest was copied from one of these cars. Two cars with
        // the same best lap are both marked.
        r.fastest = c->hasFastestLap() && c->fastestLap() == fastest;
        // A driver missing from the record still counts as scored and keeps 0 points.
        if (scored) {
            r.hasPoints = true;
            if (const auto* s = scored->GetDriverByName(c->driverName())) r.points = s->points;
        }
        rows.push_back(std::move(r));
    }
    return rows;
}

void RaceResultsScreen::Start() {
    menus_ = FindObjectOfType<InGameUIManager>();
    if (!menus_)
        Log::Warning("RaceResultsScreen on \"" + name() +
                     "\": no InGameUIManager in the scene; its Restart, Main Menu and Next Race do nothing");
}

bool RaceResultsScreen::Showing() const {
    const RaceStats* stats = RaceStats::Instance();
    const DriverController* player = stats ? PlayerCar(*stats) : nullptr;
    // Measured in race time: a player finishing at 300 s with a delay of 3 brings the results up
    // at 303 s. Without a player car they never show.
    return player && player->raceEnded() && stats->raceTime() >= double(player->totalTime()) + delaySeconds;
}

void RaceResultsScreen::ShowStandings(bool on) {
    // Standings need a championship; asking for them without one leaves the results in place.
    standings_ = on && ChampionShipSystem::currentChampionShip != nullptr;
}

std::vector<std::string> RaceResultsScreen::Buttons() const {
    std::vector<std::string> b;
    if (ChampionShipSystem::NextRaceAvailable()) b.emplace_back("Next Race");
    if (ChampionShipSystem::currentChampionShip) b.emplace_back("Standings");
    b.emplace_back("Restart");
    b.emplace_back("Main Menu");
    return b;
}

void RaceResultsScreen::Press(const std::string& button) {
    InGameUIManager* menus = menus_.get();
    // Handled before the menus are needed, so it works in a scene without them. The other buttons
    // close the standings first and then do nothing if there are no menus.
    if (button == "Standings") {
        ShowStandings(true);
        return;
    }
    standings_ = false;
    if (!menus) return;
    if (button == "Restart")
        menus->RestartRace();
    else if (button == "Main Menu")
        menus->ReturnToMainMenu();
    else if (button == "Next Race")
        menus->NextRace();
}

void RaceResultsScreen::Update() {
    if (!Showing()) standings_ = false;
}

void RaceResultsScreen::OnGUI() {
    if (standings_ || !Showing()) {
        buttons_.Hidden();
        return;
    }
    // Not null here, since Showing has just returned true and that requires the statistics.
    const RaceStats* stats = RaceStats::Instance();
    const std::vector<Row> rows = Rows(*stats);
    // One scored row is enough to open the Points column; otherwise its width is 0 and both column
    // loops skip it.
    const bool points = std::any_of(rows.begin(), rows.end(), [](const Row& r) { return r.hasPoints; });
    const std::vector<std::string> buttons = Buttons();

    // Sizes in reference pixels, then scaled to the screen and fitted into the free area.
    const float cols[] = {46, 210, 130, 120, 120, points ? 64.0f : 0.0f};
    const char* heads[] = {"Pos", "Driver", "Car", "Time", "Best lap", "Points"};
    float tableWidth = 0;
    // Comes to 626 without the Points column and 690 with it.
    for (float c : cols) tableWidth += c;
    const float pad = 16, title = 40, head = 24, rowH = 24, gap = 12;
    const float buttonsWidth = ButtonRow::Width(buttons.size());
    const float needW = 2 * pad + std::max(tableWidth, buttonsWidth);
    // Grows with the field: 11 cars need 372 reference pixels plus the height of the button row.
    const float needH = pad + title + head + rowH * float(rows.size()) + gap + ButtonRow::kHeight + pad;
    float s = 1;
    const Rect panel = HudLayout::ScreenPanel(needW, needH, Screen::width(), Screen::height(), s);

    GUI::Box(panel, "", ScreenStyle::Panel(ScreenStyle::kScreen, 8 * s));
    const float x0 = panel.x + pad * s;
    float y = panel.y + pad * s;
    GUI::Label({x0, y, tableWidth * s, title * s}, "Race results",
               ScreenStyle::Text(ScreenStyle::FontPixels(26, s), TextAnchor::UpperLeft));
    y += title * s;
    const int body = ScreenStyle::FontPixels(17, s), small = ScreenStyle::FontPixels(14, s);
    float x = x0;
    for (int i = 0; i < 6; ++i) {
        if (cols[i] <= 0) continue;
        GUI::Label({x, y, cols[i] * s, head * s}, heads[i],
                   ScreenStyle::Text(small, TextAnchor::MiddleLeft, ScreenStyle::kDim));
        x += cols[i] * s;
    }
    y += head * s;
    for (const Row& r : rows) {
        // Drawn before the cells so that the text lies on top; it reaches 4 scaled pixels past the
        // table on either side.
        if (r.player)
            GUI::Box({x0 - 4 * s, y, tableWidth * s + 8 * s, rowH * s}, "",
                     ScreenStyle::Panel(ScreenStyle::kHighlightRow, 3 * s));
        const Color text = r.player ? ScreenStyle::kHighlight : Color::White();
        const GUIStyle cell = ScreenStyle::Text(body, TextAnchor::MiddleLeft, text);
        // The order must match cols and heads, as the same index picks width, heading and text.
        const std::string texts[] = {std::to_string(r.position), r.driver, r.car, r.time, r.bestLap,
                                     NumberText(r.points)};
        x = x0;
        for (int i = 0; i < 6; ++i) {
            if (cols[i] <= 0) continue;
            GUI::Label({x, y, cols[i] * s, rowH * s}, texts[i],
                       i == 4 && r.fastest
                           ? ScreenStyle::Text(body, TextAnchor::MiddleLeft, ScreenStyle::kFastest)
                           : cell);
            x += cols[i] * s;
        }
        y += rowH * s;
    }
    y += gap * s;
    // Pressing comes last because it can restart or leave the race, and nothing after it reads the
    // rows.
    if (std::string clicked = buttons_.Draw(buttons, panel, y, s); !clicked.empty()) Press(clicked);
}

}  // namespace chicane
