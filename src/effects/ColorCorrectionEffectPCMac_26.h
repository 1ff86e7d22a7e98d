#pragma once
// Colour correction through a ramp image: each colour channel of the camera image is looked up in the
// ramp ("_RampTex"), shifted by that channel's offset ("_RampOffset" = (R, G, B, 0)). macOS hosts use
// their own ramp (their displays show the same grade differently); every other platform, Android
// included, uses the PC ramp. The ramp and offsets are set again every frame, so changes show at the next
// frame. Ramps are 256 x N images whose column x holds the output for input x / 255.
//
// The lowest quality levels switch the ramp off (ScreenEffectSettings); the camera then skips it.
#include <memory>

#include "effects/ScreenEffectBase.h"

namespace chicane {

class Texture2D;

class ColorCorrectionEffectPCMac_26 : public ScreenEffectBase {
public:
    std::shared_ptr<Texture2D> textureRampPC;   // every platform but macOS ("Textures/Ramps/Warm")
    std::shared_ptr<Texture2D> textureRampMac;  // macOS hosts ("Textures/Ramps/WarmMac")
    float rampOffsetR = 0.0f;                   // added to the red value before its lookup
    float rampOffsetG = 0.0f;
    float rampOffsetB = 0.0f;

    // The ramp this host uses: textureRampMac on macOS, else textureRampPC (may be none).
    const std::shared_ptr<Texture2D>& ChosenRamp() const;

    // A missing ramp lets the picture through unchanged rather than grading it with nothing.
    void OnRenderImage(RenderImage* source, RenderImage* destination) override;
    bool IsScreenEffect() const override;

    // Set on the material while the ramp is read from the shader's uniform row instead of the texture.
    static constexpr const char* kRowKeyword = "COLORRAMP_ROW";

private:
    bool rowRefused_ = false;  // the device could not build the row variant
};

}  // namespace chicane
