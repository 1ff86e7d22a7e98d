// CPU-side behaviour of the render records: no GL context is used here.
#include <gtest/gtest.h>
#include <stb_image_write.h>

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <fstream>

#include "GLTestContext.h"
#include "platform/engine/Log.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/Renderer.h"
#include "platform/render/RenderDevice.h"
#include "platform/render/RenderImage.h"
#include "platform/render/Shader.h"
#include "platform/render/Texture2D.h"

namespace chicane {
namespace {

namespace fs = std::filesystem;

// A shader folder of our own, so each case states exactly the sources it loads.
class ShaderFolder : public ::testing::Test {
protected:
    // The render device goes off first, so the cases load shader sources without GL. The process
    // id in the folder name keeps test programs running at the same time out of each other's
    // files.
    void SetUp() override {
        testing::GLTestContext::Release();
        Log::SetEcho(false);
        Log::Clear();
        Shader::ResetGlobals();
        dir_ = fs::temp_directory_path() / ("chicane_shaders_" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        Shader::SetDirectory(dir_.string());
    }
    // The shader directory is shared by the whole program, so it has to point at the real assets
    // again before this folder disappears; otherwise later tests would look for shaders in a
    // deleted place.
    void TearDown() override {
        Shader::SetDirectory(std::string(CHICANE_ASSET_DIR) + "/shaders");
        Shader::ResetGlobals();
        fs::remove_all(dir_);
    }
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before a following Find reads it. Writing a name again replaces its text.
    void Write(const std::string& name, const std::string& text) { std::ofstream(dir_ / name) << text; }
    fs::path dir_;
};

TEST_F(ShaderFolder, ReadsKeywordsStateAndDefaultsFromPragmas) {
    Write("fx.vert", "void main() { gl_Position = vec4(0.0); }\n");
    Write("fx.frag",
          "#pragma keywords MODE_A MODE_B\n#pragma blend alpha\n#pragma zwrite off\n#pragma queue transparent\n"
          "#pragma property _Tint 0.5 0.25 1 1\nuniform vec4 _Tint;\nuniform float _Amount;\nout vec4 c;\n"
          "void main() { c = _Tint; }\n");
    auto s = Shader::Find("fx");
    ASSERT_TRUE(s);
    EXPECT_TRUE(s->isSupported());
    EXPECT_EQ(s->keywords(), (std::vector<std::string>{"MODE_A", "MODE_B"}));
    EXPECT_EQ(s->renderState().blend, BlendMode::Alpha);
    EXPECT_FALSE(s->renderState().depthWrite);
    EXPECT_EQ(s->renderState().queue, RenderState::kTransparent);
    EXPECT_TRUE(s->HasProperty("_Amount"));
    EXPECT_FALSE(s->HasProperty("_Missing"));
    Material m(s);
    EXPECT_EQ(m.GetColor("_Tint"), (Color{0.5f, 0.25f, 1, 1}));
    EXPECT_EQ(m.renderQueue(), RenderState::kTransparent);
    EXPECT_EQ(Shader::Find("fx"), s) << "loaded once, then shared";
}

TEST_F(ShaderFolder, AFragmentOnlyShaderGetsTheFullScreenVertexStage) {
    // No effect.vert is written, so Find can succeed only by falling back to this file for the
    // vertex stage.
    Write("fullscreen.vert", "out vec2 v_uv;\nvoid main() { v_uv = vec2(0.0); gl_Position = vec4(0.0); }\n");
    Write("effect.frag", "in vec2 v_uv;\nout vec4 c;\nvoid main() { c = vec4(v_uv, 0.0, 1.0); }\n");
    EXPECT_TRUE(Shader::Find("effect"));
}

TEST_F(ShaderFolder, MissingFilesBadNamesAndBadIncludesGiveNoShaderAndSayWhy) {
    EXPECT_FALSE(Shader::Find("nothing_here"));
    EXPECT_TRUE(Log::Contains("nothing_here.frag")) << "the message names the file it looked for";
    // Names that climb out of the shader folder or are absolute must be refused as names, not
    // merely reported as files that could not be found.
    EXPECT_FALSE(Shader::Find("../etc/passwd"));
    EXPECT_FALSE(Shader::Find("/abs"));
    EXPECT_TRUE(Log::Contains("not a plain name"));
    // The vertex file is present and valid, which leaves the include path as the reason for the
    // refusal.
    Write("inc.vert", "void main() {}\n");
    Write("inc.frag", "#include \"../outside.glsl\"\nvoid main() {}\n");
    EXPECT_FALSE(Shader::Find("inc"));
    EXPECT_TRUE(Log::Contains("cannot include"));
}

TEST_F(ShaderFolder, IncludedFilesAreExpanded) {
    Write("common.glsl", "#pragma keywords FROM_INCLUDE\nuniform vec4 _Shared;\n");
    Write("user.vert", "void main() {}\n");
    Write("user.frag", "#include \"common.glsl\"\nvoid main() {}\n");
    auto s = Shader::Find("user");
    ASSERT_TRUE(s);
    EXPECT_TRUE(s->HasProperty("_Shared"));
    EXPECT_EQ(s->keywords(), std::vector<std::string>{"FROM_INCLUDE"});
}

// These values are static and outlive a test, so the case resets them at the start, to be
// independent of what ran before, and again near the end, to leave nothing behind.
TEST(ShaderGlobals, KeywordsAndVectorsAreClassWideAndReset) {
    Shader::ResetGlobals();
    Shader::EnableKeyword("MOTION_DEBUG");
    Shader::SetGlobalVector("_WindowsCorrection", {1280, 720, 0, 0});
    EXPECT_TRUE(Shader::IsKeywordEnabled("MOTION_DEBUG"));
    EXPECT_FALSE(Shader::IsKeywordEnabled("MOTION_NORMAL"));
    EXPECT_EQ(Shader::GetGlobalVector("_WindowsCorrection"), (Vector4{1280, 720, 0, 0}));
    Shader::DisableKeyword("MOTION_DEBUG");
    EXPECT_FALSE(Shader::IsKeywordEnabled("MOTION_DEBUG"));
    // Enabled once more so that the reset has a keyword to clear; after the DisableKeyword above,
    // the check would pass even if ResetGlobals did nothing.
    Shader::EnableKeyword("MOTION_DEBUG");
    Shader::ResetGlobals();
    EXPECT_FALSE(Shader::IsKeywordEnabled("MOTION_DEBUG"));
    EXPECT_EQ(Shader::GetGlobalVector("_WindowsCorrection"), (Vector4{}));
}

TEST(MaterialProperties, StoreNamedValuesTexturesAndKeywordsPerMaterial) {
    // With a null shader there are no defaults to fall back on, so the values read below are
    // exactly those stored here, and an unset float reads as 0.
    Material m(nullptr);
    m.SetColor(Color{1, 0, 0, 1});
    m.SetFloat("_AccumOrig", 0.6f);
    m.SetVector("_CenterPos", {640, 360, 0.009259259f, 0.6666667f});
    auto tex = std::make_shared<Texture2D>(4, 4);
    m.SetTexture("_RampTex", tex);
    m.EnableKeyword("LOCAL_ON");
    EXPECT_EQ(m.color(), (Color{1, 0, 0, 1}));
    EXPECT_FLOAT_EQ(m.GetFloat("_AccumOrig"), 0.6f);
    EXPECT_EQ(m.GetVector("_CenterPos"), (Vector4{640, 360, 0.009259259f, 0.6666667f}));
    EXPECT_EQ(m.GetTexture("_RampTex"), tex);
    EXPECT_TRUE(m.HasProperty("_AccumOrig"));
    EXPECT_FALSE(m.HasProperty("_Unset"));
    EXPECT_EQ(m.GetFloat("_Unset"), 0.0f);
    EXPECT_TRUE(m.IsKeywordEnabled("LOCAL_ON"));

    // A copy is a separate instance: painting it leaves the original alone.
    Material copy(m);
    copy.SetColor(Color{0, 0, 1, 1});
    copy.DisableKeyword("LOCAL_ON");
    EXPECT_EQ(m.color(), (Color{1, 0, 0, 1}));
    EXPECT_TRUE(m.IsKeywordEnabled("LOCAL_ON"));
    // The serial belongs to the instance and not to its contents, so copying must not carry it
    // over.
    EXPECT_NE(copy.serial(), m.serial());
}

// A name holds one value of one kind. After the texture is set, the float reads as 0, just like an
// unset one, and the single entry left shows that the old value was replaced and not kept beside
// the new one.
TEST(MaterialProperties, ChangingAPropertyFromFloatToTextureReplacesIt) {
    Material m(nullptr);
    m.SetFloat("_X", 2);
    m.SetTexture("_X", std::make_shared<Texture2D>(1, 1));
    EXPECT_EQ(m.GetFloat("_X"), 0.0f);
    EXPECT_TRUE(m.GetTexture("_X"));
    EXPECT_EQ(m.properties().size(), 1u);
}

// Encodes RGBA bytes as a PNG in memory, so the decoding tests need no files. The library hands
// its output to the callback, which appends it to the vector passed through the context pointer.
// The input needs w * h * 4 bytes, with rows packed at w * 4 bytes.
std::vector<uint8_t> PngOf(int w, int h, const std::vector<uint8_t>& rgbaTopRowFirst) {
    std::vector<uint8_t> out;
    stbi_write_png_to_func(
        [](void* ctx, void* data, int size) {
            auto* v = static_cast<std::vector<uint8_t>*>(ctx);
            v->insert(v->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
        },
        &out, w, h, 4, rgbaTopRowFirst.data(), w * 4);
    return out;
}

TEST(Texture2DPixels, PngRowsAreFlippedSoPixelZeroIsBottomLeft) {
    // 2x2 file: top row red, green; bottom row blue, white.
    std::vector<uint8_t> rgba = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    auto png = PngOf(2, 2, rgba);
    auto tex = Texture2D::Decode(png.data(), png.size(), "test.png");
    ASSERT_TRUE(tex);
    EXPECT_EQ(tex->width(), 2);
    // Blue is the first pixel of the file's second, lower row, so it lands at (0, 0); red, first
    // in the file, ends up at (0, 1).
    EXPECT_EQ(tex->GetPixel32(0, 0), (Color32{0, 0, 255, 255}));
    EXPECT_EQ(tex->GetPixel32(1, 1), (Color32{0, 255, 0, 255}));
    EXPECT_EQ(tex->GetPixel32(0, 1), (Color32{255, 0, 0, 255}));
}

TEST(Texture2DPixels, SetAndGetClampReadsAndIgnoreWritesOutside) {
    Texture2D t(3, 2);
    t.SetPixel(2, 1, Color{1, 0.5f, 0, 1});
    t.SetPixel(5, 5, Color{1, 1, 1, 1});
    t.SetPixel(-1, 0, Color{1, 1, 1, 1});
    // The half-bright green becomes 128 because 0.5 * 255 = 127.5 is rounded up, not cut to 127.
    EXPECT_EQ(t.GetPixel32(2, 1), (Color32{255, 128, 0, 255}));
    EXPECT_EQ(t.GetPixel32(9, 9), t.GetPixel32(2, 1)) << "reads outside take the nearest edge pixel";
    // Also shows that the write at (-1, 0) was dropped and not clamped: clamping would have turned
    // this pixel white. Pixels that were not written stay transparent black.
    EXPECT_EQ(t.GetPixel32(0, 0), (Color32{0, 0, 0, 0}));
    t.Apply();  // headless: nothing to upload, must not fail
    // A 3x2 texture needs six pixels, so five is one short and the list must be refused as a
    // whole.
    std::vector<Color32> wrong(5);
    Log::SetEcho(false);
    t.SetPixels32(wrong);
    EXPECT_EQ(t.GetPixel32(2, 1), (Color32{255, 128, 0, 255})) << "a wrong-sized pixel list changes nothing";
}

TEST(Texture2DPixels, UnreadableImagesAreRefusedWithTheReason) {
    Log::SetEcho(false);
    std::string error;
    const uint8_t junk[] = {1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_FALSE(Texture2D::Decode(junk, sizeof junk, "junk.png", &error));
    EXPECT_NE(error.find("not a readable image"), std::string::npos);
    EXPECT_FALSE(Texture2D::Load("/no/such/file.png", &error));
    EXPECT_NE(error.find("cannot open"), std::string::npos);
    EXPECT_FALSE(Texture2D::Decode(nullptr, 0, "empty.png", &error));

    // A damaged chunk length (the image data declared as 1 GiB) is refused before anything is reserved
    // for it, and so is the file cut short inside its image data.
    auto png = PngOf(2, 2, std::vector<uint8_t>(16, 200));
    // A PNG chunk starts with a four-byte length followed by its four-letter type, so stepping
    // back four from the type gives the offset of the length field.
    const size_t idat = std::string(png.begin(), png.end()).find("IDAT") - 4;
    auto damaged = png;
    // The length is stored with its highest byte first, so changing this one byte is enough to
    // declare at least 0x40000000 bytes.
    damaged[idat] = 0x40;
    // Cleared so that a message left by an earlier refusal cannot satisfy the next check.
    error.clear();
    EXPECT_FALSE(Texture2D::Decode(damaged.data(), damaged.size(), "damaged.png", &error));
    EXPECT_NE(error.find("runs past its end"), std::string::npos) << error;
    error.clear();
    // Ten bytes past the chunk's start keeps the length, the type and two bytes of data. The
    // length field itself is intact here; it is the file that ends too early.
    EXPECT_FALSE(Texture2D::Decode(png.data(), idat + 10, "short.png", &error));
    EXPECT_NE(error.find("runs past its end"), std::string::npos) << error;
    EXPECT_TRUE(Texture2D::Decode(png.data(), png.size(), "whole.png")) << "the undamaged file still loads";
}

TEST(RenderImages, HeadlessImagesHoldTheirSizeAndTemporariesAreReused) {
    testing::GLTestContext::Release();
    // Sizes below 1 are raised to 1 in both directions, and a sample count of 3 is taken up to 4.
    RenderImage img(0, -5, 24, 3);
    EXPECT_EQ(img.width(), 1);
    EXPECT_EQ(img.height(), 1);
    EXPECT_EQ(img.depth(), 24);
    EXPECT_EQ(img.antiAliasing(), 4);
    EXPECT_TRUE(img.Create());

    RenderImage* a = RenderImage::GetTemporary(640, 360, 0);
    RenderImage* b = RenderImage::GetTemporary(640, 360, 0);
    EXPECT_NE(a, b) << "a held temporary is not handed out twice";
    RenderImage::ReleaseTemporary(a);
    // Asking again with the same description returns the released image, and this call holds it
    // once more. That is why it still counts as held below and is released with the others.
    EXPECT_EQ(RenderImage::GetTemporary(640, 360, 0), a);
    RenderImage* c = RenderImage::GetTemporary(640, 360, 24);
    EXPECT_NE(c, a) << "the depth buffer is part of the description";
    int before = RenderImage::TemporaryCount();
    RenderImage::CollectTemporaries();
    EXPECT_EQ(RenderImage::TemporaryCount(), before) << "held images are kept";
    for (RenderImage* img : {a, b, c}) RenderImage::ReleaseTemporary(img);
    for (int i = 0; i < 5; ++i) RenderImage::CollectTemporaries();
    // The three images just released must be gone by the fifth collection. The comparison is not
    // exact because temporaries left over from other tests may be freed at the same time.
    EXPECT_LE(RenderImage::TemporaryCount(), before - 3) << "unused temporaries are freed after a few frames";
}

// Every triangle's winding must give a normal pointing away from the solid's centre.
void ExpectOutwardFacing(const Mesh& m, Vector3 center) {
    const auto& v = m.vertices();
    for (int s = 0; s < m.subMeshCount(); ++s) {
        const auto& idx = m.GetTriangles(s);
        for (size_t t = 0; t < idx.size(); t += 3) {
            Vector3 a = v[idx[t]], b = v[idx[t + 1]], c = v[idx[t + 2]];
            // The cross product of two edges points to the side from which the corners run
            // clockwise, so its sign against another direction tells which way the triangle faces.
            // A triangle without area gives zero and fails the strict comparisons below.
            Vector3 face = Cross(b - a, c - a);
            // The average of the corners minus the centre is a direction from the inside of the
            // solid out through this triangle.
            EXPECT_GT(Dot(face, (a + b + c) * (1.0f / 3) - center), 0) << "triangle " << t / 3 << " of " << m.name;
            // The stored normal is checked separately because lighting uses it while winding
            // decides which side is visible; one can be wrong with the other right. The triangle's
            // first corner stands for it.
            EXPECT_GT(Dot(face, m.normals()[idx[t]]), 0) << "normal against winding, triangle " << t / 3;
        }
    }
}

TEST(MeshBuilding, PrimitivesAndBuiltShapesFaceOutward) {
    for (const char* name : {"Cube", "Sphere", "Cylinder"}) {
        auto m = MeshBuilder::Primitive(name);
        ASSERT_TRUE(m) << name;
        ExpectOutwardFacing(*m, {});
    }
    EXPECT_FALSE(MeshBuilder::Primitive("Teapot"));

    // A shape to add and a point inside it to measure from. The point must not lie in the plane of
    // a face, where the dot product would be zero; the cone is therefore measured from y 8.5,
    // although it is added at y 8.
    struct Part {
        std::function<void(MeshBuilder&)> add;
        Vector3 center;
    };
    const Part parts[] = {
        {[](MeshBuilder& b) { b.AddBox({0, 0, 0}, {2, 1, 4}, Quaternion::AngleAxis(30, Vector3::Up())); }, {0, 0, 0}},
        {[](MeshBuilder& b) { b.AddTaperedBox({0, 3, 0}, {2, 1, 2}, 0.3f, 0.5f); }, {0, 3, 0}},
        {[](MeshBuilder& b) { b.AddCylinder({0, 6, 0}, Vector3::Right(), 0.4f, 0.3f, 10, false); }, {0, 6, 0}},
        {[](MeshBuilder& b) { b.AddCone({0, 8, 0}, 1.0f, 2.0f, 7); }, {0, 8.5f, 0}},
        {[](MeshBuilder& b) {
             // The builder's transform applies to the box added after it: the box is centred on
             // its local origin, so it ends up around (5, 0, 0), the centre given for this part.
             // The turn and the uneven scale must leave its faces pointing outward.
             b.SetTransform(Matrix4::TRS({5, 0, 0}, Quaternion::AngleAxis(90, Vector3::Forward()), {1, 2, 1}));
             b.AddBox({0, 0, 0}, {1, 1, 1});
         },
         {5, 0, 0}},
    };
    for (const Part& p : parts) {
        // A fresh builder for each part keeps the transform and triangles of one from reaching the
        // next.
        MeshBuilder b;
        p.add(b);
        Mesh m;
        b.BuildInto(m);
        ExpectOutwardFacing(m, p.center);
    }
}

TEST(MeshBuilding, FloorSeenFromAboveIsClockwiseAndRecalculatedNormalsPointUp) {
    Mesh m;
    m.SetVertices({{0, 0, 0}, {0, 0, 1}, {1, 0, 0}});
    m.SetTriangles({0, 1, 2});
    // The edges are (0, 0, 1) and (1, 0, 0), and their cross product is (0, 1, 0), straight up.
    // Swapping the last two indices would turn the normal downward.
    m.RecalculateNormals();
    EXPECT_EQ(m.normals()[0], Vector3::Up());
}

TEST(MeshBuilding, BadIndicesAreRefusedAndAppendKeepsWindingUnderMirroring) {
    Log::SetEcho(false);
    Mesh m;
    m.name = "bad";
    m.SetVertices({{0, 0, 0}, {0, 0, 1}, {1, 0, 0}});
    // The mesh has vertices 0 to 2, so index 7 is out of range. The whole list is refused, not
    // just the bad corner, which leaves the submesh empty.
    m.SetTriangles({0, 1, 7});
    EXPECT_TRUE(m.GetTriangles(0).empty());
    EXPECT_TRUE(Log::Contains("refers to vertex 7"));
    // Two indices do not make a triangle, so this list is refused as well.
    m.SetTriangles({0, 1});
    EXPECT_TRUE(m.GetTriangles(0).empty());

    auto cube = MeshBuilder::Primitive("Cube");
    Mesh merged;
    merged.Append(*cube, Matrix4::TRS({10, 0, 0}, Quaternion::Identity(), {1, 1, 1}));
    // A scale of -1 on one axis turns clockwise triangles into anticlockwise ones, so Append has
    // to reverse their order to keep the faces outward. The last argument puts this cube into
    // submesh 1, which gives the merged mesh its second submesh.
    merged.Append(*cube, Matrix4::TRS({-10, 0, 0}, Quaternion::Identity(), {-1, 1, 1}), 1);
    EXPECT_EQ(merged.subMeshCount(), 2);
    EXPECT_EQ(merged.vertexCount(), 2 * cube->vertexCount());
    EXPECT_EQ(merged.bounds().center, (Vector3{0, 0, 0}));
    // The unit cubes reach 0.5 beyond their centres at -10 and 10, so the bounds run from -10.5 to
    // 10.5 around 0.
    EXPECT_FLOAT_EQ(merged.bounds().extents.x, 10.5f);
    // The mirrored cube is built again on its own because the facing check needs one centre, and
    // the merged mesh holds two solids.
    Mesh mirrored;
    mirrored.Append(*cube, Matrix4::TRS({-10, 0, 0}, Quaternion::Identity(), {-1, 1, 1}));
    ExpectOutwardFacing(mirrored, {-10, 0, 0});
}

TEST(MeshBuilding, SplittingIntoCellsKeepsEveryTriangleInItsSubmeshAndCell) {
    MeshBuilder b;
    for (int i = 0; i < 10; ++i) {
        b.SetSubmesh(i % 2);
        // The centres run from x 5 to 275 in steps of 30, and each box reaches 1 to either side,
        // so none crosses a cell border at 100 or 200. The cells get four, three and three boxes,
        // and the alternating submesh puts both numbers into each cell.
        b.AddBox({i * 30.0f + 5, 0, 5}, {2, 2, 2});
    }
    auto whole = b.Build("strip");
    auto pieces = whole->SplitIntoCells(100);
    ASSERT_EQ(pieces.size(), 3u);  // x 0..100, 100..200, 200..300
    int triangles = 0;
    for (auto& p : pieces) {
        EXPECT_EQ(p->subMeshCount(), 2) << "every piece keeps the submesh numbering";
        EXPECT_LE(p->bounds().max().x - p->bounds().min().x, 100.0f);
        EXPECT_EQ(p->normals().size(), size_t(p->vertexCount()));
        triangles += p->triangleCount();
    }
    // The totals must match exactly: a lost triangle or one placed in two cells would show here.
    EXPECT_EQ(triangles, whole->triangleCount());
    // A cell size of zero gives no pieces instead of a division by zero.
    EXPECT_TRUE(whole->SplitIntoCells(0).empty());
}

TEST(QualityLevels, SixNamedLevelsStepAndClamp) {
    QualitySettings::Reset();
    EXPECT_EQ(QualitySettings::names(),
              (std::vector<std::string>{"Fastest", "Fast", "Simple", "Good", "Beautiful", "Fantastic"}));
    EXPECT_EQ(QualitySettings::CurrentName(), "Good");
    int raised = 0;
    // Counts the change events. From level 3, three increases go to 4, to 5 and then stay at 5, so
    // two events are expected.
    auto id = QualitySettings::Changed().Add([&](int) { ++raised; });
    QualitySettings::IncreaseLevel(true);
    QualitySettings::IncreaseLevel(true);
    QualitySettings::IncreaseLevel(true);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 5) << "stops at the top";
    EXPECT_EQ(raised, 2) << "no change, no event";
    QualitySettings::SetQualityLevel(-3);
    EXPECT_EQ(QualitySettings::CurrentName(), "Fastest");
    QualitySettings::DecreaseLevel();
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 0);
    QualitySettings::SetQualityLevel(99);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 5);
    // The handler holds a reference to a local variable, so it must be removed before the test
    // returns; a later level change would otherwise write to a dead counter.
    QualitySettings::Changed().Remove(id);

