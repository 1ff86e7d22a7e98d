#pragma once
// The game's one audio output and its master volume. The window runner calls Init(Auto) before the
// first scene; headless runs and tests never need to (the silent device is made on first use).
#include <memory>

#include "platform/audio/AudioDevice.h"

namespace chicane {

class AudioSystem {
public:
    enum class Backend {
        Auto,  // a real device unless the environment says no sound (CHICANE_NO_SOUND); silent if none opens
        OpenAL,  // a real device; silent if none opens
        Silent,  // no output (headless)
    };

    // Picks the device. Falling back to silence is said once in the log. Voices made earlier keep the
    // device they were made on, so call this before anything plays.
    static void Init(Backend backend = Backend::Auto);
    // The current device; the silent one when Init has not run.
    static AudioDevice& Device();
    static bool IsSilent() { return Device().IsSilent(); }

    // Master volume of everything heard, 0 (silent) to 1 (full); values outside are clamped. It is the
    // listener gain, so it reaches every source at once, and it survives a change of device.
    static void SetMasterVolume(float volume);
    static float GetMasterVolume();

    // Plays a clip once, flat (menu clicks and other interface sounds), at `volume` times the master
    // volume, on a small shared pool of voices; the oldest sound gives way when all are busy.
    static void PlayOneShot(std::shared_ptr<const AudioClip> clip, float volume = 1.0f);

    // Drops the device (voices still alive keep working on their own) and sets the master volume back
    // to 1. For tests and the end of the program.
    static void Reset();
    // Installs a device directly (tests: a silent device on a clock of their own).
    static void Install(std::unique_ptr<AudioDevice> device);
};

}  // namespace chicane
