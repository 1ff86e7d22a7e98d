#include "platform/render/GLApi.h"

#include "platform/render/RenderImage.h"

#include <algorithm>
#include <vector>

#include "platform/engine/Log.h"
#include "platform/render/GLState.h"
#include "platform/render/RenderDevice.h"

namespace chicane {

RenderImage::RenderImage(int width, int height, int depthBits, int antiAliasing) {
    width_ = std::max(1, width);
    height_ = std::max(1, height);
    depthBits_ = depthBits <= 0 ? 0 : (depthBits <= 16 ? 16 : 24);
    samples_ = antiAliasing <= 1 ? 1 : (antiAliasing <= 2 ? 2 : (antiAliasing <= 4 ? 4 : 8));
    wrapMode = WrapMode::Clamp;
}

RenderImage::RenderImage(ScreenTag, int width, int height) : RenderImage(width, height, 24, 1) {
    screen_ = true;
    name = "screen";
}

RenderImage::~RenderImage() { Release(); }

bool RenderImage::Stale() const { return generation_ != RenderDevice::Generation(); }

bool RenderImage::IsCreated() const { return screen_ || (fbo_ && !Stale()); }

void RenderImage::SetScreenSize(int width, int height) {
    width_ = std::max(1, width);
    height_ = std::max(1, height);
}

void RenderImage::SetTargetRect(int x, int y, int width, int height) {
    rect_[0] = x, rect_[1] = y, rect_[2] = std::max(1, width), rect_[3] = std::max(1, height);
    hasRect_ = true;
}

void RenderImage::ResetTargetRect() { hasRect_ = false; }

bool RenderImage::Create() {
    if (screen_ || !RenderDevice::IsAvailable()) return true;
    if (fbo_ && !Stale()) return true;
    // A new texture (first use, or a new context): pixels written on the CPU still reach it.
    gpuBehind_ = cpuCurrent_;
    tex_ = fbo_ = depthRb_ = msaaFbo_ = msaaColorRb_ = msaaDepthRb_ = 0;
    generation_ = RenderDevice::Generation();
    // An image may be made on its first use as a source, after the draw's target is bound: that
    // binding is put back.
    GLint target = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &target);

    GLint maxSamples = 1;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    if (samples_ > maxSamples) samples_ = std::max(1, int(maxSamples));

    glGenTextures(1, &tex_);
    glBindTexture(GL_TEXTURE_2D, tex_);
    // Single-sampled images are stored in the window's byte order (blue, green, red, alpha): the software
    // renderer copies and stretches images of that order to the window on a path several times faster
    // than its general one. The unsized format lets the driver take the order of the pixel format given.
    // Multisampled images keep RGBA8, the format their resolve into this texture must match.
    if (samples_ == 1)
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width_, height_, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
    else
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    ApplySampler(false, true);
    glGenFramebuffers(1, &fbo_);
    GLState::BindFramebuffer(fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, tex_, 0);
    GLenum depthFormat = depthBits_ == 16 ? GL_DEPTH_COMPONENT16 : GL_DEPTH_COMPONENT24;
    if (depthBits_ && samples_ == 1) {
        glGenRenderbuffers(1, &depthRb_);
        glBindRenderbuffer(GL_RENDERBUFFER, depthRb_);
        glRenderbufferStorage(GL_RENDERBUFFER, depthFormat, width_, height_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthRb_);
    }
    bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (ok && samples_ > 1) {
        glGenFramebuffers(1, &msaaFbo_);
        GLState::BindFramebuffer(msaaFbo_);
        glGenRenderbuffers(1, &msaaColorRb_);
        glBindRenderbuffer(GL_RENDERBUFFER, msaaColorRb_);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples_, GL_RGBA8, width_, height_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msaaColorRb_);
        if (depthBits_) {
            glGenRenderbuffers(1, &msaaDepthRb_);
            glBindRenderbuffer(GL_RENDERBUFFER, msaaDepthRb_);
            glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples_, depthFormat, width_, height_);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, msaaDepthRb_);
        }
        ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    }
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    GLState::BindFramebuffer(GLuint(target));
    if (!ok) {
        Log::Error("RenderImage " + std::to_string(width_) + "x" + std::to_string(height_) +
                   ": the device refused the off-screen image");
        Release();
        return false;
    }
    return true;
}

void RenderImage::Release() {
    if (!screen_ && !Stale() && RenderDevice::IsAvailable()) {
        if (fbo_) glDeleteFramebuffers(1, &fbo_);
        if (msaaFbo_) glDeleteFramebuffers(1, &msaaFbo_);
        if (tex_) glDeleteTextures(1, &tex_);
        GLuint rbs[3] = {depthRb_, msaaColorRb_, msaaDepthRb_};
        for (GLuint rb : rbs)
            if (rb) glDeleteRenderbuffers(1, &rb);
        GLState::InvalidateFramebuffer();
    }
    tex_ = fbo_ = depthRb_ = msaaFbo_ = msaaColorRb_ = msaaDepthRb_ = 0;
    generation_ = 0;
    needsResolve_ = false;
    cpuCurrent_ = gpuBehind_ = false;
}

