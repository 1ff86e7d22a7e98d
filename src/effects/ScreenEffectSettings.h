#pragma once
// Which screen effects the player's settings allow. Speed blur makes some players dizzy and both effects
// cost a few full-screen passes, so the low quality levels switch them off: "Fastest", "Fast" and "Simple"
// turn the speed blur off, "Fastest" and "Fast" the colour ramp too. `--no-blur` turns the blur off at
// every level. Read every frame, so a quality change takes effect at the next rendered frame. Nothing here
// is stored in the preference store.
namespace chicane {

class ScreenEffectSettings {
public:
    // Lowest quality level index that shows each effect ("Good" = 3 for the blur, "Simple" = 2 for the ramp).
    static constexpr int kFirstBlurLevel = 3;
    static constexpr int kFirstRampLevel = 2;

    static bool BlurAllowed();
    static bool RampAllowed();

    // The player asked for no speed blur at all (the `--no-blur` command-line flag); off by default.
    static void SetBlurOff(bool off);
    static bool blurOff();

    // Back to the default (blur allowed by the quality level); tests.
    static void Reset();
};

}  // namespace chicane
