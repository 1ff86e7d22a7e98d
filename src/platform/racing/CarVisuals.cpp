#include "platform/racing/CarVisuals.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/engine/Registry.h"
#include "platform/engine/Time.h"
#include "platform/physics/vehicle/VehicleSim.h"
#include "platform/racing/CarInputs.h"
#include "platform/racing/ParticleEffect.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Shader.h"

namespace chicane {

CHICANE_COMPONENT(CarVisuals) {
    c.Field("brakeLightColor", &CarVisuals::brakeLightColor)
        .Field("tailLightLevel", &CarVisuals::tailLightLevel)
        .Field("tyreSmoke", &CarVisuals::tyreSmoke);
}

void CarVisuals::Awake() {
    inputs_ = GetComponent<CarInputs>();
    if (!tyreSmoke) return;
    SceneObject* fx = CreateObject("TyreSmoke", &transform());
    if (!fx) return;
    smoke_ = fx->AddComponent<ParticleEffect>();
    smoke_->lifetime = 1.6f;
    smoke_->speed = 0.8f;
    smoke_->spread = 0.8f;
    smoke_->startSize = 0.5f;
    smoke_->endSize = 2.2f;
    smoke_->maxParticles = 80;
}

void CarVisuals::FindBrakeLights() {
    found_ = true;
    brakeMaterials_.clear();
    for (MeshRenderer* r : gameObject()->GetComponentsInChildren<MeshRenderer>(true))
        for (auto& m : r->materials())
            if (m && m->name == "BrakeLight") brakeMaterials_.push_back(m.get());
}

void CarVisuals::SetBrakeLight(float brake) {
    brake = std::isfinite(brake) ? Clamp01(brake) : 0.0f;
    if (!found_) FindBrakeLights();
    if (brake == brakeLight_) return;
    brakeLight_ = brake;
    float k = tailLightLevel + (1.0f - tailLightLevel) * brake;
    Color c{brakeLightColor.r * k, brakeLightColor.g * k, brakeLightColor.b * k, 1.0f};
    for (Material* m : brakeMaterials_) m->SetColor("_EmissionColor", c);
}

void CarVisuals::Paint(Color32 color, const std::vector<std::string>& shaders) {
    Color c = color.ToColor();
    for (MeshRenderer* r : gameObject()->GetComponentsInChildren<MeshRenderer>())
        for (auto& m : r->materials())
            if (m && m->shader() &&
                std::find(shaders.begin(), shaders.end(), m->shader()->name()) != shaders.end())
                m->SetColor("_Color", c);
}

void CarVisuals::LateUpdate() {
    if (inputs_) SetBrakeLight(inputs_->brakeInput());
    if (smoke_) Smoke(Time::deltaTime());
}

void CarVisuals::Smoke(float dt) {
    VehicleSim* sim = inputs_ ? inputs_->vehicle() : nullptr;
    if (!sim || dt <= 0) return;
    const float speed = sim->Velocity().Length();
    for (int i = 0; i < 4; ++i) {
        const VehicleSim::WheelState& w = sim->Wheel(i);
        float slide = std::max(w.unitSlip - 1.1f, w.unitAngle - 1.25f);
        if (!w.grounded || slide <= 0 || speed < 3.0f) {
            smokeDebt_[i] = 0;
            continue;
        }
        smokeDebt_[i] += dt * std::min(40.0f, 15.0f + 40.0f * slide);
        int n = static_cast<int>(smokeDebt_[i]);
        smokeDebt_[i] -= static_cast<float>(n);
        Vector3 contact = w.position - sim->Up() * sim->Spec().wheelRadius * 0.8f;
        smoke_->EmitAt(n, contact, sim->Velocity() * 0.3f);
    }
}

}  // namespace chicane
