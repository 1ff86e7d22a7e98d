/*
 * Adds a runner flag and copies its parsed value into the shared blur switch.
 */
#include "effects/NoBlurOption.h"

#include <memory>

#include "effects/ScreenEffectSettings.h"

namespace chicane {

namespace {
[[maybe_unused]] const bool kRegistered =
    RegisterRunnerExtension([] { return std::make_unique<NoBlurOption>(); });
}  // namespace

void NoBlurOption::AddOptions(CLI::App& app) {
    app.add_flag("--no-blur", noBlur_,
                 "Switch the speed blur at the screen edges off at every quality level");
}

bool NoBlurOption::Configure(RunContext&) {
    // Runs without the flag too, so false then overwrites whatever the switch held.
    ScreenEffectSettings::SetBlurOff(noBlur_);
    return true;
}

}  // namespace chicane