    // A level's settings can be changed (its name stays); Reset brings the shipped ones back.
    QualitySettings::Level custom = QualitySettings::level(3);
    // The name is changed along with the scale to show that SetLevelSettings takes over the scale
    // and keeps the level's own name.
    custom.name = "Mine";
    custom.renderScale = 0.4f;
    QualitySettings::SetLevelSettings(3, custom);
    EXPECT_EQ(QualitySettings::level(3).renderScale, 0.4f);
    EXPECT_EQ(QualitySettings::level(3).name, "Good");
    QualitySettings::Reset();
    EXPECT_EQ(QualitySettings::level(3).renderScale, 0.55f);
}

// Neighbouring levels are compared pair by pair, which is enough to prove the order across the
// whole range.
TEST(QualityLevels, HigherLevelsNeverCostLessAndLowLevelsRenderSmaller) {
    for (int i = 1; i < QualitySettings::kLevelCount; ++i) {
        const auto& lo = QualitySettings::level(i - 1);
        const auto& hi = QualitySettings::level(i);
        EXPECT_LE(lo.renderScale, hi.renderScale) << hi.name;
        EXPECT_LE(lo.antiAliasing, hi.antiAliasing) << hi.name;
        EXPECT_LE(lo.sceneryDensity, hi.sceneryDensity) << hi.name;
        EXPECT_LE(lo.drawDistance, hi.drawDistance) << hi.name;
        // As numbers, off is 0 and on is 1, so shadows may come on at a higher level but not go
        // off again.
        EXPECT_LE(int(lo.shadows), int(hi.shadows)) << hi.name;
        // The settings may stay equal from one level to the next, but at least one has to differ.
        // Shadow resolution counts as a difference here, though its order is not checked.
        EXPECT_TRUE(lo.renderScale != hi.renderScale || lo.antiAliasing != hi.antiAliasing ||
                    lo.shadows != hi.shadows || lo.sceneryDensity != hi.sceneryDensity ||
                    lo.drawDistance != hi.drawDistance || lo.shadowResolution != hi.shadowResolution)
            << hi.name << " changes nothing";
    }
    EXPECT_LT(QualitySettings::level(0).renderScale, 1.0f);
    EXPECT_FALSE(QualitySettings::level(0).shadows);
    EXPECT_TRUE(QualitySettings::level(5).shadows);
}


TEST(RendererCulling, PartsSmallerThanAPixelAreNotDrawnAndNearOnesAre) {
    // Headless, the renderer still culls and counts what it would draw.
    Renderer renderer;
    Material mat(Shader::Error());
    auto cube = MeshBuilder::Primitive("Cube");
    RenderImage img(320, 180, 24);
    RenderView view;  // at the origin, looking along +z, 60 degrees high: 180 px cover 1.15 m at 1 m
    // At 1 m, 180 px over 1.15 m is about 156 px per metre. A 0.2 m cube has a bounding radius of
    // 0.173 m, so at 10 m it covers 0.173 * 156 / 10 = 2.7 px. The cut must fall between 0.68 and
    // 1.35 px; the 50 m cube is still about 17 px at 400 m.
    struct Case {
        float size, distance;
        bool drawn;
    } cases[] = {
        {0.2f, 10, true},    // bounds of 2.7 px radius
        {0.2f, 20, true},    // 1.35 px
        {0.2f, 40, false},   // 0.68 px
        {50.0f, 400, true},  // big and far (within the draw distance)
    };
    for (const Case& c : cases) {
        // One item per Render call, so the visible count of that frame is 1 or 0 and speaks for
        // this case alone.
        std::vector<RenderItem> items = {
            {cube.get(), 0, &mat, Matrix4::TRS({0, 0, c.distance}, {}, {c.size, c.size, c.size})}};
        renderer.Render(view, Environment{}, items, &img);
        EXPECT_EQ(renderer.lastStats().visible, c.drawn ? 1 : 0) << c.size << " m at " << c.distance << " m";
    }
}

TEST(RenderDeviceName, SoftwareRenderersAreKnownByName) {
    EXPECT_TRUE(RenderDevice::IsSoftwareRendererName("llvmpipe (LLVM 15.0.6, 256 bits)"));
    EXPECT_TRUE(RenderDevice::IsSoftwareRendererName("softpipe"));
    EXPECT_TRUE(RenderDevice::IsSoftwareRendererName("Microsoft Basic Render Driver / Software Rasterizer"));
    EXPECT_FALSE(RenderDevice::IsSoftwareRendererName("Mesa Intel(R) UHD Graphics 620 (KBL GT2)"));
    // This hardware driver's name contains LLVM too, so finding LLVM somewhere in the text is not
    // enough to call a renderer software.
    EXPECT_FALSE(
        RenderDevice::IsSoftwareRendererName("AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.6, DRM 3.49)"));
}

}  // namespace
}  // namespace chicane
