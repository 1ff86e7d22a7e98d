#include "platform/render/GLApi.h"

#include "platform/render/Graphics.h"

#include "platform/engine/Log.h"
#include "platform/render/GLState.h"
#include "platform/render/Material.h"
#include "platform/render/PixelKernels.h"
#include "platform/render/RenderDevice.h"
#include "platform/render/RenderImage.h"
#include "platform/render/Shader.h"
#include "platform/render/ShaderProgram.h"
#include "platform/render/ShaderWarmup.h"

namespace chicane {

namespace {

bool SameImage(Texture* source, RenderImage* destination) {
    if (source != destination) return false;
    static bool warned = false;
    if (!warned) Log::Error("Graphics::Blit: source and destination are the same image; nothing drawn");
    warned = true;
    return true;
}

// Draws, or with `describe` hands the draw to ShaderWarmup instead (returning its ticket).
uint64_t DrawFullScreen(Texture* source, RenderImage* dst, Material* material, Shader& shader, bool describe = false) {
    static const std::vector<int> noKeywords;
    ShaderProgram* prog = shader.Program(material ? material->keywordIds() : noKeywords);
    if (!prog) return 0;
    dst->BindAsTarget();
    GLState::Apply(RenderState::FullScreen(shader.renderState().blend));
    GLState::ColorMask(true);
    prog->Apply(shader, material, source);
    GLState::BindVertexArray(RenderDevice::FullScreenVertexArray());
    if (describe) return ShaderWarmup::Capture(*prog, true);
    glDrawArrays(GL_TRIANGLES, 0, 6);  // two triangles: software renderers draw a rectangle faster
    ++RenderDevice::Stats().drawCalls;
    return 0;
}

Shader& CopyShader() {
    static std::shared_ptr<Shader> copy;
    static uint64_t copyGen = 0;
    if (!copy || copyGen != RenderDevice::Generation()) {
        copy = Shader::Find("blit");
        if (!copy) copy = Shader::Error();
        copyGen = RenderDevice::Generation();
    }
    return *copy;
}

// Image to single-sampled off-screen image of the same size: a framebuffer copy, cheaper than a draw on
// software renderers. Into the window it is the other way round there, at any size: the window's buffer
// takes the copy on a general path (about three times the draw's cost at 1280x720), while the full-screen
// draw of one plain lookup runs on the renderer's fast rectangle path.
bool IsFramebufferCopy(RenderImage* srcImage, RenderImage* destination) {
    if (!srcImage || destination->IsScreen() || destination->antiAliasing() != 1 || !srcImage->Create() ||
        !destination->Create())
        return false;
    destination->BindAsTarget();  // sets the viewport we copy into
    GLint vp[4];
    glGetIntegerv(GL_VIEWPORT, vp);
    return vp[2] == srcImage->width() && vp[3] == srcImage->height();
}

}  // namespace

void Graphics::Blit(Texture* source, RenderImage* destination) {
    ++RenderDevice::Stats().blits;
    if (!destination) destination = &RenderDevice::ScreenImage();
    if (!source || SameImage(source, destination) || !RenderDevice::IsAvailable()) return;
    auto* srcImage = dynamic_cast<RenderImage*>(source);
    if (srcImage && srcImage->IsScreen()) {
        Log::Error("Graphics::Blit: the screen cannot be a source");
        return;
    }
    if (PixelKernels::TryCopy(source, destination)) return;
    if (IsFramebufferCopy(srcImage, destination)) {
        GLint vp[4];
        glGetIntegerv(GL_VIEWPORT, vp);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, srcImage->ReadFramebuffer());
        glBlitFramebuffer(0, 0, srcImage->width(), srcImage->height(), vp[0], vp[1], vp[0] + vp[2], vp[1] + vp[3],
                          GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        GLState::InvalidateFramebuffer();
        return;
    }
    DrawFullScreen(source, destination, nullptr, CopyShader());
}

uint64_t Graphics::DescribeBlit(Texture* source, RenderImage* destination) {
    if (!destination) destination = &RenderDevice::ScreenImage();
    if (!source || source == destination || !RenderDevice::IsAvailable() || !ShaderWarmup::Active()) return 0;
    auto* srcImage = dynamic_cast<RenderImage*>(source);
    if ((srcImage && srcImage->IsScreen()) || IsFramebufferCopy(srcImage, destination)) return 0;
    return DrawFullScreen(source, destination, nullptr, CopyShader(), true);
}

void Graphics::Blit(Texture* source, RenderImage* destination, Material& material) {
    if (!destination) destination = &RenderDevice::ScreenImage();
    Shader* shader = material.shader().get();
    // A kernel that takes the draw needs only the shader's text: its program is compiled only for the
    // draws kernels leave to it.
    if (shader && shader->isLoaded() && !SameImage(source, destination) &&
        PixelKernels::TryDraw(source, destination, material, *shader)) {
        ++RenderDevice::Stats().materialBlits;
        return;
    }
    if (RenderDevice::IsAvailable() && !(shader && shader->Program(material.keywordIds()) && shader->isSupported())) {
        // A missing or broken effect shader lets the picture through unchanged.
        Blit(source, destination);
        return;
    }
    ++RenderDevice::Stats().materialBlits;
    if (SameImage(source, destination) || !RenderDevice::IsAvailable()) return;
    DrawFullScreen(source, destination, &material, *shader);
}

void Graphics::Clear(RenderImage* destination, Color c, bool clearDepth) {
    if (!destination) destination = &RenderDevice::ScreenImage();
    if (!RenderDevice::IsAvailable()) return;
    destination->BindAsTarget();
    GLState::ColorMask(true);
    GLbitfield bits = GL_COLOR_BUFFER_BIT;
    if (clearDepth && destination->depth() > 0) {
        RenderState s;  // depth writes must be on for the clear to reach the depth buffer
        GLState::Apply(s);
        bits |= GL_DEPTH_BUFFER_BIT;
    }
    // Clears ignore the viewport; the scissor keeps them inside a camera's part of the screen.
    GLint vp[4];
    glGetIntegerv(GL_VIEWPORT, vp);
    glEnable(GL_SCISSOR_TEST);
    glScissor(vp[0], vp[1], vp[2], vp[3]);
    glClearColor(c.r, c.g, c.b, c.a);
    glClear(bits);
    glDisable(GL_SCISSOR_TEST);
}

}  // namespace chicane
