#pragma once
// The race camera as the track scenes carry it: a camera with the speed edge blur and the colour ramp, in
// that order, with the shipped shaders and ramps. Headless unless a test turns a GL context on.
#include <string>

#include "effects/ColorCorrectionEffectPCMac_26.h"
#include "effects/MotionBlurEdge.h"
#include "platform/render/Camera.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/RenderDevice.h"
#include "support/TestWorld.h"

namespace chicane::testing {

inline const char* kBlurEntry = R"({"class": "MotionBlurEdge", "shader": "effects/MotionBlurEdge"})";
inline const char* kRampEntry =
    R"({"class": "ColorCorrectionEffectPCMac_26", "shader": "effects/ColorCorrectionRamp",
        "textureRampPC": "Textures/Ramps/Warm", "textureRampMac": "Textures/Ramps/WarmMac"})";

inline std::string CameraScene(const std::string& effectEntries) {
    return R"({"objects": [{"name": "Cam", "components": [{"class": "Camera"}, )" + effectEntries + "]}]}";
}

// A world holding the race camera, stepped in 0.02 s frames so that each frame runs one physics step.
struct RaceCamera {
    static constexpr float kStep = 0.02f;
    TestWorld world;
    MotionBlurEdge* blur = nullptr;
    ColorCorrectionEffectPCMac_26* ramp = nullptr;

    // Full-size camera image (the top level, made to render at scale 1), so a 1280x720 screen gives
    // 1280x720 images.
    bool Load(const std::string& effectEntries = std::string(kBlurEntry) + ", " + kRampEntry) {
        if (RenderDevice::IsAvailable()) RenderDevice::Shutdown();
        QualitySettings::Level full = QualitySettings::level(5);
        full.renderScale = 1;
        QualitySettings::SetLevelSettings(5, full);
        QualitySettings::SetQualityLevel(5);
        if (!world.Load(CameraScene(effectEntries))) return false;
        blur = world.Get<MotionBlurEdge>("/Cam");
        ramp = world.Get<ColorCorrectionEffectPCMac_26>("/Cam");
        return true;
    }
    Transform& camera() { return world.Find("/Cam")->transform; }
    void Step(int frames = 1) { world.Step(frames, kStep); }
    // Two physics steps: the camera stands at `from`, then has moved by `delta` in one step.
    void MoveOnce(Vector3 from, Vector3 delta) {
        camera().SetPosition(from);
        Step();
        camera().SetPosition(from + delta);
        Step();
    }
};

}  // namespace chicane::testing
