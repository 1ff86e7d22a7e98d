/*
 * Turns the state of the race statistics' current car into strings and draws them as a strip and a
 * speedometer. TextsFor does all the formatting without drawing, and OnGUI calls it afresh on each
 * pass, so a change of car shows at once. The one setting it holds is the speed unit, which Start
 * loads and ToggleSpeedUnit changes and stores.
 */
#include "race/RaceHud.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/engine/Input.h"
#include "platform/engine/Registry.h"
#include "platform/gui/GUI.h"
#include "platform/racing/CarDrivetrain.h"
#include "platform/racing/CarInputs.h"
#include "platform/racing/DriverController.h"
#include "platform/racing/RaceStats.h"
#include "race/HudLayout.h"
#include "race/RaceResultsScreen.h"
#include "shell/ScreenStyle.h"

namespace chicane {

CHICANE_COMPONENT(RaceHud) {}

RaceHud::Texts RaceHud::TextsFor(DriverController& car, const RaceStats& stats, RaceText::SpeedUnit unit) {
    Texts t;
    const int laps = std::max(1, stats.laps);
    t.position = RaceText::Position(car.racePosition(), stats.driverCount());
    // The lap under way is one more than the laps completed. The cap keeps a car that has done all
    // 3 laps at lap 3 of 3 instead of 4.
    t.lap = RaceText::Lap(std::min(car.lapsCompleted() + 1, laps), laps);
    // Stays 0 until the race may run. A finished car shows its last lap, so the clock stands still
    // instead of counting on past the finish.
    double lapTime = 0;
    if (car.raceEnded())
        lapTime = car.lastLap();
    else if (stats.canRace())
        lapTime = car.CurrentLapTime(stats.raceTime());
    t.lapTime = RaceText::Time(std::max(0.0, lapTime));
    t.lastLap = RaceText::Time(car.lastLap());
    // fastestLap is read only when the car has one; otherwise -1 is passed in its place.
    t.bestLap = RaceText::Time(car.hasFastestLap() ? car.fastestLap() : -1.0);
    // A car may lack inputs or a drivetrain; it then shows speed 0 and gear N.
    CarInputs* in = car.inputs();
    t.speed = RaceText::Speed(in ? in->carSpeed() : 0.0f, unit);
    t.unit = RaceText::UnitName(unit);
    CarDrivetrain* dt = in ? in->drivetrain() : nullptr;
    t.gear = dt ? RaceText::Gear(dt->gear()) : "N";
    return t;
}

void RaceHud::Start() {
    speedUnit = RaceText::StoredSpeedUnit();
    results_ = FindObjectOfType<RaceResultsScreen>();
}

void RaceHud::ToggleSpeedUnit() {
    speedUnit = speedUnit == RaceText::SpeedUnit::Kmh ? RaceText::SpeedUnit::Mph : RaceText::SpeedUnit::Kmh;
    RaceText::StoreSpeedUnit(speedUnit);
}

void RaceHud::OnGUI() {
    const RaceStats* stats = RaceStats::Instance();
    DriverController* car = stats ? stats->currentCar() : nullptr;
    if (!car) return;
    if (const RaceResultsScreen* r = results_.get(); r && r->Showing()) return;
    const HudLayout l = HudLayout::For(Screen::width(), Screen::height());
    const float s = l.scale;
    // The speedometer is a button the size of the dial (a tap switches the unit), taken first so that
    // this pass already shows the new unit.
    const Rect& d = l.speedo;
    // The button also paints the dial's panel, so it has to come before the figures that are drawn
    // over it.
    if (GUI::Button(d, "", ScreenStyle::Panel(ScreenStyle::kPanel, 10 * s))) ToggleSpeedUnit();
    const Texts t = TextsFor(*car, *stats, speedUnit);

    // Top strip: position and lap large on the first row, the lap times below.
    const Rect& a = l.strip;
    GUI::Box(a, "", ScreenStyle::Panel(ScreenStyle::kPanel, 8 * s));
    const int big = ScreenStyle::FontPixels(26, s), small = ScreenStyle::FontPixels(14, s);
    // The second row takes the height that is left after 2 scaled pixels above the first row and 2
    // below the second.
    const float pad = 10 * s, row1 = 36 * s, row2 = a.height - row1 - 4 * s;
    const float inner = a.width - 2 * pad;
    GUI::Label({a.x + pad, a.y + 2 * s, inner * 0.5f, row1}, t.position,
               ScreenStyle::Text(big, TextAnchor::MiddleLeft, ScreenStyle::kHighlight));
    GUI::Label({a.x + pad + inner * 0.5f, a.y + 2 * s, inner * 0.5f, row1}, t.lap,
               ScreenStyle::Text(big, TextAnchor::MiddleRight));
    const std::string times[] = {"Time " + t.lapTime, "Last " + t.lastLap, "Best " + t.bestLap};
    const TextAnchor anchors[] = {TextAnchor::MiddleLeft, TextAnchor::MiddleCenter, TextAnchor::MiddleRight};
    // Each time gets a third of the inner width. The anchors set the outer two flush with the
    // padding and centre the middle one.
    for (int i = 0; i < 3; ++i)
        GUI::Label({a.x + pad + inner * float(i) / 3.0f, a.y + row1 + 2 * s, inner / 3.0f, row2}, times[i],
                   ScreenStyle::Text(small, anchors[i], i == 0 ? Color::White() : ScreenStyle::kDim));

    // The speedometer's figures over its button.
    const float gearW = d.width * 0.3f;
    // The label ends where the gear column begins, so a right-aligned speed of any length stays
    // beside the gear.
    GUI::Label({d.x + 6 * s, d.y, d.width - gearW - 6 * s, d.height * 0.72f}, t.speed,
               ScreenStyle::Text(ScreenStyle::FontPixels(40, s), TextAnchor::MiddleRight));
    GUI::Label({d.x + 6 * s, d.y + d.height * 0.66f, d.width - gearW - 6 * s, d.height * 0.3f}, t.unit,
               ScreenStyle::Text(small, TextAnchor::MiddleRight, ScreenStyle::kDim));
    GUI::Label(
        {d.xMax() - gearW, d.y, gearW - 6 * s, d.height}, t.gear,
        ScreenStyle::Text(ScreenStyle::FontPixels(40, s), TextAnchor::MiddleCenter, ScreenStyle::kHighlight));
}

}  // namespace chicane
