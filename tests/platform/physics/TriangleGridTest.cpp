#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/physics/TriangleGrid.h"

using namespace chicane;

namespace {
// Every triangle against the segment, both faces: what the grid must answer, found the slow way.
bool SlowRaycast(const std::vector<Vector3>& v, const std::vector<uint32_t>& idx, Vector3 from, Vector3 to,
                 float* fraction) {
    const Vector3 d = to - from;
    float best = 2.0f;
    for (size_t t = 0; t + 2 < idx.size(); t += 3) {
        const Vector3 a = v[idx[t]], e1 = v[idx[t + 1]] - a, e2 = v[idx[t + 2]] - a;
        const Vector3 p = Cross(d, e2);
        const float det = Dot(e1, p);
        if (std::fabs(det) < 1e-9f) continue;
        const Vector3 s = from - a, q = Cross(s, e1);
        const float u = Dot(s, p) / det, w = Dot(d, q) / det, f = Dot(e2, q) / det;
        if (u >= 0 && w >= 0 && u + w <= 1 && f >= 0 && f <= 1) best = std::min(best, f);
    }
    *fraction = best;
    return best <= 1.0f;
}
}  // namespace

// A bumpy ground of big and small triangles with a ramp over part of it (two layers, so the closest
// hit matters) and an upright wall, cast at by short wheel-like rays, tilted ones, rays along a cell border,
// straight down the triangles' shared edges, through the wall, and long ones across many cells.
TEST(TriangleGrid, FindsTheSameClosestHitAsTestingEveryTriangle) {
    std::vector<Vector3> v;
    std::vector<uint32_t> idx;
    const int n = 24;
    const float step = 3.0f;  // cells are 4 m: triangles straddle cell borders
    for (int z = 0; z <= n; ++z)
        for (int x = 0; x <= n; ++x)
            v.push_back({x * step, std::sin(x * 0.7f) * 0.6f + std::cos(z * 0.4f) * 0.8f, z * step});
    for (int z = 0; z < n; ++z)
        for (int x = 0; x < n; ++x) {
            const uint32_t i = static_cast<uint32_t>(z * (n + 1) + x), r = static_cast<uint32_t>(n + 1);
            idx.insert(idx.end(), {i, i + r, i + 1, i + 1, i + r, i + r + 1});
        }
    const uint32_t base = static_cast<uint32_t>(v.size());
    v.insert(v.end(), {{10, 1.5f, 10}, {40, 4.0f, 10}, {10, 1.5f, 50}, {40, 4.0f, 50}});  // the ramp
    idx.insert(idx.end(), {base, base + 2, base + 1, base + 1, base + 2, base + 3});
    const uint32_t wall = static_cast<uint32_t>(v.size());
    v.insert(v.end(), {{20, -3, 30}, {50, -3, 30}, {20, 6, 30}, {50, 6, 30}});
    idx.insert(idx.end(), {wall, wall + 1, wall + 2, wall + 2, wall + 1, wall + 3});  // both turns
    const TriangleGrid grid(v, idx);

    std::mt19937 rng(7);
    std::uniform_real_distribution<float> across(-5.0f, n * step + 5.0f), tilt(-0.4f, 0.4f), unit(0, 1);
    int hits = 0, misses = 0;
    for (int i = 0; i < 20000; ++i) {
        Vector3 from{across(rng), 1.0f + 4.0f * unit(rng), across(rng)};
        if (i % 10 == 0) from.x = std::round(from.x / 4.0f) * 4.0f;  // on a cell border
        Vector3 to = from + Vector3{tilt(rng), -1.5f - 3.0f * unit(rng), tilt(rng)};
        if (i % 7 == 0) {  // straight down an edge between two ground triangles, along x or on the diagonal
            if (i % 14 == 0)
                from.x = std::round(from.x / step) * step;
            else
                from.z = std::round((from.x + from.z) / step) * step - from.x;
            to = {from.x, to.y, from.z};
        }
        if (i % 13 == 0) from.z = 29.8f, to.z = 30.2f;  // through the wall's plane
        if (i % 50 == 0) to = {across(rng), -2.0f, across(rng)};  // long, across many cells
        float slow = 0, fast = 0;
        Vector3 normal;
        const bool expected = SlowRaycast(v, idx, from, to, &slow);
        ASSERT_EQ(grid.Raycast(from, to, &fast, &normal), expected) << "ray " << i;
        if (!expected) {
            ++misses;
            continue;
        }
        ++hits;
        EXPECT_NEAR(fast, slow, 1e-5f) << "ray " << i;
        EXPECT_NEAR(normal.Length(), 1.0f, 1e-4f);
        EXPECT_LE(Dot(normal, to - from), 0.0f) << "the normal faces the ray's start";
    }
    EXPECT_GT(hits, 1000);
    EXPECT_GT(misses, 100);
}

// The quick ways to turn directions by a body's rotation agree with turning by its quaternion.
TEST(PhysicsBody, TurnsDirectionsAsItsRotationDoes) {
    const Quaternion q = Quaternion::Euler({20, 135, -30});
    auto body = std::make_unique<PhysicsBody>(Collider::Box({1, 1, 1}), 1.0f, Vector3{1, 2, 3}, q);
    const Vector3 d{0.3f, -2.0f, 5.0f};
    const Vector3 world = body->LocalToWorldDirection(d), back = body->WorldToLocalDirection(world);
    const Vector3 expected = body->Rotation() * d;
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR((&world.x)[k], (&expected.x)[k], 1e-4f);
        EXPECT_NEAR((&back.x)[k], (&d.x)[k], 1e-4f);
    }
}
