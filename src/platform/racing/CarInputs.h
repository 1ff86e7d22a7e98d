#pragma once
// The car's input channel: everything that drives a car writes here (the player's keys, the touch
// pedals, the computer driver, a test script) and the car's vehicle only reads it, once before every
// physics step. Also the car's readings (speed, body velocity) and its driving aids, and the way to the
// car's other parts (drivetrain, wheels, damage, visuals).
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace chicane {

class CarBody;
class CarDamage;
class CarDrivetrain;
class CarVisuals;
class CarWheel;
class VehicleSim;

class CarInputs : public Component {
public:
    // --- content -------------------------------------------------------------------------------------
    // True while the player drives the car; false hands it to the computer driver (DriverController).
    bool playerPiloted = false;
    // Digital input: the values written are on/off keys, so the channel eases them in (steering turns
    // in over about 0.3 s, pedals over 0.15 s) instead of passing them on at once.
    bool digitalInput = false;

    // --- pedals and steering (the values last written; the car applies them from the next step) ------
    void SetThrottle(float v);   // 0..1
    void SetBrake(float v);      // 0..1
    void SetHandbrake(float v);  // 0..1
    void SetSteering(float v);   // -1 full left .. 1 full right (a raw tilt value is clamped)
    float throttleInput() const { return throttle_; }
    float brakeInput() const { return brake_; }
    float handbrakeInput() const { return handbrake_; }
    float steeringInput() const { return steering_; }
    // One gear up / down (an automatic gearbox moves its wanted gear: down from first goes to neutral,
    // then reverse).
    void ShiftUp();
    void ShiftDown();

    // --- readings ------------------------------------------------------------------------------------
    // Speed along the car's length, m/s, never negative (also when reversing).
    float carSpeed();
    // The body's velocity in the car's own frame, m/s (z forward, signed).
    Vector3 bodyVelocity();

    // --- pilot ---------------------------------------------------------------------------------------
    bool isPlayerPiloted() const { return playerPiloted; }
    void SetPlayerPiloted(bool on) { playerPiloted = on; }
    bool GetDigitalInput() const { return digitalInput; }
    void SetDigitalInput(bool on) { digitalInput = on; }

    // --- driving aids: enabled is the driver's choice, acting is set during a step in which the aid
    // changed what the car does ---------------------------------------------------------------------
    bool absEnabled();
    void SetAbsEnabled(bool on);
    bool absActing();
    bool tclEnabled();  // traction control
    void SetTclEnabled(bool on);
    bool tclActing();
    bool escEnabled();  // stability control
    void SetEscEnabled(bool on);
    bool escActing();
    bool steeringHelpEnabled();
    void SetSteeringHelpEnabled(bool on);
    bool steeringHelpActing();

    // --- the car's parts (null when the car lacks one) -------------------------------------------------
    CarDrivetrain* drivetrain();
    // The four wheels in the order front left, front right, rear left, rear right (fewer if missing).
    const std::vector<CarWheel*>& wheels();
    CarDamage* damage();
    CarVisuals* visuals();
    VehicleSim* vehicle();

    void Awake() override;
    void OnDestroy() override;

private:
    void ApplyToVehicle();
    void FindParts();

    float throttle_ = 0, brake_ = 0, handbrake_ = 0, steering_ = 0;
    // What the vehicle was last given (digital input eases toward the values written).
    float appliedThrottle_ = 0, appliedBrake_ = 0, appliedSteering_ = 0;
    bool partsFound_ = false;
    CarBody* body_ = nullptr;
    CarDrivetrain* drivetrain_ = nullptr;
    CarDamage* damage_ = nullptr;
    CarVisuals* visuals_ = nullptr;
    std::vector<CarWheel*> wheels_;
};

}  // namespace chicane
