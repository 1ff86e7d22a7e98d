/*
 * Grades the camera picture by blitting it through a material that holds the ramp and the channel
 * offsets. On each call OnRenderImage passes both to the material, settles whether the shader
 * reads the ramp from uniforms or from the texture, and then draws. The material's keyword carries
 * that choice from one frame to the next, and rowRefused_ keeps a failed attempt from being
 * repeated.
 */
#include "effects/ColorCorrectionEffectPCMac_26.h"

#include "effects/ScreenEffectSettings.h"
#include "platform/engine/Input.h"
#include "platform/engine/Registry.h"
#include "platform/render/Graphics.h"
#include "platform/render/Material.h"
#include "platform/render/PixelKernels.h"
#include "platform/render/RenderDevice.h"
#include "platform/render/RenderImage.h"
#include "platform/render/Shader.h"
#include "platform/render/Texture2D.h"

namespace chicane {

CHICANE_COMPONENT(ColorCorrectionEffectPCMac_26) {
    c.Field("shader", &ScreenEffectBase::shader)
        .Field("textureRampPC", &ColorCorrectionEffectPCMac_26::textureRampPC)
        .Field("textureRampMac", &ColorCorrectionEffectPCMac_26::textureRampMac)
        .Field("rampOffsetR", &ColorCorrectionEffectPCMac_26::rampOffsetR)
        .Field("rampOffsetG", &ColorCorrectionEffectPCMac_26::rampOffsetG)
        .Field("rampOffsetB", &ColorCorrectionEffectPCMac_26::rampOffsetB);
}

bool ColorCorrectionEffectPCMac_26::IsScreenEffect() const { return ScreenEffectSettings::RampAllowed(); }

const std::shared_ptr<Texture2D>& ColorCorrectionEffectPCMac_26::ChosenRamp() const {
    return Application::platform() == "macOS" ? textureRampMac : textureRampPC;
}

void ColorCorrectionEffectPCMac_26::OnRenderImage(RenderImage* source, RenderImage* destination) {
    static const int rampTex = Shader::PropertyToID("_RampTex");
    static const int rampOffset = Shader::PropertyToID("_RampOffset");
    const std::shared_ptr<Texture2D>& ramp = ChosenRamp();
    Material& m = *material();
    m.SetTexture(rampTex, ramp);
    m.SetVector(rampOffset, Vector4{rampOffsetR, rampOffsetG, rampOffsetB, 0});
    // Ramps that fit the shader's uniform row are read from there; a device that cannot hold the row
    // (few uniforms) keeps the texture lookups.
    static constexpr int kRowColumns = 256;
    // A ramp 256 wide qualifies, one 257 wide stays with the texture. Nothing resets rowRefused_,
    // so one refusal holds for the life of this component.
    bool row = ramp && ramp->width() <= kRowColumns && !rowRefused_;
    // The device is asked only on the frame that switches the keyword on; while it stays on, this
    // branch is skipped.
    if (row && !m.IsKeywordEnabled(kRowKeyword)) {
        // Enabled before the query so that keywordIds() includes it and Program is asked for the
        // row variant.
        m.EnableKeyword(kRowKeyword);
        // Asked of the device only where its shader draws the effect (a CPU kernel reads the row itself).
        if (RenderDevice::IsAvailable() && m.shader() && !PixelKernels::Covers(m.shader()->name()) &&
            !m.shader()->Program(m.keywordIds())) {
            rowRefused_ = true;
            m.DisableKeyword(kRowKeyword);
        }
    } else if (!row && m.IsKeywordEnabled(kRowKeyword)) {
        // Reached when the ramp is removed or replaced by a wider one while the row was in use.
        m.DisableKeyword(kRowKeyword);
    }
    if (ramp)
        Graphics::Blit(source, destination, m);
    else
        Graphics::Blit(source, destination);
}

}  // namespace chicane
