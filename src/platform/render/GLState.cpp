/*
 * Remembers the last GL state set through this class and skips calls that would repeat it. All
 * methods share one process-wide cache, which is right only while GL changes go through here. Code
 * that calls GL directly must restore what it changed or invalidate the cache through Reset or
 * InvalidateFramebuffer.
 */
#include "platform/render/GLApi.h"

#include "platform/render/GLState.h"

namespace chicane {

namespace {

// The starting values match no real request: 0 is a legitimate program, vertex array or
// framebuffer, so ~0u means unknown, and -1 differs from both on and off. The first call after a
// reset therefore reaches GL.
struct Cache {
    bool valid = false;
    RenderState state;
    unsigned program = ~0u;
    unsigned vao = ~0u;
    unsigned fbo = ~0u;
    int vp[4] = {-1, -1, -1, -1};
    int colorMask = -1;
    int polygonOffset = -1;
    float offsetFactor = 0, offsetUnits = 0;
};

Cache& C() {
    static Cache c;
    return c;
}

}  // namespace

void GLState::Reset() { C() = Cache{}; }

void GLState::Apply(const RenderState& s) {
    Cache& c = C();
    if (!c.valid || c.state.blend != s.blend) {
        switch (s.blend) {
            case BlendMode::Off: glDisable(GL_BLEND); break;
            case BlendMode::Alpha:
                glEnable(GL_BLEND);
                // Alpha has its own factors so that coverage accumulates: 0.5 over 0.5 gives 0.5 +
                // 0.5 * 0.5 = 0.75, where the colour factors would give 0.5.
                glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
                break;
            case BlendMode::Additive:
                glEnable(GL_BLEND);
                glBlendFunc(GL_SRC_ALPHA, GL_ONE);
                break;
        }
    }
    if (!c.valid || c.state.cull != s.cull) {
        if (s.cull == CullMode::Off) {
            glDisable(GL_CULL_FACE);
        } else {
            glEnable(GL_CULL_FACE);
            glCullFace(s.cull == CullMode::Back ? GL_BACK : GL_FRONT);
        }
    }
    if (!c.valid || c.state.depthTest != s.depthTest) {
        if (s.depthTest) {
            glEnable(GL_DEPTH_TEST);
            // Equal depth passes, so a surface drawn again at the same depth is not rejected.
            glDepthFunc(GL_LEQUAL);
        } else {
            glDisable(GL_DEPTH_TEST);
        }
    }
    if (!c.valid || c.state.depthWrite != s.depthWrite) glDepthMask(s.depthWrite ? GL_TRUE : GL_FALSE);
    // These settings are not part of RenderState and are issued only on the first Apply after a
    // reset, so code that changes them must put them back, as Graphics::Clear does with the
    // scissor test.
    if (!c.valid) {
        // Meshes are wound clockwise seen from their front (the world is left-handed, +Z forward).
        glFrontFace(GL_CW);
        glDisable(GL_SCISSOR_TEST);
        glDisable(GL_STENCIL_TEST);
    }
    c.state = s;
    c.valid = true;
}

void GLState::UseProgram(unsigned program) {
    if (C().program == program) return;
    C().program = program;
    glUseProgram(program);
}

void GLState::BindVertexArray(unsigned vao) {
    if (C().vao == vao) return;
    C().vao = vao;
    glBindVertexArray(vao);
}

void GLState::BindFramebuffer(unsigned fbo) {
    if (C().fbo == fbo) return;
    C().fbo = fbo;
    // GL_FRAMEBUFFER binds both the read and the draw target, but the cache holds a single id for
    // the pair.
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
}

// Needed after a direct bind of just one target, as in Graphics::Blit: the next BindFramebuffer
// then reaches GL even for the same id.
void GLState::InvalidateFramebuffer() { C().fbo = ~0u; }

void GLState::Viewport(int x, int y, int width, int height) {
    int* v = C().vp;
    if (v[0] == x && v[1] == y && v[2] == width && v[3] == height) return;
    v[0] = x, v[1] = y, v[2] = width, v[3] = height;
    glViewport(x, y, width, height);
}

void GLState::ColorMask(bool on) {
    if (C().colorMask == int(on)) return;
    C().colorMask = on;
    GLboolean b = on ? GL_TRUE : GL_FALSE;
    glColorMask(b, b, b, b);
}

void GLState::PolygonOffset(bool on, float factor, float units) {
    Cache& c = C();
    // While off, factor and units have no effect, so a difference in them alone issues nothing.
    // Turning the offset on again always sends them.
    if (c.polygonOffset == int(on) && (!on || (c.offsetFactor == factor && c.offsetUnits == units))) return;
    c.polygonOffset = on;
    c.offsetFactor = factor;
    c.offsetUnits = units;
    if (on) {
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(factor, units);
    } else {
        glDisable(GL_POLYGON_OFFSET_FILL);
    }
}

}  // namespace chicane
