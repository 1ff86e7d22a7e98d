/*
 * Turns the vehicle's state into lights and effects after each frame's updates. Awake makes the
 * smoke and dust emitters and reserves four wheels in the scene's skid marks. LateUpdate then sets
 * the brake lights and runs Smoke, which hooks the spark listener to the current vehicle and goes
 * through the wheels one by one for dust, marks and smoke. The emitters belong to the car, while
 * the marks belong to the scene, so they are held through a Ref.
 */
#include "platform/racing/CarVisuals.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/engine/Registry.h"
#include "platform/engine/Time.h"
#include "platform/physics/vehicle/VehicleSim.h"
#include "platform/racing/CarInputs.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/racing/ParticleEffect.h"
#include "platform/racing/SkidMarks.h"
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
    // Leaves smoke_ null, and LateUpdate then skips Smoke altogether, so this switch also turns
    // off dust, skid marks and scrape sparks. It is read only here; a later change has no effect.
    if (!tyreSmoke) return;
    // A puff effect of the car's: soft particles that rise a little, grow and fade.
    auto puffs = [&](const char* name, float lifetime, float speed, float size, Color from, Color to) {
        SceneObject* fx = CreateObject(name, &transform());
        // The cast gives both returns of the lambda the same type.
        if (!fx) return static_cast<ParticleEffect*>(nullptr);
        auto* e = fx->AddComponent<ParticleEffect>();
        e->lifetime = lifetime;
        e->speed = speed;
        e->spread = 0.75f;
        e->startSize = size;
        e->endSize = size * 4.4f;
        e->startColor = from;
        e->endColor = to;
        e->acceleration = {0, 0.3f, 0};
        e->maxParticles = 70;
        return e;
    };
    smoke_ = puffs("TyreSmoke", 1.6f, 0.8f, 0.5f, {0.82f, 0.82f, 0.84f, 0.5f}, {0.88f, 0.88f, 0.9f, 0.0f});
    dust_ = puffs("Dust", 1.3f, 1.2f, 0.6f, {0.62f, 0.52f, 0.38f, 0.55f}, {0.7f, 0.62f, 0.5f, 0.0f});
    if (SkidMarks* marks = SkidMarks::ForScene()) {
        skids_ = marks->gameObject();
        firstWheel_ = marks->AddWheels(4);
    }
}

void CarVisuals::OnDestroy() {
    *alive_ = false;
    listened_ = nullptr;
    skids_ = nullptr;  // the marks stay on the road; they belong to the scene
}

void CarVisuals::FindBrakeLights() {
    // Set before the search, so a car without such materials is not searched again every frame.
    found_ = true;
    brakeMaterials_.clear();
    for (MeshRenderer* r : gameObject()->GetComponentsInChildren<MeshRenderer>(true))
        for (auto& m : r->materials())
            if (m && m->name == "BrakeLight") brakeMaterials_.push_back(m.get());
}

void CarVisuals::SetBrakeLight(float brake) {
    brake = std::isfinite(brake) ? Clamp01(brake) : 0.0f;
    if (!found_) FindBrakeLights();
    // brakeLight_ starts at -1, outside the clamped range, so the first call always writes the
    // colour.
    if (brake == brakeLight_) return;
    brakeLight_ = brake;
    // Runs from tailLightLevel at 0 to 1 at full brake: with 0.12, half brake gives 0.12 + 0.88 *
    // 0.5 = 0.56.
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
    if (!sparks_)  // the damage model's sparks (made in its own Awake) also show the scrapes
        if (Transform* t = transform().Find("Sparks")) sparks_ = t->gameObject()->GetComponent<ParticleEffect>();
    // Registers once per vehicle, and not before the sparks are found; until then this is tried
    // again every frame.
    if (sim != listened_ && sparks_) {
        // Sparks where the body scrapes along a barrier (the track's hard walls grip least).
        listened_ = sim;
        // The listener holds its own copy of alive_, so it can test the flag before touching any
        // member through this.
        sim->SetOnImpact([this, alive = alive_](const CollisionReport& r) {
            if (!*alive || !sparks_ || !r.other || !r.other->IsStatic() || r.other->Friction() > 0.5f || r.impulse < 200.0f)
                return;
            const VehicleSim* car = listened_;
            if (!car || car->Velocity().Length() < 4.0f) return;
            // Harder scrapes throw more sparks: an impulse of 3000 gives 2 + 5 = 7, and the cap of
            // 12 is reached at 6000.
            sparks_->EmitAt(std::min(12, 2 + static_cast<int>(r.impulse / 600.0f)), r.point,
                            car->Velocity() * 0.6f + r.normal * 2.0f);
        });
    }
    const float speed = sim->Velocity().Length();
    for (int i = 0; i < 4; ++i) {
        const VehicleSim::WheelState& w = sim->Wheel(i);
        // How far the tyre is past its limit, by the worse of the two measures: unitSlip 1.3 with
        // a small angle gives 0.2.
        float slide = std::max(w.unitSlip - 1.1f, w.unitAngle - 1.25f);
        // Off the road (the run-off and the land grip less than the road): dust thrown up behind.
        const bool offRoad = w.grounded && w.ground && w.ground->IsStatic() && w.ground->Friction() < 0.95f;
        if (dust_ && offRoad && speed > 6.0f) {
            // Puffs owed build up as a fraction, so the rate does not depend on the frame rate. At
            // 20 m/s it is 16 a second, about 0.27 a frame at 60 frames a second, or one puff
            // roughly every fourth frame.
            dustDebt_[i] += dt * std::min(30.0f, speed * 0.8f);
            int n = static_cast<int>(dustDebt_[i]);
            dustDebt_[i] -= static_cast<float>(n);
            Vector3 contact = w.position - sim->Up() * sim->Spec().wheelRadius * 0.8f;
            dust_->EmitAt(n, contact, sim->Velocity() * 0.2f);
        } else {
            dustDebt_[i] = 0;
        }
        const bool marking = w.grounded && slide > 0 && speed > 3.0f && !offRoad;
        // Comes before the early continue below, so Track is told about every wheel each frame,
        // including those not marking.
        if (SkidMarks* marks = skids_.get() ? skids_.get()->GetComponent<SkidMarks>() : nullptr) {
            // A wheel in the air has no contact point worth reading.
            Vector3 contact = w.grounded ? w.position - sim->Up() * sim->Spec().wheelRadius * 0.97f : Vector3{};
            marks->Track(firstWheel_ + i, marking, contact, sim->Rotation() * Vector3::Right(), sim->Spec().wheelWidth, Clamp01(slide * 2.0f));
        }
        if (!w.grounded || slide <= 0 || speed < 3.0f || offRoad) {
            // Dropping the leftover fraction makes each new slide start its count from zero.
            smokeDebt_[i] = 0;
            continue;
        }
        // A slide of 0.2 gives 23 puffs a second; the cap of 40 is reached at 0.625.
        smokeDebt_[i] += dt * std::min(40.0f, 15.0f + 40.0f * slide);
        int n = static_cast<int>(smokeDebt_[i]);
        smokeDebt_[i] -= static_cast<float>(n);
        Vector3 contact = w.position - sim->Up() * sim->Spec().wheelRadius * 0.8f;
        smoke_->EmitAt(n, contact, sim->Velocity() * 0.3f);
    }
}

}  // namespace chicane
