/*
 * Converts the current car's damage total into a capped percentage and hands each rise out to the
 * listed parts. Update computes the percentage and, when it differs from the last one handled,
 * calls CalculatePartsDamage, which works on the difference between totalDamage and
 * lastTotalDamage. The restart handler subscribed in Start sets both to 0 together, so the reset
 * is not itself taken as a change.
 */
#include "race/CarDamagePercentage.h"

#include <numeric>

#include "platform/engine/Log.h"
#include "platform/engine/NumberText.h"
#include "platform/engine/Random.h"
#include "platform/racing/CarDamage.h"
#include "platform/racing/CarInputs.h"
#include "platform/racing/DriverController.h"
#include "platform/racing/RaceStats.h"
#include "platform/ui/Text.h"
#include "selection/MyExtensions.h"

namespace chicane {

void CarDamagePercentage::DamageDetail::Describe(RecordFields<DamageDetail>& f) {
    f.Field("name", &DamageDetail::name)
        .Field("damage", &DamageDetail::damage)
        .Field("health", &DamageDetail::health)
        .Field("textComponent", &DamageDetail::textComponent);
}

CHICANE_COMPONENT(CarDamagePercentage) {
    c.Field("damageDetail", &CarDamagePercentage::damageDetail);
    c.Field("maxDamage", &CarDamagePercentage::maxDamage);
    c.Field("vehicleSurvivalProbabilityText", &CarDamagePercentage::vehicleSurvivalProbabilityText);
}

void CarDamagePercentage::Start() {
    myText = GetComponent<Text>();
    hasText = static_cast<bool>(myText);
    if (hasText) myText->text = NumberText(totalDamage);
    vehicleSurvivalProbability = 100;
    // The parts' rows show their health from the first frame, not whatever the scene's texts held.
    for (DamageDetail& part : damageDetail) ShowHealth(part);
    if (!(maxDamage > 0))
        Log::Warning("CarDamagePercentage on \"" + name() +
                     "\": maxDamage must be above 0; the percentage stays 0");
    restart_.Subscribe(this, [this] { OnRaceRestart(); });
}

// Health is derived from damage, so change damage first and then call this: damage 30 gives health
// 70, damage 120 gives 0.
void CarDamagePercentage::ShowHealth(DamageDetail& part) {
    part.health = 100 - part.damage;
    if (part.health < 0) part.health = 0;
    if (Text* t = part.textComponent.get()) t->text = NumberText(part.health);
}

void CarDamagePercentage::OnRaceRestart() {
    totalDamage = lastTotalDamage = 0;
    for (DamageDetail& part : damageDetail) {
        part.damage = 0;
        ShowHealth(part);
    }
    vehicleSurvivalProbability = 100;
    if (Text* t = vehicleSurvivalProbabilityText.get()) t->text = NumberText(vehicleSurvivalProbability);
    if (Text* t = myText.get()) t->text = NumberText(totalDamage);
}

void CarDamagePercentage::Update() {
    const RaceStats* stats = RaceStats::Instance();
    DriverController* car = stats ? stats->currentCar() : nullptr;
    CarInputs* inputs = car ? car->inputs() : nullptr;
    CarDamage* damage = inputs ? inputs->damage() : nullptr;
    // Without a car or its damage record the last percentage stays. A total of 250 against a
    // maxDamage of 1000 gives 25; 1500 is capped at 100.
    if (damage && maxDamage > 0) {
        totalDamage = damage->totalDamage() / maxDamage * 100;
        if (totalDamage > 100) totalDamage = 100;
    }
    if (hasText && totalDamage != lastTotalDamage) {
        // Must run before lastTotalDamage is updated, since the difference would otherwise be 0.
        CalculatePartsDamage();
        lastTotalDamage = totalDamage;
        if (Text* t = myText.get()) t->text = NumberText(totalDamage);
    }
}

void CarDamagePercentage::CalculatePartsDamage() {
    if (damageDetail.empty()) return;
    float increase = totalDamage - lastTotalDamage;
    std::vector<int> order(damageDetail.size());
    std::iota(order.begin(), order.end(), 0);
    Shuffle(order);
    const size_t n = order.size();
    for (size_t k = 0; k < n; ++k) {
        DamageDetail& part = damageDetail[static_cast<size_t>(order[k])];
        // A fall makes the increase negative; clamped to 0, it yields shares of 0 and the parts
        // keep their damage.
        if (increase <= 0) increase = 0;
        // With an increase of 20 and three parts, draws of 12 and 5 leave 3 for the last, so
        // nothing is lost.
        const float share = k + 1 == n ? increase : Random::Range(0.0f, increase);
        part.damage += share;
        ShowHealth(part);
        increase -= share;
    }
    vehicleSurvivalProbability = totalDamage / float(n);
    if (Text* t = vehicleSurvivalProbabilityText.get()) t->text = NumberText(vehicleSurvivalProbability);
}

}  // namespace chicane
