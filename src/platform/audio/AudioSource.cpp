/*
 * Forwards a scene object's plain sound fields to a device voice that is made on first need.
 * Voice() creates it and pushes the starting values; Sync() then compares the fields with
 * applied_, the record of what the voice last received, and sends only differences, except the
 * position. Calls that must act on current settings run Sync() first, and LateUpdate() repeats it
 * once a voice exists. Stop, Pause and the plain queries leave a source without a voice as it is,
 * so an unused source costs the device nothing.
 */
#include "platform/audio/AudioSource.h"

#include "platform/audio/AudioSystem.h"
#include "platform/engine/Registry.h"

namespace chicane {

CHICANE_COMPONENT(AudioSource) {
    // These strings are what scene files use, so renaming one breaks existing scenes even if the
    // C++ member keeps its name.
    c.Field("clip", &AudioSource::clip)
        .Field("loop", &AudioSource::loop)
        .Field("volume", &AudioSource::volume)
        .Field("pitch", &AudioSource::pitch)
        .Field("playOnAwake", &AudioSource::playOnAwake)
        .Field("spatial", &AudioSource::spatial)
        .Field("minDistance", &AudioSource::minDistance)
        .Field("maxDistance", &AudioSource::maxDistance)
        .Call("Play", &AudioSource::Play)
        .Call("Stop", &AudioSource::Stop)
        .Call("Pause", &AudioSource::Pause)
        .Call("UnPause", &AudioSource::UnPause);
}

AudioVoice& AudioSource::Voice() {
    if (!voice_) {
        voice_ = AudioSystem::Device().CreateVoice();
        // Every field is pushed on the first sync.
        voice_->SetLooping(loop);
        voice_->SetGain(volume);
        voice_->SetPitch(pitch);
        voice_->SetSpatial(spatial);
        voice_->SetDistances(minDistance, maxDistance);
        // The clip is recorded as null so that the next Sync() sees a set clip as changed and
        // hands it over.
        applied_ = {nullptr, loop, volume, pitch, spatial, minDistance, maxDistance};
    }
    return *voice_;
}

void AudioSource::Sync() {
    AudioVoice& v = Voice();
    // SetClip stops and rewinds, so it runs only on a real change; a clip swapped during play
    // falls silent until Play(). The raw pointer is only compared, and the voice keeps that clip
    // alive, so its address cannot be reused meanwhile.
    if (applied_.clip != clip.get()) {
        v.SetClip(clip);
        applied_.clip = clip.get();
    }
    if (applied_.loop != loop) v.SetLooping(applied_.loop = loop);
    if (applied_.volume != volume) v.SetGain(applied_.volume = volume);
    if (applied_.pitch != pitch) v.SetPitch(applied_.pitch = pitch);
    if (applied_.spatial != spatial) v.SetSpatial(applied_.spatial = spatial);
    if (applied_.minDistance != minDistance || applied_.maxDistance != maxDistance) {
        applied_.minDistance = minDistance;
        applied_.maxDistance = maxDistance;
        v.SetDistances(minDistance, maxDistance);
    }
    // Sent without comparison, as the object may have moved; a source with no game object has no
    // transform to read.
    if (spatial && gameObject()) v.SetPosition(transform().position());
}

void AudioSource::Play() {
    Sync();
    if (voice_->IsPaused()) voice_->Stop();  // Play restarts; UnPause resumes
    voice_->Play();
}

void AudioSource::Stop() {
    if (voice_) voice_->Stop();
}

void AudioSource::Pause() {
    if (voice_) voice_->Pause();
}

void AudioSource::UnPause() {
    if (!voice_ || !voice_->IsPaused()) return;
    // If the clip was swapped during the pause, this rewinds the voice and the new clip plays from
    // its start.
    Sync();
    voice_->Play();
}

bool AudioSource::isPlaying() {
    if (!voice_) return false;
    Sync();
    return voice_->IsPlaying();
}

bool AudioSource::isPaused() { return voice_ && voice_->IsPaused(); }

float AudioSource::time() { return voice_ ? voice_->Time() : 0.0f; }

void AudioSource::SetTime(float seconds) {
    // A pending clip change has to go first, since it would rewind the voice and lose the new
    // position.
    Sync();
    voice_->SetTime(seconds);
}

float AudioSource::audibleVolume() {
    Sync();
    return voice_->AudibleGain();
}

void AudioSource::OnEnable() {
    // Runs on each enabling, so a source switched off and on again starts its clip afresh.
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::LateUpdate() {
    if (voice_) Sync();
}

void AudioSource::OnDestroy() { voice_.reset(); }

}  // namespace chicane
