/*
 * Holds the pedal and steering values last written and hands them to the vehicle before each
 * physics step. The setters only limit and store; ApplyToVehicle, registered in Awake, passes the
 * values on, so of several writes between two steps the last one counts. Gear shifts and aid
 * switches skip that path and go to the vehicle at once. The car's other parts are looked up
 * together on first need and then kept.
 */
#include "platform/racing/CarInputs.h"

#include <cmath>

#include "platform/engine/Registry.h"
#include "platform/engine/Time.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/vehicle/VehicleSim.h"
#include "platform/racing/CarBody.h"
#include "platform/racing/CarDamage.h"
#include "platform/racing/CarDrivetrain.h"
#include "platform/racing/CarVisuals.h"
#include "platform/racing/CarWheel.h"

namespace chicane {

CHICANE_COMPONENT(CarInputs) {
    c.Field("playerPiloted", &CarInputs::playerPiloted).Field("digitalInput", &CarInputs::digitalInput);
}

namespace {
// A NaN would pass through an ordinary clamp, since its comparisons are all false. Infinity also
// gives 0, a released pedal rather than a full one.
float Pedal(float v) { return std::isfinite(v) ? Clamp01(v) : 0.0f; }

// How fast digital input eases values toward what was written, per second.
constexpr float kSteerInRate = 3.5f;   // toward a lock
constexpr float kSteerOutRate = 6.0f;  // back toward the centre
constexpr float kPedalRate = 7.0f;
}  // namespace

void CarInputs::Awake() {
    // The callback captures this, so OnDestroy has to remove it before the component goes away.
    if (PhysicsSystem* p = PhysicsSystem::Get())
        p->beforeStep().Add(this, "ApplyToVehicle", [this] { ApplyToVehicle(); });
}

void CarInputs::OnDestroy() {
    if (PhysicsSystem* p = PhysicsSystem::Get()) p->beforeStep().RemoveAllOf(this);
}

void CarInputs::SetThrottle(float v) { throttle_ = Pedal(v); }
void CarInputs::SetBrake(float v) { brake_ = Pedal(v); }
void CarInputs::SetHandbrake(float v) { handbrake_ = Pedal(v); }
// Values that are not finite centre the steering instead of giving full lock.
void CarInputs::SetSteering(float v) { steering_ = std::isfinite(v) ? std::clamp(v, -1.0f, 1.0f) : 0.0f; }

void CarInputs::ShiftUp() {
    if (VehicleSim* sim = vehicle()) sim->ShiftUp();
}

void CarInputs::ShiftDown() {
    if (VehicleSim* sim = vehicle()) sim->ShiftDown();
}

void CarInputs::ApplyToVehicle() {
    VehicleSim* sim = vehicle();
    if (!sim) return;
    if (digitalInput) {
        const float dt = Time::fixedDeltaTime();
        // True while the wheel turns further to the side it is already on, or leaves the centre.
        // Going from 0.5 to -1 the product is negative, so the faster return rate applies until
        // the centre is reached.
        bool outward =
            std::fabs(steering_) > std::fabs(appliedSteering_) && steering_ * appliedSteering_ >= 0;
        // With a step of 0.02 s the steering moves at most 0.07 outward or 0.12 back.
        appliedSteering_ =
            MoveTowards(appliedSteering_, steering_, (outward ? kSteerInRate : kSteerOutRate) * dt);
        appliedThrottle_ = MoveTowards(appliedThrottle_, throttle_, kPedalRate * dt);
        appliedBrake_ = MoveTowards(appliedBrake_, brake_, kPedalRate * dt);
    } else {
        // The applied values are kept up to date here too, so switching to digital input eases on
        // from what the vehicle last had.
        appliedSteering_ = steering_;
        appliedThrottle_ = throttle_;
        appliedBrake_ = brake_;
    }
    sim->SetThrottle(appliedThrottle_);
    sim->SetBrake(appliedBrake_);
    // The handbrake is passed on as written in both modes, with no easing.
    sim->SetHandbrake(handbrake_);
    sim->SetSteering(appliedSteering_);
}

float CarInputs::carSpeed() {
    VehicleSim* sim = vehicle();
    return sim ? sim->ForwardSpeed() : 0.0f;
}

Vector3 CarInputs::bodyVelocity() {
    VehicleSim* sim = vehicle();
    return sim ? sim->LocalVelocity() : Vector3{};
}

// --- aids ----------------------------------------------------------------------------------------------

#define CHICANE_AID(Name, Getter)            \
    bool CarInputs::Name##Enabled() {        \
        VehicleSim* sim = vehicle();         \
        return sim && sim->Getter().enabled; \
    }                                        \
    bool CarInputs::Name##Acting() {         \
        VehicleSim* sim = vehicle();         \
        return sim && sim->Getter().acting;  \
    }
// Each use defines the aid's Enabled and Acting getters, both false without a vehicle. The setters
// below change only the enabled flag.
CHICANE_AID(abs, Abs)
CHICANE_AID(tcl, TractionControl)
CHICANE_AID(esc, StabilityControl)
CHICANE_AID(steeringHelp, SteeringHelp)
#undef CHICANE_AID

void CarInputs::SetAbsEnabled(bool on) {
    if (VehicleSim* sim = vehicle()) sim->Abs().enabled = on;
}
void CarInputs::SetTclEnabled(bool on) {
    if (VehicleSim* sim = vehicle()) sim->TractionControl().enabled = on;
}
void CarInputs::SetEscEnabled(bool on) {
    if (VehicleSim* sim = vehicle()) sim->StabilityControl().enabled = on;
}
void CarInputs::SetSteeringHelpEnabled(bool on) {
    if (VehicleSim* sim = vehicle()) sim->SteeringHelp().enabled = on;
}

// --- parts ---------------------------------------------------------------------------------------------

void CarInputs::FindParts() {
    // Set whatever is found, so the search runs once: a part added to the car after the first
    // accessor call stays unknown here.
    partsFound_ = true;
    body_ = GetComponent<CarBody>();
    drivetrain_ = GetComponent<CarDrivetrain>();
    damage_ = GetComponent<CarDamage>();
    visuals_ = GetComponent<CarVisuals>();
    wheels_ = gameObject()->GetComponentsInChildren<CarWheel>(true);
    // Callers rely on position in this list, so it is ordered by wheel index; wheels sharing an
    // index keep the order they were found in.
    std::stable_sort(wheels_.begin(), wheels_.end(),
                     [](const CarWheel* a, const CarWheel* b) { return a->index < b->index; });
}

VehicleSim* CarInputs::vehicle() {
    if (!partsFound_) FindParts();
    return body_ ? body_->vehicle() : nullptr;
}

CarDrivetrain* CarInputs::drivetrain() {
    if (!partsFound_) FindParts();
    return drivetrain_;
}

const std::vector<CarWheel*>& CarInputs::wheels() {
    if (!partsFound_) FindParts();
    return wheels_;
}

CarDamage* CarInputs::damage() {
    if (!partsFound_) FindParts();
    return damage_;
}

CarVisuals* CarInputs::visuals() {
    if (!partsFound_) FindParts();
    return visuals_;
}

}  // namespace chicane
