/*
 * Reads one wheel's state out of the car's simulation and places the wheel's object from it. The
 * getters and LateUpdate all go through Body, which finds the CarBody above this object and keeps
 * it.
 */
#include "platform/racing/CarWheel.h"

#include <algorithm>

#include "platform/engine/Registry.h"
#include "platform/physics/vehicle/VehicleSim.h"
#include "platform/racing/CarBody.h"

namespace chicane {

CHICANE_COMPONENT(CarWheel) { c.Field("index", &CarWheel::index); }

namespace {
// Null when there is no body, no vehicle yet or an index outside 0..3; the getters then answer 0
// or false.
const VehicleSim::WheelState* StateOf(CarBody* body, int index) {
    VehicleSim* sim = body ? body->vehicle() : nullptr;
    if (!sim || index < 0 || index > 3) return nullptr;
    return &sim->Wheel(index);
}
}  // namespace

CarBody* CarWheel::Body() {
    if (!body_) body_ = gameObject()->GetComponentInParent<CarBody>();
    return body_;
}

float CarWheel::unitSlip() {
    auto* w = StateOf(Body(), index);
    return w ? w->unitSlip : 0.0f;
}

float CarWheel::unitAngle() {
    auto* w = StateOf(Body(), index);
    return w ? w->unitAngle : 0.0f;
}

bool CarWheel::grounded() {
    auto* w = StateOf(Body(), index);
    return w && w->grounded;
}

float CarWheel::load() {
    auto* w = StateOf(Body(), index);
    return w ? w->load : 0.0f;
}

void CarWheel::LateUpdate() {
    CarBody* body = Body();
    VehicleSim* sim = body ? body->vehicle() : nullptr;
    // Awake runs this too, so the vehicle may not exist yet; the wheel then stays where it is.
    if (!sim || index < 0 || index > 3) return;
    const VehicleSim::WheelState& w = sim->Wheel(index);
    // Steer about the car's up axis, then spin about the axle (the wheel mesh's x axis).
    Quaternion q = body->transform().rotation() * Quaternion::AngleAxis(w.steerAngle, Vector3::Up()) *
                   Quaternion::AngleAxis(w.rotation * kRad2Deg, Vector3::Right());
    transform().SetPosition(w.position);
    transform().SetRotation(q);
}

}  // namespace chicane
