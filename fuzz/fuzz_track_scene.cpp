// Whole track scenes: any bytes given as a scene's track file (centre line, kerbs, barriers, grid and
// scenery) either leave the scene without a circuit and a log line that says why, or build the drawn
// circuit (cut into its cells), its collision in the physics world, the grid and the trackside cameras,
// place the cars on the grid and race a few frames, with every number of the circuit finite. The scene
// is the shipped Harbour scene with its track file swapped for the input; tracks too big to race within
// the fuzzer's time per input are left to fuzz_track.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "FuzzGame.h"
#include "platform/engine/Engine.h"
#include "platform/physics/track/TrackFile.h"
#include "platform/physics/track/TrackModel.h"
#include "platform/racing/RaceTrack.h"

namespace {
namespace fs = std::filesystem;
using namespace chicane;

const fs::path& TrackDir() {
    static const fs::path dir = fuzz::ScratchDir("track");
    return dir;
}

// Whether a track is cheap enough to race here within the fuzzer's time per input: one asking for far
// more scenery than a track may have (refused before any geometry is made), or one with a centre line of
// at most 10 km and at most 3,000 scenery items. Other big tracks, up to the limits, are built by
// fuzz_track and the tests.
bool CheapEnough(const std::string& text) {
    auto parsed = TrackFile::Parse(text, "fuzz.json");
    const TrackFile* file = std::get_if<TrackFile>(&parsed);
    if (!file) return true;  // refused at once
    double around = 0;  // the control polygon's length: a little less than the centre line's
    for (size_t i = 0; i < file->points.size(); ++i)
        around += Distance(file->points[i].position, file->points[(i + 1) % file->points.size()].position);
    auto items = [&](double length, double& most) {
        double total = 0;
        most = 0;
        for (const TrackFile::Scenery& e : file->scenery) {
            const bool row = e.kind == TrackFile::Scenery::Kind::Trees || e.kind == TrackFile::Scenery::Kind::Rocks;
            const double to = e.to < 0 ? length : std::min<double>(e.to, length);
            const double n = (row ? std::max(0.0, to - e.from) / e.spacing + 1 : 1) * (e.side == TrackFile::Side::Both ? 2 : 1);
            total += n;
            most = std::max(most, n);
        }
        return total;
    };
    double most = 0;
    if (items(around, most) > 1.5 * TrackFile::kMaxSceneryPerTrack || most > 1.5 * TrackFile::kMaxSceneryPerEntry)
        return true;
    return around <= 10000 && items(1.5 * around, most) <= 3000;
}

const std::string& SceneText() {
    static const std::string text = [] {
        std::ifstream in(fs::path(CHICANE_ASSET_DIR) / "scenes" / "Track_Harbour.json");
        nlohmann::json scene = nlohmann::json::parse(in);
        for (auto& o : scene["objects"])
            if (o.contains("components"))
                for (auto& c : o["components"])
                    if (c.value("class", "") == "RaceTrack") c["trackFile"] = "Track_Fuzz";
        return scene.dump();
    }();
    return text;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!CheapEnough(std::string(reinterpret_cast<const char*>(data), size))) return 0;
    fuzz::BeginCase();
    std::ofstream(TrackDir() / "Track_Fuzz.json", std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    RaceTrack::SetTrackDirectory(TrackDir());
    {
        Engine engine;
        engine.RegisterScene("Fuzz", SceneText());
        if (!engine.LoadFirstScene("Fuzz")) __builtin_trap();  // the scene itself is the game's own
        RaceTrack* track = RaceTrack::Current();
        if (!track) __builtin_trap();
        if (const TrackModel* model = track->model()) {
            if (!std::isfinite(model->Length()) || model->WaypointCount() < 3) __builtin_trap();
        } else {
            fuzz::RequireLogLine();
        }
        for (int i = 0; i < 5; ++i) engine.Frame(1.0f / 60);
    }
    fuzz::EndCase();
    return 0;
}
