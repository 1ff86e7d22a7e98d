// The effects' CPU kernels against their shaders (GL 3.3 core, or skipped without a display): the same
// draws on noise images through the shader and through the kernel give the same pixels to within
// rounding, the images' CPU copies stay in step with GL draws, and draws a kernel cannot take still go
// through the shader.
//   xvfb-run -a -s "-screen 0 1280x720x24" build/<dir>/test_effects --gtest_filter='EffectKernels*'
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "EffectsGL.h"
#include "effects/EffectKernels.h"
#include "platform/engine/Resources.h"
#include "platform/render/Graphics.h"
#include "platform/render/Material.h"
#include "platform/render/PixelKernels.h"
#include "platform/render/RenderDevice.h"
#include "platform/render/RenderImage.h"
#include "platform/render/Shader.h"
#include "platform/render/Texture2D.h"
#include "support/TestWorld.h"

namespace chicane {
namespace {

using Mode = PixelKernels::Mode;

// Fills an image with noise (the same for the same seed), through its CPU copy.
void Noise(RenderImage& image, uint32_t seed) {
    std::mt19937 rng(seed);
    uint32_t* px = image.CpuPixelsForWriting(false);
    ASSERT_TRUE(px);
    for (size_t i = 0, n = size_t(image.width()) * size_t(image.height()); i < n; ++i) px[i] = rng();
}

std::vector<Color32> Pixels(RenderImage& image) {
    std::vector<Color32> px;
    int w = 0, h = 0;
    EXPECT_TRUE(RenderDevice::ReadPixels(&image, px, w, h));
    return px;
}

// Largest difference of any channel between two pictures, and where.
struct Diff {
    int most = 0;
    size_t at = 0;
};
Diff Compare(const std::vector<Color32>& a, const std::vector<Color32>& b) {
    Diff d;
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
        int m = std::max({std::abs(a[i].r - b[i].r), std::abs(a[i].g - b[i].g), std::abs(a[i].b - b[i].b),
                          std::abs(a[i].a - b[i].a)});
        if (m > d.most) d = {m, i};
    }
    return d;
}

class EffectKernels : public ::testing::Test {
protected:
    void SetUp() override {
        CHICANE_EFFECTS_REQUIRE_GL();
        RegisterEffectKernels();
    }
    void TearDown() override {
        PixelKernels::SetMode(Mode::Auto);
        Shader::DisableKeyword("MOTIONBLUREDGE_DEBUG");
        Shader::DisableKeyword("MOTIONBLUREDGE_NORMAL");
    }
    // Runs `draw` once through the shaders and once through the kernels, each time from the same noise
    // in `source` and `destination`, and returns both results with the CPU passes each counted.
    struct Runs {
        std::vector<Color32> shader, kernel;
        int shaderCpuPasses = 0, kernelCpuPasses = 0;
    };
    template <class Draw>
    Runs Both(int w, int h, Draw draw) {
        Runs r;
        for (Mode mode : {Mode::Off, Mode::On}) {
            PixelKernels::SetMode(mode);
            RenderImage source(w, h), destination(w, h);
            Noise(source, 1);
            Noise(destination, 2);
            RenderDevice::BeginFrame();
            draw(source, destination);
            (mode == Mode::Off ? r.shaderCpuPasses : r.kernelCpuPasses) = RenderDevice::Stats().cpuPasses;
            (mode == Mode::Off ? r.shader : r.kernel) = Pixels(destination);
        }
        return r;
    }
    // The shaders drew without a kernel, the kernels drew `passes` times, and the pictures differ by at
    // most `tolerance` in any channel.
    static void ExpectSame(const Runs& r, int passes, int tolerance, int width, const std::string& what) {
        EXPECT_EQ(r.shaderCpuPasses, 0) << what;
        EXPECT_EQ(r.kernelCpuPasses, passes) << what;
        Diff d = Compare(r.shader, r.kernel);
        EXPECT_LE(d.most, tolerance) << what << ": pixel (" << d.at % size_t(width) << ", "
                                     << d.at / size_t(width) << ")";
    }
    // The blur at a fixed hold-back, centred in a w x h picture.
    static Material Blur(int w, int h) {
        Material blur(Shader::Find("effects/MotionBlurEdge"));
        blur.SetFloat("_AccumOrig", 0.4f);
        blur.SetVector("_CenterPos", {w * 0.5f, h * 0.5f, 0.1f, 0.5f});
        Shader::EnableKeyword("MOTIONBLUREDGE_NORMAL");
        return blur;
    }
    TestWorld world;
};

TEST_F(EffectKernels, BlurMatchesItsShaderOnNoise) {
    const int w = 173, h = 97;  // odd sizes: rows that end between groups of four pixels
    struct Case {
        const char* what;
        float accumOrig, centreX, centreY, startRadius, endRadius, curve;
        bool debug;
    } cases[] = {
        {"full speed", 0.2f, 0.5f, 0.5f, 0.2f, 0.5f, 1, false},
        {"half speed, centre moved", 0.6f, 0.3f, 0.7f, 0.2f, 0.5f, 1, false},
        {"standing still", 1.0f, 0.5f, 0.5f, 0.2f, 0.5f, 1, false},
        {"everything held", 0.0f, 0.5f, 0.5f, 0.2f, 0.5f, 1, false},
        {"curved fall-off", 0.2f, 0.5f, 0.5f, 0.1f, 1.5f, 2.5f, false},
        {"equal radii: a hard edge", 0.2f, 0.5f, 0.5f, 0.4f, 0.4f, 1, false},
        {"band wider than the picture", 0.3f, 0.5f, 0.5f, 0.01f, 10, 1, false},
        {"a hold-back beyond 1: the blend's weight stops at 0", -0.5f, 0.5f, 0.5f, 0.2f, 0.5f, 1, false},
        {"a weight beyond 1 stops at 1", 1.5f, 0.5f, 0.5f, 0.2f, 0.5f, 1, false},
        {"debug view", 0.2f, 0.5f, 0.5f, 0.2f, 0.5f, 1, true},
        {"debug view, curved", 0.6f, 0.4f, 0.5f, 0.2f, 0.8f, 0.5f, true},
    };
    for (const Case& c : cases) {
        Material m(Shader::Find("effects/MotionBlurEdge"));
        ASSERT_TRUE(m.shader()) << "the blur shader is missing";
        const float s = c.startRadius * h * 0.5f, e = c.endRadius * h * 0.5f;
        const float k = e != s ? 1.0f / (e - s) : 1.0f;
        m.SetFloat("_AccumOrig", c.accumOrig);
        m.SetVector("_CenterPos", {w * c.centreX, h * c.centreY, k, k * s});
        m.SetFloat("_TransitionCurve", c.curve);
        if (c.curve != 1) m.EnableKeyword("MOTIONBLUREDGE_CURVE");
        Shader::EnableKeyword(c.debug ? "MOTIONBLUREDGE_DEBUG" : "MOTIONBLUREDGE_NORMAL");
        Shader::DisableKeyword(c.debug ? "MOTIONBLUREDGE_NORMAL" : "MOTIONBLUREDGE_DEBUG");
        // Three frames into the same held image, each from new noise: the held pixels compound.
        Runs r = Both(w, h, [&](RenderImage& source, RenderImage& held) {
            for (uint32_t frame = 0; frame < 3; ++frame) {
                Noise(source, 10 + frame);
                Graphics::Blit(&source, &held, m);
            }
        });
        ExpectSame(r, 3, 2, w, c.what);
    }
}

TEST_F(EffectKernels, RampMatchesItsShaderOnNoise) {
    const int w = 64, h = 48;
    auto wide = std::make_shared<Texture2D>(300, 1);  // wider than the shader's uniform row
    for (int x = 0; x < 300; ++x)
        wide->SetPixel32(x, 0, {uint8_t(255 - x * 255 / 299), uint8_t(x % 256), 77, 255});
    wide->Apply();
    struct Case {
        const char* what;
        std::shared_ptr<Texture2D> ramp;
        Vector4 offset;
        bool row;
    } cases[] = {
        {"warm ramp", Resources::Load<Texture2D>("Textures/Ramps/Warm"), {0, 0, 0, 0}, true},
        {"warm ramp, offsets both ways",
         Resources::Load<Texture2D>("Textures/Ramps/Warm"),
         {0.1f, -0.3f, 0.5f, 0},
         true},
        {"neutral ramp, offsets past the ends",
         Resources::Load<Texture2D>("Textures/Ramps/Neutral"),
         {-2, 3, 0.02f, 0},
         true},
        {"300 columns, from the texture", wide, {0, 0.05f, -0.05f, 0}, false},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(c.ramp) << c.what;
        Material m(Shader::Find("effects/ColorCorrectionRamp"));
        ASSERT_TRUE(m.shader()) << "the ramp shader is missing";
        m.SetTexture("_RampTex", c.ramp);
        m.SetVector("_RampOffset", c.offset);
        if (c.row) m.EnableKeyword("COLORRAMP_ROW");
        Runs r = Both(w, h, [&](RenderImage& source, RenderImage& out) { Graphics::Blit(&source, &out, m); });
        ExpectSame(r, 1, 1, w, c.what);
    }
}

TEST_F(EffectKernels, CpuCopiesStayInStepWithGLDrawsAndCopies) {
    // Kernel, GL clear, kernel, GL copy, kernel reading the copy: each step must see the one before,
    // whichever side wrote it.
    const int w = 40, h = 30;
    Material blur = Blur(w, h);
    Material ramp(Shader::Find("effects/ColorCorrectionRamp"));
    ramp.SetTexture("_RampTex", Resources::Load<Texture2D>("Textures/Ramps/Warm"));
    Runs r = Both(w, h, [&](RenderImage& source, RenderImage& held) {
        RenderImage copy(w, h), graded(w, h);
        Graphics::Blit(&source, &held, blur);
        Graphics::Clear(&held, {0.1f, 0.7f, 0.3f, 1}, false);
        Graphics::Blit(&source, &held, blur);
        Graphics::Blit(&held, &copy);
        Graphics::Blit(&copy, &graded, ramp);
        Graphics::Blit(&graded, &held);
    });
    ExpectSame(r, 3, 2, w, "kernel, clear, kernel, copy, kernel, copy");
}

TEST_F(EffectKernels, AnImageOnlyKernelsWriteAndReadTakesNoGLImageUntilGLUsesIt) {
    // An effect's accumulation: a plain copy starts it, the blur kernel goes on writing it, the next
    // kernel reads it. GL then takes it as it is.
    const int w = 40, h = 30;
    Material blur = Blur(w, h);
    bool glMadeIt = true;
    Runs r = Both(w, h, [&](RenderImage& source, RenderImage& destination) {
        RenderImage accumulation(w, h);
        Graphics::Blit(&source, &accumulation);
        Graphics::Blit(&source, &accumulation, blur);
        Graphics::Blit(&source, &accumulation, blur);
        if (PixelKernels::Active()) glMadeIt = accumulation.IsCreated();
        Graphics::Clear(&destination, {0, 0, 0, 1}, false);
        Graphics::Blit(&accumulation, &destination);
    });
    EXPECT_FALSE(glMadeIt);
    ExpectSame(r, 2, 2, w, "copy, kernel, kernel, then a GL copy");
}

TEST_F(EffectKernels, DrawsAKernelCannotTakeGoThroughTheShader) {
    Material blur(Shader::Find("effects/MotionBlurEdge"));
    blur.SetFloat("_AccumOrig", 0.5f);
    Shader::EnableKeyword("MOTIONBLUREDGE_NORMAL");
    PixelKernels::SetMode(Mode::On);
    RenderImage small(40, 30), other(40, 30), large(80, 60), multisampled(40, 30, 0, 4);
    Noise(small, 3);
    const Vector4 centre{20, 15, 0.1f, 0.5f};
    struct Case {
        const char* what;
        RenderImage* destination;
        Vector4 centre;
    } cases[] = {
        {"a destination of another size", &large, centre},
        {"a multisampled destination", &multisampled, centre},
        {"the screen", nullptr, centre},
        {"a centre that is not a number", &other, {std::nanf(""), 15, 0.1f, 0.5f}},
    };
    for (const Case& c : cases) {
        blur.SetVector("_CenterPos", c.centre);
        RenderDevice::BeginFrame();
        Graphics::Blit(&small, c.destination, blur);
        EXPECT_EQ(RenderDevice::Stats().cpuPasses, 0) << c.what;
        EXPECT_EQ(RenderDevice::Stats().drawCalls, 1) << c.what << ": the shader draws it";
    }
    PixelKernels::SetMode(Mode::Off);
    RenderDevice::BeginFrame();
    blur.SetVector("_CenterPos", centre);
    Graphics::Blit(&small, &other, blur);
    EXPECT_EQ(RenderDevice::Stats().cpuPasses, 0) << "switched off";
}

}  // namespace
}  // namespace chicane
