/*
 * Combines the current quality level with one process-wide switch that affects only the blur.
 */
#include "effects/ScreenEffectSettings.h"

#include "platform/engine/StaticState.h"
#include "platform/render/QualitySettings.h"

namespace chicane {

namespace {
bool g_blurOff = false;
[[maybe_unused]] const bool kReset = RegisterStaticReset([] { ScreenEffectSettings::Reset(); });
}  // namespace

bool ScreenEffectSettings::BlurAllowed() {
    // The switch can only forbid: level 3 passes while it is off, and level 2 fails either way.
    return !g_blurOff && QualitySettings::GetQualityLevel() >= kFirstBlurLevel;
}

bool ScreenEffectSettings::RampAllowed() { return QualitySettings::GetQualityLevel() >= kFirstRampLevel; }

void ScreenEffectSettings::SetBlurOff(bool off) { g_blurOff = off; }

bool ScreenEffectSettings::blurOff() { return g_blurOff; }

void ScreenEffectSettings::Reset() { g_blurOff = false; }

}  // namespace chicane
