#pragma once
// A uniform grid over the ground plane (x, z) listing the triangles of a static mesh that
// touch each cell: answers short, mostly vertical rays (a wheel's suspension ray) by testing
// only the handful of triangles under them, much faster than a tree walk.
#include <cstdint>
#include <vector>

#include "platform/engine/Math.h"

namespace chicane {

class TriangleGrid {
public:
    // `vertices` in world coordinates, three indices per triangle.
    TriangleGrid(const std::vector<Vector3>& vertices, const std::vector<uint32_t>& indices,
                 float cellSize = 4.0f);

    // Closest hit along the segment, either face; false when nothing is hit.
    bool Raycast(Vector3 from, Vector3 to, float* fraction, Vector3* normal) const;
    size_t TriangleCount() const { return tris_.size(); }

private:
    // One cache line a triangle: its box first (most candidates end there), then what the exact
    // test needs. The normal is only wanted for the closest hit, so it is worked out for that one.
    struct alignas(64) Tri {
        float minX, maxX, minY, maxY, minZ, maxZ;  // bounds, a hair wider than the corners
        Vector3 a, e1, e2;                         // corner, two edges
    };
    // The triangle's edges seen from above, as lines at a signed distance (metres, positive inside) from the
    // corner of its box: a ray that passes clearly outside one of them cannot hit the triangle, which this
    // tells with a few products, so the exact test runs only for triangles under the ray. A triangle that
    // stands nearly upright has lines that never reject.
    struct Edges {
        float nx[3], nz[3], c[3];
    };
    static Edges EdgesOf(Vector3 a, Vector3 b, Vector3 c, float originX, float originZ);
    std::vector<Tri> tris_;
    std::vector<Edges> edges_;
    std::vector<uint32_t> cellStart_;  // per cell: first entry in cellTris_, plus one end marker
    std::vector<uint32_t> cellTris_;
    float minX_ = 0, minZ_ = 0, inv_ = 0.25f;
    int nx_ = 0, nz_ = 0;
};

}  // namespace chicane
