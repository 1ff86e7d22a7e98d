#pragma once
// The device with no output. Its voices still keep time on a clock (by default the engine's unscaled
// clock, which the frame loop advances by each frame's delta), scaled by their pitch, so "is playing"
// ends exactly when the clip would have ended on a real device; looping voices never end.
#include <functional>

#include "platform/audio/AudioDevice.h"

namespace chicane {

class SilentAudioDevice : public AudioDevice {
public:
    // Seconds, never decreasing in normal use; a clock that goes back (an engine reset) restarts timing
    // from the new value rather than running voices backwards.
    using Clock = std::function<double()>;

    // With no clock given, the engine's unscaled game time is used.
    explicit SilentAudioDevice(Clock clock = {});

    std::unique_ptr<AudioVoice> CreateVoice() override;
    void SetMasterGain(float gain) override;
    float MasterGain() const override;
    void SetListener(Vector3 position, Quaternion rotation) override;
    bool IsSilent() const override { return true; }
    std::string Name() const override { return "silent"; }

    struct Shared {
        Clock clock;
        float masterGain = 1.0f;
    };

private:
    std::shared_ptr<Shared> shared_;
};

}  // namespace chicane
