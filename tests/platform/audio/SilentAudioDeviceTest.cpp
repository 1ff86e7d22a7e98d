// The silent device keeps play time on its clock, scaled by pitch, so a clip stops being "played"
// exactly when it would have ended on a real device.
#include <gtest/gtest.h>

#include "AudioTestSupport.h"
#include "platform/audio/SilentAudioDevice.h"

using namespace chicane;

namespace {
struct ManualClock {
    double now = 100.0;  // any start: only differences count
    SilentAudioDevice Device() {
        return SilentAudioDevice([this] { return now; });
    }
};
}  // namespace

TEST(SilentAudioDevice, AClipPlaysForItsLengthScaledByPitch) {
    const auto clip = audiotest::ToneClip(2.0f);
    struct Case {
        float pitch, stillPlayingAt, endedBy;
    };
    for (const Case c : {Case{1.0f, 1.99f, 2.0f}, Case{2.0f, 0.99f, 1.0f}, Case{0.5f, 3.99f, 4.0f}}) {
        ManualClock clock;
        auto device = clock.Device();
        auto voice = device.CreateVoice();
        voice->SetClip(clip);
        voice->SetPitch(c.pitch);
        voice->Play();
        clock.now += c.stillPlayingAt;
        EXPECT_TRUE(voice->IsPlaying()) << c.pitch;
        EXPECT_NEAR(voice->Time(), c.stillPlayingAt * c.pitch, 1e-3) << c.pitch;
        clock.now += c.endedBy - c.stillPlayingAt;
        EXPECT_FALSE(voice->IsPlaying()) << c.pitch;
        EXPECT_FLOAT_EQ(voice->Time(), 0.0f);
    }
}

TEST(SilentAudioDevice, PitchChangesAndPausesCountOnlyTheTimeTheyCover) {
    ManualClock clock;
    auto device = clock.Device();
    auto voice = device.CreateVoice();
    voice->SetClip(audiotest::ToneClip(2.0f));
    voice->Play();
    clock.now += 0.5;       // 0.5 s of clip at pitch 1
    voice->SetPitch(2.0f);  // then twice as fast
    clock.now += 0.25;      // +0.5 s of clip
    voice->Pause();
    clock.now += 10.0;  // paused: nothing passes
    EXPECT_FALSE(voice->IsPlaying());
    EXPECT_TRUE(voice->IsPaused());
    EXPECT_NEAR(voice->Time(), 1.0f, 1e-4);
    voice->Play();  // resumes where it paused
    clock.now += 0.49;
    EXPECT_TRUE(voice->IsPlaying());
    clock.now += 0.02;
    EXPECT_FALSE(voice->IsPlaying());
}

TEST(SilentAudioDevice, LoopingNeverEndsAndStopRewinds) {
    ManualClock clock;
    auto device = clock.Device();
    auto voice = device.CreateVoice();
    voice->SetClip(audiotest::ToneClip(0.5f));
    voice->SetLooping(true);
    voice->Play();
    for (int i = 0; i < 101; ++i) clock.now += 0.37;  // 37.37 s
    EXPECT_TRUE(voice->IsPlaying());
    EXPECT_NEAR(voice->Time(), 0.37f, 1e-3);
    voice->SetLooping(false);  // the pass under way is the last
    clock.now += 0.5;
    EXPECT_FALSE(voice->IsPlaying());

    voice->SetLooping(true);
    voice->Play();
    clock.now += 0.2;
    voice->Stop();
    EXPECT_FALSE(voice->IsPlaying());
    EXPECT_FLOAT_EQ(voice->Time(), 0.0f);
    // A clock that goes back (an engine reset) neither plays backwards nor jumps.
    voice->Play();
    clock.now -= 50.0;
    EXPECT_TRUE(voice->IsPlaying());
    EXPECT_FLOAT_EQ(voice->Time(), 0.0f);
}

TEST(SilentAudioDevice, MasterGainMultipliesEveryVoice) {
    ManualClock clock;
    auto device = clock.Device();
    auto a = device.CreateVoice(), b = device.CreateVoice();
    a->SetGain(0.5f);
    b->SetGain(1.0f);
    device.SetMasterGain(0.4f);
    EXPECT_FLOAT_EQ(a->AudibleGain(), 0.2f);
    EXPECT_FLOAT_EQ(b->AudibleGain(), 0.4f);
    device.SetMasterGain(7.0f);  // clamped
    EXPECT_FLOAT_EQ(b->AudibleGain(), 1.0f);
}
