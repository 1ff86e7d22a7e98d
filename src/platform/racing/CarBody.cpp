/*
 * Builds one car's simulated vehicle from its JSON spec and ties it to the car's rigid body. Awake
 * or the first accessor call triggers the build, whichever comes first, and flags keep it from
 * running twice or after destruction. Parsed specs are shared through a cache, and each car keeps
 * its own copy.
 */
#include "platform/racing/CarBody.h"

#include <map>
#include <variant>

#include "platform/engine/Log.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/vehicle/VehicleSim.h"

namespace chicane {

CHICANE_COMPONENT(CarBody) { c.Field("spec", &CarBody::spec); }

namespace {
// Specs read once per distinct text: a grid of eleven cars of six models parses six specs.
const VehicleSpec& ParsedSpec(const Json& spec, const std::string& carName) {
    // Map entries don't move when others are added, so returned references stay valid. A failed
    // text is cached with default figures, so its error is logged once.
    static std::map<std::string, VehicleSpec> cache;
    std::string text = spec.is_null() ? std::string("{}") : spec.dump();
    auto it = cache.find(text);
    if (it != cache.end()) return it->second;
    auto parsed = VehicleSpec::FromJson(text, "car \"" + carName + "\" spec");
    VehicleSpec out;
    if (auto* err = std::get_if<ContentError>(&parsed))
        Log::Error(err->Message() + " (the car races with default figures)");
    else
        out = std::get<VehicleSpec>(parsed);
    return cache.emplace(std::move(text), std::move(out)).first->second;
}
}  // namespace

void CarBody::Awake() { Build(); }

void CarBody::Build() {
    if (built_ || dead_) return;
    // Set before the physics check, so a car built without physics keeps its figures but has no
    // vehicle, and isn't retried.
    built_ = true;
    std::string name = gameObject()->name;
    if (auto cut = name.find("(Clone)"); cut != std::string::npos) name.erase(cut);
    spec_ = ParsedSpec(spec, name);
    PhysicsSystem* physics = PhysicsSystem::Get();
    if (!physics) return;
    sim_ =
        std::make_unique<VehicleSim>(physics->world(), spec_, transform().position(), transform().rotation());
    if (auto* rb = GetComponent<RigidBody>()) {
        VehicleSim* sim = sim_.get();
        Vector3 offset = sim->Rotation().Inverse() * (sim->Body().Position() - sim->Position());
        rb->Attach(sim->Body(), offset, [sim](Vector3 p, Quaternion q) { sim->Reset(p, q); });
    }
}

VehicleSim* CarBody::vehicle() {
    if (!built_) Build();
    return sim_.get();
}

const VehicleSpec& CarBody::vehicleSpec() {
    if (!built_) Build();
    return spec_;
}

void CarBody::OnDestroy() {
    dead_ = true;
    // The attached callback holds a raw pointer to the simulation, so detach before freeing it.
    if (auto* rb = GetComponent<RigidBody>()) rb->Detach();
    sim_.reset();
}

}  // namespace chicane
