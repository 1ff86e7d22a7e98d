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
    if (hasText) myText->text = "0";
    vehicleSurvivalProbability = 100;
    if (!(maxDamage > 0))
        Log::Warning("CarDamagePercentage on \"" + name() +
                     "\": maxDamage must be above 0; the percentage stays 0");
}

void CarDamagePercentage::Update() {
    const RaceStats* stats = RaceStats::Instance();
    DriverController* car = stats ? stats->currentCar() : nullptr;
    CarInputs* inputs = car ? car->inputs() : nullptr;
    CarDamage* damage = inputs ? inputs->damage() : nullptr;
    if (damage && maxDamage > 0) {
        totalDamage = damage->totalDamage() / maxDamage * 100;
        if (totalDamage > 100) totalDamage = 100;
    }
    if (hasText && totalDamage != lastTotalDamage) {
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
        if (increase <= 0) increase = 0;
        const float share = k + 1 == n ? increase : Random::Range(0.0f, increase);
        part.damage += share;
        part.health = 100 - part.damage;
        if (part.health < 0) part.health = 0;
        if (Text* t = part.textComponent.get()) t->text = NumberText(part.health);
        increase -= share;
    }
    vehicleSurvivalProbability = totalDamage / float(n);
    if (Text* t = vehicleSurvivalProbabilityText.get()) t->text = NumberText(vehicleSurvivalProbability);
}

}  // namespace chicane
