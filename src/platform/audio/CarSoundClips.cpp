/*
 * Loads clips by store path and logs a failed path once, until a static reset clears the record.
 */
#include "platform/audio/CarSoundClips.h"

#include <set>

#include "platform/engine/Log.h"
#include "platform/engine/Resources.h"
#include "platform/engine/StaticState.h"

namespace chicane {
namespace {
std::set<std::string>& Reported() {
    static std::set<std::string> reported;
    return reported;
}
const bool kReset = RegisterStaticReset([] { Reported().clear(); });
}  // namespace

std::shared_ptr<const AudioClip> CarSoundClips::Get(const std::string& path) {
    std::string error;
    auto clip = Resources::Load<AudioClip>(path, &error);
    // The path is recorded only when loading fails; insert reports true just the first time, which
    // limits the warning.
    if (!clip && Reported().insert(path).second)
        Log::Warning("Audio: " + error + "; that sound stays silent");
    return clip;
}

}  // namespace chicane
