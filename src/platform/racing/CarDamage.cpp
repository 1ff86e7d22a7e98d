/*
 * Reads damage and impact from the car's vehicle on demand and stores only the total seen at the
 * last update. Awake builds the spark emitter as a child of the car, and Update compares the new
 * total with the stored one to decide whether to fire it.
 */
#include "platform/racing/CarDamage.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Registry.h"
#include "platform/physics/vehicle/VehicleSim.h"
#include "platform/racing/CarBody.h"
#include "platform/racing/ParticleEffect.h"

namespace chicane {

CHICANE_COMPONENT(CarDamage) { c.Field("sparksAbove", &CarDamage::sparksAbove); }

void CarDamage::Awake() {
    body_ = GetComponent<CarBody>();
    SceneObject* fx = CreateObject("Sparks", &transform());
    if (!fx) return;
    fx->transform.localPosition = {0.0f, 0.5f, 0.0f};
    sparks_ = fx->AddComponent<ParticleEffect>();
    sparks_->lifetime = 0.45f;
    sparks_->speed = 5.0f;
    sparks_->spread = 0.9f;
    sparks_->startSize = 0.12f;
    sparks_->endSize = 0.04f;
    sparks_->startColor = {1.0f, 0.85f, 0.4f, 1.0f};
    sparks_->endColor = {1.0f, 0.35f, 0.05f, 0.0f};
    sparks_->acceleration = {0.0f, -9.81f, 0.0f};
    sparks_->drag = 0.5f;
    sparks_->maxParticles = 48;
}

float CarDamage::totalDamage() {
    VehicleSim* sim = body_ ? body_->vehicle() : nullptr;
    return sim ? sim->Damage() : 0.0f;
}

float CarDamage::lastImpact() {
    VehicleSim* sim = body_ ? body_->vehicle() : nullptr;
    return sim ? sim->LastImpact() : 0.0f;
}

void CarDamage::Repair() {
    if (VehicleSim* sim = body_ ? body_->vehicle() : nullptr) sim->SetDamage(0);
    // Cleared along with the total: left at 200, a hit of 40 before the next Update would give 40
    // - 200 = -160 and throw no sparks.
    seen_ = 0;
}

void CarDamage::Update() {
    float now = totalDamage();
    // The test is strict: with the default threshold of 15, a rise from 20 to 36 fires the burst
    // and a rise to 35 does not.
    if (now - seen_ > sparksAbove && sparks_) sparks_->Emit(12);
    seen_ = now;
}

}  // namespace chicane
