/*
 * Checks how NumberText writes a float: rounded to seven significant digits, without trailing
 * zeros, with an exponent for 12345678 and 0.00001, and with no sign on negative zero.
 */
#include <gtest/gtest.h>

#include "platform/engine/NumberText.h"

using chicane::NumberText;

TEST(NumberText, GeneralFormWithSevenSignificantDigits) {
    struct Case {
        float value;
        const char* text;
    } cases[] = {
        {25, "25"},          {12.5f, "12.5"},        {0.19999999f, "0.2"}, {0, "0"},
        {-0.0f, "0"},        {-3.25f, "-3.25"},      {1234567, "1234567"}, {12345678, "1.234568E+07"},
        {0.0001f, "0.0001"}, {1.0f / 3, "0.3333333"}, {100, "100"},        {1e-5f, "1E-05"},
    };
    for (auto& c : cases) EXPECT_EQ(NumberText(c.value), c.text) << c.value;
    EXPECT_EQ(NumberText(std::numeric_limits<float>::quiet_NaN()), "NaN");
}
