#pragma once
// One car on the raycast vehicle: the input channel's values, engine and gearbox, tyres with a
// friction circle, brakes, driving aids, drag and rolling resistance, and impact damage.
// Everything here advances inside the physics step (PhysicsWorld::Step); the inputs set between
// steps act in the next one. The world must outlive the car.
#include <array>
#include <functional>
#include <memory>

#include "platform/engine/Math.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/physics/vehicle/VehicleSpec.h"

namespace chicane {

class PhysicsWorld;

class VehicleSim {
public:
    // A driving aid: `enabled` is the driver's choice, `acting` is true during a step in which the
    // aid changed what the car does.
    // ABS, traction control and stability control start enabled, steering help disabled.
    struct Aid {
        bool enabled = true;
        bool acting = false;
    };

    struct WheelState {
        bool grounded = false;
        // Longitudinal demand over grip: 0 rolling freely, ~1 at the grip limit, above 1 the
        // tyre spins or locks.
        float unitSlip = 0;
        // Slip angle over the tyre's peak slip angle: 0 rolling straight, ~1 at the grip limit.
        float unitAngle = 0;
        float load = 0;                       // N pressing the tyre onto the ground
        float compression = 0;                // 0 fully extended .. 1 fully compressed
        float steerAngle = 0;                 // degrees, + to the right
        float rotation = 0;                   // radians the wheel has turned about its axle
        Vector3 position;                     // wheel centre, world
        const PhysicsBody* ground = nullptr;  // what the tyre touches, if anything
    };

    // Places the car with its frame origin (on the ground under the car's middle) at `position`.
    VehicleSim(PhysicsWorld& world, const VehicleSpec& spec, Vector3 position = {},
               Quaternion rotation = Quaternion::Identity());
    ~VehicleSim();
    VehicleSim(const VehicleSim&) = delete;
    VehicleSim& operator=(const VehicleSim&) = delete;

    const VehicleSpec& Spec() const { return spec_; }
    PhysicsBody& Body() { return *body_; }
    const PhysicsBody& Body() const { return *body_; }

    // --- Inputs (pedals 0..1, steering -1 full left .. 1 full right); values are clamped.
    void SetThrottle(float v);
    void SetBrake(float v);
    void SetHandbrake(float v);
    void SetSteering(float v);
    float Throttle() const { return throttle_; }
    float Brake() const { return brake_; }
    float Handbrake() const { return handbrake_; }
    float Steering() const { return steering_; }
    // One gear up or down (automatic: moves the wanted gear, so a shift down from first goes to
    // neutral and then reverse).
    void ShiftUp();
    void ShiftDown();

    // --- Engine
    // Starts a stopped engine (it runs after a short crank); a running engine ignores it.
    void RequestEngineStart();
    void StopEngine();
    bool EngineRunning() const { return engineRunning_; }
    float Rpm() const { return rpm_; }

    // --- Gearbox: index 0 reverse, 1 neutral, 2 first, ... TopGear().
    int Gear() const { return gear_; }
    int TopGear() const { return spec_.TopGear(); }
    // Engages `gear` at once (clamped), cancelling a shift in progress.
    void SetGear(int gear);
    // Starts a change toward `target`: the drive is cut for `shiftTime` seconds, then the gear
    // engages; a time of 0 or less engages it at once.
    void ChangeGear(int target, float shiftTime);
    bool Shifting() const { return shiftTimer_ > 0; }
    int ShiftTarget() const { return shiftTarget_; }
    // The gear the automatic gearbox moves to; it updates it by rpm among the forward gears.
    int WantedGear() const { return wantedGear_; }
    void SetWantedGear(int gear);
    bool Automatic() const { return automatic_; }
    void SetAutomatic(bool on) { automatic_ = on; }

    // --- Driving aids
    Aid& Abs() { return abs_; }
    Aid& TractionControl() { return tcs_; }
    Aid& StabilityControl() { return esc_; }
    Aid& SteeringHelp() { return steerHelp_; }
    const Aid& Abs() const { return abs_; }
    const Aid& TractionControl() const { return tcs_; }
    const Aid& StabilityControl() const { return esc_; }
    const Aid& SteeringHelp() const { return steerHelp_; }

    // --- State
    // Car frame origin and orientation, world.
    Vector3 Position() const;
    Quaternion Rotation() const;
    Vector3 Forward() const;
    Vector3 Up() const;
    Vector3 Velocity() const;       // m/s, world, at the centre of mass
    Vector3 LocalVelocity() const;  // m/s in the car's own frame; z is signed forward speed
    Vector3 WorldToLocalDirection(Vector3 v) const;  // a world direction in the car's own frame
    // Speed along the car's length, m/s, never negative (also when reversing).
    float ForwardSpeed() const;
    const WheelState& Wheel(int i) const { return wheels_[static_cast<size_t>(i)]; }
    int GroundedWheels() const;
    // Total damage from impacts (see VehicleSpec::damageThreshold), and the last impact's impulse.
    float Damage() const { return damage_; }
    void SetDamage(float d) { damage_ = d; }
    float LastImpact() const { return lastImpact_; }
    // Called after the damage is counted, for every contact impulse on the body (sounds,
    // effects). The body's own collision callback belongs to the car; use this instead.
    void SetOnImpact(std::function<void(const CollisionReport&)> listener) {
        onImpact_ = std::move(listener);
    }

    // Teleports the car (frame origin at `position`), zeroes its velocities and settles the
    // suspension; the automatic gearbox goes to first.
    void Reset(Vector3 position, Quaternion rotation);
    // Puts a car that lies on its side or roof back on its wheels where it is, heading kept.
    // True when the car is now upright (also when it already was); false while it still moves
    // too fast to be flipped.
    bool FlipUpright();

private:
    class RaycastCar;
    class Raycaster;
    friend class RaycastCar;

    void Step(float dt);  // called by the raycast vehicle within each physics step
    void UpdateDrivetrain(float dt, float forwardSpeed);
    void SolveTyres(float dt);
    void ApplyResistance(float dt);
    float SteerAngle(float dt, float speed);
    void SyncWheels();

    VehicleSpec spec_;
    PhysicsWorld& world_;
    std::unique_ptr<PhysicsBody> body_;
    std::unique_ptr<Raycaster> raycaster_;
    std::unique_ptr<RaycastCar> vehicle_;
    std::array<WheelState, 4> wheels_{};
    Vector3 comOffset_;  // centre of mass in the car frame

    float throttle_ = 0, brake_ = 0, handbrake_ = 0, steering_ = 0;
    float steerAngle_ = 0;  // degrees at the front wheels after rate limit and steering help

    bool engineRunning_ = true;
    float crankTimer_ = 0;
    float rpm_ = 0;
    float driveTorque_ = 0;  // N m at the crank this step

    int gear_ = 2;
    int wantedGear_ = 2;
    int shiftTarget_ = 2;
    float shiftTimer_ = 0;
    bool automatic_ = true;

    Aid abs_, tcs_, esc_, steerHelp_;
    float damage_ = 0;
    float lastImpact_ = 0;
    std::function<void(const CollisionReport&)> onImpact_;
};

}  // namespace chicane
