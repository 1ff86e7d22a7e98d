/*
 * Turns the lap end times of the watched car and its two neighbours into short gap texts. OnGUI
 * calls Follow on each pass; Follow fixes the crossing time and both neighbours when the lap count
 * rises, then looks up their times for that same lap until the display time runs out. OnGUI draws
 * what it returns in the HudLayout gaps box.
 */
#include "race/LapGaps.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Input.h"
#include "platform/engine/Registry.h"
#include "platform/gui/GUI.h"
#include "platform/racing/DriverController.h"
#include "platform/racing/RaceStats.h"
#include "race/HudLayout.h"
#include "race/RaceResultsScreen.h"
#include "shell/RaceText.h"
#include "shell/ScreenStyle.h"

namespace chicane {

CHICANE_COMPONENT(LapGaps) { c.Field("showSeconds", &LapGaps::showSeconds); }

namespace {
DriverController* AtPosition(const RaceStats& stats, int position) {
    // Null when no car holds the position, as in front of the leader; that side then stays without
    // a text.
    for (const auto& d : stats.allDrivers())
        if (DriverController* c = d.get(); c && c->racePosition() == position) return c;
    return nullptr;
}
// Race time at which `car` ended lap `lap` (1-based), or < 0 when it has not.
double LapEnd(const DriverController* car, int lap) {
    if (!car || lap < 1 || static_cast<size_t>(lap) > car->lapEndTimes().size()) return -1;
    return car->lapEndTimes()[size_t(lap - 1)];
}
}  // namespace

LapGaps::Texts LapGaps::Follow(const RaceStats& stats) {
    DriverController* car = stats.currentCar();
    // A lap count below the one noted reveals a restart with the same car.
    if (car != car_.get() || !car || car->lapsCompleted() < laps_) {
        // Another car, or the race started over: its laps so far are not news.
        car_ = car;
        laps_ = car ? car->lapsCompleted() : 0;
        crossedAt_ = -1;
        return {};
    }
    if (car->lapsCompleted() > laps_) {
        laps_ = car->lapsCompleted();
        crossedAt_ = LapEnd(car, laps_);
        // The neighbours are kept from this moment, so overtaking afterwards does not change whose
        // gap is shown.
        ahead_ = AtPosition(stats, car->racePosition() - 1);
        behind_ = AtPosition(stats, car->racePosition() + 1);
    }
    if (crossedAt_ < 0 || stats.raceTime() > crossedAt_ + showSeconds) return {};
    Texts t;
    if (double a = LapEnd(ahead_.get(), laps_); a >= 0) t.ahead = "Ahead " + RaceText::Gap(crossedAt_ - a);
    // Looked up on each pass, because the car behind crosses later: with crossings at 95.0 and
    // 96.2, its gap of 1.2 appears at 96.2 and goes after 100.0 when showSeconds is 5.
    if (double b = LapEnd(behind_.get(), laps_); b >= 0) t.behind = "Behind " + RaceText::Gap(b - crossedAt_);
    return t;
}

void LapGaps::Start() { results_ = FindObjectOfType<RaceResultsScreen>(); }

void LapGaps::OnGUI() {
    const RaceStats* stats = RaceStats::Instance();
    if (!stats) return;
    // Runs before the results check, so crossings are noted on time even while nothing is drawn.
    const Texts t = Follow(*stats);
    if (const RaceResultsScreen* r = results_.get(); r && r->Showing()) return;
    if (t.ahead.empty() && t.behind.empty()) return;
    const HudLayout l = HudLayout::For(Screen::width(), Screen::height());
    const Rect& g = l.gaps;
    GUI::Box(g, "", ScreenStyle::Panel(ScreenStyle::kPanel, 6 * l.scale));
    const int px = ScreenStyle::FontPixels(17, l.scale);
    // Side by side when both are known, else the one across the box.
    const bool both = !t.ahead.empty() && !t.behind.empty();
    const float half = both ? g.width * 0.5f : g.width;
    if (!t.ahead.empty())
        GUI::Label({g.x, g.y, half, g.height}, t.ahead,
                   ScreenStyle::Text(px, TextAnchor::MiddleCenter, {1.0f, 0.55f, 0.5f, 1.0f}));
    if (!t.behind.empty())
        GUI::Label({both ? g.x + half : g.x, g.y, half, g.height}, t.behind,
                   ScreenStyle::Text(px, TextAnchor::MiddleCenter, {0.55f, 1.0f, 0.6f, 1.0f}));
}

}  // namespace chicane
