/*
 * Turns rpm and throttle into the pitch and gain of one looping voice, which starts muted and is
 * driven by Update().
 */
#include "platform/audio/EngineSound.h"

#include <algorithm>

#include "platform/audio/AudioSystem.h"
#include "platform/audio/CarSoundClips.h"

namespace chicane {

EngineSound::EngineSound(std::shared_ptr<const AudioClip> loop) {
    if (!loop) loop = CarSoundClips::Get("Sounds/EngineLoop");
    voice_ = AudioSystem::Device().CreateVoice();
    voice_->SetClip(std::move(loop));
    voice_->SetLooping(true);
    voice_->SetGain(0.0f);
    voice_->SetDistances(minDistance, maxDistance);
}

void EngineSound::Update(float rpm, float throttle) {
    throttle = std::clamp(throttle, 0.0f, 1.0f);
    // At response 0.25, a jump from 0 to full throttle is heard as 0.25, then 0.44, then 0.58.
    throttle_ += (throttle - throttle_) * std::clamp(response, 0.0f, 1.0f);
    pitch_ = std::clamp(std::max(rpm, 0.0f) / clipRpm, minPitch, maxPitch);
    const float revs = std::clamp((pitch_ - minPitch) / (maxPitch - minPitch), 0.0f, 1.0f);
    // With the defaults, 3000 rpm gives pitch 1 and revs 0.27, so full throttle yields 0.4 + 0.4 +
    // 0.05, about 0.85.
    const float share = idleVolume + (1.0f - idleVolume - rpmVolume) * throttle_ + rpmVolume * revs;
    volume_ = std::clamp(masterVolume, 0.0f, 1.0f) * std::clamp(share, 0.0f, 1.0f);
    voice_->SetPitch(pitch_);
    voice_->SetGain(volume_);
    // This also restarts the loop on the next update after Stop().
    if (voice_->clip() && !voice_->IsPlaying()) voice_->Play();
}

void EngineSound::SetSpatial(bool spatial) {
    // Distances are sent again here, so edits to the public fields take effect with this call.
    voice_->SetDistances(minDistance, maxDistance);
    voice_->SetSpatial(spatial);
}

void EngineSound::SetPosition(Vector3 position) { voice_->SetPosition(position); }

void EngineSound::Stop() { voice_->Stop(); }

bool EngineSound::isPlaying() { return voice_->IsPlaying(); }

}  // namespace chicane
