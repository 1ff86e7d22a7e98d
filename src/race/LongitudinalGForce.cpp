/*
 * Start looks up the text element once. Update then derives the figure from the current car's
 * speed and writes it out, and lastVelocity carries the speed from one frame to the next.
 */
#include "race/LongitudinalGForce.h"

#include <algorithm>

#include "platform/engine/NumberText.h"
#include "platform/engine/Registry.h"
#include "platform/engine/Time.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/racing/CarInputs.h"
#include "platform/racing/DriverController.h"
#include "platform/racing/RaceStats.h"
#include "platform/ui/Text.h"

namespace chicane {

CHICANE_COMPONENT(LongitudinalGForce) {}

void LongitudinalGForce::Start() {
    myText = GetComponent<Text>();
    hasText = static_cast<bool>(myText);
}

void LongitudinalGForce::Update() {
    const RaceStats* stats = RaceStats::Instance();
    DriverController* car = stats ? stats->currentCar() : nullptr;
    // With no current car or inputs, both the figure and lastVelocity keep their values, and the
    // text goes on showing the old figure.
    if (CarInputs* inputs = car ? car->inputs() : nullptr) {
        const float v = inputs->bodyVelocity().z;
        const float t = std::clamp(10 * Time::fixedDeltaTime(), 0.0f, 1.0f);
        // Gravity points down, so -9.81 becomes a positive 9.81.
        const float g = -PhysicsSystem::gravity().y;
        // Without vertical gravity there is no g to measure by; the figure reads 0 rather than infinity.
        totalGForce = g != 0 ? (v - lastVelocity) * t / g : 0;
        // Stored only after the difference above has used the old value.
        lastVelocity = v;
    }
    if (Text* text = myText.get(); hasText && text) text->text = NumberText(totalGForce);
}

}  // namespace chicane
