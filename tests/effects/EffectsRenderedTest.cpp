// The effects drawing for real (GL 3.3 core, or skipped without a display): the blur's mix of new and
// held frames by radius, its debug ramp, the colour lookups against the ramp images, and a camera moving
// down a striped corridor whose picture stays sharp in the centre and blurs at the edges. Each test runs
// twice: through the shaders, and through their CPU kernels (what software renderers use).
//   xvfb-run -a -s "-screen 0 1280x720x24" build/<dir>/test_effects --gtest_filter='Rendered*'
// With CHICANE_TEST_IMAGES=<folder> the corridor pictures are written there as PNG files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <ostream>

#include "EffectScene.h"
#include "EffectsGL.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Resources.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/PixelKernels.h"
#include "platform/render/RenderImage.h"
#include "platform/render/Shader.h"
#include "platform/render/Texture2D.h"

namespace chicane {

// Names the run in test listings.
void PrintTo(PixelKernels::Mode mode, std::ostream* os) {
    *os << (mode == PixelKernels::Mode::On ? "kernels" : "shaders");
}

namespace {

// At this step a speed of 60 units/s is 1.2 units of movement per frame.
constexpr float kStep = testing::RaceCamera::kStep;

struct Picture {
    std::vector<Color32> px;
    int w = 0, h = 0;
    // Row 0 is the bottom one. The stored alpha is dropped and 1 returned, so comparisons made
    // through here concern colour only. The coordinates are not checked against the size.
    Color At(int x, int y) const {
        Color32 p = px[size_t(y) * size_t(w) + size_t(x)];
        return {p.r / 255.0f, p.g / 255.0f, p.b / 255.0f, 1};
    }
};

Picture Read(RenderImage& image) {
    Picture p;
    EXPECT_TRUE(RenderDevice::ReadPixels(&image, p.px, p.w, p.h));
    return p;
}

// The tolerance is on the 0 to 1 scale; callers write it as n / 255 to mean n steps of an 8-bit
// channel. Alpha is not compared.
void ExpectColor(Color got, Color want, float tol, const std::string& what) {
    EXPECT_NEAR(got.r, want.r, tol) << what;
    EXPECT_NEAR(got.g, want.g, tol) << what;
    EXPECT_NEAR(got.b, want.b, tol) << what;
}

// A camera drawing into its own image (so the window's size does not matter) with the given effects.
struct ImageCamera {
    // The engine's world holds the object and its camera, so these plain pointers are good only
    // while that world lives. The image is shared with the camera through targetTexture.
    SceneObject* obj = nullptr;
    Camera* cam = nullptr;
    std::shared_ptr<RenderImage> image;
    ImageCamera(Engine& e, const std::string& name, int w, int h) {
        obj = e.CreateObject(name);
        cam = obj->AddComponent<Camera>();
        image = std::make_shared<RenderImage>(w, h, 24);
        cam->targetTexture = image;
    }
    MotionBlurEdge* AddBlur() {
        auto* b = obj->AddComponent<MotionBlurEdge>();
        // The scene entries name a shader for each effect; a component added from code has to be
        // given its shader by hand.
        b->shader = Shader::Find("effects/MotionBlurEdge");
        return b;
    }
    ColorCorrectionEffectPCMac_26* AddRamp(const char* rampPath) {
        auto* r = obj->AddComponent<ColorCorrectionEffectPCMac_26>();
        r->shader = Shader::Find("effects/ColorCorrectionRamp");
        // The caller's ramp goes into the PC slot only, while the Mac slot gets a fixed ramp.
        // Tests that swap ramps therefore change textureRampPC.
        r->textureRampPC = Resources::Load<Texture2D>(rampPath);
        r->textureRampMac = Resources::Load<Texture2D>("Textures/Ramps/WarmMac");
        return r;
    }
};

// The parameter picks the drawing path: Mode::Off sends the effects through their shaders,
// Mode::On through the CPU kernels. Test bodies are shared, so an expected colour has to hold for
// both paths within its tolerance.
class RenderedEffects : public ::testing::TestWithParam<PixelKernels::Mode> {
protected:
    void SetUp() override {
        CHICANE_EFFECTS_REQUIRE_GL();
        PixelKernels::SetMode(GetParam());
    }
    // The mode is set for the whole program, not per world, so it goes back to Auto before the
    // next test. This runs after a skipped SetUp too.
    void TearDown() override { PixelKernels::SetMode(PixelKernels::Mode::Auto); }
    bool onCpu() const { return GetParam() == PixelKernels::Mode::On; }
    // The last frame's effect draws went the way this run asks for.
    void ExpectDrawnAsAsked() {
        // The counter covers the latest frame, so call this after the step of interest and before
        // stepping again.
        if (onCpu())
            EXPECT_GT(RenderDevice::Stats().cpuPasses, 0) << "the kernels drew";
        else
            EXPECT_EQ(RenderDevice::Stats().cpuPasses, 0) << "the shaders drew";
    }
    // The suffix keeps the second run from overwriting the first run's PNG files.
    std::string ImageName(const std::string& name) const { return onCpu() ? name + "_cpu" : name; }
    TestWorld world;
};

// 320 x 180 image: centre (160, 90), inner radius 18 px, outer radius 45 px with the defaults.
TEST_P(RenderedEffects, BlurShowsTheNewImageInsideAndHoldsPreviousFramesTowardsTheEdges) {
    ImageCamera c(world.engine(), "Cam", 320, 180);
    // Without the sky the background colour fills the picture, so each frame is one flat colour
    // and a pixel's mix tells how much of each frame it holds.
    c.cam->drawSky = false;
    MotionBlurEdge* blur = c.AddBlur();
    const Color red{1, 0, 0, 1}, blue{0, 0, 1, 1};
    c.cam->backgroundColor = red;
    world.Step(2, kStep);  // standing still: the held frames are red
    c.cam->backgroundColor = blue;
    const int frames = 3;
    for (int i = 1; i <= frames; ++i) {
        // Speed comes from how far the camera moves between steps, so the position advances 1.2
        // units per frame: 1.2, 2.4, 3.6. Setting the same position twice would count as standing
        // still.
        c.obj->transform.SetPosition({0, 0, 60 * kStep * float(i)});  // 60 units/s: full blur
        world.Step(1, kStep);
    }
    ASSERT_FLOAT_EQ(blur->speedFactor, 1.0f);
    ExpectDrawnAsAsked();
    Picture p = Read(*c.image);
    // Each frame keeps (1 - weight) of what was held: weight 1 inside, 0.6 half-way, 0.2 outside.
    auto mixed = [&](float weight) {
        // After three blue frames a weight of 0.6 leaves 0.4 cubed = 0.064 of the red, and a
        // weight of 0.2 leaves 0.8 cubed = 0.512. The corner is thus still slightly more red than
        // blue.
        float held = std::pow(1 - weight, float(frames));
        return Color{held, 0, 1 - held, 1};
    };
    ExpectColor(p.At(160, 90), blue, 1.5f / 255, "centre");
    ExpectColor(p.At(160 + 10, 90), blue, 1.5f / 255, "inside the inner radius");
    // Pixel 191 has its centre at 191.5, which is 31.5 px from the middle and exactly half-way
    // between 18 and 45. Half of the full hold-back of 0.8 gives the weight 1 - 0.4 = 0.6. The
    // tolerance is wider here because rounding adds up over the held frames.
    ExpectColor(p.At(160 + 31, 90), mixed(0.6f), 4.0f / 255, "half-way between the radii");
    ExpectColor(p.At(0, 0), mixed(0.2f), 4.0f / 255, "corner");
    ExpectColor(p.At(319, 179), mixed(0.2f), 4.0f / 255, "other corner");

    // The debug variant paints the new image's weight as grey.
    blur->debugView = true;
    // The camera keeps moving at the same pace; a frame at rest would bring the weight to 1
    // everywhere and leave the debug picture white.
    c.obj->transform.SetPosition({0, 0, 60 * kStep * float(frames + 1)});
    world.Step(1, kStep);
    p = Read(*c.image);
    ExpectColor(p.At(160, 90), {1, 1, 1, 1}, 1.5f / 255, "debug centre");
    ExpectColor(p.At(160 + 31, 90), {0.6f, 0.6f, 0.6f, 1}, 2.0f / 255, "debug half-way");
    ExpectColor(p.At(0, 0), {0.2f, 0.2f, 0.2f, 1}, 1.5f / 255, "debug corner");

    // A transition curve of 2 squares the fall-off: half-way holds back a quarter of the full amount.
    blur->transitionCurve = 2;
    c.obj->transform.SetPosition({0, 0, 60 * kStep * float(frames + 2)});
    world.Step(1, kStep);
    p = Read(*c.image);
    // Half-way the fall-off is 0.5 squared = 0.25, so the weight is 1 - 0.8 * 0.25 = 0.8. At the
    // corner the fall-off is already 1, which squaring leaves alone, so 0.2 stays.
    ExpectColor(p.At(160 + 31, 90), {0.8f, 0.8f, 0.8f, 1}, 2.0f / 255, "debug half-way, squared");
    ExpectColor(p.At(0, 0), {0.2f, 0.2f, 0.2f, 1}, 1.5f / 255, "debug corner, squared");
}

// With both radii equal, the width of the transition band is zero, and a slope taken as one over
// that width would divide by zero. The picture must still come out white inside the radius and at
// the full-speed weight of 0.2 outside.
TEST_P(RenderedEffects, EqualRadiiDrawAHardEdgeInsteadOfBrokenPixels) {
    ImageCamera c(world.engine(), "Cam", 320, 180);
    c.cam->drawSky = false;
    MotionBlurEdge* blur = c.AddBlur();
    blur->startRadius = blur->endRadius = 0.3f;  // 27 px
    // The debug view shows the weight itself, so a single fast frame is enough and no history has
    // to build up.
    blur->debugView = true;
    c.obj->transform.SetPosition({0, 0, 0});
    world.Step(1, kStep);
    c.obj->transform.SetPosition({0, 0, 60 * kStep});
    world.Step(1, kStep);
    Picture p = Read(*c.image);
    // The samples lie 25.5 and 29.5 px from the middle, on either side of the 27 px edge and clear
    // of the pixels right at it.
    ExpectColor(p.At(160 + 25, 90), {1, 1, 1, 1}, 1.5f / 255, "just inside");
    ExpectColor(p.At(160 + 29, 90), {0.2f, 0.2f, 0.2f, 1}, 1.5f / 255, "just outside");
    ExpectColor(p.At(160, 90), {1, 1, 1, 1}, 1.5f / 255, "centre");
}

TEST_P(RenderedEffects, RampLooksEachChannelUpInTheRampImageShiftedByItsOffset) {
    // Both cameras clear to the same colour, and the ungraded one supplies the input for the
    // expected value. Green 0.5 is 127.5 on the 8-bit scale, so reading the stored pixel avoids
    // guessing which way it was rounded.
    ImageCamera raw(world.engine(), "Raw", 64, 64);
    ImageCamera graded(world.engine(), "Graded", 64, 64);
    for (ImageCamera* c : {&raw, &graded}) {
        c->cam->drawSky = false;
        c->cam->backgroundColor = {0.2f, 0.5f, 0.85f, 1};
    }
    // Up to 256 columns the ramp is read from the shader's uniform row, wider ones from the texture.
    auto wide = std::make_shared<Texture2D>(300, 1);
    // Red falls from 255 to 0, green rises and starts again at column 256, and blue climbs from
    // 128 to 255. As the three differ, a lookup in the wrong channel or column shows up.
    for (int x = 0; x < 300; ++x) {
        uint8_t v = uint8_t(255 - x * 255 / 299);
        wide->SetPixel32(x, 0, {v, uint8_t(x % 256), uint8_t(255 - v / 2), 255});
    }
    wide->Apply();
    struct Case {
        const char* ramp;
        Vector3 offset;
        bool row;
    } cases[] = {{"Textures/Ramps/Neutral", {0, 0, 0}, true},
                 {"Textures/Ramps/Warm", {0, 0, 0}, true},
                 {"Textures/Ramps/Warm", {0.1f, -0.3f, 0.5f}, true},
                 {nullptr, {0, 0.05f, 0}, false},
                 {"Textures/Ramps/Neutral", {0, 0, 0}, true}};
    // One effect serves all the cases, so the row keyword has to follow each change of ramp. The
    // null entry stands for the 300-column ramp, and the last case goes back to 256 columns to
    // check that the keyword is switched on again.
    auto* effect = graded.AddRamp(cases[0].ramp);
    for (const Case& k : cases) {
        effect->textureRampPC = k.ramp ? Resources::Load<Texture2D>(k.ramp) : wide;
        ASSERT_TRUE(effect->textureRampPC) << k.ramp;
        effect->rampOffsetR = k.offset.x, effect->rampOffsetG = k.offset.y, effect->rampOffsetB = k.offset.z;
        world.Step(1, kStep);
        EXPECT_EQ(effect->material()->IsKeywordEnabled(ColorCorrectionEffectPCMac_26::kRowKeyword), k.row);
        ExpectDrawnAsAsked();
        // Each picture is one flat colour, so a single pixel in the middle speaks for the whole.
        Color in = Read(*raw.image).At(32, 32), out = Read(*graded.image).At(32, 32);
        // The shader's lookup: value + offset, clamped, onto the texel centres of the columns.
        float columns = float(effect->textureRampPC->width());
        auto look = [&](float v, float off) {
            // For example, red 0.2 in 300 columns gives 0.2 * 299 = 59.8, so column 60, read at u
            // = 60.5 / 300; that column holds 204. Blue 0.85 with offset 0.5 is clamped to 1 and
            // takes the last column. Reading at a texel's centre keeps the bilinear filter from
            // mixing in its neighbours.
            float u = (std::round(std::clamp(v + off, 0.0f, 1.0f) * (columns - 1)) + 0.5f) / columns;
            return effect->textureRampPC->GetPixelBilinear(u, 0.5f);
        };
        Color want{look(in.r, k.offset.x).r, look(in.g, k.offset.y).g, look(in.b, k.offset.z).b, 1};
        ExpectColor(out, want, 2.0f / 255, std::string(k.ramp ? k.ramp : "300 columns"));
    }
}

// A straight corridor with stripes across the floor and along the walls, every 2 m.
void BuildCorridor(Engine& e) {
    // Unlit boxes keep their plain colours, so the contrast of the stripes does not depend on any
    // light in the world.
    auto unlit = Shader::Find("unlit");
    auto box = MeshBuilder::Primitive("Cube");
    auto add = [&](Vector3 pos, Vector3 scale, Color color) {
        auto* o = e.CreateObject("Box");
        o->transform.SetPosition(pos);
        o->transform.localScale = scale;
        auto* r = o->AddComponent<MeshRenderer>();
        r->mesh = box;
        auto m = std::make_shared<Material>(unlit);
        m->SetColor(color);
        r->SetMaterial(m);
    };
    const Color light{0.9f, 0.9f, 0.85f, 1}, dark{0.1f, 0.12f, 0.15f, 1}, red{0.8f, 0.1f, 0.1f, 1};
    // The boxes are centred from z = 0 to 398, while the test drives less than 16 units, so the
    // camera stays well inside. The two walls alternate in opposite phase, which puts a light
    // stripe across from a red one.
    for (int i = 0; i < 200; ++i) {
        float z = 2.0f * float(i);
        add({0, -0.05f, z}, {12, 0.1f, 2}, i % 2 ? light : dark);
        add({-6, 1.5f, z}, {0.5f, 3, 2}, i % 2 ? red : light);
        add({6, 1.5f, z}, {0.5f, 3, 2}, i % 2 ? light : red);
    }
}

struct RegionDiff {
    // Means on the 0 to 1 scale, averaged over the three colour channels.
    float centre = 0, edges = 0;
};
// Mean absolute difference between two pictures inside radius `inner` and beyond `outer` (pixels).
RegionDiff Compare(const Picture& a, const Picture& b, float inner, float outer) {
    double sc = 0, se = 0;
    int nc = 0, ne = 0;
    for (int y = 0; y < a.h; ++y)
        for (int x = 0; x < a.w; ++x) {
            // Measured from the pixel's centre to the picture's centre, as the blur radii are.
            // Pixels between `inner` and `outer` count towards neither mean, since there the blur
            // is only partial.
            float r = std::hypot(x + 0.5f - a.w * 0.5f, y + 0.5f - a.h * 0.5f);
            Color p = a.At(x, y), q = b.At(x, y);
            float d = (std::fabs(p.r - q.r) + std::fabs(p.g - q.g) + std::fabs(p.b - q.b)) / 3;
            if (r < inner)
                sc += d, ++nc;
            else if (r > outer)
                se += d, ++ne;
        }
    // A region without pixels gives 0 instead of a division by zero. For the edges that also reads
    // as "no difference", so `outer` has to leave some of the picture beyond it.
    return {float(sc / std::max(nc, 1)), float(se / std::max(ne, 1))};
}

// Mean absolute difference between horizontal neighbours beyond `outer`: how much detail the edges keep.
float EdgeDetail(const Picture& a, float outer) {
    double s = 0;
    int n = 0;
    for (int y = 0; y < a.h; ++y)
        for (int x = 0; x + 1 < a.w; ++x) {
            // The left pixel of a pair decides whether the pair counts. Smearing brings neighbours
            // closer together, so a lower mean means less detail.
            if (std::hypot(x + 0.5f - a.w * 0.5f, y + 0.5f - a.h * 0.5f) <= outer) continue;
            Color p = a.At(x, y), q = a.At(x + 1, y);
            s += (std::fabs(p.r - q.r) + std::fabs(p.g - q.g) + std::fabs(p.b - q.b)) / 3, ++n;
        }
    return float(s / std::max(n, 1));
}

TEST_P(RenderedEffects, DrivingDownACorridorTheCentreStaysSharpWhileTheEdgesBlur) {
    const int w = 640, h = 360;
    BuildCorridor(world.engine());
    // Both cameras look at the same world in the same frame, so the unblurred picture is the exact
    // reference for the blurred one.
    ImageCamera blurred(world.engine(), "Cam", w, h), raw(world.engine(), "Raw", w, h);
    MotionBlurEdge* blur = blurred.AddBlur();
    // The radii are 36 and 90 px at this height; the 2 px margins make them 34 and 92, so pixels
    // on the borders of the transition band are left out.
    const float inner = 0.2f * h * 0.5f - 2, outer = 0.5f * h * 0.5f + 2;
    float z = 0;
    // `z` carries on from one call to the next, so changing speed never makes the camera jump. The
    // cameras move together, or their pictures could not be compared.
    auto drive = [&](float speed, int frames) {
        for (int i = 0; i < frames; ++i) {
            z += speed * kStep;
            for (ImageCamera* c : {&blurred, &raw}) c->obj->transform.SetPosition({0, 1.5f, z});
            world.Step(1, kStep);
        }
    };
    // The first frame also lifts the camera to its driving height; the ones after it really stand
    // still, so the last picture holds nothing back.
    drive(0, 3);
    Picture still = Read(*blurred.image), stillRaw = Read(*raw.image);
    RegionDiff atRest = Compare(still, stillRaw, inner, outer);
    EXPECT_LT(atRest.centre, 0.5f / 255);
    EXPECT_LT(atRest.edges, 0.5f / 255) << "standing still, nothing is held back";
    testing::SaveIfAsked(still.px, w, h, ImageName("blur_standstill"));

    // Eight frames cover 9.6 units, nearly five stripes. At a weight of 0.2 the edges keep about
    // 0.8 to the eighth power = 0.17 of the standing picture, so most of what they hold comes from
    // the drive.
    drive(60, 8);
    ASSERT_FLOAT_EQ(blur->speedFactor, 1.0f);
    ExpectDrawnAsAsked();
    Picture fast = Read(*blurred.image), fastRaw = Read(*raw.image);
    RegionDiff atSpeed = Compare(fast, fastRaw, inner, outer);
    EXPECT_LT(atSpeed.centre, 0.5f / 255) << "the centre is this frame's picture";
    EXPECT_GT(atSpeed.edges, 10.0f / 255) << "the edges hold earlier frames";
    float detailRaw = EdgeDetail(fastRaw, outer), detail = EdgeDetail(fast, outer);
    // The difference from the reference alone could come from any change of colour; losing a fifth
    // of the contrast between neighbours shows that the stripes were smeared.
    EXPECT_LT(detail, 0.8f * detailRaw) << "held frames smear the stripes at the edges";
    testing::SaveIfAsked(fast.px, w, h, ImageName("blur_full_speed"));
    testing::SaveIfAsked(fastRaw.px, w, h, ImageName("blur_full_speed_without_effect"));
    std::printf(
        "corridor at 60 units/s: centre difference %.2f/255, edge difference %.2f/255, "
        "edge detail %.2f/255 blurred vs %.2f/255 sharp\n",
        atSpeed.centre * 255, atSpeed.edges * 255, detail * 255, detailRaw * 255);

    // From here on nothing is checked: these frames only make pictures to look at when an image
    // folder is set.
    blur->debugView = true;
    drive(60, 1);
    testing::SaveIfAsked(Read(*blurred.image).px, w, h, ImageName("blur_debug_view"));
    blur->debugView = false;
    blurred.AddRamp("Textures/Ramps/Warm");
    drive(60, 4);
    testing::SaveIfAsked(Read(*blurred.image).px, w, h, ImageName("blur_and_warm_ramp_full_speed"));
}

TEST_P(RenderedEffects, AShaderTheDeviceCannotCompileSwitchesTheEffectOff) {
    ImageCamera c(world.engine(), "Cam", 64, 64);
    MotionBlurEdge* blur = c.AddBlur();
    // The fragment source uses an undeclared name, so it cannot compile on any GL driver. The
    // effect must then disable itself and log the reason, also in the run that prefers the
    // kernels.
    blur->shader = Shader::FromSource("broken blur", "void main() { gl_Position = vec4(0); }",
                                      "out vec4 o; void main() { o = undefinedThing; }");
    world.Step(2, kStep);
    EXPECT_FALSE(blur->enabled());
    EXPECT_TRUE(world.LogHas("cannot run its shader"));
}

// The generator's names become part of the test names, where GoogleTest allows only letters,
// digits and underscores and needs each one to differ.
INSTANTIATE_TEST_SUITE_P(Draws, RenderedEffects,
                         ::testing::Values(PixelKernels::Mode::Off, PixelKernels::Mode::On),
                         [](const ::testing::TestParamInfo<PixelKernels::Mode>& info) {
                             return std::string(info.param == PixelKernels::Mode::On ? "OnTheCpu"
                                                                                     : "ThroughShaders");
                         });

TEST(RenderedEffectShaders, EveryVariantCompilesAsGLSLES300) {
    CHICANE_EFFECTS_REQUIRE_GL();
    bool made = testing::EffectsGL::WithES([&] {
        EXPECT_TRUE(RenderDevice::IsGLES());
        // Shaders cached under the core context would be handed out again by Find(), so the cache
        // is emptied to have them built for the ES context.
        Shader::ClearCache();
        for (const char* name : {"effects/MotionBlurEdge", "effects/ColorCorrectionRamp"}) {
            auto s = Shader::Find(name);
            ASSERT_TRUE(s) << name;
            // Programs are requested for the plain variant first, then with each keyword on by
            // itself; isSupported() is asked at the end, after all of them have been tried.
            s->Program({});
            for (auto& k : s->keywords()) s->Program({Shader::PropertyToID(k)});
            EXPECT_TRUE(s->isSupported()) << name << ": a variant failed; see the log";
        }
    });
    // The ES context is gone by now, so shaders cached under it must not reach a later test that
    // draws with the core context.
    Shader::ClearCache();
    if (!made) GTEST_SKIP() << "no GLES 3.0 context here";
}

}  // namespace
}  // namespace chicane
