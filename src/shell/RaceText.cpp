/*
 * Formats race values as text without keeping any state; only the speed unit is read from and
 * written to the preferences. Values with no sensible reading get a fixed text or count as zero.
 */
#include "shell/RaceText.h"

#include <cmath>
#include <cstdio>

#include "platform/engine/Prefs.h"
#include "platform/racing/DriverController.h"

namespace chicane {

std::string RaceText::Time(double seconds) {
    if (!std::isfinite(seconds) || seconds < 0) return "-:--.---";
    return DriverController::TimeText(static_cast<float>(seconds));
}

std::string RaceText::Gap(double seconds) {
    if (!std::isfinite(seconds) || seconds < 0) seconds = 0;
    // From 59.9995 on, three decimals would round up to "+60.000", so the minute form takes over;
    // 59.9994 still gives "+59.999".
    if (seconds >= 59.9995) return "+" + Time(seconds);
    char buf[32];
    std::snprintf(buf, sizeof buf, "+%.3f", seconds);
    return buf;
}

std::string RaceText::Ordinal(int p) {
    if (p < 1) return "-";
    // `tens` holds the last two digits, so 111 gives 11 and "111th", while 121 gives 21 and falls
    // through to "121st".
    const int tens = p % 100, ones = p % 10;
    const char* suffix = (tens >= 11 && tens <= 13) ? "th"
                         : ones == 1                ? "st"
                         : ones == 2                ? "nd"
                         : ones == 3                ? "rd"
                                                    : "th";
    return std::to_string(p) + suffix;
}

std::string RaceText::Position(int position, int cars) {
    return "P" + (position >= 1 ? std::to_string(position) : std::string("-")) + "/" + std::to_string(cars);
}

std::string RaceText::Lap(int lap, int laps) {
    return "Lap " + std::to_string(lap) + "/" + std::to_string(laps);
}

std::string RaceText::Gear(int g) {
    if (g <= 0) return "R";
    if (g == 1) return "N";
    return std::to_string(g - 1);
}

std::string RaceText::Speed(float ms, SpeedUnit unit) {
    if (!std::isfinite(ms)) ms = 0;
    // 10 m/s reads as 36 km/h or, from 22.37, as 22 mph.
    const double factor = unit == SpeedUnit::Mph ? 3600.0 / 1609.344 : 3.6;
    return std::to_string(std::lround(std::fabs(ms) * factor));
}

const char* RaceText::UnitName(SpeedUnit unit) { return unit == SpeedUnit::Mph ? "mph" : "km/h"; }

RaceText::SpeedUnit RaceText::StoredSpeedUnit() {
    // UnitName's texts double as the stored values, so rewording "mph" there alone would lose the
    // player's choice.
    return Prefs::GetString(kSpeedUnitKey, "km/h") == "mph" ? SpeedUnit::Mph : SpeedUnit::Kmh;
}

void RaceText::StoreSpeedUnit(SpeedUnit unit) { Prefs::SetString(kSpeedUnitKey, UnitName(unit)); }

}  // namespace chicane
