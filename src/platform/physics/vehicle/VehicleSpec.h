#pragma once
// Everything that makes one car model drive the way it does, with defaults for a mid-sized
// rear-driven coupe in one place. Car frame: origin on the ground under the middle of the car,
// +X right, +Y up, +Z forward; lengths in metres, masses in kg, torques in N m.
#include <array>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/physics/ContentError.h"

namespace chicane {

struct VehicleSpec {
    enum class Drive { Rear, Front, All };
    struct TorquePoint {
        float rpm = 0;
        float torque = 0;  // N m at full throttle
    };

    std::string name = "Coupe";

    // Body
    float mass = 1250.0f;
    Vector3 size{1.82f, 1.25f, 4.3f};       // collision box: width, height, length
    Vector3 bodyCentre{0.0f, 0.78f, 0.0f};  // collision box centre
    Vector3 centreOfMass{0.0f, 0.5f, 0.05f};
    float inertiaScale = 1.0f;  // multiplies the box's inertia (a real car is less than a solid box)

    // Wheels, in the order front left, front right, rear left, rear right; centres at rest.
    std::array<Vector3, 4> wheelPositions{Vector3{-0.78f, 0.33f, 1.32f}, Vector3{0.78f, 0.33f, 1.32f},
                                          Vector3{-0.78f, 0.33f, -1.28f}, Vector3{0.78f, 0.33f, -1.28f}};
    float wheelRadius = 0.33f;
    float wheelWidth = 0.24f;

    // Suspension (per wheel). Stiffness and damping are per unit of car mass, as the raycast
    // vehicle takes them: stiffness 30 lets a wheel settle about 8 cm under its share of load.
    float suspensionRestLength = 0.32f;
    float suspensionTravel = 0.22f;
    float suspensionStiffness = 32.0f;
    float suspensionCompression = 2.4f;
    float suspensionRelaxation = 3.0f;
    float rollInfluence = 0.12f;  // 0: side forces act at the centre of mass height (no body roll)

    // Engine and gearbox
    std::vector<TorquePoint> torqueCurve{{1000, 190}, {2500, 245}, {4000, 275},
                                         {5500, 265}, {6500, 235}, {7200, 200}};
    float idleRpm = 900.0f;
    float redlineRpm = 7000.0f;
    float upshiftRpm = 6500.0f;    // automatic gearbox
    float downshiftRpm = 3200.0f;  // automatic gearbox
    float engineBraking = 0.12f;   // share of peak torque that holds the car back off throttle
    // Index 0 reverse (negative: turns the wheels backwards), 1 neutral, 2 first, ...
    std::vector<float> gearRatios{-3.2f, 0.0f, 3.3f, 2.15f, 1.55f, 1.2f, 0.97f, 0.8f};
    float finalDrive = 3.6f;
    float shiftTime = 0.2f;  // seconds without drive while a gear changes
    float drivetrainEfficiency = 0.85f;
    Drive drive = Drive::Rear;

    // Tyres and brakes
    float grip = 1.25f;               // tyre friction coefficient on a road of friction 1
    float peakSlipAngle = 7.0f;       // degrees of slip at which the side force peaks
    float rearGrip = 1.12f;           // rear tyres' grip over the front's: >1 understeers, stays stable
    float brakeTorque = 5200.0f;      // N m for the whole car at full brake
    float brakeBias = 0.72f;          // share of the brake torque on the front axle
    float handbrakeTorque = 2500.0f;  // N m on the rear axle
    float steeringLock = 32.0f;       // degrees at full steering input
    float steeringRate = 4.0f;        // full locks per second the wheels can turn

    // Resistance
    float dragCoefficient = 0.32f;
    float frontalArea = 2.1f;           // m^2
    float downforceCoefficient = 0.3f;  // lift coefficient times area, m^2 (pushes down)
    float rollingResistance = 0.013f;

    // Damage: impulses above the threshold (N s) add (impulse - threshold) x damagePerImpulse.
    float damageThreshold = 1500.0f;
    float damagePerImpulse = 0.01f;

    // Derived figures
    float PeakTorque() const;
    // Full-throttle torque at `rpm` (linear between curve points, flat beyond the ends).
    float TorqueAt(float rpm) const;
    int ForwardGears() const { return static_cast<int>(gearRatios.size()) - 2; }
    int TopGear() const { return static_cast<int>(gearRatios.size()) - 1; }
    float Wheelbase() const;
    bool IsDriven(int wheel) const {
        return drive == Drive::All || (drive == Drive::Front ? wheel < 2 : drive == Drive::Rear && wheel >= 2);
    }
    bool IsFront(int wheel) const { return wheel < 2; }

    // Reads a spec from JSON: every field optional, defaults as above. Checks ranges and that the
    // curve and gears make sense; an error names `file`, the JSON place and the reason.
    static std::variant<VehicleSpec, ContentError> FromJson(const std::string& text, const std::string& file);
    static std::variant<VehicleSpec, ContentError> Load(const std::string& path);
};

}  // namespace chicane
