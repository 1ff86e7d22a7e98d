#include "platform/render/QualitySettings.h"

#include <algorithm>

namespace chicane {

namespace {

const std::vector<QualitySettings::Level>& Shipped() {
    // Tuned so that a software renderer on two cores holds 60 frames a second at "Good" (the default)
    // with a full field, and each level above costs at most about half as much again as the one below:
    // render scale below 1 keeps the pixel work down (the image is stretched to the window), sun shadows
    // (a shadow map looked up for every pixel) start at "Beautiful" and the levels below draw a soft patch
    // under each car instead; per-pixel highlights at "Fantastic". The top levels step up by a sharper
    // image, softer and longer shadows and more scenery rather than by antialiasing: multisampling
    // costs such a renderer several times the frame and the memory of a larger image. Where the machine
    // still falls short, the window's frames lower the render scale down to the last figure ("Fantastic"
    // keeps its own).
    static const std::vector<QualitySettings::Level> levels = {
        {"Fastest", 0.5f, 1, false, 0, false, 0, 0.25f, 300, false, 0.4f, false},
        {"Fast", 0.5f, 1, false, 0, false, 0, 0.4f, 400, false, 0.4f, false},
        {"Simple", 0.55f, 1, false, 0, false, 0, 0.5f, 420, false, 0.4f, false},
        {"Good", 0.55f, 1, false, 0, false, 0, 0.6f, 450, false, 0.4f},
        {"Beautiful", 0.6f, 1, true, 1024, false, 45, 0.6f, 550, false, 0.5f},
        {"Fantastic", 0.62f, 1, true, 1152, true, 64, 1.0f, 1200, true, 0},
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
