// The drawn circuit: the ground leaves the shadow pass, and the quality level's scenery density thins the
// trees and rocks (landmarks stay), the circuit being made again when the level changes.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "RacingTestSupport.h"
#include "platform/physics/track/TrackModel.h"
#include "platform/racing/RaceTrack.h"
#include "support/MemoryLimit.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/QualitySettings.h"

namespace chicane::testing {
namespace {

struct Drawn {
    size_t foliage = 0, building = 0, road = 0;
    bool roadCastsShadows = false, barrierCastsShadows = false;
};

Drawn Count() {
    Drawn d;
    for (MeshRenderer* r : MeshRenderer::all()) {
        if (!r->isActiveAndEnabled() || !r->mesh) continue;
        for (int i = 0; i < int(r->sharedMaterials.size()) && i < r->mesh->subMeshCount(); ++i) {
            Material* m = r->sharedMaterials[size_t(i)].get();
            if (!m) continue;
            size_t tris = r->mesh->GetTriangles(i).size() / 3;
            if (m->name == "foliage") d.foliage += tris;
            if (m->name == "structure") d.building += tris;  // barriers, buildings, stands
            if (m->name == "road") {
                d.road += tris;
                d.roadCastsShadows |= r->castShadows;
            }
            if (m->name == "structure") d.barrierCastsShadows |= r->castShadows;
        }
    }
    return d;
}

TEST(TrackDrawing, TheSceneryDensityThinsTreesKeepsLandmarksAndFollowsTheQualityLevel) {
    QualitySettings::Reset();
    TestWorld world;
    json scene = {
        {"objects",
         {{{"name", "Track"},
           {"components", json::array({{{"class", "RaceTrack"}, {"trackFile", "Track_Harbour"}}})}}}}};
    QualitySettings::SetQualityLevel(5);
    ASSERT_TRUE(world.Load(scene.dump()));
    world.Step();
    Drawn full = Count();
    ASSERT_GT(full.foliage, 0u);
    ASSERT_GT(full.building, 0u);
    EXPECT_FALSE(full.roadCastsShadows) << "the flat ground takes shadows but casts none";
    EXPECT_TRUE(full.barrierCastsShadows);

    QualitySettings::SetQualityLevel(0);  // a quarter of the optional scenery
    world.Step();
    Drawn sparse = Count();
    EXPECT_NEAR(float(sparse.foliage) / float(full.foliage), QualitySettings::level(0).sceneryDensity, 0.12f);
    EXPECT_EQ(sparse.building, full.building);
    EXPECT_EQ(sparse.road, full.road);
    QualitySettings::Reset();
}

// A circuit built ahead (a race named on the command line) is the one the scene builds itself; one built
// ahead for another file, or for a name that is no track file, leaves the scene to build its own.
TEST(TrackDrawing, ACircuitBuiltAheadIsTheOneItsSceneBuildsAndOneForAnotherFileIsDropped) {
    struct Circuit {
        float length = 0;
        int waypoints = 0;
        size_t vertices = 0;
        bool operator==(const Circuit&) const = default;
    };
    auto build = [](const char* ahead) {
        if (ahead) RaceTrack::BuildAhead(ahead);
        TestWorld world;
        EXPECT_TRUE(world.Load(R"({"objects": [{"name": "Track", "components": [{"class": "RaceTrack", "trackFile": "Track_Speedway"}]}]})"));
        world.Step();
        const TrackModel* m = RaceTrack::Current() ? RaceTrack::Current()->model() : nullptr;
        EXPECT_TRUE(m);
        return m ? Circuit{m->Length(), m->WaypointCount(), m->Mesh().positions.size()} : Circuit{};
    };
    const Circuit own = build(nullptr);
    ASSERT_GT(own.waypoints, 0);
    for (const char* ahead : {"Track_Speedway", "Track_Canyon", "Track_Nowhere", "../tracks/Track_Speedway"}) {
        SCOPED_TRACE(ahead);
        EXPECT_TRUE(build(ahead) == own);
    }
}

// The drawn circuit costs memory in proportion to what it draws: a 29 km track with as much scenery as a
// track may ask for is cut into its cells within a bounded address space.
TEST(TrackDrawing, ALongTrackWithTheMostSceneryIsDrawnInBoundedMemory) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("chicane-long-track-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::string rows;
    for (int i = 0; i < 4; ++i) rows += std::string(i ? "," : "") + R"({"kind": "trees", "side": "both", "spacing": 12})";
    std::ofstream(dir / "Track_Long.json")
        << R"({"points": [[0,0,0], [0,0,6900], [6900,0,6900], [6900,0,0]], "roadWidth": 12, "scenery": [)" << rows << "]}";
    const fs::path shipped = RaceTrack::TrackDirectory();
    RaceTrack::SetTrackDirectory(dir);
    LimitedRun r = RunWithMemoryLimit(900, [] {
        QualitySettings::Reset();
        TestWorld world;
        if (!world.Load(R"({"objects": [{"name": "Track", "components": [{"class": "RaceTrack", "trackFile": "Track_Long"}]}]})"))
            return 10;
        world.Step();
        return RaceTrack::Current() && RaceTrack::Current()->model() && Count().foliage > 0 ? 0 : 11;
    });
    RaceTrack::SetTrackDirectory(shipped);
    fs::remove_all(dir);
    EXPECT_EQ(r.signal, 0) << "crashed or ran out of memory";
    EXPECT_EQ(r.exitCode, 0);
}

}  // namespace
}  // namespace chicane::testing
