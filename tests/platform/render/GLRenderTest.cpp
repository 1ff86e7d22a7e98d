// Drawing with a real GL context (a hidden window; Mesa's software renderer on CI under Xvfb). Every case
// skips when no context can be made, so machines without a display still pass.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "GLTestContext.h"
#include "platform/engine/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/Graphics.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/RenderDevice.h"
#include "platform/render/RenderImage.h"
#include "platform/render/Renderer.h"
#include "platform/render/Shader.h"
#include "platform/render/Texture2D.h"
#include "support/TestWorld.h"

namespace chicane {
namespace {

using testing::Average;

// The engine's own full-screen vertex stage, so that the test shaders' draws cover the image exactly as
// the engine's full-screen draws do.
std::string FullScreenVert() {
    std::ifstream in(std::filesystem::path(CHICANE_ASSET_DIR) / "shaders" / "fullscreen.vert");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

struct Readback {
    std::vector<Color32> px;
    int w = 0, h = 0;
    Color32 at(int x, int y) const { return px[size_t(y) * w + x]; }
};

Readback Read(RenderImage& img) {
    Readback r;
    EXPECT_TRUE(RenderDevice::ReadPixels(&img, r.px, r.w, r.h));
    return r;
}

bool Near(Color32 a, Color32 b, int tol = 3) {
    return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
}

// Every shader of the game, in every keyword combination, as GLSL 3.30 core and as GLSL ES 3.00.
std::vector<std::string> AssetShaderNames() {
    std::vector<std::string> names;
    std::filesystem::path root = std::string(CHICANE_ASSET_DIR) + "/shaders";
    for (auto& e : std::filesystem::recursive_directory_iterator(root))
        if (e.path().extension() == ".frag") {
            std::filesystem::path rel = std::filesystem::relative(e.path(), root);
            names.push_back((rel.parent_path() / rel.stem()).generic_string());
        }
    std::sort(names.begin(), names.end());
    return names;
}

void CompileEveryVariant(const std::string& label) {
    Shader::ClearCache();
    for (const std::string& name : AssetShaderNames()) {
        Log::Clear();
        auto s = Shader::Find(name);
        ASSERT_TRUE(s) << name;
        size_t n = s->keywords().size();
        for (uint32_t mask = 0; mask < (1u << n); ++mask) {
            std::vector<int> local;
            for (size_t i = 0; i < n; ++i)
                if (mask & (1u << i)) local.push_back(Shader::PropertyToID(s->keywords()[i]));
            EXPECT_TRUE(s->Program(local)) << name;
        }
        EXPECT_TRUE(s->isSupported()) << label << ": " << name << "\n" << ::testing::PrintToString(Log::Lines());
    }
    Shader::ClearCache();
}

TEST(GLShaders, EveryAssetShaderCompilesAsCoreAndAsES) {
    CHICANE_REQUIRE_GL();
    Log::SetEcho(false);
    CompileEveryVariant("GLSL 3.30 core");
    bool es = testing::GLTestContext::WithES([] {
        EXPECT_TRUE(RenderDevice::IsGLES());
        CompileEveryVariant("GLSL ES 3.00");
    });
    if (!es) std::cout << "(no GLES context here; the ES half was not checked)\n";
}

TEST(GLShaders, ABrokenShaderNamesItselfAndItsErrorAndDrawsMagentaWithoutCrashing) {
    CHICANE_REQUIRE_GL();
    Log::SetEcho(false);
    Log::Clear();
    auto broken = Shader::FromSource("broken", "layout(location = 0) in vec3 a_Position;\nvoid main() { gl_Position = vec4(a_Position, 1.0); }",
                                     "out vec4 c;\nvoid main() { c = vec4(undefinedThing); }");
    EXPECT_FALSE(broken->isSupported());
    EXPECT_TRUE(Log::Contains("Shader broken"));
    EXPECT_TRUE(Log::Contains("failed to compile"));
    EXPECT_TRUE(Log::Contains("undefinedThing"));

    // A mesh drawn with it shows the error colour.
    Renderer renderer;
    Material mat(broken);
    std::vector<RenderItem> items = {{MeshBuilder::Primitive("Cube").get(), 0, &mat, Matrix4::TRS({0, 0, 3}, {}, {2, 2, 2})}};
    RenderImage img(64, 64, 24);
    RenderView view;
    view.drawSky = false;
    renderer.Render(view, Environment{}, items, &img);
    Readback r = Read(img);
    EXPECT_TRUE(Near(r.at(32, 32), Color32{255, 0, 255, 255})) << int(r.at(32, 32).r) << "," << int(r.at(32, 32).g);

    // As an effect it lets the picture through unchanged.
    Texture2D green(4, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) green.SetPixel32(x, y, {0, 200, 0, 255});
    green.Apply();
    RenderImage out(4, 4);
    Graphics::Blit(&green, &out, mat);
    EXPECT_TRUE(Near(Read(out).at(1, 1), Color32{0, 200, 0, 255}));
}

TEST(GLImages, TexturesUploadTheirPixelsUprightAndApplyMakesChangesVisible) {
    CHICANE_REQUIRE_GL();
    Texture2D t(2, 2);
    t.filterMode = FilterMode::Point;
    t.SetPixel32(0, 0, {255, 0, 0, 255});
    t.SetPixel32(1, 0, {0, 255, 0, 255});
    t.SetPixel32(0, 1, {0, 0, 255, 255});
    t.SetPixel32(1, 1, {255, 255, 255, 255});
    t.Apply();
    RenderImage img(2, 2);
    img.filterMode = FilterMode::Point;
    Graphics::Blit(&t, &img);
    Readback r = Read(img);
    EXPECT_TRUE(Near(r.at(0, 0), {255, 0, 0, 255})) << "pixel (0, 0) is the bottom-left corner";
    EXPECT_TRUE(Near(r.at(1, 0), {0, 255, 0, 255}));
    EXPECT_TRUE(Near(r.at(0, 1), {0, 0, 255, 255}));

    t.SetPixel32(0, 0, {10, 20, 30, 255});
    Graphics::Blit(&t, &img);
    EXPECT_TRUE(Near(Read(img).at(0, 0), {255, 0, 0, 255})) << "not visible before Apply";
    t.Apply();
    Graphics::Blit(&t, &img);
    EXPECT_TRUE(Near(Read(img).at(0, 0), {10, 20, 30, 255}));

    // Saved pictures are upright: the file's bottom-left pixel is the image's pixel (0, 0).
    std::string file = (std::filesystem::temp_directory_path() / "chicane_shot_test.png").string();
    ASSERT_TRUE(RenderDevice::SavePNG(&img, file));
    auto back = Texture2D::Load(file);
    ASSERT_TRUE(back);
    EXPECT_TRUE(Near(back->GetPixel32(0, 0), {10, 20, 30, 255}));
    EXPECT_TRUE(Near(back->GetPixel32(0, 1), {0, 0, 255, 255}));
    std::filesystem::remove(file);

    // Image to image copies, stretched, and multisampled images resolve before they are read.
    RenderImage msaa(8, 8, 24, 4);
    Graphics::Clear(&msaa, Color{0, 0, 1, 1});
    RenderImage big(16, 16);
    Graphics::Blit(&msaa, &big);
    EXPECT_TRUE(Near(Read(big).at(15, 15), {0, 0, 255, 255}));

    // A pass through a material whose source still needs its resolve draws into its own target, not into
    // whatever the resolve bound (screen effects on a multisampled camera image).
    Graphics::Clear(&msaa, Color{0, 1, 0, 1});
    RenderImage same(8, 8);
    Graphics::Clear(&same, Color{1, 0, 0, 1});
    Material copy(Shader::Find("blit"));
    Graphics::Blit(&msaa, &same, copy);
    EXPECT_TRUE(Near(Read(same).at(4, 4), {0, 255, 0, 255}));
}

TEST(GLImages, MaterialDrawsBindTheSourceAsMainTexAndCanMixIntoTheDestination) {
    CHICANE_REQUIRE_GL();
    // _Gain is above 1 on purpose. llvmpipe (Mesa 22.3) runs shaders this simple, whose uniforms all lie in
    // 0..1, on a fast path that draws a tint times the image with a uniform alpha as black. A uniform
    // outside 0..1 keeps the draw on the general path. The game's own effect shaders do arithmetic that
    // path does not take.
    auto mixer = Shader::FromSource("mixer", FullScreenVert(), R"(#pragma blend alpha
uniform sampler2D _MainTex;
uniform float _Mix;
uniform vec4 _Tint;
uniform float _Gain;
in vec2 v_uv;
out vec4 c;
void main() { c = vec4(texture(_MainTex, v_uv).rgb * _Tint.rgb * _Gain, _Mix); })");
    ASSERT_TRUE(mixer->isSupported());
    Material m(mixer);
    m.SetFloat("_Mix", 0.25f);
    m.SetFloat("_Gain", 2.0f);
    m.SetColor("_Tint", Color{0.5f, 0.5f, 0.5f, 1});
    RenderImage src(8, 8), dst(8, 8);
    Graphics::Clear(&src, Color{0, 1, 0, 1});
    Graphics::Clear(&dst, Color{1, 0, 0, 1});
    Graphics::Blit(&src, &dst, m);
    Color c = Average(Read(dst).px, 8, 0, 0, 8, 8);
    EXPECT_NEAR(c.r, 0.75f, 0.01f);
    EXPECT_NEAR(c.g, 0.25f, 0.01f);
    EXPECT_FALSE(m.GetTexture("_MainTex")) << "the source is bound for the draw only";

    // Values set between draws reach the next draw.
    m.SetFloat("_Mix", 1.0f);
    m.SetColor("_Tint", Color{0, 0.25f, 0, 1});
    Graphics::Blit(&src, &dst, m);
    EXPECT_TRUE(Near(Read(dst).at(4, 4), {0, 128, 0, 255}));
}

// A small track-side scene through the engine: ground, a red car-sized box ahead, a tall wall whose shadow
// falls on the ground to the right, sky above.
class GLScene : public ::testing::Test {
protected:
    void SetUp() override {
        if (!testing::GLTestContext::Acquire()) GTEST_SKIP() << testing::GLTestContext::whyMissing();
        Log::SetEcho(false);
        ASSERT_TRUE(world.Load(R"({"objects": [
          {"name": "Sun", "transform": {"rotation": [45, 90, 0]}, "components": [{"class": "Light", "shadowStrength": 1}]},
          {"name": "Ground", "transform": {"scale": [20, 1, 20]}, "components": [{"class": "MeshRenderer",
             "mesh": "Primitives/Plane", "materials": [{"shader": "lit", "color": [0.3, 0.6, 0.25]}]}]},
          {"name": "Car", "transform": {"position": [0, 0.75, 12]}, "components": [{"class": "MeshRenderer",
             "mesh": "Primitives/Cube", "materials": [{"shader": "lit", "color": [0.85, 0.1, 0.1], "floats": {"_Reflect": 0.3}}]}]},
          {"name": "Wall", "transform": {"position": [-5, 3, 22], "scale": [1, 6, 3]}, "components": [{"class": "MeshRenderer",
             "mesh": "Primitives/Cube", "materials": [{"shader": "lit", "color": [0.6, 0.6, 0.6]}]}]},
          {"name": "Cam", "transform": {"position": [0, 7, 0], "rotation": [22, 0, 0]}, "components": [{"class": "Camera"}]}
        ]})"));
        cam = world.Get<Camera>("/Cam");
        cam->targetTexture = std::make_shared<RenderImage>(320, 180, 24);
    }
    void TearDown() override { QualitySettings::Reset(); }

    Readback Frame() {
        world.Step();
        Readback r = Read(*cam->targetTexture);
        testing::MaybeSave(r.px, r.w, r.h, ::testing::UnitTest::GetInstance()->current_test_info()->name());
        return r;
    }
    float Luma(const Readback& r, Vector3 world, int radius = 2) {
        Vector3 s = cam->WorldToScreenPoint(world);
        int x = int(s.x), y = int(s.y);
        Color c = Average(r.px, r.w, x - radius, y - radius, x + radius + 1, y + radius + 1);
        return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
    }
    TestWorld world;
    Camera* cam = nullptr;
};

TEST_F(GLScene, APictureOfSkyGroundAndCarWithTheWallsShadowOnTheGround) {
    QualitySettings::SetQualityLevel(4);  // "Beautiful": sun shadows on
    Readback r = Frame();
    ASSERT_EQ(r.w, 320);
    Color sky = Average(r.px, r.w, 0, 170, 320, 180);
    Color ground = Average(r.px, r.w, 0, 0, 320, 10);
    EXPECT_GT(sky.b, sky.r) << "blue sky at the top";
    EXPECT_GT(ground.g, ground.r) << "green ground at the bottom";
    EXPECT_GT(ground.g, ground.b);
    Vector3 car = cam->WorldToScreenPoint({0, 0.75f, 12});
    Color carColor = Average(r.px, r.w, int(car.x) - 2, int(car.y) - 2, int(car.x) + 3, int(car.y) + 3);
    EXPECT_GT(carColor.r, 2 * carColor.g) << "the red car in the middle";

    // The sun shines toward +X and down: the wall's shadow lies on the ground to its right.
    float shadowed = Luma(r, {-2.5f, 0, 22});
    float lit = Luma(r, {-2.5f, 0, 17});
    EXPECT_LT(shadowed, 0.75f * lit) << "shadow " << shadowed << " vs lit " << lit;

    // Shaded, not flat: the car's sunlit side and its shaded front differ.
    Color carTop = Average(r.px, r.w, int(car.x) - 1, int(car.y) + 6, int(car.x) + 2, int(car.y) + 8);
    EXPECT_NE(Color32::FromColor(carTop), Color32::FromColor(carColor));
}

TEST_F(GLScene, TheFastestLevelDrawsNoShadows) {
    QualitySettings::SetQualityLevel(0);
    Readback r = Frame();
    float shadowed = Luma(r, {-2.5f, 0, 22}), lit = Luma(r, {-2.5f, 0, 17});
    EXPECT_NEAR(shadowed, lit, 0.08f);
}

class InvertEffect : public Component {
public:
    std::shared_ptr<Material> mat;
    bool IsScreenEffect() const override { return true; }
    void OnRenderImage(RenderImage* s, RenderImage* d) override {
        if (!mat)
            mat = std::make_shared<Material>(Shader::FromSource("invert", FullScreenVert(), R"(uniform sampler2D _MainTex;
in vec2 v_uv;
out vec4 c;
void main() { c = vec4(1.0 - texture(_MainTex, v_uv).rgb, 1.0); })"));
        Graphics::Blit(s, d, *mat);
    }
};

TEST_F(GLScene, ACamerasEffectsChangeThePictureThatReachesItsDestination) {
    QualitySettings::SetQualityLevel(1);  // render scale below 1: the effect runs on the smaller image
    Color plain = Average(Frame().px, 320, 0, 170, 320, 180);
    cam->gameObject()->AddComponent<InvertEffect>();
    Color inverted = Average(Frame().px, 320, 0, 170, 320, 180);
    EXPECT_NEAR(inverted.r, 1 - plain.r, 0.03f);
    EXPECT_NEAR(inverted.b, 1 - plain.b, 0.03f);
}

}  // namespace
}  // namespace chicane
