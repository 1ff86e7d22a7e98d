#include "platform/render/GLApi.h"

#include "platform/render/ShaderWarmup.h"

#ifdef __EMSCRIPTEN__
// A browser's WebGL compiles when a program is linked, not per draw, and has neither a second context
// on the page's canvas nor the GL queries the description needs: never started there.
namespace chicane {
void ShaderWarmup::Start(std::function<bool()>, std::function<void()>, bool) {}
bool ShaderWarmup::Unneeded() { return false; }
void ShaderWarmup::Stop() {}
bool ShaderWarmup::Active() { return false; }
uint64_t ShaderWarmup::Capture(const ShaderProgram&, bool) { return 0; }
uint64_t ShaderWarmup::Capture(const std::shared_ptr<const std::string>&, const std::shared_ptr<const std::string>&, int,
                               bool) {
    return 0;
}
void ShaderWarmup::Go() {}
void ShaderWarmup::Claim(uint64_t) {}
bool ShaderWarmup::Busy() { return false; }
int ShaderWarmup::Done() { return 0; }
int ShaderWarmup::Failed() { return 0; }
void ShaderWarmup::WaitIdle() {}
}  // namespace chicane
#else

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <ctime>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/render/ShaderProgram.h"

namespace chicane {

namespace {

constexpr int kAttributes = 4;  // the vertex layout's attributes (ShaderProgram binds their names)
constexpr int kMaxUnits = 8;

// Everything of a draw that picks the software renderer's compiled code, as plain numbers: equal bytes
// mean an equal draw (the struct is zeroed before it is filled, so padding compares too).
struct Texture {
    GLint internalFormat, width, height, mipmapped, minFilter, magFilter, wrapS, wrapT, compareMode, compareFunc,
        baseLevel, maxLevel;
};
constexpr GLint kWindow = -1;  // Attachment::kind of the window's own buffers

struct Attachment {
    GLint kind;  // 0 none, GL_TEXTURE, GL_RENDERBUFFER or kWindow
    GLint internalFormat, samples;
};
struct Attribute {
    GLint enabled, size, type, normalized, integer, stride, divisor;
    GLintptr offset;
};
struct State {
    Attachment color, depth;
    GLint drawBuffer;
    GLint readFormat, readType;  // the order of an unsized colour image
    GLint blend, blendSrcRgb, blendDstRgb, blendSrcAlpha, blendDstAlpha, blendEqRgb, blendEqAlpha;
    GLint depthTest, depthFunc, depthMask, cull, cullFace, frontFace, polygonOffset, depthClamp, multisample,
        alphaToCoverage;
    GLfloat offsetFactor, offsetUnits;
    GLboolean colorMask[4];
    Attribute attributes[kAttributes];
    int units;
    Texture textures[kMaxUnits];
};

struct Replay {
    std::shared_ptr<const std::string> vertex, fragment;
    State state;
    uint64_t ticket = 0;
    bool last = false;  // closes the frame
};

struct Worker {
    std::mutex mutex;
    std::condition_variable wake, idle;
    std::vector<Replay> pending;            // replayed from the back, those closing a frame first
    std::map<std::string, uint64_t> seen;   // descriptions handed over, and their tickets (draw thread only)
    std::thread thread;
    uint64_t tickets = 0, current = 0;      // tickets given out; the replay under way (0: none)
    bool running = false, stop = false, busy = false;
    bool go = false;  // the draws described so far may be replayed
    bool probe = false;                     // time a probe draw first, and end when the cache serves it
    std::atomic<bool> unneeded{false};      // the probe found the driver's cache warm: the helper ended
    int done = 0, failed = 0;
};

// Never destroyed: a window left open at exit leaves the helper waiting, and the process ends it.
Worker& W() {
    static Worker* w = new Worker;
    return *w;
}

bool IsUnsizedColor(GLint format) { return format == GL_RGBA || format == GL_RGB; }

// --- the draw thread: reading the state ---------------------------------------------------------------

Attachment ReadAttachment(GLenum point) {
    Attachment a{};
    GLint type = GL_NONE, name = 0;
    glGetFramebufferAttachmentParameteriv(GL_DRAW_FRAMEBUFFER, point, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &type);
    if (type == GL_NONE) return a;
    glGetFramebufferAttachmentParameteriv(GL_DRAW_FRAMEBUFFER, point, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &name);
    a.kind = type;
    if (type == GL_RENDERBUFFER) {
        GLint previous = 0;
        glGetIntegerv(GL_RENDERBUFFER_BINDING, &previous);
        glBindRenderbuffer(GL_RENDERBUFFER, GLuint(name));
        glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_INTERNAL_FORMAT, &a.internalFormat);
        glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_SAMPLES, &a.samples);
        glBindRenderbuffer(GL_RENDERBUFFER, GLuint(previous));
    } else {
        // Single-sampled 2D textures only (what the game's images are); unit 0's binding is put back.
        GLint previous = 0;
        glActiveTexture(GL_TEXTURE0);
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
        glBindTexture(GL_TEXTURE_2D, GLuint(name));
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &a.internalFormat);
        glBindTexture(GL_TEXTURE_2D, GLuint(previous));
    }
    return a;
}

