/*
 * Names the two fields of a computer driver's record for the registry.
 */
#include "platform/racing/DriverProfile.h"

namespace chicane {

void DriverProfile::Describe(RecordFields<DriverProfile>& f) {
    f.Field("driverName", &DriverProfile::driverName);
    f.Field("car", &DriverProfile::car);
}

}  // namespace chicane
