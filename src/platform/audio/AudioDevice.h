#pragma once
// An audio output: makes voices and holds the listener (position, orientation, master gain).
// Backends: OpenAlAudioDevice (a real sound device) and SilentAudioDevice (no output; tracks play time).
#include <memory>
#include <string>

#include "platform/audio/AudioVoice.h"
#include "platform/engine/Math.h"

namespace chicane {

class AudioDevice {
public:
    virtual ~AudioDevice() = default;

    virtual std::unique_ptr<AudioVoice> CreateVoice() = 0;
    // The listener gain every voice is multiplied by, 0 to 1.
    virtual void SetMasterGain(float gain) = 0;
    virtual float MasterGain() const = 0;
    // Where spatial voices are heard from (world frame, +Z forward, +Y up).
    virtual void SetListener(Vector3 position, Quaternion rotation) = 0;
    virtual bool IsSilent() const = 0;
    virtual std::string Name() const = 0;
};

}  // namespace chicane