Texture ReadTexture(int unit) {
    Texture t{};
    glActiveTexture(GLenum(GL_TEXTURE0 + unit));
    GLint name = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &name);
    if (!name) return t;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &t.internalFormat);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &t.width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &t.height);
    GLint level1 = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 1, GL_TEXTURE_WIDTH, &level1);
    t.mipmapped = level1 > 0;
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &t.minFilter);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &t.magFilter);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &t.wrapS);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, &t.wrapT);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, &t.compareMode);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, &t.compareFunc);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, &t.baseLevel);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, &t.maxLevel);
    // Only whether a side is a power of two reaches the compiled code.
    auto pot = [](GLint n) { return n > 0 && (n & (n - 1)) == 0; };
    t.width = pot(t.width) ? 4 : 3;
    t.height = pot(t.height) ? 4 : 3;
    return t;
}

bool ReadState(int samplers, State& s) {
    std::memset(&s, 0, sizeof s);
    GLint fbo = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &fbo);
    glGetIntegerv(GL_DRAW_BUFFER0, &s.drawBuffer);
    if (fbo == 0) {
        // The window: the helper's context draws on the same window, whose buffers have its format.
        s.color.kind = kWindow;
    } else {
        s.color = ReadAttachment(GL_COLOR_ATTACHMENT0);
        s.depth = ReadAttachment(GL_DEPTH_ATTACHMENT);
    }
    if (s.color.kind && IsUnsizedColor(s.color.internalFormat)) {
        GLint read = 0;
        glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &read);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(fbo));
        glGetIntegerv(GL_IMPLEMENTATION_COLOR_READ_FORMAT, &s.readFormat);
        glGetIntegerv(GL_IMPLEMENTATION_COLOR_READ_TYPE, &s.readType);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(read));
    }
    s.blend = glIsEnabled(GL_BLEND);
    if (s.blend) {
        glGetIntegerv(GL_BLEND_SRC_RGB, &s.blendSrcRgb);
        glGetIntegerv(GL_BLEND_DST_RGB, &s.blendDstRgb);
        glGetIntegerv(GL_BLEND_SRC_ALPHA, &s.blendSrcAlpha);
        glGetIntegerv(GL_BLEND_DST_ALPHA, &s.blendDstAlpha);
        glGetIntegerv(GL_BLEND_EQUATION_RGB, &s.blendEqRgb);
        glGetIntegerv(GL_BLEND_EQUATION_ALPHA, &s.blendEqAlpha);
    }
    s.depthTest = glIsEnabled(GL_DEPTH_TEST);
    glGetIntegerv(GL_DEPTH_FUNC, &s.depthFunc);
    glGetIntegerv(GL_DEPTH_WRITEMASK, &s.depthMask);
    s.cull = glIsEnabled(GL_CULL_FACE);
    glGetIntegerv(GL_CULL_FACE_MODE, &s.cullFace);
    glGetIntegerv(GL_FRONT_FACE, &s.frontFace);
    s.polygonOffset = glIsEnabled(GL_POLYGON_OFFSET_FILL);
    if (s.polygonOffset) {
        glGetFloatv(GL_POLYGON_OFFSET_FACTOR, &s.offsetFactor);
        glGetFloatv(GL_POLYGON_OFFSET_UNITS, &s.offsetUnits);
    }
    s.depthClamp = glIsEnabled(GL_DEPTH_CLAMP);
    s.multisample = glIsEnabled(GL_MULTISAMPLE);
    s.alphaToCoverage = glIsEnabled(GL_SAMPLE_ALPHA_TO_COVERAGE);
    glGetBooleanv(GL_COLOR_WRITEMASK, s.colorMask);
    for (int i = 0; i < kAttributes; ++i) {
        Attribute& a = s.attributes[i];
        glGetVertexAttribiv(GLuint(i), GL_VERTEX_ATTRIB_ARRAY_ENABLED, &a.enabled);
        if (!a.enabled) continue;
        glGetVertexAttribiv(GLuint(i), GL_VERTEX_ATTRIB_ARRAY_SIZE, &a.size);
        glGetVertexAttribiv(GLuint(i), GL_VERTEX_ATTRIB_ARRAY_TYPE, &a.type);
        glGetVertexAttribiv(GLuint(i), GL_VERTEX_ATTRIB_ARRAY_NORMALIZED, &a.normalized);
        glGetVertexAttribiv(GLuint(i), GL_VERTEX_ATTRIB_ARRAY_INTEGER, &a.integer);
        glGetVertexAttribiv(GLuint(i), GL_VERTEX_ATTRIB_ARRAY_STRIDE, &a.stride);
        glGetVertexAttribiv(GLuint(i), GL_VERTEX_ATTRIB_ARRAY_DIVISOR, &a.divisor);
        void* offset = nullptr;
        glGetVertexAttribPointerv(GLuint(i), GL_VERTEX_ATTRIB_ARRAY_POINTER, &offset);
        a.offset = GLintptr(reinterpret_cast<uintptr_t>(offset));
    }
    s.units = std::min(samplers, kMaxUnits);
    for (int u = 0; u < s.units; ++u) s.textures[u] = ReadTexture(u);
    glActiveTexture(GL_TEXTURE0);
    return true;
}

