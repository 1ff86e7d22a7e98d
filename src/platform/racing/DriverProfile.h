#pragma once
// The racing package's record of one computer driver. Shared by std::shared_ptr between the
// championship's driver records and the race setup's `carsDrivers`, so a car picked through one holder
// is seen through the other.
#include <string>

#include "platform/engine/Registry.h"

namespace chicane {

struct DriverProfile {
    // The driver's name; the car's driver controller carries it, and scoring finds drivers by it.
    std::string driverName;
    // Name of the car template the driver races (when the race setup assigns cars to drivers).
    std::string car;

    static void Describe(RecordFields<DriverProfile>& f);
};

}  // namespace chicane
