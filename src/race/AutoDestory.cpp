#include "race/AutoDestory.h"

#include "platform/engine/Log.h"
#include "platform/engine/Registry.h"
#include "platform/racing/ParticleEffect.h"

namespace chicane {

CHICANE_COMPONENT(AutoDestory) { c.Field("delaytime", &AutoDestory::delaytime); }

void AutoDestory::OnEnable() {
    if (!GetComponent<ParticleEffect>()) {
        if (!warned_)
            Log::Warning("AutoDestory on \"" + name() +
                         "\": no ParticleEffect on the object; it is never deactivated");
        warned_ = true;
        return;
    }
    StartRoutine(CheckIfAlive());
}

Routine AutoDestory::CheckIfAlive() {
    for (;;) {
        // A zero or negative interval checks once per frame; waiting for no time at all would never yield.
        if (delaytime > 0)
            co_await WaitForSeconds{delaytime};
        else
            co_await NextFrame{};
        const ParticleEffect* effect = GetComponent<ParticleEffect>();
        if (effect && !effect->IsAlive(true)) {
            gameObject()->SetActive(false);
            co_return;
        }
    }
}

}  // namespace chicane
