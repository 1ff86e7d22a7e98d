/*
 * Decides on each GUI pass whether a banner is due and draws it as a panel with one or two lines
 * of text. The decision is made from the race statistics and finalLapSeconds without remembering
 * anything between passes, so a restarted race needs no reset here. The results screen found in
 * Start takes precedence: while it shows, nothing is drawn.
 */
#include "race/RaceBanner.h"

#include <algorithm>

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

CHICANE_COMPONENT(RaceBanner) { c.Field("finalLapSeconds", &RaceBanner::finalLapSeconds); }

RaceBanner::Texts RaceBanner::Now(const RaceStats& stats) const {
    if (!stats.canRace()) return {};
    const DriverController* player = RaceResultsScreen::PlayerCar(stats);
    // Tested before the final lap windows, so a player who has finished sees the position even if
    // such a window is still open.
    if (player && player->raceEnded()) return {RaceText::Ordinal(player->racePosition()), "Finished"};
    // The last lap starts at the race start in a one-lap race, else at the end of lap laps - 1.
    const int before = std::max(1, stats.laps) - 1;
    // Gives -1 for a car that has not begun its last lap. In a 3-lap race before is 2, so the time
    // is that of the second lap's end, at index 1.
    auto lastLapStart = [&](const DriverController* c) -> double {
        if (before == 0) return 0;
        const auto& ends = c->lapEndTimes();
        return ends.size() >= size_t(before) ? ends[size_t(before - 1)] : -1;
    };
    double leader = -1;
    for (const auto& d : stats.allDrivers())
        if (const DriverController* c = d.get())
            if (double t = lastLapStart(c); t >= 0 && (leader < 0 || t < leader)) leader = t;
    const double now = stats.raceTime();
    // Each window includes its start but not its end: a last lap begun at 100 s shows from 100 to
    // just under 103 s. Overlapping windows join into one longer banner.
    for (double t : {leader, player ? lastLapStart(player) : -1.0})
        if (t >= 0 && now >= t && now < t + finalLapSeconds) return {"Final lap", ""};
    return {};
}

void RaceBanner::Start() { results_ = FindObjectOfType<RaceResultsScreen>(); }

void RaceBanner::OnGUI() {
    const RaceStats* stats = RaceStats::Instance();
    if (!stats) return;
    if (const RaceResultsScreen* r = results_.get(); r && r->Showing()) return;
    const Texts t = Now(*stats);
    if (t.title.empty()) return;
    const HudLayout l = HudLayout::For(Screen::width(), Screen::height());
    const Rect& b = l.banner;
    GUI::Box(b, "", ScreenStyle::Panel(ScreenStyle::kPanel, 10 * l.scale));
    const float titleH = t.subtitle.empty() ? b.height : b.height * 0.68f;
    GUI::Label({b.x, b.y, b.width, titleH}, t.title,
               ScreenStyle::Text(ScreenStyle::FontPixels(40, l.scale), TextAnchor::MiddleCenter,
                                 ScreenStyle::kHighlight));
    if (!t.subtitle.empty())
        GUI::Label({b.x, b.y + titleH - 6 * l.scale, b.width, b.height - titleH}, t.subtitle,
                   ScreenStyle::Text(ScreenStyle::FontPixels(17, l.scale), TextAnchor::UpperCenter));
}

}  // namespace chicane
