#include "platform/gui/GuiRenderer.h"

#include "platform/render/GLApi.h"

#include <cstddef>
#include <string>

#include "platform/engine/Log.h"
#include "platform/render/ShaderProgram.h"
#include "platform/render/ShaderWarmup.h"

namespace chicane {
namespace {

// Positions arrive in display pixels (y down); `Transform` maps them to clip space (scale, then offset).
constexpr const char* kVertex = R"(
layout(location = 0) in vec2 Position;
layout(location = 1) in vec2 UV;
layout(location = 2) in vec4 Color;
uniform vec4 Transform;
out vec4 Frag_Color;
#ifdef TEXTURED
out vec2 Frag_UV;
#endif
void main() {
#ifdef TEXTURED
    Frag_UV = UV;
#endif
    Frag_Color = Color;
    gl_Position = vec4(Position * Transform.xy + Transform.zw, 0.0, 1.0);
}
)";

constexpr const char* kFragment = R"(
in vec4 Frag_Color;
#ifdef TEXTURED
uniform sampler2D Texture;
in vec2 Frag_UV;
#endif
layout(location = 0) out vec4 Out_Color;
void main() {
#if defined(FONT)
    // The atlas's coverage, white where the batcher's solid fills sample it.
    Out_Color = vec4(Frag_Color.rgb, Frag_Color.a * texture(Texture, Frag_UV).COVERAGE);
#elif defined(TEXTURED)
    Out_Color = Frag_Color * texture(Texture, Frag_UV);
#else
    Out_Color = Frag_Color;
#endif
}
)";

// `kind`: 0 solid fills, 1 pictures, 2 text. The font atlas is one byte of coverage a pixel on desktop
// GL, four bytes (white, coverage in alpha) on GLES.
unsigned Link(bool gles, int kind, std::shared_ptr<const std::string>& vertex,
              std::shared_ptr<const std::string>& fragment, std::string& log) {
    std::string head = gles ? "#version 300 es\nprecision mediump float;\n" : "#version 330 core\n";
    if (kind > 0) head += "#define TEXTURED\n";
    if (kind == 2) head += gles ? "#define FONT\n#define COVERAGE a\n" : "#define FONT\n#define COVERAGE r\n";
    vertex = std::make_shared<const std::string>(head + kVertex);
    fragment = std::make_shared<const std::string>(head + kFragment);
    return ShaderProgram::CompileAndLink(*vertex, *fragment, log);
}

// Sets the GL state the GUI draws with (blending as the stock backend's, no culling, depth or stencil).
// All of the state the shader helper's description of a GUI draw reads, so that the draws the helper is
// handed at the start (GL's first state) and those made after the scene's (the renderer's state) are
// the same draw to the driver.
void SetDrawState() {
    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_CULL_FACE);
    glFrontFace(GL_CCW);
    glDisable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_FALSE);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDisable(GL_STENCIL_TEST);
    glActiveTexture(GL_TEXTURE0);
}

// Fills the bound texture as the font atlas: linear filters set before the pixels (so no mipmaps are
// allocated), one byte of coverage a pixel on desktop GL, four (white, coverage in alpha) on GLES.
// The shader helper's stand-in for the atlas is made by the same call, so the two cannot drift apart.
void FillAtlasTexture(bool gles, int width, int height, const unsigned char* pixels) {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (gles)
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    else
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, width, height, 0, GL_RED, GL_UNSIGNED_BYTE, pixels);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
}

}  // namespace

bool GuiRenderer::Start(bool gles) {
    if (started()) return true;
    gles_ = gles;
    std::string log;
    for (int i = 0; i < kDrawKinds; ++i) {
        program_[i] = Link(gles, i, vertexSource_[i], fragmentSource_[i], log);
        if (!program_[i]) {
            Log::Error("GUI: the GUI's shaders did not build: " + log);
            Stop();
            return false;
        }
        transform_[i] = glGetUniformLocation(program_[i], "Transform");
    }
    for (int i : {kImageDraw, kFontDraw}) {
        glUseProgram(program_[i]);
        glUniform1i(glGetUniformLocation(program_[i], "Texture"), 0);
    }
    glUseProgram(0);

    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ebo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo_);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glEnableVertexAttribArray(2);
    const GLsizei stride = sizeof(ImDrawVert);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(ImDrawVert, pos)));
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(ImDrawVert, uv)));
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<void*>(offsetof(ImDrawVert, col)));
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    if (ShaderWarmup::Active()) DescribeDraws();
    return true;
}

void GuiRenderer::DescribeDraws() {
    // The GUI's three kinds of draw take three kinds of compiled code on a software renderer: solid
    // fills, pictures (four bytes a pixel, bilinear, no mipmaps) and text (the font atlas). The helper
    // compiles them while the first frames are prepared, pictures first as the logo needs them; they
    // close every frame, so it takes them before a frame's other draws.
    GLint framebuffer = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &framebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    SetDrawState();
    glBindVertexArray(vao_);
    tickets_[kSolidDraw] = ShaderWarmup::Capture(vertexSource_[kSolidDraw], fragmentSource_[kSolidDraw], 0, true);
    // Textures made as the real ones are: the atlas as UploadFonts makes it, a Texture2D's filters after
    // its pixels (1 x 1: only whether a side is a power of two tells).
    GLuint texture[2] = {0, 0};
    glGenTextures(2, texture);
    glBindTexture(GL_TEXTURE_2D, texture[0]);
    FillAtlasTexture(gles_, 1, 1, nullptr);
    tickets_[kFontDraw] = ShaderWarmup::Capture(vertexSource_[kFontDraw], fragmentSource_[kFontDraw], 1, true);
    glBindTexture(GL_TEXTURE_2D, texture[1]);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    tickets_[kImageDraw] = ShaderWarmup::Capture(vertexSource_[kImageDraw], fragmentSource_[kImageDraw], 1, true);
    ShaderWarmup::Go();
    glDeleteTextures(2, texture);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, GLuint(framebuffer));
}

