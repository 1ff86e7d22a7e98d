// What the start-up work on software renderers must keep: mipmaps made on the CPU are the device's own,
// shaders that share a program keep their own defaults, and the helper context replays each draw
// described to it once, without changing a pixel of the game's images or of the window.
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "GLTestContext.h"
#include "platform/render/GLState.h"
#include "platform/render/Graphics.h"
#include "platform/render/Material.h"
#include "platform/render/RenderState.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/RenderDevice.h"
#include "platform/render/RenderImage.h"
#include "platform/render/Shader.h"
#include "platform/render/ShaderProgram.h"
#include "platform/render/ShaderWarmup.h"
#include "platform/render/Texture2D.h"

namespace chicane {
namespace {

std::string FullScreenVert() {
    std::ifstream in(std::filesystem::path(CHICANE_ASSET_DIR) / "shaders" / "fullscreen.vert");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(GLMipmaps, MipmapsHalvedOnTheCpuAreTheDevicesOwnPixelForPixel) {
    CHICANE_REQUIRE_GL();
    // Wide, tall and square images, down to one pixel (the last levels are a single row or column).
    for (auto [w, h] : {std::pair{64, 16}, std::pair{8, 32}, std::pair{16, 16}}) {
        std::mt19937 rng(uint32_t(w * 100 + h));
        std::vector<Color32> px(size_t(w) * h);
        for (Color32& p : px)
            p = {uint8_t(rng() & 255), uint8_t(rng() & 255), uint8_t(rng() & 255), uint8_t(rng() & 255)};
        GLuint tex = 0;
        glGenTextures(1, &tex);
        glBindTexture(GL_TEXTURE_2D, tex);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
        glGenerateMipmap(GL_TEXTURE_2D);
        std::vector<Color32> mine = px, next, device;
        int lw = w, lh = h;
        for (int level = 1; lw > 1 || lh > 1; ++level) {
            Texture2D::HalveLevel(mine, lw, lh, next);
            mine.swap(next);
            lw = std::max(1, lw / 2), lh = std::max(1, lh / 2);
            ASSERT_EQ(mine.size(), size_t(lw) * lh);
            device.assign(mine.size(), {});
            glPixelStorei(GL_PACK_ALIGNMENT, 1);
            glGetTexImage(GL_TEXTURE_2D, level, GL_RGBA, GL_UNSIGNED_BYTE, device.data());
            size_t differ = 0;
            for (size_t i = 0; i < mine.size(); ++i) differ += !(mine[i] == device[i]);
            EXPECT_EQ(differ, 0u) << w << "x" << h << ", level " << level << " (" << lw << "x" << lh << ")";
        }
        glDeleteTextures(1, &tex);
    }
}

TEST(GLShaders, ShadersWhoseCodeDiffersOnlyInCommentsShareAProgramAndKeepTheirOwnDefaults) {
    CHICANE_REQUIRE_GL();
    // _Gain above 1 keeps llvmpipe off its fast path for trivial shaders (see GLRenderTest).
    const std::string body = "uniform vec4 _Color;\nuniform float _Gain;\nout vec4 c;\n"
                             "void main() { c = vec4(_Color.rgb * _Gain * 0.5, 1.0); }\n";
    auto red = Shader::FromSource("red", FullScreenVert(),
                                  "// the red one\n#pragma property _Color 1 0 0 1\n#pragma property _Gain 2\n" + body);
    auto blue = Shader::FromSource("blue", "/* the same vertex stage */\n" + FullScreenVert(),
                                   "#pragma property _Color 0 0 1 1\n#pragma property _Gain 2\n\n  " + body + "// end\n");
    auto other = Shader::FromSource("other", FullScreenVert(),
                                    "uniform vec4 _Color;\nuniform float _Gain;\nout vec4 c;\n"
                                    "void main() { c = vec4(_Color.rgb * _Gain, 1.0); }\n");
    ASSERT_TRUE(red->isSupported() && blue->isSupported() && other->isSupported());
    EXPECT_EQ(red->Program({}), blue->Program({}));
    EXPECT_NE(red->Program({}), other->Program({}));

    // One after the other through the shared program, without a material (as the sky is drawn): each
    // draws with its own defaults.
    RenderImage a(4, 4), b(4, 4);
    auto draw = [](Shader& shader, RenderImage& into) {
        ShaderProgram* p = shader.Program({});
        into.BindAsTarget();
        GLState::Apply(RenderState::FullScreen(BlendMode::Off));
        p->Apply(shader, nullptr, nullptr);
        GLState::BindVertexArray(RenderDevice::FullScreenVertexArray());
        glDrawArrays(GL_TRIANGLES, 0, 6);
    };
    for (int round = 0; round < 2; ++round) {
        draw(*red, a);
        draw(*blue, b);
        std::vector<Color32> pa, pb;
        int w = 0, h = 0;
        ASSERT_TRUE(RenderDevice::ReadPixels(&a, pa, w, h));
        ASSERT_TRUE(RenderDevice::ReadPixels(&b, pb, w, h));
        EXPECT_EQ(pa[5], (Color32{255, 0, 0, 255})) << "round " << round;
        EXPECT_EQ(pb[5], (Color32{0, 0, 255, 255})) << "round " << round;
    }
}

TEST(GLShaderWarmup, TheHelperReplaysEachDescribedDrawOnceAndLeavesEveryPictureAlone) {
    CHICANE_REQUIRE_GL();
    ASSERT_TRUE(testing::GLTestContext::StartShaderWarmup());
    auto shader = Shader::FromSource("warm", R"(layout(location = 0) in vec3 a_Position;
layout(location = 2) in vec2 a_UV;
uniform mat4 u_Model;
uniform mat4 u_ViewProj;
out vec2 v_uv;
void main() { v_uv = a_UV; gl_Position = u_ViewProj * u_Model * vec4(a_Position, 1.0); })",
                                     R"(uniform sampler2D _MainTex;
uniform sampler2D _Detail;
in vec2 v_uv;
out vec4 c;
void main() { c = texture(_MainTex, v_uv) * texture(_Detail, v_uv * 4.0); })");
    ShaderProgram* program = shader->Program({});
    ASSERT_TRUE(program);
    EXPECT_EQ(program->samplerCount(), 2);
    MeshBuilder builder;
    builder.AddQuad({-1, -1, 0}, {-1, 1, 0}, {1, 1, 0}, {1, -1, 0}, Vector3::Forward());
    auto mesh = builder.Build("quad");
    Texture2D texture(8, 8, true);
    texture.Apply();
    Material material(shader);
    material.SetTexture("_Detail", std::shared_ptr<Texture>(&texture, [](Texture*) {}));
    RenderImage target(16, 16, 24);

    auto describe = [&](BlendMode blend) {
        target.BindAsTarget();
        RenderState state;
        state.blend = blend;
        GLState::Apply(state);
        program->Apply(*shader, &material, nullptr);
        ASSERT_TRUE(mesh->Bind());
        ShaderWarmup::Capture(*program);
    };
    describe(BlendMode::Off);
    describe(BlendMode::Off);    // the same draw again: not replayed
    describe(BlendMode::Alpha);  // another draw state
    // Into the window: replayed on the window, whose pixels stay as they are.
    Graphics::Clear(nullptr, Color{0, 0, 1, 1});
    std::vector<Color32> before, after;
    int sw = 0, sh = 0;
    ASSERT_TRUE(RenderDevice::ReadPixels(nullptr, before, sw, sh));
    RenderDevice::ScreenImage().BindAsTarget();
    program->Apply(*shader, &material, nullptr);
    ASSERT_TRUE(mesh->Bind());
    EXPECT_NE(ShaderWarmup::Capture(*program), 0u);
    ShaderWarmup::WaitIdle();
    EXPECT_EQ(ShaderWarmup::Done(), 3);
    EXPECT_EQ(ShaderWarmup::Failed(), 0);
    ASSERT_TRUE(RenderDevice::ReadPixels(nullptr, after, sw, sh));
    EXPECT_TRUE(before == after);
    testing::GLTestContext::StopShaderWarmup();
    EXPECT_FALSE(ShaderWarmup::Active());

    // The game's context still draws as before.
    Graphics::Clear(&target, Color{0, 1, 0, 1});
    std::vector<Color32> px;
    int w = 0, h = 0;
    ASSERT_TRUE(RenderDevice::ReadPixels(&target, px, w, h));
    EXPECT_EQ(px[0], (Color32{0, 255, 0, 255}));
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

}  // namespace
}  // namespace chicane
