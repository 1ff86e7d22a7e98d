#pragma once
// The race HUD of the car the player drives or watches (the race statistics' current car): at the top its
// position ("P3/11"), lap ("Lap 2/3"), the time of the lap under way, the last and the best lap; at the
// bottom its speed and gear. Laid out by HudLayout, clear of the touch controls and the other panels;
// hidden while the results are up.
//
// The speed unit is the player's stored setting (RaceText's "SpeedUnit": km/h or mph); a click or tap on
// the speedometer switches it and stores the choice.
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "shell/RaceText.h"

namespace chicane {

class DriverController;
class RaceResultsScreen;
class RaceStats;

class RaceHud : public Component {
public:
    RaceText::SpeedUnit speedUnit = RaceText::SpeedUnit::Kmh;  // read from the store before the first frame

    // What the HUD shows for a car.
    struct Texts {
        std::string position, lap, lapTime, lastLap, bestLap, speed, unit, gear;
    };
    static Texts TextsFor(DriverController& car, const RaceStats& stats, RaceText::SpeedUnit unit);

    // Switches between km/h and mph and stores the choice.
    void ToggleSpeedUnit();

    void Start() override;
    void OnGUI() override;

private:
    Ref<RaceResultsScreen> results_;
};

}  // namespace chicane
