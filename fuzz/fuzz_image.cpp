// Image files (PNG and the other formats the decoder knows): refused with a reason, or decoded into a
// texture of the size the file declares, within the largest side the game accepts.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/engine/Log.h"
#include "platform/render/Texture2D.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace chicane;
    static const bool quiet = [] {
        Log::SetEcho(false);
        return true;
    }();
    (void)quiet;
    std::string error;
    auto tex = Texture2D::Decode(data, size, "fuzz.png", &error);
    if (!tex) {
        if (error.empty()) __builtin_trap();
        return 0;
    }
    const int w = tex->width(), h = tex->height();
    if (w < 1 || h < 1 || w > Texture2D::kMaxSide || h > Texture2D::kMaxSide) __builtin_trap();
    // Every pixel is there: the first and the last can be read.
    (void)tex->GetPixel32(0, 0);
    (void)tex->GetPixel32(w - 1, h - 1);
    return 0;
}
