#pragma once
// The texts the race screens show, in one steady form: times "1:02.345", gaps "+1.234", positions
// "P3/11" and "2nd", laps "Lap 2/3", gears "R" "N" "1", speeds in whole km/h or mph. Also the player's
// speed unit, kept in the preference store under "SpeedUnit" ("km/h", the default, or "mph").
#include <string>

namespace chicane {

class RaceText {
public:
    enum class SpeedUnit { Kmh, Mph };
    static constexpr const char* kSpeedUnitKey = "SpeedUnit";

    // "m:ss.fff"; a negative or non-finite time reads as "-:--.---" (no time yet).
    static std::string Time(double seconds);
    // "+s.fff" under a minute, "+m:ss.fff" from a minute on; never negative.
    static std::string Gap(double seconds);
    // 1 -> "1st", 2 -> "2nd", 3 -> "3rd", 4 -> "4th", 11 -> "11th", 22 -> "22nd"; below 1: "-".
    static std::string Ordinal(int position);
    // "P3/11"; "P-/11" before the car has a position.
    static std::string Position(int position, int cars);
    // "Lap 2/3".
    static std::string Lap(int lap, int laps);
    // Gear index of the drivetrain (0 reverse, 1 neutral, 2 first ...) as the driver reads it.
    static std::string Gear(int gearIndex);
    // Speed in metres per second as whole units, always positive ("123").
    static std::string Speed(float metresPerSecond, SpeedUnit unit);
    static const char* UnitName(SpeedUnit unit);

    // The stored unit (an unknown stored value reads as km/h), and storing one.
    static SpeedUnit StoredSpeedUnit();
    static void StoreSpeedUnit(SpeedUnit unit);
};

}  // namespace chicane
