#pragma once
// A scene's background music: a playlist played in list order (wrapping to the first clip after the
// last), at random (each next clip drawn from the whole list, so a clip may repeat), or one clip looped.
// Before the first frame it makes its own sound source on a child object named "audio"; every frame it
// starts the next clip once the source has stopped. It plays at its own `volume` (not the settings'
// music volume); the master volume silences it like every other sound.
#include <memory>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace chicane {

class AudioClip;
class AudioSource;

class backgoundMusic : public Component {
public:
    std::vector<std::shared_ptr<AudioClip>> bgMusic;  // the playlist ("Music/Track01", ...)
    float volume = 0;                                 // of the sound source, 0..1 (the scene sets it)
    bool loopOneMusic = false;                        // the clip playing repeats without end
    bool randomPlay = false;                          // each next clip is drawn at random
    int musicIndex = 0;                               // the next clip to play; outside the list reads as 0
    Ref<AudioSource> backgroundMusicSource;  // made before the first frame; owned by its child object

    void Start() override;
    void Update() override;

private:
    // A new child object "audio" at the local origin with a sound source playing `clip`.
    AudioSource* CreateAudioSource(const std::shared_ptr<AudioClip>& clip, bool loop, float volume);
    // Puts musicIndex back to the first clip when it is outside the list.
    void WrapIndex();
};

}  // namespace chicane