void RenderImage::BindAsTarget() {
    if (!RenderDevice::IsAvailable()) return;
    if (screen_) {
        GLState::BindFramebuffer(0);
        if (hasRect_)
            GLState::Viewport(rect_[0], rect_[1], rect_[2], rect_[3]);
        else
            GLState::Viewport(0, 0, width_, height_);
        return;
    }
    if (!Create()) return;
    UploadCpuPixels();  // a draw may blend with them or cover only part of the image
    cpuCurrent_ = false;
    GLState::BindFramebuffer(msaaFbo_ ? msaaFbo_ : fbo_);
    GLState::Viewport(0, 0, width_, height_);
    if (msaaFbo_) needsResolve_ = true;
}

void RenderImage::ResolveIfNeeded() {
    if (!needsResolve_ || !msaaFbo_ || Stale()) return;
    // A pass samples its source after binding its target: put the target back, or the pass would draw
    // into whatever the resolve left bound.
    GLint draw = 0, read = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &draw);
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &read);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, msaaFbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, fbo_);
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(read));
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, GLuint(draw));
    needsResolve_ = false;
}

unsigned RenderImage::ReadFramebuffer() {
    if (screen_) return 0;
    UploadCpuPixels();
    ResolveIfNeeded();
    return fbo_;
}

const uint32_t* RenderImage::CpuPixels() {
    if (screen_ || !RenderDevice::IsAvailable()) return nullptr;
    // Pixels last written on the CPU need no GL image yet (they reach it when GL first uses the image).
    if (cpuCurrent_) return cpu_.data();
    if (!Create()) return nullptr;
    cpu_.resize(size_t(width_) * size_t(height_));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, ReadFramebuffer());
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    glReadPixels(0, 0, width_, height_, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, cpu_.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    GLState::InvalidateFramebuffer();
    if (glGetError() != GL_NO_ERROR) return nullptr;
    cpuCurrent_ = true;
    return cpu_.data();
}

uint32_t* RenderImage::CpuPixelsForWriting(bool keep) {
    if (screen_ || samples_ > 1 || !RenderDevice::IsAvailable()) return nullptr;
    // An image only the CPU writes and reads (a kernel's accumulation) never takes GL memory: its GL
    // image is made, and given the pixels, when GL first draws into it, samples or copies it.
    if (keep) {
        if (!CpuPixels()) return nullptr;
    } else {
        cpu_.resize(size_t(width_) * size_t(height_));
    }
    cpuCurrent_ = gpuBehind_ = true;
    return cpu_.data();
}

void RenderImage::UploadCpuPixels() {
    if (!gpuBehind_ || !tex_ || Stale()) return;
    gpuBehind_ = false;
    glBindTexture(GL_TEXTURE_2D, tex_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width_, height_, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV,
                    cpu_.data());
}

bool RenderImage::BindForSampling() {
    if (!RenderDevice::IsAvailable()) return false;
    if (screen_) {
        static bool warned = false;
        if (!warned) Log::Error("The screen image cannot be sampled; draw into an off-screen image instead");
        warned = true;
        return false;
    }
    if (!Create()) return false;
    UploadCpuPixels();
    ResolveIfNeeded();
    glBindTexture(GL_TEXTURE_2D, tex_);
    ApplySampler(false, false);
    return true;
}

// --- temporaries ---

namespace {

struct PoolEntry {
    std::unique_ptr<RenderImage> image;
    int width, height, depthBits, antiAliasing;  // as asked for (the device may lower the samples)
    bool inUse = false;
    uint64_t lastUsed = 0;
};

struct Pool {
    std::vector<PoolEntry> entries;
    uint64_t frame = 0;
};

Pool& ThePool() {
    static Pool p;
    return p;
}

}  // namespace

RenderImage* RenderImage::GetTemporary(int width, int height, int depthBits, int antiAliasing) {
    Pool& p = ThePool();
    for (auto& e : p.entries) {
        if (!e.inUse && e.width == width && e.height == height && e.depthBits == depthBits &&
            e.antiAliasing == antiAliasing) {
            e.inUse = true;
            e.lastUsed = p.frame;
            return e.image.get();
        }
    }
    p.entries.push_back({std::make_unique<RenderImage>(width, height, depthBits, antiAliasing), width, height,
                         depthBits, antiAliasing, true, p.frame});
    p.entries.back().image->name = "temporary";
    return p.entries.back().image.get();
}

void RenderImage::ReleaseTemporary(RenderImage* image) {
    for (auto& e : ThePool().entries)
        if (e.image.get() == image) {
            e.inUse = false;
            return;
        }
}

void RenderImage::CollectTemporaries() {
    Pool& p = ThePool();
    ++p.frame;
    std::erase_if(p.entries, [&](const PoolEntry& e) { return !e.inUse && p.frame - e.lastUsed > 3; });
}

void RenderImage::ReleaseAllTemporaries() {
    for (auto& e : ThePool().entries) e.image->Release();
}

int RenderImage::TemporaryCount() { return int(ThePool().entries.size()); }

}  // namespace chicane
