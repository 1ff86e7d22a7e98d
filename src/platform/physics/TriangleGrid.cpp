#include "platform/physics/TriangleGrid.h"

#include <algorithm>
#include <cmath>

namespace chicane {

namespace {
// How far outside an edge (seen from above) a ray must pass for the triangle to be left out without the
// exact test: far more than the rounding of either test, so that test's answer is never changed.
constexpr float kEdgeMargin = 0.01f;
}  // namespace

TriangleGrid::Edges TriangleGrid::EdgesOf(Vector3 a, Vector3 b, Vector3 c, float originX, float originZ) {
    Edges e{};
    const Vector3 corner[3] = {a, b, c};
    // Twice the area seen from above, signed by the corners' turn; against the edges' lengths it says how
    // upright the triangle stands.
    const float area = (b.x - a.x) * (c.z - a.z) - (b.z - a.z) * (c.x - a.x);
    const float e1 = std::hypot(b.x - a.x, b.z - a.z), e2 = std::hypot(c.x - a.x, c.z - a.z);
    if (!(std::fabs(area) > 1e-3f * e1 * e2) || !std::isfinite(area)) {
        for (float& v : e.c) v = -1e30f;  // never outside
        return e;
    }
    const float turn = area > 0 ? 1.0f : -1.0f;
    for (int i = 0; i < 3; ++i) {
        const Vector3 p = corner[i], q = corner[(i + 1) % 3];
        const float dx = q.x - p.x, dz = q.z - p.z;
        const float len = std::hypot(dx, dz);
        if (!(len > 0)) {
            e.c[i] = -1e30f;
            continue;
        }
        // The inward normal of the edge, and the edge's distance from the box corner along it.
        e.nx[i] = -dz * turn / len;
        e.nz[i] = dx * turn / len;
        e.c[i] = e.nx[i] * (p.x - originX) + e.nz[i] * (p.z - originZ);
    }
    return e;
}

TriangleGrid::TriangleGrid(const std::vector<Vector3>& vertices, const std::vector<uint32_t>& indices,
                           float cellSize)
    : inv_(1.0f / std::max(0.5f, cellSize)) {
    float maxX = -1e30f, maxZ = -1e30f;
    minX_ = minZ_ = 1e30f;
    for (const Vector3& v : vertices) {
        minX_ = std::min(minX_, v.x), maxX = std::max(maxX, v.x);
        minZ_ = std::min(minZ_, v.z), maxZ = std::max(maxZ, v.z);
    }
    if (vertices.empty() || indices.size() < 3) return;
    // Keep the grid to a sane size even for a huge mesh: grow the cells instead.
    const float span = std::max(maxX - minX_, maxZ - minZ_);
    while (span * inv_ > 2048.0f) inv_ *= 0.5f;
    nx_ = static_cast<int>((maxX - minX_) * inv_) + 1;
    nz_ = static_cast<int>((maxZ - minZ_) * inv_) + 1;

    const size_t count = indices.size() / 3;
    tris_.reserve(count);
    edges_.reserve(count);
    std::vector<int> x0(count), x1(count), z0(count), z1(count);
    std::vector<uint32_t> perCell(static_cast<size_t>(nx_) * nz_ + 1, 0);
    auto cellX = [&](float x) { return std::clamp(static_cast<int>((x - minX_) * inv_), 0, nx_ - 1); };
    auto cellZ = [&](float z) { return std::clamp(static_cast<int>((z - minZ_) * inv_), 0, nz_ - 1); };
    for (size_t t = 0; t < count; ++t) {
        Vector3 a = vertices[indices[3 * t]], b = vertices[indices[3 * t + 1]],
                c = vertices[indices[3 * t + 2]];
        // The box is widened a little so that a hit the exact test finds on an edge is never boxed out.
        constexpr float kPad = 1e-3f;
        tris_.push_back({std::min({a.x, b.x, c.x}) - kPad, std::max({a.x, b.x, c.x}) + kPad,
                         std::min({a.y, b.y, c.y}) - kPad, std::max({a.y, b.y, c.y}) + kPad,
                         std::min({a.z, b.z, c.z}) - kPad, std::max({a.z, b.z, c.z}) + kPad, a, b - a, c - a});
        edges_.push_back(EdgesOf(a, b, c, tris_.back().minX, tris_.back().minZ));
        x0[t] = cellX(std::min({a.x, b.x, c.x})), x1[t] = cellX(std::max({a.x, b.x, c.x}));
        z0[t] = cellZ(std::min({a.z, b.z, c.z})), z1[t] = cellZ(std::max({a.z, b.z, c.z}));
        for (int z = z0[t]; z <= z1[t]; ++z)
            for (int x = x0[t]; x <= x1[t]; ++x) ++perCell[static_cast<size_t>(z) * nx_ + x];
    }
    cellStart_.assign(perCell.size(), 0);
    for (size_t i = 1; i < perCell.size(); ++i) cellStart_[i] = cellStart_[i - 1] + perCell[i - 1];
    cellTris_.resize(cellStart_.back());
    std::vector<uint32_t> fill(cellStart_.begin(), cellStart_.end() - 1);
    for (size_t t = 0; t < count; ++t)
        for (int z = z0[t]; z <= z1[t]; ++z)
            for (int x = x0[t]; x <= x1[t]; ++x)
                cellTris_[fill[static_cast<size_t>(z) * nx_ + x]++] = static_cast<uint32_t>(t);
}

bool TriangleGrid::Raycast(Vector3 from, Vector3 to, float* fraction, Vector3* normal) const {
    if (nx_ == 0) return false;
    Vector3 d = to - from;
    int cx0 = static_cast<int>(std::floor((std::min(from.x, to.x) - minX_) * inv_));
    int cx1 = static_cast<int>(std::floor((std::max(from.x, to.x) - minX_) * inv_));
    int cz0 = static_cast<int>(std::floor((std::min(from.z, to.z) - minZ_) * inv_));
    int cz1 = static_cast<int>(std::floor((std::max(from.z, to.z) - minZ_) * inv_));
    if (cx1 < 0 || cz1 < 0 || cx0 >= nx_ || cz0 >= nz_) return false;
    cx0 = std::max(cx0, 0), cz0 = std::max(cz0, 0), cx1 = std::min(cx1, nx_ - 1),
    cz1 = std::min(cz1, nz_ - 1);
    const float loX = std::min(from.x, to.x), hiX = std::max(from.x, to.x);
    const float loY = std::min(from.y, to.y), hiY = std::max(from.y, to.y);
    const float loZ = std::min(from.z, to.z), hiZ = std::max(from.z, to.z);
    // The ray seen from above: its middle, and how far its ends reach from it.
    const float midX = 0.5f * (from.x + to.x), midZ = 0.5f * (from.z + to.z);
    const float reach = 0.5f * std::sqrt(d.x * d.x + d.z * d.z) + kEdgeMargin;
    float best = 2.0f;
    const Tri* hit = nullptr;
    for (int z = cz0; z <= cz1; ++z) {
        for (int x = cx0; x <= cx1; ++x) {
            size_t cell = static_cast<size_t>(z) * nx_ + x;
            for (uint32_t k = cellStart_[cell]; k < cellStart_[cell + 1]; ++k) {
                const uint32_t index = cellTris_[k];
                const Tri& t = tris_[index];
                // A wheel's ray is short and nearly upright: most triangles of its cell lie beside or
                // below it, which their boxes tell without the exact test.
                if (t.maxX < loX || t.minX > hiX || t.maxZ < loZ || t.minZ > hiZ || t.maxY < loY || t.minY > hiY)
                    continue;
                // Most of the rest (the other half of the road's quad, its neighbours) lie beside it.
                const Edges& e = edges_[index];
                const float x = midX - t.minX, z = midZ - t.minZ;
                if (e.nx[0] * x + e.nz[0] * z - e.c[0] < -reach || e.nx[1] * x + e.nz[1] * z - e.c[1] < -reach ||
                    e.nx[2] * x + e.nz[2] * z - e.c[2] < -reach)
                    continue;
                // Moller-Trumbore, both faces.
                Vector3 p = Cross(d, t.e2);
                float det = Dot(t.e1, p);
                if (std::fabs(det) < 1e-9f) continue;
                float inv = 1.0f / det;
                Vector3 s = from - t.a;
                float u = Dot(s, p) * inv;
                if (u < 0.0f || u > 1.0f) continue;
                Vector3 q = Cross(s, t.e1);
                float v = Dot(d, q) * inv;
                if (v < 0.0f || u + v > 1.0f) continue;
                float f = Dot(t.e2, q) * inv;
                if (f >= 0.0f && f <= 1.0f && f < best) {
                    best = f;
                    hit = &t;
                }
            }
        }
    }
    if (!hit) return false;
    if (fraction) *fraction = best;
    if (normal) {
        const Vector3 n = Cross(hit->e1, hit->e2).Normalized();
        *normal = Dot(n, d) > 0 ? -n : n;  // facing the ray's start
    }
    return true;
}

}  // namespace chicane
