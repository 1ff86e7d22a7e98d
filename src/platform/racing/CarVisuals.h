#pragma once
// How the car looks as it drives: brake lights that light up with the brake input (the emission of the
// car's materials named "BrakeLight"), paint, tyre smoke and skid marks from sliding wheels, dust from
// wheels on grass, sand or gravel, and sparks where the body scrapes a barrier.
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"

namespace chicane {

class CarInputs;
class Material;
class ParticleEffect;
class SkidMarks;
class VehicleSim;

class CarVisuals : public Component {
public:
    Color brakeLightColor{1.0f, 0.06f, 0.03f, 1.0f};  // emission at full brake
    float tailLightLevel = 0.12f;                     // share of it shown with the brake released
    bool tyreSmoke = true;

    // Lights the brake lights for a brake input: 0 released .. 1 full. Lasts until the next call (the
    // component calls it after every frame's updates with the car's brake input).
    void SetBrakeLight(float brake);
    float brakeLight() const { return brakeLight_; }
    // Paints the car: every own material instance of the car's mesh renderers whose shader is named in
    // `shaders` takes `color` as "_Color". Glass, tyres and lights keep theirs.
    void Paint(Color32 color, const std::vector<std::string>& shaders);

    void Awake() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    void FindBrakeLights();
    void Smoke(float dt);

    CarInputs* inputs_ = nullptr;
    std::vector<Material*> brakeMaterials_;
    bool found_ = false;
    float brakeLight_ = -1;
    ParticleEffect* smoke_ = nullptr;
    ParticleEffect* dust_ = nullptr;
    ParticleEffect* sparks_ = nullptr;
    Ref<SceneObject> skids_;  // the scene's skid marks (outside the car: marks stay where they were laid)
    int firstWheel_ = 0;      // this car's first wheel number there
    VehicleSim* listened_ = nullptr;  // the car whose impacts make sparks
    // Shared with that car's impact listener, which outlives this component when the car goes first:
    // false once this component is gone.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    float smokeDebt_[4] = {0, 0, 0, 0};
    float dustDebt_[4] = {0, 0, 0, 0};
};

}  // namespace chicane
