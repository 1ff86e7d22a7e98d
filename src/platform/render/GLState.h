#pragma once
// A small cache of GL state so the draw path only issues changes. Internal to the renderer; every call
// assumes RenderDevice::IsAvailable().
#include "platform/render/RenderState.h"

namespace chicane {

class GLState {
public:
    // Forgets everything cached (after a context change or after outside code such as the GUI backend
    // touched GL state).
    static void Reset();
    static void Apply(const RenderState& state);
    static void UseProgram(unsigned program);
    static void BindVertexArray(unsigned vao);
    static void BindFramebuffer(unsigned fbo);
    static void InvalidateFramebuffer();
    static void Viewport(int x, int y, int width, int height);
    static void ColorMask(bool on);
    static void PolygonOffset(bool on, float factor = 0, float units = 0);
};

}  // namespace chicane
