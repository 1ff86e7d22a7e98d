#pragma once
// The `--no-blur` command-line flag: switches the speed edge blur off at every quality level for the
// run (for players whom motion blur makes dizzy). The choice is not stored in the preference store.
#include "platform/app/RunnerExtension.h"

namespace chicane {

class NoBlurOption : public RunnerExtension {
public:
    void AddOptions(CLI::App& app) override;
    // Hands the parsed flag to ScreenEffectSettings.
    bool Configure(RunContext& ctx) override;

private:
    bool noBlur_ = false;
};

}  // namespace chicane
