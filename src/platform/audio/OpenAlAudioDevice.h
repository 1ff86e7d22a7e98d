#pragma once
// A real sound device through OpenAL Soft. Clips are uploaded once into shared buffers (kept while any
// voice holds the clip); the master gain is the listener gain; distance fall-off is inverse, clamped.
#include <memory>
#include <string>

#include "platform/audio/AudioDevice.h"

namespace chicane {

class OpenAlAudioDevice : public AudioDevice {
public:
    // Opens the default output device. Null with `error` set when there is none (no sound card, no
    // server); the caller then plays silently.
    static std::unique_ptr<OpenAlAudioDevice> Open(std::string* error = nullptr);
    ~OpenAlAudioDevice() override;

    std::unique_ptr<AudioVoice> CreateVoice() override;
    void SetMasterGain(float gain) override;
    float MasterGain() const override;
    void SetListener(Vector3 position, Quaternion rotation) override;
    bool IsSilent() const override { return false; }
    std::string Name() const override;

    struct Context;

private:
    explicit OpenAlAudioDevice(std::shared_ptr<Context> context);
    std::shared_ptr<Context> context_;
};

}  // namespace chicane
