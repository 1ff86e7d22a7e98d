/*
 * Keeps one class-wide flag and, while it is set, equips player cars with an AutoThrottle. The
 * command-line extension can set the flag before the first scene, and Update then scans the
 * drivers frame by frame. Because the scan does not stop after a success, cars that appear late
 * are picked up without any event.
 */
#include "race/AutoThrottleOption.h"

#include "platform/app/RunnerExtension.h"
#include "platform/engine/Log.h"
#include "platform/engine/Registry.h"
#include "platform/engine/StaticState.h"
#include "platform/racing/DriverController.h"
#include "platform/racing/RaceStats.h"
#include "race/AutoThrottle.h"

namespace chicane {

CHICANE_COMPONENT(AutoThrottleOption) {}

namespace {
bool g_on = false;
// The constant exists only for its initializer, which registers the reset during static
// initialization.
[[maybe_unused]] const bool kReset = RegisterStaticReset([] { AutoThrottleOption::ResetStatics(); });

// chicane --auto-throttle: the player's car accelerates by itself in every race of the run.
class AutoThrottleCommand : public RunnerExtension {
public:
    void AddOptions(CLI::App& app) override {
        app.add_flag("--auto-throttle", on_,
                     "The player's car accelerates by itself; the brake takes throttle away");
    }
    bool BeforeFirstScene(RunContext&) override {
        if (on_) AutoThrottleOption::SetOn(true);
        return true;
    }

private:
    bool on_ = false;
};
[[maybe_unused]] const bool kCommand =
    RegisterRunnerExtension([] { return std::make_unique<AutoThrottleCommand>(); });
}  // namespace

bool AutoThrottleOption::IsOn() { return g_on; }
void AutoThrottleOption::SetOn(bool on) { g_on = on; }
void AutoThrottleOption::ResetStatics() { g_on = false; }

void AutoThrottleOption::Update() {
    if (!g_on) return;
    const RaceStats* stats = RaceStats::Instance();
    if (!stats) return;
    for (const Ref<DriverController>& d : stats->allDrivers()) {
        DriverController* car = d.get();
        // The GetComponent test makes the scan repeatable: a car equipped in one frame is passed
        // over in the next, so it is not equipped twice.
        if (!car || !car->isPlayer() || car->GetComponent<AutoThrottle>()) continue;
        car->gameObject()->AddComponent<AutoThrottle>();
        Log::Info("Auto throttle on the player's car \"" + car->carName() + "\"");
    }
}

}  // namespace chicane