void GuiRenderer::Stop() {
    for (unsigned& p : program_) {
        if (p) glDeleteProgram(p);
        p = 0;
    }
    if (vao_) glDeleteVertexArrays(1, &vao_);
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (ebo_) glDeleteBuffers(1, &ebo_);
    if (fontTexture_) glDeleteTextures(1, &fontTexture_);
    Forget();
}

void GuiRenderer::Forget() {
    for (unsigned& p : program_) p = 0;
    vao_ = vbo_ = ebo_ = fontTexture_ = 0;
}

void GuiRenderer::UploadFonts(ImFontAtlas& fonts) {
    unsigned char* pixels = nullptr;
    int width = 0, height = 0;
    if (!fontTexture_) glGenTextures(1, &fontTexture_);
    glBindTexture(GL_TEXTURE_2D, fontTexture_);
    // Desktop GL: the atlas's one byte of coverage a pixel, which the text's program reads as white with
    // that alpha, the same values as the four-byte copy in a quarter of the memory. GLES (the web build)
    // keeps the four-byte copy it has always had.
    if (gles_)
        fonts.GetTexDataAsRGBA32(&pixels, &width, &height);
    else
        fonts.GetTexDataAsAlpha8(&pixels, &width, &height);
    FillAtlasTexture(gles_, width, height, pixels);
    fonts.SetTexID(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(fontTexture_)));
    // The pixels live on in the texture: the atlas's CPU copies (about 5 MB) go. New sizes bake again.
    fonts.ClearTexData();
}

void GuiRenderer::Render(const ImDrawData& data, ImTextureID atlas, ImVec2 whiteUv) {
    lastDrawCalls_ = 0;
    const float sx = data.FramebufferScale.x, sy = data.FramebufferScale.y;
    const int fbWidth = int(data.DisplaySize.x * sx), fbHeight = int(data.DisplaySize.y * sy);
    if (!started() || fbWidth <= 0 || fbHeight <= 0) return;
    batcher_.Build(data, atlas, whiteUv);
    if (batcher_.batches().empty()) return;

    glViewport(0, 0, fbWidth, fbHeight);
    SetDrawState();
    glEnable(GL_SCISSOR_TEST);

    // One fresh store per frame (the driver need not wait for last frame's draws), filled list by list.
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(batcher_.vertexCount()) * GLsizeiptr(sizeof(ImDrawVert)), nullptr,
                 GL_STREAM_DRAW);
    for (int n = 0; n < data.CmdListsCount; ++n) {
        const ImDrawList& list = *data.CmdLists[n];
        if (list.VtxBuffer.Size == 0) continue;
        glBufferSubData(GL_ARRAY_BUFFER, GLintptr(batcher_.listBase()[size_t(n)]) * GLintptr(sizeof(ImDrawVert)),
                        GLsizeiptr(list.VtxBuffer.Size) * GLsizeiptr(sizeof(ImDrawVert)), list.VtxBuffer.Data);
    }
    const auto& indices = batcher_.indices();
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(uint32_t)), indices.data(),
                 GL_STREAM_DRAW);

    // Display pixels to clip space, y down: the stock backend's orthographic projection.
    const float L = data.DisplayPos.x, R = L + data.DisplaySize.x;
    const float T = data.DisplayPos.y, B = T + data.DisplaySize.y;
    const float transform[4] = {2.0f / (R - L), 2.0f / (T - B), (R + L) / (L - R), (T + B) / (B - T)};
    bool transformSet[kDrawKinds] = {};
    int program = -1;
    ImTextureID texture = nullptr;
    bool textureBound = false;
    ImVec4 clip(-1, -1, -1, -1);
    for (const GuiBatcher::Batch& b : batcher_.batches()) {
        const int p = b.solid ? kSolidDraw : b.texture == atlas ? kFontDraw : kImageDraw;
        if (p != program) {
            program = p;
            glUseProgram(program_[p]);
            if (!transformSet[p]) {
                glUniform4fv(transform_[p], 1, transform);
                transformSet[p] = true;
            }
        }
        if (!b.solid && (!textureBound || b.texture != texture)) {
            texture = b.texture;
            textureBound = true;
            glBindTexture(GL_TEXTURE_2D, GLuint(reinterpret_cast<intptr_t>(texture)));
        }
        if (b.clip.x != clip.x || b.clip.y != clip.y || b.clip.z != clip.z || b.clip.w != clip.w) {
            clip = b.clip;
            // In framebuffer pixels, y up.
            glScissor(int(clip.x * sx), int(float(fbHeight) - clip.w * sy), int((clip.z - clip.x) * sx),
                      int((clip.w - clip.y) * sy));
        }
        // The first draw of each kind waits for the helper's replay rather than compile the same code.
        if (uint64_t& ticket = tickets_[p]) {
            ShaderWarmup::Claim(ticket);
            ticket = 0;
        }
        glDrawElements(GL_TRIANGLES, GLsizei(b.indexCount), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(uintptr_t(b.firstIndex) * sizeof(uint32_t)));
        ++lastDrawCalls_;
    }
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glUseProgram(0);
}

}  // namespace chicane