// --- the helper thread: the replay ---------------------------------------------------------------------

// The helper's own GL objects, made once for each description and kept for the run.
struct Replayer {
    std::map<std::pair<size_t, size_t>, GLuint> programs;  // by the hashes of their sources
    std::map<std::string, GLuint> framebuffers, textures;
    GLuint vao = 0, vbo = 0, ebo = 0;

    static std::string Bytes(const void* p, size_t n) { return std::string(static_cast<const char*>(p), n); }

    // Deletes every object made (the context stays).
    void Release() {
        for (auto& [key, p] : programs)
            if (p) glDeleteProgram(p);
        for (auto& [key, t] : textures) glDeleteTextures(1, &t);
        for (auto& [key, f] : framebuffers)
            if (f) glDeleteFramebuffers(1, &f);
        if (vao) glDeleteVertexArrays(1, &vao);
        if (vbo) glDeleteBuffers(1, &vbo);
        if (ebo) glDeleteBuffers(1, &ebo);
        programs.clear(), textures.clear(), framebuffers.clear();
        vao = vbo = ebo = 0;
    }

    GLuint Program(const Replay& r) {
        auto key = std::make_pair(std::hash<std::string>()(*r.vertex), std::hash<std::string>()(*r.fragment));
        if (auto it = programs.find(key); it != programs.end()) return it->second;
        std::string log;
        GLuint p = ShaderProgram::CompileAndLink(*r.vertex, *r.fragment, log);
        if (p) {
            glUseProgram(p);
            ShaderProgram::AssignSamplerUnits(p);
        }
        programs.emplace(key, p);
        return p;
    }

