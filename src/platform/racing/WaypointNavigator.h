#pragma once
// Follows the car's way round the circuit: the waypoint the car is at, and the one it heads for, a
// little ahead on the racing line, where it keeps the driver controller's waypoint marker. Disabled, it
// leaves the marker where it is.
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"

namespace chicane {

class DriverController;
class RaceTrack;

class WaypointNavigator : public Component {
public:
    float lookAhead = 12.0f;  // metres along the lap from the car to the waypoint it heads for

    // Index of the waypoint nearest the car, and of the one it heads for (-1 without a circuit).
    int currentWaypoint() const { return current_; }
    int targetWaypoint() const { return target_; }
    // The racing-line point of the target waypoint, world.
    Vector3 targetPosition() const { return targetPosition_; }

    void Update() override;

private:
    Ref<RaceTrack> track_;
    int lookups_ = 0;
    int current_ = -1, target_ = -1;
    Vector3 targetPosition_;
    DriverController* driver_ = nullptr;
};

}  // namespace chicane
