/*
 * Makes a single RequestEngineStart call on the drivetrain of its own object at scene start;
 * without a drivetrain it logs a warning and does nothing.
 */
#include "race/AutoStartEngine.h"

#include "platform/engine/Log.h"
#include "platform/engine/Registry.h"
#include "platform/racing/CarDrivetrain.h"

namespace chicane {

CHICANE_COMPONENT(AutoStartEngine) {}

void AutoStartEngine::Start() {
    if (CarDrivetrain* dt = GetComponent<CarDrivetrain>())
        dt->RequestEngineStart();
    else
        Log::Warning("AutoStartEngine on \"" + name() +
                     "\": no CarDrivetrain on the object; nothing to start");
}

}  // namespace chicane
