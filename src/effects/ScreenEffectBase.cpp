/*
 * Decides at start whether a screen effect can run, and builds its material only when one is asked
 * for.
 */
#include "effects/ScreenEffectBase.h"

#include "effects/EffectKernels.h"
#include "platform/engine/Log.h"
#include "platform/engine/Registry.h"
#include "platform/render/Material.h"
#include "platform/render/PixelKernels.h"
#include "platform/render/RenderDevice.h"
#include "platform/render/Shader.h"

namespace chicane {

ScreenEffectBase::ScreenEffectBase() = default;
ScreenEffectBase::~ScreenEffectBase() = default;

Material* ScreenEffectBase::material() {
    if (!material_) {
        // Registered here as well, so a material can be made without Start having run.
        RegisterEffectKernels();
        material_ = std::make_unique<Material>(shader);
        material_->name = className() + " (effect material)";
    }
    return material_.get();
}

void ScreenEffectBase::Start() {
    RegisterEffectKernels();  // before asking whether a kernel draws the effect
    const char* why = nullptr;
    // The first reason found wins, and the null test must come before the branch that reads the
    // shader's name. A shader covered by a pixel kernel only has to be loaded.
    if (!RenderDevice::SupportsImageEffects())
        why = "this device runs no screen effects";
    else if (!shader)
        why = "it has no shader";
    else if (PixelKernels::Covers(shader->name()) ? !shader->isLoaded() : !shader->isSupported())
        why = "this device cannot run its shader";
    if (!why) return;
    Log::Warning(className() + " on \"" + PathOf(gameObject()) + "\" is off: " + why);
    SetEnabled(false);
}

// Pointers from material() dangle after this; the next call builds a new one.
void ScreenEffectBase::OnDisable() { material_.reset(); }

}  // namespace chicane
