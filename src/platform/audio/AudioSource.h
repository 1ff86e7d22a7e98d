#pragma once
// A sound source on a scene object: plays a clip, flat or (for cars) from the object's position. The
// fields are plain and may be changed at any time; changes reach the sound at the next call or at the
// end of the frame (LateUpdate). Scene files set the fields by these names.
#include <memory>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioVoice.h"
#include "platform/engine/Component.h"

namespace chicane {

class AudioSource : public Component {
public:
    std::shared_ptr<AudioClip> clip;  // what plays; a store path in scene files ("Music/Track01")
    bool loop = false;                // a looping clip never ends
    float volume = 1.0f;              // 0..1, times the master volume
    float pitch = 1.0f;               // playback speed, clamped to [0.01, 8]
    bool playOnAwake = true;          // starts when the component is enabled, if it has a clip
    bool spatial = false;             // heard from the object's position (mono clips)
    float minDistance = 5.0f;         // metres of full volume around a spatial source
    float maxDistance = 500.0f;       // metres beyond which it fades no further

    // Starts the clip from the start (UnPause resumes a paused one instead).
    void Play();
    // Stops and rewinds.
    void Stop();
    void Pause();
    void UnPause();
    // True from Play until the clip ends (never, when looping), Stop or Pause. A silent device ends
    // the clip after its length on the engine's clock, like a real one.
    bool isPlaying();
    bool isPaused();
    // Seconds into the clip.
    float time();
    void SetTime(float seconds);
    // The gain the sound is mixed at before distance: volume times the master volume.
    float audibleVolume();

    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    AudioVoice& Voice();
    // Pushes changed fields (and the position of a spatial source) to the voice.
    void Sync();

    std::unique_ptr<AudioVoice> voice_;
    struct Applied {
        const AudioClip* clip = nullptr;
        bool loop = false;
        float volume = 1.0f, pitch = 1.0f;
        bool spatial = false;
        float minDistance = 5.0f, maxDistance = 500.0f;
    } applied_;
};

}  // namespace chicane
