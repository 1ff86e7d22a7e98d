// The content the build generates: every image and sound the game asks for by path is there, the
// sounds parse with the game's own reader and the loops join without a jump.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "platform/audio/AudioClip.h"

using namespace chicane;
namespace fs = std::filesystem;

namespace {
const fs::path kRoot = fs::path(CHICANE_GENERATED_DIR) / "resources";

// Width and height from a PNG's header; 0 × 0 when the file is not a PNG.
std::pair<uint32_t, uint32_t> PngSize(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    unsigned char h[24] = {};
    in.read(reinterpret_cast<char*>(h), 24);
    if (!in || h[1] != 'P' || h[2] != 'N' || h[3] != 'G') return {0, 0};
    auto be = [&](int o) {
        return (uint32_t{h[o]} << 24) | (uint32_t{h[o + 1]} << 16) | (uint32_t{h[o + 2]} << 8) | h[o + 3];
    };
    return {be(16), be(20)};
}

// How far the last sample is from the first, against the clip's own sample-to-sample steps.
float SeamJumpOverTypicalStep(const AudioClip& c) {
    const auto& s = c.samples();
    std::vector<int> steps;
    for (size_t i = 1; i < s.size(); ++i) steps.push_back(std::abs(s[i] - s[i - 1]));
    std::nth_element(steps.begin(), steps.begin() + steps.size() * 99 / 100, steps.end());
    const float p99 = static_cast<float>(steps[steps.size() * 99 / 100]);
    return std::abs(s.front() - s.back()) / std::max(1.0f, p99);
}

// RMS of the sample-to-sample difference over the RMS of the signal: about 0.1 to 0.3 for music, near
// 2 for a signal flipping sign every sample (an unstable filter).
float Roughness(const AudioClip& c) {
    const auto& s = c.samples();
    double e = 0, d = 0;
    for (size_t i = 1; i < s.size(); ++i) {
        e += double(s[i]) * s[i];
        d += double(s[i] - s[i - 1]) * (s[i] - s[i - 1]);
    }
    return e > 0 ? static_cast<float>(std::sqrt(d / e)) : 0.0f;
}
}  // namespace

TEST(GeneratedContent, ImagesExistAtTheirPathsAndSizes) {
    if (!fs::exists(kRoot)) GTEST_SKIP() << "generated content not built";
    struct Image {
        std::string path;
        uint32_t w, h;
    };
    std::vector<Image> images = {
        {"Textures/Logo", 1024, 512},
        {"Textures/AccelPedal", 128, 128},
        {"Textures/BrakePedal", 128, 128},
        {"Textures/ShiftPaddleUp", 128, 128},
        {"Textures/ShiftPaddleDwn", 128, 128},
        {"Textures/ArrowLeft", 128, 128},
        {"Textures/ArrowRight", 128, 128},
        {"Textures/Ramps/Neutral", 256, 4},
        {"Textures/Ramps/Warm", 256, 4},
        {"Textures/Ramps/WarmMac", 256, 4},
        {"Textures/Tracks/Track_Harbour", 256, 256},
        {"Textures/Tracks/Track_Canyon", 256, 256},
        {"Textures/Tracks/Track_Forest", 256, 256},
        {"Textures/Tracks/Track_Speedway", 256, 256},
    };
    for (const char* aid : {"ABS", "TCS", "ESC", "SteeringHelp"})
        for (const char* state : {"On", "Off", "Active"})
            images.push_back({std::string("Textures/Aids/") + aid + state, 128, 128});
    for (const auto& img : images) {
        const auto size = PngSize(kRoot / (img.path + ".png"));
        EXPECT_EQ(size.first, img.w) << img.path;
        EXPECT_EQ(size.second, img.h) << img.path;
    }
}

TEST(GeneratedContent, SoundsParseAndLoopsJoinWithoutAJump) {
    if (!fs::exists(kRoot)) GTEST_SKIP() << "generated content not built";
    struct Sound {
        const char* path;
        float minSeconds, maxSeconds;
        bool loop;
    };
    const Sound sounds[] = {
        {"Music/Track01", 20, 40, true},      {"Music/Track02", 20, 40, true},
        {"Music/Track03", 20, 40, true},      {"Sounds/EngineLoop", 0.2f, 2.0f, true},
        {"Sounds/Skid", 0.2f, 2.0f, true},    {"Sounds/Collision", 0.2f, 2.0f, false},
        {"Sounds/Click", 0.01f, 0.2f, false},
    };
    for (const auto& s : sounds) {
        std::string error;
        auto clip = AudioClip::LoadFile(kRoot / (std::string(s.path) + ".wav"), &error);
        ASSERT_TRUE(clip) << error;
        EXPECT_EQ(clip->sampleRate(), 22050) << s.path;
        EXPECT_GE(clip->length(), s.minSeconds) << s.path;
        EXPECT_LE(clip->length(), s.maxSeconds) << s.path;
        if (s.loop) {
            EXPECT_LT(SeamJumpOverTypicalStep(*clip), 1.5f) << s.path;
        }
        if (std::string(s.path).starts_with("Music/")) {
            EXPECT_LT(Roughness(*clip), 0.5f) << s.path;
        }
    }
}
