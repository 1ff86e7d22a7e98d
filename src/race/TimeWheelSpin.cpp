/*
 * Times how long the current car's wheels stay under a slip threshold and writes that time to a
 * text element.
 */
#include "race/TimeWheelSpin.h"

#include <limits>

#include "platform/engine/NumberText.h"
#include "platform/engine/Registry.h"
#include "platform/engine/Time.h"
#include "platform/racing/CarInputs.h"
#include "platform/racing/CarWheel.h"
#include "platform/racing/DriverController.h"
#include "platform/racing/RaceStats.h"
#include "platform/ui/Text.h"

namespace chicane {

CHICANE_COMPONENT(TimeWheelSpin) {
    c.Field("minWheelSpinPercentage", &TimeWheelSpin::minWheelSpinPercentage);
}

void TimeWheelSpin::Start() {
    myText = GetComponent<Text>();
    hasText = static_cast<bool>(myText);
    restart_.Subscribe(this, [this] { ellapsedTime = 0; });
}

void TimeWheelSpin::Update() {
    const RaceStats* stats = RaceStats::Instance();
    DriverController* car = stats ? stats->currentCar() : nullptr;
    if (CarInputs* inputs = car ? car->inputs() : nullptr) {
        // Starting from the lowest float lets negative sums count, and leaves a car without wheels
        // below any ordinary threshold.
        float m = std::numeric_limits<float>::lowest();
        for (CarWheel* w : inputs->wheels())
            if (w) m = std::max(m, w->unitAngle() + w->unitSlip());
        // The worst wheel decides: with a threshold of 0.8, wheels at 0.3 and 0.9 give 0.9 and
        // reset the time.
        if (m < minWheelSpinPercentage)
            ellapsedTime += Time::deltaTime();
        else
            ellapsedTime = 0;
    }
    if (Text* text = myText.get(); hasText && text) text->text = NumberText(ellapsedTime);
}

}  // namespace chicane
