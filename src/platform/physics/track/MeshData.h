#pragma once
// Renderable geometry built on the CPU: one vertex stream and one index list per material name
// ("road", "kerb", "line", "barrier", "grass", "foliage", ...). Front faces: for a triangle
// (a, b, c), Cross(b - a, c - a) points out of the front, along the vertex normals.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/Math.h"

namespace chicane {

struct MeshData {
    struct SubMesh {
        std::string material;
        std::vector<uint32_t> indices;  // three per triangle, into the shared vertex stream
        // Per triangle, for optional scenery (trees, rocks): a number in [0, 1) shared by the triangles of
        // one item, so that drawing only the items below a density d keeps about that share of them.
        // Below 0: always drawn. Empty, or shorter than the triangles: the rest are always drawn.
        std::vector<float> rank;
    };

    std::vector<Vector3> positions;
    std::vector<Vector3> normals;
    std::vector<Vector2> uvs;
    std::vector<Color> colors;
    std::vector<SubMesh> subMeshes;

    uint32_t AddVertex(Vector3 p, Vector3 n, Vector2 uv, Color c) {
        positions.push_back(p);
        normals.push_back(n);
        uvs.push_back(uv);
        colors.push_back(c);
        return static_cast<uint32_t>(positions.size() - 1);
    }
    // The submesh of `material`, created empty on first use.
    SubMesh& Sub(const std::string& material) {
        for (SubMesh& s : subMeshes)
            if (s.material == material) return s;
        subMeshes.push_back({material, {}});
        return subMeshes.back();
    }
    const SubMesh* Find(const std::string& material) const {
        for (const SubMesh& s : subMeshes)
            if (s.material == material) return &s;
        return nullptr;
    }
    size_t TriangleCount() const {
        size_t n = 0;
        for (const SubMesh& s : subMeshes) n += s.indices.size() / 3;
        return n;
    }
};

}  // namespace chicane
