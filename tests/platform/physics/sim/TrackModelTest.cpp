#include <gtest/gtest.h>

#include "platform/physics/sim/SimTestSupport.h"
#include "platform/physics/track/LapProgress.h"

using namespace chicane;

TEST(TrackModel, TheGameTracksHaveEverythingARaceNeeds) {
    for (const char* name : test::kTrackNames) {
        SCOPED_TRACE(name);
        auto track = test::LoadTrack(name);
        ASSERT_TRUE(track);
        EXPECT_GE(track->Length(), 1500.0f);
        EXPECT_LE(track->Length(), 4000.0f);
        const auto& wps = track->Waypoints();
        float spacing = track->Length() / static_cast<float>(wps.size());
        EXPECT_NEAR(spacing, TrackModel::kWaypointSpacing, 0.1f);
        EXPECT_FLOAT_EQ(wps[0].distance, 0.0f);
        for (size_t i = 0; i < wps.size(); ++i) {
            const Waypoint& w = wps[i];
            ASSERT_LE(std::fabs(w.racingLine), w.width * 0.5f) << i;
            ASSERT_GT(w.safeSpeed, 5.0f) << i;
            ASSERT_NEAR(w.direction.Length(), 1.0f, 1e-3f) << i;
            ASSERT_NEAR(Dot(w.right, w.direction), 0.0f, 1e-3f) << i;
            ASSERT_GT(w.up.y, 0.5f) << i;
            ASSERT_LT(Distance(w.position, track->At(static_cast<int>(i) + 1).position), 2.0f * spacing) << i;
        }
        // Grid: at least 12 slots, behind the line, in two staggered columns, clear of each other.
        const auto& grid = track->GridPoints();
        ASSERT_GE(grid.size(), 12u);
        for (size_t i = 0; i < grid.size(); ++i) {
            LapProgress p(*track);
            p.Start(grid[i].position);
            EXPECT_LT(p.TotalDistance(), 0.0) << "slot " << i;
            EXPECT_LT(std::fabs(p.Lateral()), track->At(p.Waypoint()).width * 0.5f - 1.0f) << "slot " << i;
            EXPECT_EQ(p.Lateral() > 0, i % 2 == 1) << "slot " << i;
            if (i > 0) {
                EXPECT_GT(Distance(grid[i].position, grid[i - 1].position), 5.0f);
            }
            EXPECT_GT(Dot(grid[i].rotation * Vector3::Forward(), track->At(p.Waypoint()).direction), 0.99f);
        }
        EXPECT_GE(track->Cameras().size(), 4u);
        for (const TracksideCamera& cam : track->Cameras()) {
            int near = track->Nearest(cam.position);
            EXPECT_GT(std::fabs(track->LateralOffset(cam.position, near)), track->At(near).width * 0.5f)
                << "camera on the road";
            EXPECT_LT(cam.fromDistance, cam.toDistance);
        }
        Vector3 look = track->StartMarker().rotation * Vector3::Forward();
        EXPECT_GT(Dot(look, (track->At(0).position - track->StartMarker().position).Normalized()), 0.99f);

        for (const char* material : {"road", "line", "grass", "barrier", "ground"})
            EXPECT_NE(track->Mesh().Find(material), nullptr) << material;
        const MeshData& mesh = track->Mesh();
        EXPECT_EQ(mesh.normals.size(), mesh.positions.size());
        EXPECT_EQ(mesh.uvs.size(), mesh.positions.size());
        EXPECT_EQ(mesh.colors.size(), mesh.positions.size());
        for (const auto& sub : mesh.subMeshes)
            for (uint32_t i : sub.indices) ASSERT_LT(i, mesh.positions.size());
        ASSERT_EQ(track->CollisionMeshes().size(), 3u);
    }
}

TEST(TrackModel, RoadFacesUpAndBankingRaisesTheOutsideOfTheSpeedwayTurns) {
    auto track = test::LoadTrack("Track_Speedway");
    ASSERT_TRUE(track);
    const MeshData::SubMesh* road = track->Mesh().Find("road");
    ASSERT_NE(road, nullptr);
    const auto& p = track->Mesh().positions;
    for (size_t t = 0; t < road->indices.size(); t += 3) {
        Vector3 a = p[road->indices[t]], b = p[road->indices[t + 1]], c = p[road->indices[t + 2]];
        ASSERT_GT(Cross(b - a, c - a).y, 0.0f) << "triangle " << t / 3;
    }
    int banked = 0;
    for (const Waypoint& w : track->Waypoints()) {
        if (std::fabs(w.bank) < 10.0f) continue;
        ++banked;
        // The outside of a right-hand turn is on the left: the left edge stands higher.
        ASSERT_GT(w.curvature, 0.0f);
        ASSERT_GT((w.position - w.right * 5.0f).y, (w.position + w.right * 5.0f).y);
        ASSERT_GT(w.safeSpeed, std::sqrt(TrackModel::kReferenceGrip * 9.81f / w.lineCurvature));
    }
    EXPECT_GT(banked, 100);
}

