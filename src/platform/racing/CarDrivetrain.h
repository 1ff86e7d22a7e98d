#pragma once
// The car's engine and gearbox, over its vehicle. Gear indices: 0 reverse, 1 neutral, 2 first, ...
// topGear(). Reverse really drives backwards.
#include "platform/engine/Component.h"

namespace chicane {

class CarBody;
class VehicleSim;

class CarDrivetrain : public Component {
public:
    // --- gearbox -------------------------------------------------------------------------------------
    // True when the gearbox shifts by itself (by rpm among the forward gears).
    bool automatic();
    void SetAutomatic(bool on);
    // The engaged gear.
    int gear();
    // Engages a gear at once (clamped to 0..topGear()), cancelling a shift in progress.
    void SetGear(int gear);
    // The gear the automatic gearbox moves to.
    int wantedGear();
    void SetWantedGear(int gear);
    // Changes toward `target`: the drive is cut for `shiftSeconds`, then the gear engages; 0 or less
    // engages it at once.
    void ChangeGear(int target, float shiftSeconds);
    bool shifting();
    void ShiftUp();
    void ShiftDown();
    int topGear();

    // --- engine --------------------------------------------------------------------------------------
    // Starts a stopped engine (it runs after a short crank); a running engine ignores the request.
    void RequestEngineStart();
    void StopEngine();
    bool engineRunning();
    float rpm();
    // Full-throttle torque of the engine at an rpm, N m (the car's torque curve).
    float TorqueAt(float rpm);

    VehicleSim* vehicle();

private:
    CarBody* body_ = nullptr;
};

}  // namespace chicane
