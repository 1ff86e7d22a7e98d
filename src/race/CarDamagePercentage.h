#pragma once
// The current car's damage as a percentage of `maxDamage`, shown in the text element on this object, and
// spread at random over a list of named car parts, each with its own health figure. The car is whatever
// the race statistics report as current, so the figure follows the camera's target.
//
// The parts only move while this object has a text element, and only when the percentage changes: each
// change hands the increase out in a random order of the parts, a random share to each and the rest to
// the last one, so starting from undamaged parts their damage adds up to the percentage shown. A falling
// percentage (a repaired car) leaves the parts as they are. Every part's text shows its health from the
// first frame (100 for an undamaged car), and a restart of the race starts every figure over: no damage,
// health 100, survival figure 100.
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Registry.h"
#include "race/RaceRestartHook.h"

namespace chicane {

class Text;

class CarDamagePercentage : public Component {
public:
    // One car part.
    struct DamageDetail {
        std::string name;         // for the scene author
        float damage = 0;         // share of the damage this part took, percentage points
        float health = 100;       // 100 - damage, never below 0
        Ref<Text> textComponent;  // optional: shows `health`

        static void Describe(RecordFields<DamageDetail>& f);
    };

    std::vector<DamageDetail> damageDetail;    // the parts; may be empty
    float maxDamage = 1000;                    // the car's damage total that counts as 100 % (above 0)
    float totalDamage = 0;                     // percentage, 0..100
    float lastTotalDamage = 0;                 // `totalDamage` at the last parts update
    float vehicleSurvivalProbability = 0;      // 100 at start; then the percentage over the number of parts
    Ref<Text> vehicleSurvivalProbabilityText;  // optional
    Ref<Text> myText;                          // the text element on this object, if any
    bool hasText = false;

    float TotalDamage() const { return totalDamage; }
    // Spreads the damage added since the last call over the parts.
    void CalculatePartsDamage();

    void Start() override;
    void Update() override;

private:
    static void ShowHealth(DamageDetail& part);  // health from damage, and into the part's text
    void OnRaceRestart();
    RaceRestartHook restart_;
};

}  // namespace chicane
