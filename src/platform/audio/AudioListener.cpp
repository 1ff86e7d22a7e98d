/*
 * Passes the component's current position and rotation to the audio device, which hears spatial
 * voices from there.
 */
#include "platform/audio/AudioListener.h"

#include "platform/audio/AudioSystem.h"
#include "platform/engine/Registry.h"

namespace chicane {

CHICANE_COMPONENT(AudioListener) {}

void AudioListener::Place() {
    AudioSystem::Device().SetListener(transform().position(), transform().rotation());
}

}  // namespace chicane
