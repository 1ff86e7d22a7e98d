// Sound sources on scene objects, run by the real engine headless (silent device on the engine clock),
// and the real OpenAL path when a device opens (a null output under ALSOFT_DRIVERS=null).
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "AudioTestSupport.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/OpenAlAudioDevice.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Time.h"
#include "support/TestWorld.h"

using namespace chicane;
namespace fs = std::filesystem;

namespace {

// A resource store holding Sounds/Half (0.5 s) and Sounds/Two (2 s), both mono.
struct ClipStore {
    // The process id in the directory name keeps test processes running at the same time from
    // sharing, or deleting, each other's files.
    fs::path dir = fs::temp_directory_path() / ("chicane-src-" + std::to_string(getpid()));
    // Member initialisers run before the constructor body, so this holds the roots as they were
    // before SetRoots replaces them, ready for the destructor to put back.
    std::vector<fs::path> saved = Resources::roots();
    ClipStore() {
        fs::create_directories(dir / "Sounds");
        Write("Half", 0.5f);
        Write("Two", 2.0f);
        Resources::SetRoots({dir});
    }
    ~ClipStore() {
        Resources::Clear();
        Resources::SetRoots(saved);
        // With an error_code, remove_all reports a failed delete through ec instead of throwing,
        // which in a destructor would end the whole test run.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    void Write(const std::string& name, float seconds) {
        audiotest::WavSpec s;
        s.rate = 22050;
        // 0.5 s gives 11025 frames and 2 s gives 44100. Channels and sample width stay at the
        // WavSpec defaults, mono and 16 bit.
        s.frames = static_cast<uint32_t>(seconds * 22050);
        const auto bytes = audiotest::BuildWav(s);
        // The stream is a temporary, so it is flushed and closed at the end of this statement and
        // the file is complete before a test loads it.
        std::ofstream(dir / "Sounds" / (name + ".wav"), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
};

// Music leaves playOnAwake out and is expected to start by itself, while Engine turns it off and
// waits for Play. At pitch 2 the 2 s clip of Engine lasts 1 s per pass.
const char* kScene = R"({"objects": [
  {"name": "Music", "components": [{"class": "AudioSource", "clip": "Sounds/Half", "volume": 0.8}]},
  {"name": "Engine", "components": [{"class": "AudioSource", "clip": "Sounds/Two", "loop": true,
                                     "pitch": 2.0, "playOnAwake": false, "spatial": true, "volume": 0.5}]}
]})";

}  // namespace

TEST(AudioSource, HeadlessClipStopsPlayingAfterItsLengthOnTheEngineClock) {
    ClipStore store;
    TestWorld world;
    ASSERT_TRUE(world.Load(kScene)) << Log::Lines().back();
    ASSERT_TRUE(AudioSystem::IsSilent());
    auto* music = world.Get<AudioSource>("/Music");
    auto* engine = world.Get<AudioSource>("/Engine");
    ASSERT_TRUE(music && engine);
    EXPECT_FLOAT_EQ(music->clip->length(), 0.5f);

    EXPECT_TRUE(music->isPlaying());  // play on awake
    EXPECT_FALSE(engine->isPlaying());
    // Started before the steps below, so the looping source runs for about 5.5 s in all, several
    // passes of its clip.
    engine->Play();
    world.Step(29, 1.0f / 60.0f);  // 0.483 s
    EXPECT_TRUE(music->isPlaying());
    world.Step(2, 1.0f / 60.0f);  // 0.517 s
    EXPECT_FALSE(music->isPlaying());
    world.StepSeconds(5.0f);
    EXPECT_TRUE(engine->isPlaying()) << "a looping clip never ends";

    // Pitch 2 halves the time a clip plays; a paused game (time scale 0) does not hold the sound clock.
    engine->loop = false;
    // Stop drops the place reached while looping, so the count below starts at the head of the
    // clip. 2 s at pitch 2 lasts 1 s, or 60 steps: after 59 (0.983 s) it still plays, after 61
    // (1.017 s) it has ended.
    engine->Stop();
    engine->Play();
    Time::SetTimeScale(0.0f);
    world.Step(59, 1.0f / 60.0f);
    EXPECT_TRUE(engine->isPlaying());
    world.Step(2, 1.0f / 60.0f);
    EXPECT_FALSE(engine->isPlaying());
}

TEST(AudioSource, PauseHoldsThePlaceAndPlayStartsAgain) {
    ClipStore store;
    TestWorld world;
    ASSERT_TRUE(world.Load(kScene));
    auto* music = world.Get<AudioSource>("/Music");
    // 15 steps of 1/60 s put the clip at 0.25 s, which must still be its time after the 3 s pause.
    world.Step(15, 1.0f / 60.0f);
    music->Pause();
    world.StepSeconds(3.0f);
    EXPECT_TRUE(music->isPaused());
    EXPECT_NEAR(music->time(), 0.25f, 1e-3);
    music->UnPause();
    // Only unpaused steps count: 15 + 14 = 29 steps is 0.483 s, just short of the 0.5 s end, and
    // two more make 0.517 s, just past it.
    world.Step(14, 1.0f / 60.0f);
    EXPECT_TRUE(music->isPlaying());
    world.Step(2, 1.0f / 60.0f);
    EXPECT_FALSE(music->isPlaying());
    // The clip has run out here, so Play begins again at zero.
    music->Play();
    EXPECT_NEAR(music->time(), 0.0f, 1e-6);
    // Disabling a source stops it.
    music->SetEnabled(false);
    EXPECT_FALSE(music->isPlaying());
}

