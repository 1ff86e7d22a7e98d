/*
 * Checks in which order the music player starts its clips and how it treats its audio source,
 * using clips so short that a whole playlist runs in a moment. StartPlayer loads the player and
 * sets its fields before the first frame. PlayOrder then steps the world and works out each start
 * by watching the source from outside. Random play is made repeatable by scripting the draws,
 * which has to happen before that first frame too.
 */
#include <gtest/gtest.h>

#include <deque>

#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/engine/Random.h"
#include "shell/ShellTestSupport.h"
#include "shell/backgoundMusic.h"

namespace chicane::testing {
namespace {

// Waits are written as multiples of this. Five lengths make half a second, enough for a clip to
// end several times.
constexpr float kClipSeconds = 0.1f;

// A scene with the player; its playlist is `clips` short clips, and the fields are set before it starts.
backgoundMusic* StartPlayer(TestWorld& world, int clips, int musicIndex = 0, bool randomPlay = false) {
    if (!world.Load(
            R"({"objects": [{"name": "Music", "components": [{"class": "backgoundMusic", "volume": 0.5}]}]})"))
        return nullptr;
    auto* music = world.Get<backgoundMusic>("/Music");
    for (int i = 0; i < clips; ++i)
        music->bgMusic.push_back(ShortClip("clip" + std::to_string(i), kClipSeconds));
    music->musicIndex = musicIndex;
    music->randomPlay = randomPlay;
    return music;
}

// Runs frames and lists the clip indices as each one starts from now on (a restart of the same clip
// counts).
std::vector<int> PlayOrder(TestWorld& world, const backgoundMusic& music, size_t count) {
    std::vector<int> order;
    // Before the first frame there is no source, so the first clip counts as a start. When a clip
    // is already playing it is taken as known, and only what starts after it is listed.
    AudioSource* playing = music.backgroundMusicSource.get();
    const AudioClip* last = playing ? playing->clip.get() : nullptr;
    float lastTime = playing ? playing->time() : 0;
    // The limit of 600 frames keeps a silent player from hanging the test. The list then comes
    // back short and the comparison fails.
    for (int frame = 0; frame < 600 && order.size() < count; ++frame) {
        world.Step();
        AudioSource* source = music.backgroundMusicSource.get();
        if (!source) continue;
        const float t = source->time();
        // A different clip is a start, and so is a time that runs backwards: with a single clip,
        // going from 0.09 to 0.01 is the only sign that it began again.
        if (source->clip.get() != last || t < lastTime) {
            // Clips are matched by pointer, so the playlist must not hold the same clip twice, or
            // one start would add two indices.
            for (size_t i = 0; i < music.bgMusic.size(); ++i)
                if (music.bgMusic[i] == source->clip) order.push_back(static_cast<int>(i));
            last = source->clip.get();
        }
        lastTime = t;
    }
    return order;
}

// List order counts up and wraps: three clips from index 1 give 1, 2, 0. An index outside the
// list, such as 7 or -2, falls back to 0. Random play takes its first clip from a draw as well, so
// the starting index plays no part.
TEST(BackgroundMusic, ClipsPlayInListOrderOrAtRandom) {
    struct Case {
        const char* what;
        int clips, musicIndex;
        bool randomPlay;
        std::deque<int> draws;
        std::vector<int> order;
    } cases[] = {
        {"list order from index 1, wrapping", 3, 1, false, {}, {1, 2, 0, 1, 2, 0}},
        {"one clip starts again each time it ends", 1, 0, false, {}, {0, 0, 0}},
        {"a starting index past the list is the first clip", 3, 7, false, {}, {0, 1, 2, 0}},
        {"a starting index below zero is the first clip", 3, -2, false, {}, {0, 1, 2, 0}},
        {"random draws over the whole list, repeats allowed", 3, 0, true, {2, 2, 0, 1}, {2, 2, 0, 1}},
        {"random ignores a starting index past the list", 3, 9, true, {1, 0}, {1, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TestWorld world;
        backgoundMusic* music = StartPlayer(world, c.clips, c.musicIndex, c.randomPlay);
        ASSERT_NE(music, nullptr);
        // Scripted before any frame runs, because the first clip is already drawn when the player
        // starts.
        Random::Script(c.draws);
        EXPECT_EQ(PlayOrder(world, *music, c.order.size()), c.order);
        // PlayOrder stops on the frame in which the last clip starts, so four clips must have cost
        // exactly four draws. A player that drew its next clip ahead would show five.
        EXPECT_EQ(Random::IntDraws(), c.randomPlay ? c.order.size() : 0u);
    }
}

class MusicTest : public ::testing::Test {
protected:
    void Start(int clips, int musicIndex = 0, bool randomPlay = false) {
        music = StartPlayer(world, clips, musicIndex, randomPlay);
        ASSERT_NE(music, nullptr);
    }
    // The world owns the player's object, and the pointer below is valid only while that object
    // lives.
    TestWorld world;
    backgoundMusic* music = nullptr;
};

TEST_F(MusicTest, TheSourceIsAChildNamedAudioPlayingAtThePlayersVolume) {
    Start(2);
    world.Step();
    AudioSource* source = music->backgroundMusicSource.get();
    ASSERT_NE(source, nullptr);
    SceneObject* audio = source->gameObject();
    EXPECT_EQ(audio->name, "audio");
    EXPECT_EQ(audio->transform.parent(), &music->transform());
    EXPECT_EQ(audio->transform.localPosition, (Vector3{0, 0, 0}));
    EXPECT_EQ(audio->transform.localRotation, Quaternion{});
    EXPECT_EQ(source->volume, 0.5f);
    EXPECT_FALSE(source->loop);
    EXPECT_TRUE(source->isPlaying());
    // The index already names the next clip while clip 0 is playing.
    EXPECT_EQ(music->musicIndex, 1);
    AudioSystem::SetMasterVolume(0);  // the pause menu's silence reaches the music too
    EXPECT_EQ(source->audibleVolume(), 0.0f);
}

// Random play is on so that the draw count proves something: the empty list must be noticed before
// a clip is drawn from it.
TEST_F(MusicTest, AnEmptyPlaylistMakesNoSourceAndPlaysNothing) {
    Start(0, 0, true);
    world.Step(10);
    EXPECT_EQ(music->backgroundMusicSource.get(), nullptr);
    EXPECT_EQ(music->transform().childCount(), 0);
    EXPECT_EQ(Random::IntDraws(), 0u);
}

TEST_F(MusicTest, LoopOneMusicRepeatsTheClipPlayingUntilItIsClearedAgain) {
    Start(2);
    world.Step();
    AudioSource* source = music->backgroundMusicSource.get();
    ASSERT_NE(source, nullptr);
    // Set while clip 0 is playing, so that is the clip to be held, although musicIndex has already
    // moved on to 1.
    music->loopOneMusic = true;
    world.StepSeconds(5 * kClipSeconds);
    EXPECT_TRUE(source->loop);
    EXPECT_EQ(source->clip, music->bgMusic[0]);
    EXPECT_TRUE(source->isPlaying());
    music->loopOneMusic = false;
    // Clip 0 is playing when the watch begins, so one more repeat of it would be listed as 0. The
    // result of 1 shows that the list goes on right after the current pass.
    EXPECT_EQ(PlayOrder(world, *music, 1), std::vector<int>{1});
    EXPECT_FALSE(source->loop);
}

TEST_F(MusicTest, ASourceDestroyedElsewhereIsLeftAlone) {
    Start(2);
    world.Step();
    // Destroyed at once, so the player's very next frame already finds its source gone.
    world.engine().DestroyImmediate(music->backgroundMusicSource->gameObject());
    world.StepSeconds(5 * kClipSeconds);
    EXPECT_EQ(music->backgroundMusicSource.get(), nullptr);
    EXPECT_EQ(music->transform().childCount(), 0);
    // The index stays where it was: the player neither moves on in the list nor makes a new
    // source.
    EXPECT_EQ(music->musicIndex, 1);
}

}  // namespace
}  // namespace chicane::testing
