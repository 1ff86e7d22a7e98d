/*
 * Feeds the car's simulated state to three sounds each frame. Start makes the sounds and finds the
 * CarInputs that leads to the vehicle; Update then reads speed, rpm, wheel slip and the last
 * impact from it, and does nothing until both exist.
 */
#include "platform/racing/CarSoundController.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/EngineSound.h"
#include "platform/audio/ImpactSound.h"
#include "platform/audio/SkidSound.h"
#include "platform/engine/Registry.h"
#include "platform/physics/vehicle/VehicleSim.h"
#include "platform/racing/CarInputs.h"

namespace chicane {

CHICANE_COMPONENT(CarSoundController) { c.Field("masterVolume", &CarSoundController::masterVolume); }

// Defined here because the unique_ptr members need the full sound types, which the header only
// declares.
CarSoundController::~CarSoundController() = default;

void CarSoundController::SetMasterVolume(float volume) {
    masterVolume = std::isfinite(volume) ? Clamp01(volume) : 1.0f;
}

void CarSoundController::Start() {
    inputs_ = GetComponent<CarInputs>();
    engine_ = std::make_unique<EngineSound>();
    skid_ = std::make_unique<SkidSound>();
    impact_ = std::make_unique<ImpactSound>();
    engine_->SetSpatial(true);
    skid_->SetSpatial(true);
    impact_->SetSpatial(true);
}

void CarSoundController::Update() {
    VehicleSim* sim = inputs_ ? inputs_->vehicle() : nullptr;
    if (!sim || !engine_) return;
    // Clamped again because the field is public and can be set without SetMasterVolume.
    const float volume = Clamp01(masterVolume);
    const Vector3 at = sim->Position();
    engine_->masterVolume = skid_->masterVolume = impact_->masterVolume = volume;
    engine_->SetPosition(at);
    engine_->Update(sim->EngineRunning() ? sim->Rpm() : 0.0f, sim->Throttle());
    float slip = 0;
    for (int i = 0; i < 4; ++i) {
        const VehicleSim::WheelState& w = sim->Wheel(i);
        // The worst grounded wheel sets the squeal: unitSlip 1.4 gives 0.4, and a wheel within its
        // grip adds nothing.
        if (w.grounded) slip = std::max(slip, std::max(w.unitSlip - 1.0f, w.unitAngle - 1.0f));
    }
    skid_->SetPosition(at);
    skid_->Update(sim->Velocity().Length() > 2.0f ? Clamp01(slip) : 0.0f);
    // A new contact impulse sounds as a crash at the closing speed it stands for.
    const float impulse = sim->LastImpact();
    if (impulse != lastImpact_) {
        lastImpact_ = impulse;
        // Impulse over mass is a speed: 6000 N s on a 1200 kg car plays as 5 m/s.
        impact_->Play(impulse / std::max(1.0f, sim->Spec().mass), at);
    }
}

void CarSoundController::OnDisable() {
    if (engine_) engine_->Stop();
    if (skid_) skid_->Stop();
}

void CarSoundController::OnDestroy() {
    engine_.reset();
    skid_.reset();
    impact_.reset();
}

}  // namespace chicane
