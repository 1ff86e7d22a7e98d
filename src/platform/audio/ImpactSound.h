#pragma once
// Collision sounds for one car: each impact plays the crash clip once, louder for harder hits. Two
// voices let a second hit sound over the first; a softer hit does not cut off a louder one.
#include <array>
#include <memory>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioVoice.h"

namespace chicane {

class ImpactSound {
public:
    float minSpeed = 1.5f;      // m/s of closing speed below which a contact is silent
    float fullSpeed = 15.0f;    // m/s at which the crash is at full volume
    float masterVolume = 1.0f;  // the player's effects volume, 0..1
    float minDistance = 8.0f;
    float maxDistance = 400.0f;

    // With no clip, "Sounds/Collision" from the resource store.
    explicit ImpactSound(std::shared_ptr<const AudioClip> clip = nullptr);

    // One impact at `speed` m/s, heard from `position` when the sound is spatial. Returns whether it
    // sounded. The pitch varies a little from hit to hit (its own sequence, not the game's random source).
    bool Play(float speed, Vector3 position = {});
    void SetSpatial(bool spatial);
    bool isPlaying();

private:
    std::array<std::unique_ptr<AudioVoice>, 2> voices_;
    std::array<float, 2> volumes_{};
    unsigned hits_ = 0;
};

}  // namespace chicane
