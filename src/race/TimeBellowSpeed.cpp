/*
 * Keeps a running time of slow driving for the current car and writes it to a text element.
 */
#include "race/TimeBellowSpeed.h"

#include "platform/engine/NumberText.h"
#include "platform/engine/Registry.h"
#include "platform/engine/Time.h"
#include "platform/racing/CarInputs.h"
#include "platform/racing/DriverController.h"
#include "platform/racing/RaceStats.h"
#include "platform/ui/Text.h"

namespace chicane {

CHICANE_COMPONENT(TimeBellowSpeed) { c.Field("minSpd", &TimeBellowSpeed::minSpd); }

void TimeBellowSpeed::Start() {
    myText = GetComponent<Text>();
    // Remembered once, so an object without a text element still counts but shows nothing.
    hasText = static_cast<bool>(myText);
    restart_.Subscribe(this, [this] { ellapsedTime = 0; });
}

void TimeBellowSpeed::Update() {
    const RaceStats* stats = RaceStats::Instance();
    DriverController* car = stats ? stats->currentCar() : nullptr;
    if (CarInputs* inputs = car ? car->inputs() : nullptr) {
        // Reaching the limit exactly also resets: with minSpd 5, a speed of 4.9 counts and 5.0
        // gives 0.
        if (inputs->carSpeed() < minSpd)
            ellapsedTime += Time::deltaTime();
        else
            ellapsedTime = 0;
    }
    if (Text* text = myText.get(); hasText && text) text->text = NumberText(ellapsedTime);
}

}  // namespace chicane
