#pragma once
// Dust and debris where cars hit something: when a car of the race takes more than `damageAbove` damage
// in one frame, an effect from `effect` (a template with a ParticleEffect that plays when it wakes and an
// AutoDestory that deactivates it once its particles are gone) is placed at the car and played. Finished
// effects are reused: the pool holds at most `poolSize` of them, and when every one is still busy the
// oldest is taken over.
#include <memory>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace chicane {

class DriverController;
class Template;

class ImpactEffects : public Component {
public:
    std::shared_ptr<Template> effect;  // the effect's template
    float damageAbove = 8.0f;          // damage taken within one frame that raises dust
    int poolSize = 8;

    void Update() override;

private:
    struct Seen {
        Ref<DriverController> car;
        float damage = 0;
    };
    void PlayAt(const DriverController& car);

    std::vector<Seen> seen_;
    std::vector<Ref<SceneObject>> pool_;
    size_t next_ = 0;
};

}  // namespace chicane
