#pragma once
// The car's sound: its engine note (pitched by rpm, louder with throttle), tyre squeal while the tyres
// slide, and crashes on impacts, heard from the car's position. `masterVolume` is the player's effects
// volume for this car; the game sets it when a race scene loads.
#include <memory>

#include "platform/engine/Component.h"

namespace chicane {

class CarInputs;
class EngineSound;
class ImpactSound;
class SkidSound;

class CarSoundController : public Component {
public:
    float masterVolume = 1.0f;  // 0..1

    float GetMasterVolume() const { return masterVolume; }
    void SetMasterVolume(float volume);

    void Start() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;
    ~CarSoundController() override;

private:
    CarInputs* inputs_ = nullptr;
    std::unique_ptr<EngineSound> engine_;
    std::unique_ptr<SkidSound> skid_;
    std::unique_ptr<ImpactSound> impact_;
    float lastImpact_ = 0;
};

}  // namespace chicane