    // A texture standing in for `t`: same format, power-of-two sides, mipmaps and filters.
    GLuint StandIn(const Texture& t) {
        std::string key = Bytes(&t, sizeof t);
        if (auto it = textures.find(key); it != textures.end()) return it->second;
        GLuint tex = 0;
        glGenTextures(1, &tex);
        glBindTexture(GL_TEXTURE_2D, tex);
        bool depth = t.internalFormat == GL_DEPTH_COMPONENT16 || t.internalFormat == GL_DEPTH_COMPONENT24 ||
                     t.internalFormat == GL_DEPTH_COMPONENT32F || t.internalFormat == GL_DEPTH_COMPONENT;
        GLenum format = depth ? GL_DEPTH_COMPONENT : IsUnsizedColor(t.internalFormat) ? GL_BGRA : GL_RGBA;
        GLenum type = depth ? GL_UNSIGNED_INT : GL_UNSIGNED_BYTE;
        int w = t.width, h = t.height;
        for (int level = 0;; ++level) {
            glTexImage2D(GL_TEXTURE_2D, level, t.internalFormat, w, h, 0, format, type, nullptr);
            if (!t.mipmapped || (w == 1 && h == 1)) break;
            w = std::max(1, w / 2), h = std::max(1, h / 2);
        }
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, t.minFilter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, t.magFilter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, t.wrapS);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, t.wrapT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, t.compareMode);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, t.compareFunc);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, t.baseLevel);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, t.maxLevel);
        textures.emplace(key, tex);
        return tex;
    }

    void Attach(GLenum point, const Attachment& a, const State& s) {
        if (!a.kind) return;
        constexpr int kSide = 4;
        if (a.kind == GL_RENDERBUFFER) {
            GLuint rb = 0;
            glGenRenderbuffers(1, &rb);
            glBindRenderbuffer(GL_RENDERBUFFER, rb);
            if (a.samples > 0)
                glRenderbufferStorageMultisample(GL_RENDERBUFFER, a.samples, GLenum(a.internalFormat), kSide, kSide);
            else
                glRenderbufferStorage(GL_RENDERBUFFER, GLenum(a.internalFormat), kSide, kSide);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, point, GL_RENDERBUFFER, rb);
            return;
        }
        GLuint tex = 0;
        glGenTextures(1, &tex);
        glBindTexture(GL_TEXTURE_2D, tex);
        bool depth = point == GL_DEPTH_ATTACHMENT;
        GLenum format = depth ? GL_DEPTH_COMPONENT : s.readFormat ? GLenum(s.readFormat) : GL_RGBA;
        GLenum type = depth ? GL_UNSIGNED_INT : s.readType ? GLenum(s.readType) : GL_UNSIGNED_BYTE;
        glTexImage2D(GL_TEXTURE_2D, 0, a.internalFormat, kSide, kSide, 0, format, type, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glFramebufferTexture2D(GL_FRAMEBUFFER, point, GL_TEXTURE_2D, tex, 0);
    }

    GLuint Framebuffer(const State& s) {
        std::string key = Bytes(&s.color, sizeof s.color) + Bytes(&s.depth, sizeof s.depth) +
                          Bytes(&s.readFormat, sizeof s.readFormat * 2);
        if (auto it = framebuffers.find(key); it != framebuffers.end()) return it->second;
        GLuint fbo = 0;
        glGenFramebuffers(1, &fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        Attach(GL_COLOR_ATTACHMENT0, s.color, s);
        Attach(GL_DEPTH_ATTACHMENT, s.depth, s);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            glDeleteFramebuffers(1, &fbo);
            fbo = 0;
        }
        framebuffers.emplace(key, fbo);
        return fbo;
    }

    void Toggle(GLenum cap, GLint on) { on ? glEnable(cap) : glDisable(cap); }

    bool Run(const Replay& r) {
        const State& s = r.state;
        while (glGetError() != GL_NO_ERROR) {
        }
        GLuint program = Program(r);
        const bool window = s.color.kind == kWindow;
        GLuint fbo = window ? 0 : Framebuffer(s);
        if (!program || (!window && !fbo)) return false;
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        GLenum drawBuffer = GLenum(s.drawBuffer);
        if (window)
            glDrawBuffer(drawBuffer);
        else
            glDrawBuffers(1, &drawBuffer);
        glViewport(0, 0, 4, 4);
        Toggle(GL_BLEND, s.blend);
        if (s.blend) {
            glBlendFuncSeparate(GLenum(s.blendSrcRgb), GLenum(s.blendDstRgb), GLenum(s.blendSrcAlpha),
                                GLenum(s.blendDstAlpha));
            glBlendEquationSeparate(GLenum(s.blendEqRgb), GLenum(s.blendEqAlpha));
        }
        Toggle(GL_DEPTH_TEST, s.depthTest);
        glDepthFunc(GLenum(s.depthFunc));
        glDepthMask(GLboolean(s.depthMask));
        Toggle(GL_CULL_FACE, s.cull);
        glCullFace(GLenum(s.cullFace));
        glFrontFace(GLenum(s.frontFace));
        Toggle(GL_POLYGON_OFFSET_FILL, s.polygonOffset);
        glPolygonOffset(s.offsetFactor, s.offsetUnits);
        Toggle(GL_DEPTH_CLAMP, s.depthClamp);
        Toggle(GL_MULTISAMPLE, s.multisample);
        Toggle(GL_SAMPLE_ALPHA_TO_COVERAGE, s.alphaToCoverage);
        glColorMask(s.colorMask[0], s.colorMask[1], s.colorMask[2], s.colorMask[3]);

        if (!vao) {
            // Three corners of zeros: every corner at the same place, a triangle that covers no pixel
            // whatever the program does with them.
            glGenVertexArrays(1, &vao);
            glGenBuffers(1, &vbo);
            glGenBuffers(1, &ebo);
            glBindVertexArray(vao);
            std::vector<char> zeros(4096, 0);
            glBindBuffer(GL_ARRAY_BUFFER, vbo);
            glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(zeros.size()), zeros.data(), GL_STATIC_DRAW);
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo);
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, 3 * sizeof(GLuint), zeros.data(), GL_STATIC_DRAW);
        }
        glBindVertexArray(vao);
        glBindBuffer(GL_ARRAY_BUFFER, vbo);
        for (int i = 0; i < kAttributes; ++i) {
            const Attribute& a = s.attributes[i];
            if (!a.enabled || a.stride > 1024 || a.offset < 0 || a.offset > 1024) {
                glDisableVertexAttribArray(GLuint(i));
                continue;
            }
            glEnableVertexAttribArray(GLuint(i));
            const void* offset = reinterpret_cast<const void*>(uintptr_t(a.offset));
            if (a.integer)
                glVertexAttribIPointer(GLuint(i), a.size, GLenum(a.type), a.stride, offset);
            else
                glVertexAttribPointer(GLuint(i), a.size, GLenum(a.type), GLboolean(a.normalized), a.stride, offset);
            glVertexAttribDivisor(GLuint(i), GLuint(a.divisor));
        }
        glUseProgram(program);
        for (int u = 0; u < s.units; ++u) {
            glActiveTexture(GLenum(GL_TEXTURE0 + u));
            glBindTexture(GL_TEXTURE_2D, s.textures[u].internalFormat ? StandIn(s.textures[u]) : 0);
        }
        glActiveTexture(GL_TEXTURE0);
        glDrawElements(GL_TRIANGLES, 3, GL_UNSIGNED_INT, nullptr);
        return glGetError() == GL_NO_ERROR;
    }
};

