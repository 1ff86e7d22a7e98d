#include "platform/render/QualitySettings.h"

#include <algorithm>

namespace chicane {

namespace {

const std::vector<QualitySettings::Level>& Shipped() {
    // Render scale below 1 on the low levels keeps software and phone GPUs at frame rate; shadows start
    // at "Good"; antialiasing only where the fill rate is there for it.
    static const std::vector<QualitySettings::Level> levels = {
        {"Fastest", 0.5f, 1, false, 0, false, 0, 0.25f, 350, false},
        {"Fast", 0.55f, 1, false, 0, false, 0, 0.45f, 500, false},
        {"Simple", 0.65f, 1, false, 0, false, 0, 0.65f, 700, false},
        {"Good", 0.8f, 1, true, 1024, true, 45, 0.85f, 900, false},
        {"Beautiful", 1.0f, 2, true, 2048, true, 70, 1.0f, 1300, true},
        {"Fantastic", 1.0f, 4, true, 2048, true, 100, 1.0f, 2000, true},
    };
    return levels;
}

std::vector<QualitySettings::Level>& Levels() {
    static std::vector<QualitySettings::Level> levels = Shipped();
    return levels;
}

int gLevel = QualitySettings::kDefaultLevel;

}  // namespace

const std::vector<std::string>& QualitySettings::names() {
    static const std::vector<std::string> n = [] {
        std::vector<std::string> v;
        for (auto& l : Levels()) v.push_back(l.name);
        return v;
    }();
    return n;
}

const QualitySettings::Level& QualitySettings::level(int index) {
    return Levels()[size_t(std::clamp(index, 0, kLevelCount - 1))];
}

int QualitySettings::GetQualityLevel() { return gLevel; }

void QualitySettings::SetQualityLevel(int index, bool) {
    index = std::clamp(index, 0, kLevelCount - 1);
    if (index == gLevel) return;
    gLevel = index;
    Changed().Raise(gLevel);
}

void QualitySettings::IncreaseLevel(bool apply) { SetQualityLevel(gLevel + 1, apply); }
void QualitySettings::DecreaseLevel(bool apply) { SetQualityLevel(gLevel - 1, apply); }

Event<int>& QualitySettings::Changed() {
    static Event<int> e;
    return e;
}

void QualitySettings::SetLevelSettings(int index, const Level& settings) {
    Level& l = Levels()[size_t(std::clamp(index, 0, kLevelCount - 1))];
    std::string name = l.name;
    l = settings;
    l.name = name;  // the names are the game's
}

void QualitySettings::Reset() {
    gLevel = kDefaultLevel;
    Levels() = Shipped();
}

}  // namespace chicane
