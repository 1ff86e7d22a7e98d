/*
 * Pins the exact text shown for times, gaps, places, laps, gears and speeds, and how the chosen
 * speed unit is kept in the preference store.
 */
#include <gtest/gtest.h>

#include "platform/engine/Prefs.h"
#include "shell/RaceText.h"
#include "support/TestWorld.h"

namespace chicane::testing {
namespace {

TEST(RaceText, NumbersReadInOneSteadyForm) {
    // Negative input has its own form: a time becomes dashes, a gap becomes zero, a speed loses
    // its sign. 11 to 13 take "th" despite their last digit, while 21 takes "st". Gear numbers are
    // offset, 0 being reverse and 1 neutral, so 7 reads as "6". Speeds come in metres per second:
    // 27.7778 * 3.6 is about 100 km/h.
    const std::pair<std::string, std::string> cases[] = {
        {RaceText::Time(62.345), "1:02.345"},
        {RaceText::Time(0), "0:00.000"},
        {RaceText::Time(-1), "-:--.---"},
        {RaceText::Gap(1.2344), "+1.234"},
        {RaceText::Gap(0), "+0.000"},
        {RaceText::Gap(75.5), "+1:15.500"},
        {RaceText::Gap(-3), "+0.000"},
        {RaceText::Ordinal(1), "1st"},
        {RaceText::Ordinal(2), "2nd"},
        {RaceText::Ordinal(3), "3rd"},
        {RaceText::Ordinal(4), "4th"},
        {RaceText::Ordinal(11), "11th"},
        {RaceText::Ordinal(12), "12th"},
        {RaceText::Ordinal(13), "13th"},
        {RaceText::Ordinal(21), "21st"},
        {RaceText::Ordinal(22), "22nd"},
        {RaceText::Ordinal(0), "-"},
        {RaceText::Position(3, 11), "P3/11"},
        {RaceText::Position(0, 11), "P-/11"},
        {RaceText::Lap(2, 3), "Lap 2/3"},
        {RaceText::Gear(0), "R"},
        {RaceText::Gear(1), "N"},
        {RaceText::Gear(2), "1"},
        {RaceText::Gear(7), "6"},
        {RaceText::Speed(27.7778f, RaceText::SpeedUnit::Kmh), "100"},
        {RaceText::Speed(-27.7778f, RaceText::SpeedUnit::Kmh), "100"},
        {RaceText::Speed(44.704f, RaceText::SpeedUnit::Mph), "100"},
    };
    for (const auto& [got, want] : cases) EXPECT_EQ(got, want);
}

TEST(RaceText, TheSpeedUnitIsKmhUntilMphIsStoredAndAnythingElseStoredReadsAsKmh) {
    TestWorld world;
    EXPECT_EQ(RaceText::StoredSpeedUnit(), RaceText::SpeedUnit::Kmh);
    RaceText::StoreSpeedUnit(RaceText::SpeedUnit::Mph);
    EXPECT_EQ(Prefs::GetString("SpeedUnit"), "mph");
    EXPECT_EQ(RaceText::StoredSpeedUnit(), RaceText::SpeedUnit::Mph);
    Prefs::SetString("SpeedUnit", "furlongs per fortnight");
    EXPECT_EQ(RaceText::StoredSpeedUnit(), RaceText::SpeedUnit::Kmh);
    // An integer under the same key is not the text "mph", so it falls back to km/h too.
    Prefs::SetInt("SpeedUnit", 1);
    EXPECT_EQ(RaceText::StoredSpeedUnit(), RaceText::SpeedUnit::Kmh);
}

}  // namespace
}  // namespace chicane::testing