// The thread's own working time, in ms: the driver compiles on the drawing thread, so a busy machine does
// not make a load from the cache look like a compile, as the clock on the wall would.
double ThreadMs() {
#ifdef CLOCK_THREAD_CPUTIME_ID
    timespec t{};
    if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t) == 0) return double(t.tv_sec) * 1e3 + double(t.tv_nsec) * 1e-6;
#endif
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void Loop(std::function<bool()> bind, std::function<void()> unbind) {
    Worker& w = W();
    bool current = bind();
    Replayer replayer;
    // With `probe` the first replay is timed. Its code loaded from the driver's cache takes 5 to 25 ms of
    // this thread, compiled 100 ms and more: loaded, the cache holds this driver's code from an earlier
    // run, the game's later draws will be loaded from it too, and a helper would only cost its context's
    // memory (7 to 10 MB for a software renderer's context, its threads and its programs).
    constexpr double kLoadedMs = 60;
    bool judged = !w.probe || !current;
    std::unique_lock lock(w.mutex);
    for (;;) {
        w.wake.wait(lock, [&] { return w.stop || (w.go && !w.pending.empty()); });
        if (w.stop) break;
        auto next = std::find_if(w.pending.rbegin(), w.pending.rend(), [](const Replay& p) { return p.last; });
        auto at = next != w.pending.rend() ? std::prev(next.base()) : std::prev(w.pending.end());
        Replay r = std::move(*at);
        w.pending.erase(at);
        w.busy = true;
        w.current = r.ticket;
        lock.unlock();
        const bool timed = !judged;
        const double t0 = timed ? ThreadMs() : 0.0;
        bool ok = current && replayer.Run(r);
        bool warm = false;
        if (current) timed ? glFinish() : glFlush();
        if (timed) {
            judged = true;
            warm = ok && ThreadMs() - t0 < kLoadedMs;
            if (warm) replayer.Release();
        }
        lock.lock();
        w.busy = false;
        w.current = 0;
        ++(ok ? w.done : w.failed);
        // The replays left are the draw thread's to make (a claim of one drops it); it loads their code.
        if (warm) w.unneeded = true;
        w.idle.notify_all();
        if (warm) break;
    }
    lock.unlock();
    if (current) {
        glFinish();
        unbind();
    }
}

}  // namespace

