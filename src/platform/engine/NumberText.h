#pragma once
// The one way the game turns a number into text: a 32-bit float in general form with at most seven
// significant digits and no trailing zeros (25 -> "25", 12.5 -> "12.5", 0.19999999f -> "0.2").
#include <string>

namespace chicane {
std::string NumberText(float value);
inline std::string NumberText(int value) { return std::to_string(value); }
}  // namespace chicane
