#pragma once
// CPU kernels of the two screen-effect shaders, for software renderers (see PixelKernels): the speed
// edge blur ("effects/MotionBlurEdge") and the colour ramp ("effects/ColorCorrectionRamp"). Each computes
// its shader's pixels from the same material values and keywords, to within a unit of rounding; the GL
// tests compare them. Draws a kernel does not take (values outside the shader's normal range, a ramp
// without CPU pixels) go through the shader.
namespace chicane {

// Registers both kernels under their shaders' names; safe to call again. Called when an effect makes its
// material.
void RegisterEffectKernels();

}  // namespace chicane
