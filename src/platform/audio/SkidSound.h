#pragma once
// Tyre squeal for one car: a looped clip whose volume and pitch follow how hard the tyres slide. The
// car's sound controller calls Update every frame with the car's slip.
#include <memory>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioVoice.h"

namespace chicane {

class SkidSound {
public:
    float threshold = 0.15f;    // slip below this is silent (0 = gripping, 1 = sliding hard)
    float masterVolume = 1.0f;  // the player's effects volume, 0..1
    float minPitch = 0.85f;     // pitch at the threshold, rising to maxPitch at full slip
    float maxPitch = 1.15f;
    float minDistance = 6.0f;
    float maxDistance = 300.0f;

    // With no clip, "Sounds/Skid" from the resource store.
    explicit SkidSound(std::shared_ptr<const AudioClip> loop = nullptr);

    // slip 0..1. The loop pauses while the tyres grip, so idle cars cost nothing.
    void Update(float slip);
    void SetSpatial(bool spatial);
    void SetPosition(Vector3 position);
    void Stop();

    float volume() const { return volume_; }
    bool isPlaying();

private:
    std::unique_ptr<AudioVoice> voice_;
    float volume_ = 0.0f;
};

}  // namespace chicane
