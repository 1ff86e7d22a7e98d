// What a circuit looks like beyond its road: the land under and around it, gravel traps at the corners,
// the painted grid and the trackside each theme adds.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "platform/physics/sim/SimTestSupport.h"
#include "platform/physics/track/TrackFile.h"

using namespace chicane;

namespace {
// The closing brace is left off on purpose: Build appends further keys and then closes the object.
const char* kSquare = R"({"points": [[0,0,0], [0,0,200], [200,0,200], [200,0,0]], "roadWidth": 10)";

// Extra must be empty or start with a comma, as it follows the roadWidth value directly. The
// EXPECT checks do not stop the function, so after a failure std::get throws and ends the test
// there.
TrackModel Build(const std::string& extra) {
    auto file = TrackFile::Parse(std::string(kSquare) + extra + "}", "tracks/Test.json");
    EXPECT_TRUE(std::holds_alternative<TrackFile>(file));
    auto model = TrackModel::Build(std::get<TrackFile>(file));
    EXPECT_TRUE(std::holds_alternative<TrackModel>(model));
    return std::move(std::get<TrackModel>(model));
}

// Leaves height out, so a point on a hill is as far from the road as it looks on a map.
float Flat(Vector3 a, Vector3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

// The nearest waypoint to `p`, horizontally.
const Waypoint& NearestWaypoint(const TrackModel& t, Vector3 p) {
    const Waypoint* best = &t.At(0);
    // Goes through all waypoints, and on a tie the earlier one stays. The result refers into the
    // track, which must outlive it.
    for (const Waypoint& w : t.Waypoints())
        if (Flat(w.position, p) < Flat(best->position, p)) best = &w;
    return *best;
}

size_t Triangles(const TrackModel& t, const char* material) {
    const MeshData::SubMesh* s = t.Mesh().Find(material);
    // A material the mesh does not have counts as zero triangles, so a test can check for its
    // absence the same way.
    return s ? s->indices.size() / 3 : 0;
}
}  // namespace

TEST(TrackLook, TheLandLiesBelowTheRoadNearItAndRisesIntoHillsFarFromIt) {
    auto loaded = TrackModel::Load((std::filesystem::path(CHICANE_ASSET_DIR) / "tracks" / "Track_Forest.json").string());
    ASSERT_TRUE(std::holds_alternative<TrackModel>(loaded));
    const TrackModel& t = std::get<TrackModel>(loaded);
    const MeshData& m = t.Mesh();
    const MeshData::SubMesh* land = m.Find("ground");
    ASSERT_TRUE(land && !land->indices.empty());
    // Starts so low that the hill check below fails if no land lies beyond 400 m.
    float highest = -1e30f;
    int near = 0;
    for (uint32_t i : land->indices) {
        Vector3 p = m.positions[i];
        const Waypoint& w = NearestWaypoint(t, p);
        float d = Flat(p, w.position);
        if (d < 40.0f) {
            ++near;
            EXPECT_LT(p.y, w.position.y - 0.1f) << "the land pokes through the circuit at " << p.x << ", " << p.z;
        }
        if (d > 400.0f) highest = std::max(highest, p.y);
    }
    // Without this the height check would pass unnoticed if no land vertex came within 40 m.
    EXPECT_GT(near, 0);
    EXPECT_GT(highest, t.MaxHeight() + 10.0f) << "far from the circuit the land rises into hills";
}

TEST(TrackLook, CornersGetGravelOnTheirOutsideAndEveryGridSlotItsPaintedBox) {
    TrackModel t = Build("");
    const MeshData& m = t.Mesh();
    const MeshData::SubMesh* gravel = m.Find("gravel");
    ASSERT_TRUE(gravel && !gravel->indices.empty());
    // The square's corners all turn the same way: their outside is away from its middle.
    const Vector3 middle{100, 0, 100};
    // A vertex lies outside if it is farther from the middle of the square than its nearest
    // waypoint is.
    for (uint32_t i : gravel->indices) {
        const Waypoint& w = NearestWaypoint(t, m.positions[i]);
        EXPECT_GT(Flat(m.positions[i], middle), Flat(w.position, middle)) << "gravel on the inside of a corner";
    }
    const MeshData::SubMesh* lines = m.Find("line");
    ASSERT_TRUE(lines);
    for (const Pose& slot : t.GridPoints()) {
        // The box is looked for 2.7 m ahead of the slot along its own heading, so a slot turned
        // the wrong way would miss its paint.
        Vector3 front = slot.position + slot.rotation * Vector3::Forward() * 2.7f;
        bool painted = false;
        // One vertex of the line material within 1.5 m is enough; it need not belong to a box of a
        // given shape.
        for (uint32_t i : lines->indices) painted = painted || Distance(m.positions[i], front) < 1.5f;
        EXPECT_TRUE(painted) << "no box painted in front of the grid slot at " << slot.position.x << ", "
                             << slot.position.z;
    }
}

TEST(TrackLook, EachThemeAddsItsOwnTrackside) {
    struct Case {
        const char* theme;
        const char* material;  // what only that theme draws
    };
    const Case cases[] = {{"harbour", "water"}, {"canyon", "rock"}, {"speedway", "crowd"}};
    for (const Case& c : cases) {
        EXPECT_GT(Triangles(Build(std::string(", \"theme\": \"") + c.theme + "\""), c.material), 0u) << c.theme;
        // The plain circuit is the control: if it had the material as well, the check above would
        // prove nothing about the theme.
        EXPECT_EQ(Triangles(Build(""), c.material), 0u) << c.material << " without a theme";
    }
    // Every circuit has its start gantry and billboards, whatever the theme.
    EXPECT_GT(Triangles(Build(""), "building"), 0u);
    EXPECT_GT(Triangles(Build(""), "prop"), 0u);
}