void ShaderWarmup::Start(std::function<bool()> bind, std::function<void()> unbind, bool probe) {
    Worker& w = W();
    if (w.running) return;
    w.probe = probe;
    w.unneeded = false;
    w.stop = false;
    w.go = false;
    w.done = w.failed = 0;
    w.seen.clear();
    w.running = true;
    w.thread = std::thread(Loop, std::move(bind), std::move(unbind));
}

void ShaderWarmup::Stop() {
    Worker& w = W();
    if (!w.running) return;
    {
        std::lock_guard lock(w.mutex);
        w.stop = true;
        w.pending.clear();
    }
    w.wake.notify_all();
    w.thread.join();
    w.running = false;
    w.idle.notify_all();
}

bool ShaderWarmup::Active() { return W().running && !W().unneeded; }

bool ShaderWarmup::Unneeded() { return W().running && W().unneeded; }

uint64_t ShaderWarmup::Capture(const ShaderProgram& program, bool last) {
    return Capture(program.vertexSource(), program.fragmentSource(), program.samplerCount(), last);
}

uint64_t ShaderWarmup::Capture(const std::shared_ptr<const std::string>& vertexSource,
                               const std::shared_ptr<const std::string>& fragmentSource, int samplers, bool last) {
    Worker& w = W();
    if (!Active() || !vertexSource || !fragmentSource) return 0;
    Replay r;
    if (!ReadState(samplers, r.state)) return 0;
    r.vertex = vertexSource;
    r.fragment = fragmentSource;
    // The sources by their hashes: an equal pair of hashes for other sources would only leave a draw
    // to be compiled by the draw thread.
    const size_t hashes[2] = {std::hash<std::string>()(*r.vertex), std::hash<std::string>()(*r.fragment)};
    std::string key = std::string(reinterpret_cast<const char*>(hashes), sizeof hashes) +
                      std::string(reinterpret_cast<const char*>(&r.state), sizeof r.state);
    auto [it, fresh] = w.seen.emplace(std::move(key), 0);
    if (!fresh) return it->second;
    std::lock_guard lock(w.mutex);
    it->second = r.ticket = ++w.tickets;
    r.last = last;
    w.pending.push_back(std::move(r));
    w.go = false;  // until the frame's description is complete
    return it->second;
}

void ShaderWarmup::Go() {
    Worker& w = W();
    if (!Active()) return;
    {
        std::lock_guard lock(w.mutex);
        w.go = true;
    }
    w.wake.notify_one();
}

void ShaderWarmup::Claim(uint64_t ticket) {
    Worker& w = W();
    if (!ticket || !w.running) return;
    std::unique_lock lock(w.mutex);
    auto it = std::find_if(w.pending.begin(), w.pending.end(), [&](const Replay& r) { return r.ticket == ticket; });
    if (it != w.pending.end()) {
        w.pending.erase(it);
        return;
    }
    w.idle.wait(lock, [&] { return w.current != ticket; });
}

bool ShaderWarmup::Busy() {
    Worker& w = W();
    if (!Active()) return false;
    std::lock_guard lock(w.mutex);
    return w.busy || !w.pending.empty();
}

int ShaderWarmup::Done() {
    std::lock_guard lock(W().mutex);
    return W().done;
}

int ShaderWarmup::Failed() {
    std::lock_guard lock(W().mutex);
    return W().failed;
}

void ShaderWarmup::WaitIdle() {
    Go();
    Worker& w = W();
    std::unique_lock lock(w.mutex);
    w.idle.wait(lock, [&] { return !w.running || w.unneeded || (w.pending.empty() && !w.busy); });
}

}  // namespace chicane

#endif  // __EMSCRIPTEN__
