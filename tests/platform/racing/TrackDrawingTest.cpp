// The drawn circuit: the ground leaves the shadow pass, and the quality level's scenery density thins the
// trees and rocks (landmarks stay), the circuit being made again when the level changes.
#include <gtest/gtest.h>

#include "RacingTestSupport.h"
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
            if (m->name == "building") d.building += tris;
            if (m->name == "road") {
                d.road += tris;
                d.roadCastsShadows |= r->castShadows;
            }
            if (m->name == "barrier") d.barrierCastsShadows |= r->castShadows;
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

}  // namespace
}  // namespace chicane::testing
