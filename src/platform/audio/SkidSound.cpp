/*
 * Turns a slip value into gain and pitch on one looping voice, made at construction by the audio
 * device. Update pauses and resumes that voice, and Stop ends it until a later Update plays it
 * again.
 */
#include "platform/audio/SkidSound.h"

#include <algorithm>

#include "platform/audio/AudioSystem.h"
#include "platform/audio/CarSoundClips.h"

namespace chicane {

SkidSound::SkidSound(std::shared_ptr<const AudioClip> loop) {
    if (!loop) loop = CarSoundClips::Get("Sounds/Skid");
    voice_ = AudioSystem::Device().CreateVoice();
    voice_->SetClip(std::move(loop));
    voice_->SetLooping(true);
    voice_->SetDistances(minDistance, maxDistance);
}

void SkidSound::Update(float slip) {
    const float span = std::max(1e-3f, 1.0f - threshold);
    // With threshold 0.15, slip 0.575 gives 0.425 / 0.85 = 0.5: half of masterVolume and pitch
    // 1.0. The floor on span prevents division by zero at threshold 1.
    const float amount = std::clamp((slip - threshold) / span, 0.0f, 1.0f);
    volume_ = std::clamp(masterVolume, 0.0f, 1.0f) * amount;
    if (volume_ <= 0.0f) {
        if (voice_->IsPlaying()) voice_->Pause();
        return;
    }
    voice_->SetGain(volume_);
    voice_->SetPitch(minPitch + (maxPitch - minPitch) * amount);
    if (voice_->clip() && !voice_->IsPlaying()) voice_->Play();
}

void SkidSound::SetSpatial(bool spatial) {
    voice_->SetDistances(minDistance, maxDistance);
    voice_->SetSpatial(spatial);
}

void SkidSound::SetPosition(Vector3 position) { voice_->SetPosition(position); }

void SkidSound::Stop() {
    voice_->Stop();
    volume_ = 0.0f;
}

bool SkidSound::isPlaying() { return voice_->IsPlaying(); }

}  // namespace chicane
