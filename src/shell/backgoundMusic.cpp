/*
 * Keeps one sound source going through a list of clips. Start creates the source with the first
 * clip, and Update gives that same source a new clip whenever it falls silent. Between the two,
 * musicIndex already points one past the clip playing.
 */
#include "shell/backgoundMusic.h"

#include "platform/audio/AudioSource.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Random.h"
#include "platform/engine/Registry.h"

namespace chicane {

CHICANE_COMPONENT(backgoundMusic) {
    c.Field("bgMusic", &backgoundMusic::bgMusic);
    c.Field("volume", &backgoundMusic::volume);
    c.Field("loopOneMusic", &backgoundMusic::loopOneMusic);
    c.Field("randomPlay", &backgoundMusic::randomPlay);
    c.Field("musicIndex", &backgoundMusic::musicIndex);
}

AudioSource* backgoundMusic::CreateAudioSource(const std::shared_ptr<AudioClip>& clip, bool loop, float vol) {
    SceneObject* audio = CreateObject("audio", &transform());
    audio->transform.localPosition = Vector3{0, 0, 0};
    audio->transform.localRotation = Quaternion{};
    auto* source = audio->AddComponent<AudioSource>();
    source->playOnAwake = false;
    source->clip = clip;
    source->loop = loop;
    source->volume = vol;
    // Started by hand, once the clip, loop and volume are in place.
    source->Play();
    return source;
}

void backgoundMusic::WrapIndex() {
    if (musicIndex < 0 || static_cast<size_t>(musicIndex) >= bgMusic.size()) musicIndex = 0;
}

void backgoundMusic::Start() {
    if (bgMusic.empty()) return;
    const int count = static_cast<int>(bgMusic.size());
    if (randomPlay) musicIndex = Random::Range(0, count);
    // A scene value outside the list would index past it; it is taken as the first clip.
    WrapIndex();
    backgroundMusicSource = CreateAudioSource(bgMusic[static_cast<size_t>(musicIndex)], loopOneMusic, volume);
    musicIndex += 1;
}

void backgoundMusic::Update() {
    AudioSource* source = backgroundMusicSource.get();
    // Stays null when the list was empty at Start, so clips added later are not played.
    if (!source) return;
    // Set every frame, so switching loopOneMusic off during play lets the clip end and the list
    // move on.
    source->loop = loopOneMusic;
    if (source->isPlaying()) return;
    if (bgMusic.empty()) return;
    // With three clips the index stands at 3 after the last one, and this brings it back to 0.
    WrapIndex();
    if (randomPlay) musicIndex = Random::Range(0, static_cast<int>(bgMusic.size()));
    source->clip = bgMusic[static_cast<size_t>(musicIndex)];
    musicIndex += 1;
    source->Play();
}

}  // namespace chicane
