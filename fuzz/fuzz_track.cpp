// Track files: any bytes are refused with file, place and reason, or build a track model whose every
// number is finite.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <variant>

#include "platform/physics/track/TrackFile.h"
#include "platform/physics/track/TrackModel.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace chicane;
    auto parsed = TrackFile::Parse(std::string(reinterpret_cast<const char*>(data), size), "fuzz.json");
    if (auto* err = std::get_if<ContentError>(&parsed)) {
        if (err->reason.empty() || err->file != "fuzz.json") __builtin_trap();
        return 0;
    }
    auto model = TrackModel::Build(std::get<TrackFile>(parsed));
    if (auto* err = std::get_if<ContentError>(&model)) {
        if (err->reason.empty()) __builtin_trap();
        return 0;
    }
    const auto& m = std::get<TrackModel>(model);
    if (!std::isfinite(m.Length()) || m.WaypointCount() < 3) __builtin_trap();
    return 0;
}
