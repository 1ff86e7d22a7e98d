/*
 * Plays crash hits on two voices sharing one clip, with volumes_ remembering how loud each voice's
 * last hit was, so that Play() can decide which one may be replaced.
 */
#include "platform/audio/ImpactSound.h"

#include <algorithm>

#include "platform/audio/AudioSystem.h"
#include "platform/audio/CarSoundClips.h"

namespace chicane {

ImpactSound::ImpactSound(std::shared_ptr<const AudioClip> clip) {
    if (!clip) clip = CarSoundClips::Get("Sounds/Collision");
    for (auto& v : voices_) {
        v = AudioSystem::Device().CreateVoice();
        v->SetClip(clip);
        v->SetDistances(minDistance, maxDistance);
    }
}

bool ImpactSound::Play(float speed, Vector3 position) {
    if (speed < minSpeed || !voices_[0]->clip()) return false;
    // The floor on the divisor avoids dividing by zero when both speeds are equal. By default 8.25
    // m/s gives strength 0.5 and volume 0.25 + 0.375 = 0.625.
    const float strength = std::clamp((speed - minSpeed) / std::max(1e-3f, fullSpeed - minSpeed), 0.0f, 1.0f);
    const float volume = std::clamp(masterVolume, 0.0f, 1.0f) * (0.25f + 0.75f * strength);
    // A free voice, else the quieter one if this hit is louder.
    size_t pick = voices_.size();
    for (size_t i = 0; i < voices_.size(); ++i)
        if (!voices_[i]->IsPlaying()) {
            pick = i;
            break;
        }
    if (pick == voices_.size()) {
        // Both voices are busy, so the quieter is the candidate; a hit of equal volume still
        // replaces it.
        pick = volumes_[0] <= volumes_[1] ? 0 : 1;
        if (volumes_[pick] > volume) return false;
    }
    static constexpr float kPitches[5] = {1.0f, 0.93f, 1.06f, 0.97f, 1.1f};
    AudioVoice& v = *voices_[pick];
    v.Stop();
    v.SetGain(volume);
    // Harder hits sound lower: the factor falls from 1.05 to 0.95. The table advances only for
    // hits that sound.
    v.SetPitch(kPitches[hits_++ % 5] * (1.05f - 0.1f * strength));
    v.SetPosition(position);
    v.Play();
    volumes_[pick] = volume;
    return true;
}

void ImpactSound::SetSpatial(bool spatial) {
    for (auto& v : voices_) {
        v->SetDistances(minDistance, maxDistance);
        v->SetSpatial(spatial);
    }
}

bool ImpactSound::isPlaying() { return voices_[0]->IsPlaying() || voices_[1]->IsPlaying(); }

}  // namespace chicane
