// The `--quality LEVEL` option: starts the run at one of the six graphics quality levels, by index
// (0 "Fastest" .. 5 "Fantastic") or by name, so frame-time figures can be taken per level. The choice is
// for this run only; the pause menu can still change it.
#include <memory>
#include <string>

#include "platform/app/RunnerExtension.h"
#include "platform/render/QualitySettings.h"

namespace chicane {
namespace {

class QualityOption : public RunnerExtension {
public:
    void AddOptions(CLI::App& app) override {
        std::string names;
        for (size_t i = 0; i < QualitySettings::names().size(); ++i)
            names += (i ? ", " : "") + std::to_string(i) + " " + QualitySettings::names()[i];
        app.add_option("--quality", level_, "Graphics quality level for this run (" + names + ")")
            ->check([](const std::string& v) { return Parse(v) >= 0 ? std::string() : "expected 0 .. 5 or a level name"; });
    }
    bool Configure(RunContext&) override {
        if (!level_.empty()) QualitySettings::SetQualityLevel(Parse(level_));
        return true;
    }

private:
    // The level's index, or -1 when the text names none.
    static int Parse(const std::string& v) {
        const auto& names = QualitySettings::names();
        for (size_t i = 0; i < names.size(); ++i)
            if (v == names[i] || v == std::to_string(i)) return static_cast<int>(i);
        return -1;
    }

    std::string level_;
};

[[maybe_unused]] const bool kRegistered = RegisterRunnerExtension([] { return std::make_unique<QualityOption>(); });

}  // namespace
}  // namespace chicane
