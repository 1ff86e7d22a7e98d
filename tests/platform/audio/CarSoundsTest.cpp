// The car sound helpers the car's sound controller drives each frame: engine note from rpm and
// throttle, tyre squeal from slip, crashes from impact speed. Checked on the silent device.
#include <gtest/gtest.h>

#include "AudioTestSupport.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/EngineSound.h"
#include "platform/audio/ImpactSound.h"
#include "platform/audio/SilentAudioDevice.h"
#include "platform/audio/SkidSound.h"
#include "platform/engine/Resources.h"
#include "platform/engine/StaticState.h"

using namespace chicane;

namespace {
// Puts a silent device on a clock that moves only when a test adds to now. The device's callback
// holds this object's address, so it must stay where it is until Reset. Tests declare it first, so
// their sounds are destroyed before it.
struct SilentClock {
    double now = 0;
    SilentClock() {
        // State left by an earlier test is cleared before the new device goes in.
        ResetAllStaticState();
        AudioSystem::Install(std::make_unique<SilentAudioDevice>([this] { return now; }));
    }
    ~SilentClock() { AudioSystem::Reset(); }
};
}  // namespace

TEST(EngineSound, PitchFollowsRpmWithinItsLimitsAndThrottleAddsVolume) {
    SilentClock clock;
    EngineSound sound(audiotest::ToneClip(0.5f));
    sound.response = 1.0f;  // no smoothing, to read each step
    struct Case {
        float rpm, pitch;
    };
    // Pitch is rpm / 3000, held between 0.25 and 3: 1500 gives 0.5, while 0 rpm stops at 0.25 and
    // 20000, which would give 6.67, stops at 3.
    for (const Case c :
         {Case{3000, 1.0f}, Case{6000, 2.0f}, Case{1500, 0.5f}, Case{0, 0.25f}, Case{20000, 3.0f}}) {
        sound.Update(c.rpm, 0.0f);
        EXPECT_FLOAT_EQ(sound.pitch(), c.pitch) << c.rpm;
    }
    sound.Update(3000, 0.0f);
    const float closed = sound.volume();
    sound.Update(3000, 1.0f);
    const float open = sound.volume();
    EXPECT_GT(open, closed + 0.3f);
    EXPECT_LE(open, 1.0f);
    EXPECT_TRUE(sound.isPlaying());
    // At 3000 rpm the pitch is 1, so 60 s is 120 passes of the 0.5 s tone.
    clock.now += 60;
    EXPECT_TRUE(sound.isPlaying()) << "the loop never runs out";

    sound.masterVolume = 0.0f;  // effects volume down
    // High rpm and full throttle would be loud, so a volume of 0 can only come from masterVolume.
    sound.Update(7000, 1.0f);
    EXPECT_FLOAT_EQ(sound.volume(), 0.0f);
}

TEST(EngineSound, ThrottleStepsAreSmoothedOverUpdates) {
    SilentClock clock;
    EngineSound sound(audiotest::ToneClip(0.5f));
    sound.Update(3000, 0.0f);
    const float idle = sound.volume();
    // Response is left at its default here, so the first update at full throttle covers only part
    // of the way from idle, and the 40 that follow bring the volume higher still.
    sound.Update(3000, 1.0f);
    const float first = sound.volume();
    for (int i = 0; i < 40; ++i) sound.Update(3000, 1.0f);
    EXPECT_GT(first, idle);
    EXPECT_LT(first, sound.volume());
}

TEST(SkidSound, SilentBelowTheThresholdAndLouderWithMoreSlip) {
    SilentClock clock;
    SkidSound skid(audiotest::ToneClip(1.0f));
    // The threshold lies somewhere between 0.1, which must not start the loop, and 0.5, which
    // must.
    skid.Update(0.1f);
    EXPECT_FALSE(skid.isPlaying());
    skid.Update(0.5f);
    EXPECT_TRUE(skid.isPlaying());
    const float half = skid.volume();
    skid.Update(1.0f);
    EXPECT_GT(skid.volume(), half);
    EXPECT_FLOAT_EQ(skid.volume(), 1.0f);
    skid.Update(0.0f);  // grip again
    EXPECT_FALSE(skid.isPlaying());
    EXPECT_FLOAT_EQ(skid.volume(), 0.0f);
}

TEST(ImpactSound, SoftContactsAreSilentAndALouderHitTakesTheQuieterVoice) {
    SilentClock clock;
    ImpactSound crash(audiotest::ToneClip(0.8f));
    // Play returns whether the hit got a voice; an impact speed of 1 is too soft for one.
    EXPECT_FALSE(crash.Play(1.0f));
    EXPECT_TRUE(crash.Play(5.0f));
    EXPECT_TRUE(crash.Play(6.0f));   // second voice
    EXPECT_FALSE(crash.Play(3.0f));  // both busy with louder hits
    // Both voices are taken, by the hits of 5 and 6, so this one replaces the 5.
    EXPECT_TRUE(crash.Play(20.0f));  // louder: replaces the quieter
    EXPECT_TRUE(crash.isPlaying());
    // 2 s is well past the end of the 0.8 s tone, so both voices have finished.
    clock.now += 2.0;
    EXPECT_FALSE(crash.isPlaying());
}

TEST(CarSounds, MissingStoreClipsLeaveTheSoundsSilentWithOneLogLine) {
    SilentClock clock;
    const auto roots = Resources::roots();
    // The root must be changed before the sounds are built, since they are given no clip and look
    // for the store's own.
    Resources::SetRoots({"/nonexistent-chicane-store"});
    // Emptied so that the count below covers just these two sounds, which both miss the same clip
    // but share one log line.
    Log::Clear();
    EngineSound a, b;
    a.Update(4000, 1.0f);
    EXPECT_FALSE(a.isPlaying());
    EXPECT_GT(a.volume(), 0.0f) << "the note is still worked out";
    EXPECT_EQ(Log::Count("Sounds/EngineLoop"), 1u);
    // The roots are shared by the whole process, so they are put back for the tests that follow.
    Resources::SetRoots(roots);
}
