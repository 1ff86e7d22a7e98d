// Sound files (WAV and Ogg Vorbis): refused with a reason, or decoded into a clip of sane length.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "platform/audio/AudioClip.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace chicane;
    std::span<const uint8_t> bytes(data, size);
    for (int kind = 0; kind < 2; ++kind) {
        std::string error;
        auto clip = kind == 0 ? AudioClip::FromWav(bytes, "fuzz.wav", &error) : AudioClip::FromOgg(bytes, "fuzz.ogg", &error);
        if (!clip && error.empty()) __builtin_trap();
        if (clip && !(clip->length() >= 0 && std::isfinite(clip->length()))) __builtin_trap();
    }
    return 0;
}