TEST(LapProgress, CountsLapsDrivingForwardButNotBackwardsOverTheLine) {
    auto track = test::LoadTrack("Track_Harbour");
    ASSERT_TRUE(track);
    const int n = track->WaypointCount();
    auto at = [&](int i) { return track->At(i).position; };
    LapProgress p(*track);
    p.Start(at(n - 10));  // on the grid, 20 m behind the line
    EXPECT_LT(p.TotalDistance(), 0);
    int laps = 0;
    // Crossing the line from the grid starts lap 1 and completes nothing.
    for (int i = n - 9; i <= n + 5; ++i) laps += p.Update(at(i)) ? 1 : 0;
    EXPECT_EQ(laps, 0);
    EXPECT_EQ(p.LapsCompleted(), 0);
    EXPECT_NEAR(p.LapDistance(), track->At(5).distance, 0.5f);
    // Backwards over the line and forward again: still no lap.
    for (int i = 5; i >= -20; --i) laps += p.Update(at(i)) ? 1 : 0;
    for (int i = -20; i <= 5; ++i) laps += p.Update(at(i)) ? 1 : 0;
    EXPECT_EQ(laps, 0);
    // A full lap forward completes lap 1, exactly once.
    for (int i = 5; i <= n + 5; ++i) laps += p.Update(at(i)) ? 1 : 0;
    EXPECT_EQ(laps, 1);
    EXPECT_EQ(p.LapsCompleted(), 1);
    // Reversing a whole lap backwards and driving it again does not count it twice.
    for (int i = n + 5; i >= 5; --i) laps += p.Update(at(i)) ? 1 : 0;
    EXPECT_EQ(p.LapsCompleted(), 1);
    for (int i = 5; i <= n + 5; ++i) laps += p.Update(at(i)) ? 1 : 0;
    EXPECT_EQ(laps, 1);
    for (int i = n + 5; i <= 2 * n + 5; ++i) laps += p.Update(at(i)) ? 1 : 0;
    EXPECT_EQ(laps, 2);
    EXPECT_NEAR(p.LapFraction(), 5.0f / n, 1e-3f);
    // A rescue a little way back keeps the count and costs the distance.
    double before = p.TotalDistance();
    p.Teleport(at(2 * n - 10));
    EXPECT_EQ(p.LapsCompleted(), 2);
    EXPECT_NEAR(p.TotalDistance(), before - 30.0, 1.0);
    // One forward over the line: the lap it completes is reported by the next step, once.
    for (int i = 2 * n - 10; i <= 3 * n - 10; ++i) laps += p.Update(at(i)) ? 1 : 0;
    p.Teleport(at(3 * n + 10));
    EXPECT_EQ(p.LapsCompleted(), 2);
    EXPECT_TRUE(p.Update(at(3 * n + 10)));
    EXPECT_FALSE(p.Update(at(3 * n + 11)));
    EXPECT_EQ(p.LapsCompleted(), 3);
}

TEST(TrackModel, TheDrawnRoadLeavesOutWaypointsOnlyWhereItStaysWithinTwoCentimetres) {
    for (const char* name : test::kTrackNames) {
        SCOPED_TRACE(name);
        auto track = test::LoadTrack(name);
        ASSERT_TRUE(track);
        const auto& wps = track->Waypoints();
        const MeshData& mesh = track->Mesh();
        const MeshData::SubMesh* road = mesh.Find("road");
        ASSERT_NE(road, nullptr);
        // The road strip's vertices come in (left, right) pairs, waypoint by waypoint, then the seam pair.
        std::vector<Vector3> centres;
        uint32_t first = road->indices.front(), last = first;
        for (uint32_t i : road->indices) last = std::max(last, i);
        for (uint32_t v = first; v + 1 <= last; v += 2)
            centres.push_back((mesh.positions[v] + mesh.positions[v + 1]) * 0.5f);
        EXPECT_LT(centres.size(), wps.size() * 3 / 4) << "straights and gentle bends need few waypoints";
        for (size_t k = 0; k + 1 < centres.size(); ++k)
            ASSERT_LT(Distance(centres[k], centres[k + 1]), 31.0f) << k;
        // Every waypoint's centre lies on the drawn road's centre line, within 2 cm (plus rounding).
        size_t seg = 0;
        for (size_t k = 0; k < wps.size(); ++k) {
            auto gap = [&](size_t s) {
                Vector3 a = centres[s], b = centres[s + 1], p = wps[k].position;
                float t = std::clamp(Dot(p - a, b - a) / std::max(1e-6f, (b - a).SqrLength()), 0.0f, 1.0f);
                return Distance(p, a + (b - a) * t);
            };
            while (seg + 2 < centres.size() && gap(seg + 1) <= gap(seg)) ++seg;
            ASSERT_LT(gap(seg), 0.025f) << "waypoint " << k;
        }
        // Collision keeps every waypoint: two triangles per waypoint at least.
        EXPECT_GE(track->CollisionMeshes()[0].indices.size() / 3, 2 * wps.size());
    }
}

TEST(TrackModel, TreesAndRocksCarryARankForTheSceneryDensityAndLandmarksDoNot) {
    auto track = test::LoadTrack("Track_Forest");
    ASSERT_TRUE(track);
    const MeshData& mesh = track->Mesh();
    const MeshData::SubMesh* foliage = mesh.Find("foliage");
    ASSERT_NE(foliage, nullptr);
    ASSERT_EQ(foliage->rank.size(), foliage->indices.size() / 3);
    int below = 0;
    for (float r : foliage->rank) {
        ASSERT_GE(r, 0.0f);
        ASSERT_LT(r, 1.0f);
        below += r < 0.6f;
    }
    // About that share of the trees below a density of 0.6 ("Good"; the deeper belt of the woods is kept
    // for the richer levels, so lower densities draw fewer than their share of it).
    EXPECT_NEAR(float(below) / float(foliage->rank.size()), 0.6f, 0.1f);
    for (const char* landmark : {"road", "barrier", "building", "stand"})
        if (const MeshData::SubMesh* sub = mesh.Find(landmark)) {
            for (float r : sub->rank) ASSERT_LT(r, 0.0f) << landmark;
        }
}
