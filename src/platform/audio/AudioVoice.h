#pragma once
// One sound channel of an audio device: plays a clip with its own gain, pitch, looping and, for
// spatial sounds, a world position. A voice may outlive the device that made it (it keeps what it needs
// alive), but it is meant to live as long as the sound source that owns it.
#include <memory>

#include "platform/audio/AudioClip.h"
#include "platform/engine/Math.h"

namespace chicane {

class AudioVoice {
public:
    // Pitch is clamped to this range by every backend (OpenAL refuses 0).
    static constexpr float kMinPitch = 0.01f;
    static constexpr float kMaxPitch = 8.0f;

    virtual ~AudioVoice() = default;

    // Sets the clip to play; stops and rewinds. Null leaves the voice mute.
    virtual void SetClip(std::shared_ptr<const AudioClip> clip) = 0;
    virtual const std::shared_ptr<const AudioClip>& clip() const = 0;

    // Starts from the paused position, or from the start when stopped or already at the end.
    virtual void Play() = 0;
    virtual void Pause() = 0;
    // Stops and rewinds to the start.
    virtual void Stop() = 0;
    // True from Play until the clip ends (a looping clip never ends), Pause or Stop.
    virtual bool IsPlaying() = 0;
    virtual bool IsPaused() = 0;
    // Play position in seconds into the clip (at pitch 1 rates: a clip of 2 s runs from 0 to 2).
    virtual float Time() = 0;
    virtual void SetTime(float seconds) = 0;

    virtual void SetLooping(bool loop) = 0;
    // Linear gain, 0 = silent, 1 = as recorded.
    virtual void SetGain(float gain) = 0;
    // Playback speed factor, 1 = as recorded; clamped to [kMinPitch, kMaxPitch].
    virtual void SetPitch(float pitch) = 0;
    // A spatial voice is heard from its position relative to the listener (mono clips only); a flat
    // voice is heard at the listener. Distances in metres: full gain within `reference`, no further fall
    // beyond `maximum`.
    virtual void SetSpatial(bool spatial) = 0;
    virtual void SetPosition(Vector3 position) = 0;
    virtual void SetDistances(float reference, float maximum) = 0;

    // The gain the device mixes this voice at before distance: its own gain times the master gain.
    virtual float AudibleGain() = 0;
};

}  // namespace chicane
