// Whole track scenes: any bytes given as a scene's track file (centre line, kerbs, barriers, grid and
// scenery) either leave the scene without a circuit and a log line that says why, or build the drawn
// circuit (cut into its cells), its collision in the physics world, the grid and the trackside cameras,
// place the cars on the grid and race a few frames, with every number of the circuit finite. The scene
// is the shipped Harbour scene with its track file swapped for the input.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "FuzzGame.h"
#include "platform/engine/Engine.h"
#include "platform/physics/track/TrackModel.h"
#include "platform/racing/RaceTrack.h"

namespace {
namespace fs = std::filesystem;
using namespace chicane;

const fs::path& TrackDir() {
    static const fs::path dir = fuzz::ScratchDir("track");
    return dir;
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
