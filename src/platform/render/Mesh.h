#pragma once
// Triangle geometry held on the CPU (positions, normals, texture coordinates, vertex colours, and one
// index list per submesh) and uploaded to the GPU lazily, at the first draw after a change. Triangles are
// wound clockwise seen from their front side (the world is left-handed: +X right, +Y up, +Z forward).
// Vertex colours multiply the material colour, so one mesh can carry many painted parts. Lighting and fog
// are worked out per vertex (cheap on software renderers and phones), so large flat areas should be cut
// into cells of a few tens of metres rather than drawn as single huge triangles.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/render/Bounds.h"
#include "platform/render/RenderFields.h"  // lets components have this type as a scene field

namespace chicane {

class Mesh {
public:
    Mesh() = default;
    // Copies the CPU data only; the copy uploads its own buffers.
    Mesh(const Mesh& other);
    Mesh& operator=(const Mesh& other);
    ~Mesh();

    std::string name;

    // Replacing positions keeps the other arrays; arrays shorter than the positions are padded at upload
    // (normals up, uvs zero, colours white).
    void SetVertices(std::vector<Vector3> positions);
    void SetNormals(std::vector<Vector3> normals);
    void SetUVs(std::vector<Vector2> uvs);
    void SetColors(std::vector<Color32> colors);
    // Index list of one submesh (three indices per triangle); submeshes up to `submesh` are created.
    // Indices outside the vertices are refused with a log line (the submesh is left empty).
    void SetTriangles(std::vector<uint32_t> indices, int submesh = 0);
    void SetSubMeshCount(int count);

    const std::vector<Vector3>& vertices() const { return positions_; }
    const std::vector<Vector3>& normals() const { return normals_; }
    const std::vector<Vector2>& uv() const { return uvs_; }
    const std::vector<Color32>& colors() const { return colors_; }
    const std::vector<uint32_t>& GetTriangles(int submesh) const;
    int subMeshCount() const { return int(submeshes_.size()); }
    int vertexCount() const { return int(positions_.size()); }
    int triangleCount() const;

    // Smooth normals from the triangles (area weighted; split vertices stay hard edges).
    void RecalculateNormals();
    void RecalculateBounds();
    const Bounds& bounds() const { return bounds_; }

    // Appends another mesh moved by `transform`; its submesh i lands in submesh `firstSubmesh` + i. Used to
    // merge static geometry into few draws.
    void Append(const Mesh& other, const Matrix4& transform, int firstSubmesh = 0);
    void Clear();
    // Cuts the mesh into pieces on a square grid over X/Z (each triangle goes to the cell holding its
    // centre), each piece keeping every submesh index, so the same material list draws them all. Large
    // static geometry (a whole track) split this way is culled piece by piece instead of being processed
    // whole every frame; cells of 100-200 m keep the draw count low.
    std::vector<std::shared_ptr<Mesh>> SplitIntoCells(float cellSize) const;

    // --- draw path ---
    // Makes the GPU copy current and binds its vertex array. False without a device or with no vertices.
    bool Bind();
    // Where submesh i lies in the uploaded index buffer.
    struct Range {
        uint32_t first = 0, count = 0;
    };
    Range SubMeshRange(int submesh) const;

private:
    void Changed() { ++version_; }
    void Upload();
    void DeleteGL();

    std::vector<Vector3> positions_, normals_;
    std::vector<Vector2> uvs_;
    std::vector<Color32> colors_;
    std::vector<std::vector<uint32_t>> submeshes_;
    Bounds bounds_;

    uint64_t version_ = 1, uploadedVersion_ = 0, generation_ = 0;
    unsigned vao_ = 0, vbo_ = 0, ebo_ = 0;
    size_t vboBytes_ = 0, eboBytes_ = 0;
    std::vector<Range> ranges_;
};

}  // namespace chicane
