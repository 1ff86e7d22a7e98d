#pragma once
// Builds low-poly meshes from boxes, cylinders, spheres and quads with vertex colours, for cars, scenery
// and props made in code. Faces get their winding from the side they should face, so callers never think
// about vertex order. Also the built-in primitive meshes ("Cube", "Sphere", "Cylinder", "Plane", "Quad").
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/engine/Math.h"

namespace chicane {

class Mesh;

class MeshBuilder {
public:
    // Colour and submesh of what is added next.
    void SetColor(Color32 c) { color_ = c; }
    void SetColor(Color c) { color_ = Color32::FromColor(c); }
    void SetSubmesh(int submesh) { submesh_ = submesh < 0 ? 0 : submesh; }
    // Everything added next is moved by this transform (identity by default).
    void SetTransform(const Matrix4& m);

    // A flat triangle / quad whose front faces `facing` (any vector on the front side).
    void AddTriangle(Vector3 a, Vector3 b, Vector3 c, Vector3 facing);
    void AddQuad(Vector3 a, Vector3 b, Vector3 c, Vector3 d, Vector3 facing);
    // A quad shaded round: each corner has its own normal (na .. nd), and the front faces them.
    void AddSmoothQuad(Vector3 a, Vector3 b, Vector3 c, Vector3 d, Vector3 na, Vector3 nb, Vector3 nc, Vector3 nd);
    // A box of `size` around `center`, turned by `rotation`; flat faces.
    void AddBox(Vector3 center, Vector3 size, Quaternion rotation = Quaternion::Identity());
    // A box whose top is narrower than its bottom by `taper` (0..1 of the size on x and z): cabins, roofs.
    void AddTaperedBox(Vector3 center, Vector3 size, float taperX, float taperZ);
    // A closed cylinder around `axis` (unit vector) through `center`; `smooth` shades the side round.
    void AddCylinder(Vector3 center, Vector3 axis, float radius, float length, int segments = 12, bool smooth = true);
    // A cone from a base circle (radius) to a tip `height` along +Y: tree crowns, cones, spires.
    void AddCone(Vector3 baseCenter, float radius, float height, int segments = 8);
    void AddSphere(Vector3 center, float radius, int segments = 12);
    // Another mesh's triangles (all its submeshes into the current submesh).
    void AddMesh(const Mesh& mesh, const Matrix4& transform);

    int vertexCount() const { return int(positions_.size()); }
    // A new mesh with what was added; the builder keeps its content.
    std::shared_ptr<Mesh> Build(std::string_view name) const;
    void BuildInto(Mesh& mesh) const;
    void Clear();

    // A shared built-in mesh by name: "Cube" (1 m), "Sphere" (1 m across), "Cylinder" (1 m across, 2 m
    // tall, along Y), "Plane" (10 x 10 m, facing up), "Quad" (1 x 1 m, facing -Z). nullptr for other names.
    static std::shared_ptr<Mesh> Primitive(std::string_view name);

private:
    uint32_t Vertex(Vector3 p, Vector3 n, Vector2 uv);
    void Triangle(uint32_t a, uint32_t b, uint32_t c);

    std::vector<Vector3> positions_, normals_;
    std::vector<Vector2> uvs_;
    std::vector<Color32> colors_;
    std::vector<std::vector<uint32_t>> submeshes_;
    Color32 color_{255, 255, 255, 255};
    int submesh_ = 0;
    Matrix4 transform_;
    Matrix4 inverse_;  // of transform_; its transpose moves normals
};

}  // namespace chicane
