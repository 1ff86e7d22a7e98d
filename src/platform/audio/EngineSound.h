#pragma once
// A car's engine note: one looped clip, pitched by rpm and made louder by throttle. The car's sound
// controller owns one per car and calls Update every frame. Not a component: it plays on its own voice.
#include <memory>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioVoice.h"

namespace chicane {

class EngineSound {
public:
    float clipRpm = 3000.0f;  // the rpm the loop sounds at pitch 1 ("Sounds/EngineLoop": 100 Hz firing)
    float minPitch = 0.25f;   // pitch limits, so a stalled or over-revved engine still sounds
    float maxPitch = 3.0f;
    float idleVolume = 0.4f;    // volume share with the throttle closed
    float rpmVolume = 0.2f;     // extra share at `clipRpm` × maxPitch, rising with rpm
    float masterVolume = 1.0f;  // the player's effects volume, 0..1 (the global master volume applies on top)
    float response = 0.25f;     // fraction of a throttle change heard per update (smooths pedal steps)
    float minDistance = 6.0f;   // metres, for a spatial sound
    float maxDistance = 400.0f;

    // With no clip, "Sounds/EngineLoop" is taken from the resource store; when that is missing the
    // engine is silent (said once in the log) and pitch() and volume() still follow the engine.
    explicit EngineSound(std::shared_ptr<const AudioClip> loop = nullptr);

    // Sets the note for this frame; the loop starts on the first call. rpm ≥ 0, throttle 0..1.
    void Update(float rpm, float throttle);
    // A spatial engine is heard from its car's position; a flat one (the player's in-car view) is not.
    void SetSpatial(bool spatial);
    void SetPosition(Vector3 position);
    void Stop();

    float pitch() const { return pitch_; }
    float volume() const { return volume_; }
    bool isPlaying();

private:
    std::unique_ptr<AudioVoice> voice_;
    float pitch_ = 1.0f;
    float volume_ = 0.0f;
    float throttle_ = 0.0f;
};

}  // namespace chicane
