/*
 * Owns the one output device, the master volume and the pool of voices for one-shot sounds, all in
 * a single State. Init() chooses a device and hands it to Install(); Device() installs the silent
 * one if nothing has been installed yet. Pool voices belong to the device that made them, so
 * Install() and Reset() empty the pool before the device changes.
 */
#include "platform/audio/AudioSystem.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/audio/OpenAlAudioDevice.h"
#include "platform/audio/SilentAudioDevice.h"
#include "platform/engine/Log.h"
#include "platform/engine/StaticState.h"

namespace chicane {
namespace {

// Up to six one-shots overlap; a seventh takes over a busy voice.
constexpr size_t kOneShotVoices = 6;

struct State {
    std::unique_ptr<AudioDevice> device;
    float masterVolume = 1.0f;
    std::vector<std::unique_ptr<AudioVoice>> oneShots;
    size_t nextOneShot = 0;
};
State& S() {
    static State s;
    return s;
}

bool EnvironmentSaysNoSound() {
    const char* v = std::getenv("CHICANE_NO_SOUND");
    // Unset, empty and "0" leave sound on; other text, even "false", turns it off.
    return v && *v && std::strcmp(v, "0") != 0;
}

const bool kReset = RegisterStaticReset([] { AudioSystem::Reset(); });

}  // namespace

void AudioSystem::Init(Backend backend) {
    std::unique_ptr<AudioDevice> device;
    // The variable counts only for Auto; asking for OpenAL outright ignores it.
    if (backend == Backend::Auto && EnvironmentSaysNoSound()) {
        Log::Info("Audio: sound switched off (CHICANE_NO_SOUND), playing silently");
    } else if (backend != Backend::Silent) {
        std::string error;
        device = OpenAlAudioDevice::Open(&error);
        if (device) {
            Log::Info("Audio: playing on " + device->Name());
        } else {
            Log::Info("Audio: no sound device, playing silently (" + error + ")");
        }
    }
    if (!device) device = std::make_unique<SilentAudioDevice>();
    Install(std::move(device));
}

AudioDevice& AudioSystem::Device() {
    if (!S().device) Install(std::make_unique<SilentAudioDevice>());
    return *S().device;
}

void AudioSystem::SetMasterVolume(float volume) {
    // NaN is tested first because clamp would let it through: comparisons with NaN are false.
    S().masterVolume = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
    Device().SetMasterGain(S().masterVolume);
}

float AudioSystem::GetMasterVolume() { return S().masterVolume; }

void AudioSystem::PlayOneShot(std::shared_ptr<const AudioClip> clip, float volume) {
    if (!clip) return;
    State& s = S();
    // Fetched before the pool is looked at, because a first call may install a device, which
    // empties the pool.
    AudioDevice& device = Device();
    if (s.oneShots.empty())
        for (size_t i = 0; i < kOneShotVoices; ++i) s.oneShots.push_back(device.CreateVoice());
    AudioVoice* voice = nullptr;
    for (auto& v : s.oneShots)
        if (!v->IsPlaying()) {
            voice = v.get();
            break;
        }
    if (!voice) {
        // With all six busy, the voices are taken in turn: 0, 1, up to 5, then 0 again. The index
        // moves only on such takeovers.
        voice = s.oneShots[s.nextOneShot].get();
        s.nextOneShot = (s.nextOneShot + 1) % s.oneShots.size();
    }
    voice->SetClip(std::move(clip));
    // Set on each use, as a pooled voice still has the gain of its previous sound.
    voice->SetGain(volume);
    voice->Play();
}

void AudioSystem::Reset() {
    S().oneShots.clear();
    S().nextOneShot = 0;
    S().device.reset();
    S().masterVolume = 1.0f;
}

void AudioSystem::Install(std::unique_ptr<AudioDevice> device) {
    S().oneShots.clear();
    S().nextOneShot = 0;
    S().device = std::move(device);
    // The device must not be null. The stored volume is applied again because a new device knows
    // nothing of it.
    S().device->SetMasterGain(S().masterVolume);
}

}  // namespace chicane