TEST(AudioSource, MasterVolumeReachesEverySourceIncludingLaterOnes) {
    ClipStore store;
    TestWorld world;
    ASSERT_TRUE(world.Load(kScene));
    auto* music = world.Get<AudioSource>("/Music");
    auto* engine = world.Get<AudioSource>("/Engine");
    EXPECT_FLOAT_EQ(music->audibleVolume(), 0.8f);

    // Audible volume is the source's own volume times the master: 0.8 × 0.5 = 0.4 for Music and
    // 0.5 × 0.5 = 0.25 for Engine, which is not even playing.
    AudioSystem::SetMasterVolume(0.5f);
    EXPECT_FLOAT_EQ(AudioSystem::GetMasterVolume(), 0.5f);
    EXPECT_FLOAT_EQ(music->audibleVolume(), 0.4f);
    EXPECT_FLOAT_EQ(engine->audibleVolume(), 0.25f);
    // Created after the master volume was set and given no volume of its own, so it must come out
    // at 1 × 0.5.
    auto* late = world.engine().CreateObject("Late")->AddComponent<AudioSource>();
    EXPECT_FLOAT_EQ(late->audibleVolume(), 0.5f);

    AudioSystem::SetMasterVolume(0.0f);  // the pause menu's silence
    for (auto* s : {music, engine, late}) EXPECT_FLOAT_EQ(s->audibleVolume(), 0.0f);
    // Volume changed by code reaches the sound without another call.
    AudioSystem::SetMasterVolume(1.0f);
    music->volume = 0.3f;
    world.Step();
    EXPECT_FLOAT_EQ(music->audibleVolume(), 0.3f);
    // A negative master volume is clamped to 0.
    AudioSystem::SetMasterVolume(-2.0f);
    EXPECT_FLOAT_EQ(AudioSystem::GetMasterVolume(), 0.0f);
}

// OpenAL reads its driver list once per process, so the missing device is tried in a child process.
void ExpectSilentStart(const char* variable, const char* value, const char* logLine) {
    // In this style the child runs the test binary afresh up to the EXPECT_EXIT statement rather
    // than carrying on from a fork, so libraries the parent has already loaded start clean.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            TestWorld world;
            setenv(variable, value, 1);
            AudioSystem::SetMasterVolume(0.7f);
            AudioSystem::Init(AudioSystem::Backend::Auto);
            const bool ok = AudioSystem::IsSilent() && Log::Count(logLine) == 1 &&
                            AudioSystem::Device().MasterGain() == 0.7f;  // the volume survives the change
            std::exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// Two ways to end up without sound: a driver list that names nothing usable, and the game's own
// switch. Each must log its own line exactly once.
TEST(AudioSystem, NoSoundDeviceFallsBackToSilenceAndSaysSoOnce) {
    ExpectSilentStart("ALSOFT_DRIVERS", "no-such-driver", "Audio: no sound device, playing silently");
    ExpectSilentStart("CHICANE_NO_SOUND", "1", "Audio: sound switched off");
}

TEST(AudioSystem, OpenAlNullDevicePlaysEndsAndTakesTheMasterVolume) {
    ClipStore store;
    TestWorld world;
    // The variable is needed only while the device opens and is removed straight after, before the
    // skip can leave the test.
    setenv("ALSOFT_DRIVERS", "null", 1);
    std::string error;
    auto device = OpenAlAudioDevice::Open(&error);
    unsetenv("ALSOFT_DRIVERS");
    if (!device) GTEST_SKIP() << "OpenAL null output did not open: " << error;
    // Installed before the scene loads, so Music's play on awake already happens on this device.
    AudioSystem::Install(std::move(device));
    ASSERT_FALSE(AudioSystem::IsSilent());

    ASSERT_TRUE(world.Load(kScene));
    auto* music = world.Get<AudioSource>("/Music");
    auto* engine = world.Get<AudioSource>("/Engine");
    engine->Play();
    world.Step();
    EXPECT_TRUE(music->isPlaying());
    EXPECT_TRUE(engine->isPlaying());

    AudioSystem::SetMasterVolume(0.25f);
    EXPECT_FLOAT_EQ(music->audibleVolume(), 0.8f * 0.25f);
    EXPECT_FLOAT_EQ(engine->audibleVolume(), 0.5f * 0.25f);

    // The device plays in real time: the 0.5 s clip ends, the looping one does not.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (music->isPlaying() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(music->isPlaying());
    EXPECT_TRUE(engine->isPlaying());
    engine->Pause();
    EXPECT_TRUE(engine->isPaused());
    engine->Stop();
    EXPECT_FALSE(engine->isPlaying());
}
