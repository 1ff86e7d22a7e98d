#pragma once
// The car sound helpers' default clips, from the resource store. A missing clip is said once per path
// in the log and leaves that sound silent.
#include <memory>
#include <string>

#include "platform/audio/AudioClip.h"

namespace chicane {

class CarSoundClips {
public:
    static std::shared_ptr<const AudioClip> Get(const std::string& path);
};

}  // namespace chicane
