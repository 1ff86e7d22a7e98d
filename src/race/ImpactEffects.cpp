/*
 * Watches the damage total of each race car from frame to frame and plays a pooled effect where it
 * jumps. Update keeps the last total per car in seen_ and calls PlayAt, which reuses an idle
 * effect, creates one while there is room, or takes over a busy one.
 */
#include "race/ImpactEffects.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/engine/Registry.h"
#include "platform/racing/CarDamage.h"
#include "platform/racing/CarInputs.h"
#include "platform/racing/DriverController.h"
#include "platform/racing/ParticleEffect.h"
#include "platform/racing/RaceStats.h"

namespace chicane {

CHICANE_COMPONENT(ImpactEffects) {
    c.Field("effect", &ImpactEffects::effect);
    c.Field("damageAbove", &ImpactEffects::damageAbove);
    c.Field("poolSize", &ImpactEffects::poolSize);
}

void ImpactEffects::Update() {
    const RaceStats* stats = RaceStats::Instance();
    if (!stats || !effect) return;
    std::erase_if(seen_, [](const Seen& s) { return !s.car; });
    for (const Ref<DriverController>& d : stats->allDrivers()) {
        DriverController* car = d.get();
        CarInputs* in = car ? car->inputs() : nullptr;
        CarDamage* damage = in ? in->damage() : nullptr;
        if (!damage) continue;
        const float now = damage->totalDamage();
        auto it = std::find_if(seen_.begin(), seen_.end(), [&](const Seen& s) { return s.car.get() == car; });
        // The first sight of a car only records its total, so damage it already carries raises no
        // dust.
        if (it == seen_.end()) {
            seen_.push_back({car, now});
            continue;
        }
        // Strictly more, within one frame: with a limit of 8, going from 20 to 29 plays, two
        // frames of 5 each do not.
        if (now - it->damage > damageAbove) PlayAt(*car);
        it->damage = now;
    }
}

void ImpactEffects::PlayAt(const DriverController& car) {
    std::erase_if(pool_, [](const Ref<SceneObject>& o) { return !o; });
    SceneObject* fx = nullptr;
    for (auto& o : pool_)
        if (!o->activeSelf()) {
            fx = o.get();
            break;
        }
    // A pool size of zero or less counts as one, which also keeps the modulo below from dividing
    // by zero.
    if (!fx && static_cast<int>(pool_.size()) < std::max(1, poolSize)) {
        fx = Instantiate(*effect, car.transform().position(), Quaternion::Identity());
        if (!fx) return;
        pool_.emplace_back(fx);
        return;  // a new effect plays as it wakes
    }
    // Busy effects are taken in turn from the front of the pool.
    if (!fx) fx = pool_[next_++ % pool_.size()].get();
    fx->transform.SetPosition(car.transform().position());
    fx->SetActive(false);  // ends a running check, so the activation below starts exactly one
    fx->SetActive(true);
    if (auto* p = fx->GetComponent<ParticleEffect>()) p->Play();
}

}  // namespace chicane
