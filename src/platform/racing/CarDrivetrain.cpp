/*
 * Forwards gearbox and engine calls to the car's VehicleSim and holds no gear or engine state
 * itself. Each call goes through vehicle(), so on a car without a body or vehicle commands do
 * nothing and queries return fixed fallbacks.
 */
#include "platform/racing/CarDrivetrain.h"

#include "platform/engine/Registry.h"
#include "platform/physics/vehicle/VehicleSim.h"
#include "platform/racing/CarBody.h"

namespace chicane {

CHICANE_COMPONENT(CarDrivetrain) {}

VehicleSim* CarDrivetrain::vehicle() {
    // Looked up on first use, so callers need not wait for this component to wake. A failed lookup
    // is tried again on the next call, and the vehicle is asked for afresh each time because only
    // the body is kept.
    if (!body_) body_ = GetComponent<CarBody>();
    return body_ ? body_->vehicle() : nullptr;
}

bool CarDrivetrain::automatic() {
    VehicleSim* s = vehicle();
    return s && s->Automatic();
}

void CarDrivetrain::SetAutomatic(bool on) {
    if (VehicleSim* s = vehicle()) s->SetAutomatic(on);
}

int CarDrivetrain::gear() {
    VehicleSim* s = vehicle();
    // Without a vehicle the car reads as in neutral, index 1; 0 would mean reverse.
    return s ? s->Gear() : 1;
}

void CarDrivetrain::SetGear(int g) {
    if (VehicleSim* s = vehicle()) s->SetGear(g);
}

int CarDrivetrain::wantedGear() {
    VehicleSim* s = vehicle();
    return s ? s->WantedGear() : 1;
}

void CarDrivetrain::SetWantedGear(int g) {
    if (VehicleSim* s = vehicle()) s->SetWantedGear(g);
}

void CarDrivetrain::ChangeGear(int target, float shiftSeconds) {
    if (VehicleSim* s = vehicle()) s->ChangeGear(target, shiftSeconds);
}

bool CarDrivetrain::shifting() {
    VehicleSim* s = vehicle();
    return s && s->Shifting();
}

void CarDrivetrain::ShiftUp() {
    if (VehicleSim* s = vehicle()) s->ShiftUp();
}

void CarDrivetrain::ShiftDown() {
    if (VehicleSim* s = vehicle()) s->ShiftDown();
}

int CarDrivetrain::topGear() {
    VehicleSim* s = vehicle();
    // Forward gears start at index 2, so a top gear of 1 says there are none.
    return s ? s->TopGear() : 1;
}

void CarDrivetrain::RequestEngineStart() {
    if (VehicleSim* s = vehicle()) s->RequestEngineStart();
}

void CarDrivetrain::StopEngine() {
    if (VehicleSim* s = vehicle()) s->StopEngine();
}

bool CarDrivetrain::engineRunning() {
    VehicleSim* s = vehicle();
    return s && s->EngineRunning();
}

float CarDrivetrain::rpm() {
    VehicleSim* s = vehicle();
    return s ? s->Rpm() : 0.0f;
}

float CarDrivetrain::TorqueAt(float r) {
    VehicleSim* s = vehicle();
    return s ? s->Spec().TorqueAt(r) : 0.0f;
}

}  // namespace chicane
