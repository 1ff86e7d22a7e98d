/*
 * Draws a row of lamps that follows the countdown held by the race statistics. Each GUI pass first
 * asks whether the row is due, then how many lamps are lit, and keeps no state between passes.
 */
#include "race/StartLights.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Input.h"
#include "platform/engine/Registry.h"
#include "platform/gui/GUI.h"
#include "platform/racing/RaceStats.h"
#include "race/HudLayout.h"
#include "shell/ScreenStyle.h"

namespace chicane {

CHICANE_COMPONENT(StartLights) {
    c.Field("lights", &StartLights::lights)
        .Field("secondsPerLight", &StartLights::secondsPerLight)
        .Field("darkSeconds", &StartLights::darkSeconds);
}

int StartLights::LitCount(const RaceStats& stats) const {
    // Once racing is allowed this gives 0, so the row still drawn during darkSeconds shows only
    // dark lamps.
    if (stats.canRace() || !stats.countdownRunning() || lights <= 0) return 0;
    const float elapsed = std::max(0.0f, stats.countdownSeconds - stats.countdownLeft());
    // A zero or negative setting falls back to one second, which avoids dividing by zero.
    const float per = secondsPerLight > 0 ? secondsPerLight : 1.0f;
    // A hair of slack: the countdown runs in fixed steps whose sum lands just short of whole seconds.
    return std::clamp(static_cast<int>(std::floor(elapsed / per + 1e-3f)) + 1, 1, lights);
}

bool StartLights::Visible(const RaceStats& stats) const {
    if (lights <= 0 || stats.driverCount() == 0) return false;
    if (!stats.canRace()) return stats.countdownRunning();
    // The race clock doubles as the timer for the dark row.
    return stats.raceTime() < darkSeconds;
}

void StartLights::OnGUI() {
    const RaceStats* stats = RaceStats::Instance();
    if (!stats || !Visible(*stats)) return;
    const HudLayout layout = HudLayout::For(Screen::width(), Screen::height());
    const Rect& area = layout.lights;
    const int lit = LitCount(*stats);

    GUI::Box(area, "", ScreenStyle::Panel({0.02f, 0.02f, 0.03f, 0.85f}, 10 * layout.scale));
    // With an area 500 wide and 5 lights, a cell is 100, a lamp at most 80, and the centres lie at
    // 50, 150 and so on.
    const float cell = area.width / float(lights);
    const float d = std::min(cell * 0.8f, area.height * 0.78f);
    const GUIStyle lamp = ScreenStyle::Panel(Color::White(), d * 0.5f);
    // The tint is shared by the whole GUI, so it is put back after the loop.
    const Color saved = GUI::color;
    for (int i = 0; i < lights; ++i) {
        GUI::color = i < lit ? Color{1.0f, 0.08f, 0.06f, 1.0f} : Color{0.22f, 0.05f, 0.05f, 1.0f};
        const float cx = area.x + cell * (float(i) + 0.5f), cy = area.y + area.height * 0.5f;
        GUI::Box({cx - d * 0.5f, cy - d * 0.5f, d, d}, "", lamp);
    }
    GUI::color = saved;
}

}  // namespace chicane
