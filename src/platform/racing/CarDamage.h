#pragma once
// The car's damage: the total of what its impacts did (each impulse above the car's threshold adds to
// it; about 1000 is a wrecked car), with a burst of sparks from hard hits.
#include "platform/engine/Component.h"

namespace chicane {

class CarBody;
class ParticleEffect;

class CarDamage : public Component {
public:
    float sparksAbove = 15.0f;  // damage added within one frame that throws sparks

    // Damage accumulated since the car was made or last repaired.
    float totalDamage();
    // The impulse of the car's last contact, N s.
    float lastImpact();
    void Repair();

    void Awake() override;
    void Update() override;

private:
    CarBody* body_ = nullptr;
    ParticleEffect* sparks_ = nullptr;
    float seen_ = 0;
};

}  // namespace chicane
