/*
 * Settles the special values of a float first, then leaves all others to one printf format.
 */
#include "platform/engine/NumberText.h"

#include <cmath>
#include <cstdio>

namespace chicane {

std::string NumberText(float value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    if (value == 0) return "0";  // also folds -0 into "0"
    char buf[32];
    // Large values switch to an exponent: 12345678 gives "1.234568E+07".
    std::snprintf(buf, sizeof buf, "%.7G", static_cast<double>(value));
    return buf;
}

}  // namespace chicane
