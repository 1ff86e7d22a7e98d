/*
 * Collects vertices and per-submesh index lists from simple shapes and turns them into a Mesh.
 * Shapes are described in local space and go through Vertex, which applies the current transform
 * and colour, and then mostly through Triangle, which files them under the current submesh and
 * sorts out the winding. Callers therefore give corners in order around a face and a rough facing
 * direction, not an exact winding. BuildInto copies the result and leaves the builder as it was,
 * so it can be extended and built again.
 */
#include "platform/render/MeshBuilder.h"

#include <map>
#include <string>

#include "platform/render/Mesh.h"

namespace chicane {

namespace {

// A unit vector perpendicular to `n`.
Vector3 AnyPerpendicular(Vector3 n) {
    // The cross product with a parallel vector is zero, so a normal close to vertical is crossed
    // with Right instead. Below the 0.9 limit the result is at least about 0.44 long, enough to
    // normalise well.
    Vector3 t = std::fabs(n.y) < 0.9f ? Cross(n, Vector3::Up()) : Cross(n, Vector3::Right());
    return t.Normalized();
}

}  // namespace

// The inverse is worked out once here because Vertex needs it for every normal; the two matrices
// must change together.
void MeshBuilder::SetTransform(const Matrix4& m) {
    transform_ = m;
    inverse_ = m.Inverse();
}

// Appends to all four arrays at once, which keeps them parallel, and returns the new vertex's
// index for Triangle.
uint32_t MeshBuilder::Vertex(Vector3 p, Vector3 n, Vector2 uv) {
    positions_.push_back(transform_.MultiplyPoint(p));
    const Matrix4& inv = inverse_;
    // Normals move with the inverse transpose.
    Vector3 tn{inv.at(0, 0) * n.x + inv.at(1, 0) * n.y + inv.at(2, 0) * n.z,
               inv.at(0, 1) * n.x + inv.at(1, 1) * n.y + inv.at(2, 1) * n.z,
               inv.at(0, 2) * n.x + inv.at(1, 2) * n.y + inv.at(2, 2) * n.z};
    normals_.push_back(tn.Normalized());
    uvs_.push_back(uv);
    colors_.push_back(color_);
    return uint32_t(positions_.size() - 1);
}

void MeshBuilder::Triangle(uint32_t a, uint32_t b, uint32_t c) {
    if (submesh_ >= int(submeshes_.size())) submeshes_.resize(size_t(submesh_) + 1);
    auto& s = submeshes_[size_t(submesh_)];
    // Front faces are clockwise in the left-handed world: (b - a) x (c - a) must point along the normal.
    Vector3 face = Cross(positions_[b] - positions_[a], positions_[c] - positions_[a]);
    // Only the sign of the dot product matters, so the sum is not normalised. Positions and
    // normals are both already transformed, so the test also corrects winding under a mirroring
    // transform. A triangle with no area keeps the order given.
    Vector3 want = normals_[a] + normals_[b] + normals_[c];
    if (Dot(face, want) < 0) std::swap(b, c);
    s.insert(s.end(), {a, b, c});
}

void MeshBuilder::AddTriangle(Vector3 a, Vector3 b, Vector3 c, Vector3 facing) {
    Vector3 n = Cross(b - a, c - a).Normalized();
    // `facing` only chooses the side; the normal itself comes from the corners.
    if (Dot(n, facing) < 0) n = -n;
    uint32_t ia = Vertex(a, n, {0, 0}), ib = Vertex(b, n, {1, 0}), ic = Vertex(c, n, {1, 1});
    Triangle(ia, ib, ic);
}

// The corners run around the edge and the quad is split along a-c. All four share one normal,
// which gives flat shading.
void MeshBuilder::AddQuad(Vector3 a, Vector3 b, Vector3 c, Vector3 d, Vector3 facing) {
    Vector3 n = Cross(b - a, c - a).Normalized();
    // When a, b and c lie on a line or coincide, the other half of the quad supplies the normal.
    if (n.SqrLength() == 0) n = Cross(c - a, d - a).Normalized();
    if (Dot(n, facing) < 0) n = -n;
    uint32_t ia = Vertex(a, n, {0, 0}), ib = Vertex(b, n, {1, 0}), ic = Vertex(c, n, {1, 1}), id = Vertex(d, n, {0, 1});
    Triangle(ia, ib, ic);
    Triangle(ia, ic, id);
}

void MeshBuilder::AddSmoothQuad(Vector3 a, Vector3 b, Vector3 c, Vector3 d, Vector3 na, Vector3 nb, Vector3 nc,
                                Vector3 nd) {
    uint32_t ia = Vertex(a, na.Normalized(), {0, 0}), ib = Vertex(b, nb.Normalized(), {1, 0});
    uint32_t ic = Vertex(c, nc.Normalized(), {1, 1}), id = Vertex(d, nd.Normalized(), {0, 1});
    if (Dot(Cross(b - a, c - a), na + nb + nc + nd) >= 0) {
        Triangle(ia, ib, ic);
        Triangle(ia, ic, id);
    } else {
        Triangle(ia, ic, ib);
        Triangle(ia, id, ic);
    }
}

void MeshBuilder::AddBox(Vector3 center, Vector3 size, Quaternion rotation) {
    Vector3 h = size * 0.5f;
    // Half-extent vectors along the rotated axes. For an unrotated size of (2, 4, 6), ay is (0, 2,
    // 0), so the top face is centred 2 above the centre, with corners 1 away in x and 3 in z.
    Vector3 ax = rotation * Vector3{h.x, 0, 0}, ay = rotation * Vector3{0, h.y, 0}, az = rotation * Vector3{0, 0, h.z};
    auto face = [&](Vector3 n, Vector3 u, Vector3 v) {
        Vector3 c = center + n;
        // `n` serves both as the offset to the face's centre and as its outward direction.
        AddQuad(c - u - v, c - u + v, c + u + v, c + u - v, n);
    };
    face(ay, ax, az);
    face(-ay, ax, az);
    face(ax, az, ay);
    face(-ax, az, ay);
    face(az, ax, ay);
    face(-az, ax, ay);
}

void MeshBuilder::AddTaperedBox(Vector3 center, Vector3 size, float taperX, float taperZ) {
    Vector3 h = size * 0.5f;
    // A taper of 0 keeps the top as wide as the bottom and 1 closes it to nothing on that axis. A
    // width of 4 with taperX 0.25 gives tx = 2 * 0.75 = 1.5, a top 3 wide.
    float tx = h.x * (1 - std::clamp(taperX, 0.0f, 1.0f)), tz = h.z * (1 - std::clamp(taperZ, 0.0f, 1.0f));
    Vector3 b[4] = {{-h.x, -h.y, -h.z}, {h.x, -h.y, -h.z}, {h.x, -h.y, h.z}, {-h.x, -h.y, h.z}};
    Vector3 t[4] = {{-tx, h.y, -tz}, {tx, h.y, -tz}, {tx, h.y, tz}, {-tx, h.y, tz}};
    for (auto& p : b) p += center;
    for (auto& p : t) p += center;
    AddQuad(t[0], t[1], t[2], t[3], Vector3::Up());
    AddQuad(b[0], b[1], b[2], b[3], -Vector3::Up());
    for (int i = 0; i < 4; ++i) {
        int j = (i + 1) % 4;
        Vector3 mid = (b[i] + b[j] + t[i] + t[j]) * 0.25f;
        // The direction from the box's centre to the middle of the side points outward whatever
        // the taper.
        AddQuad(b[i], b[j], t[j], t[i], mid - center);
    }
}

void MeshBuilder::AddCylinder(Vector3 center, Vector3 axis, float radius, float length, int segments, bool smooth) {
    segments = std::max(3, segments);
    Vector3 a = axis.Normalized();
    if (a.SqrLength() == 0) a = Vector3::Up();
    Vector3 u = AnyPerpendicular(a), v = Cross(a, u);
    Vector3 top = center + a * (length * 0.5f), bottom = center - a * (length * 0.5f);
    auto ring = [&](int i) {
        float t = 2 * kPi * float(i) / float(segments);
        return u * std::cos(t) + v * std::sin(t);
    };
    for (int i = 0; i < segments; ++i) {
        // The last segment uses i + 1 = segments instead of wrapping to 0, so its texture
        // coordinate ends at 1 rather than running back across the whole image.
        Vector3 d0 = ring(i), d1 = ring(i + 1);
        if (smooth) {
            uint32_t p0 = Vertex(bottom + d0 * radius, d0, {float(i) / segments, 0});
            uint32_t p1 = Vertex(bottom + d1 * radius, d1, {float(i + 1) / segments, 0});
            uint32_t p2 = Vertex(top + d1 * radius, d1, {float(i + 1) / segments, 1});
            uint32_t p3 = Vertex(top + d0 * radius, d0, {float(i) / segments, 1});
            Triangle(p0, p1, p2);
            Triangle(p0, p2, p3);
        } else {
            AddQuad(bottom + d0 * radius, bottom + d1 * radius, top + d1 * radius, top + d0 * radius, d0 + d1);
        }
        // The caps get vertices of their own with the axis as normal, so the rim stays a hard edge
        // even when the side is smooth.
        AddTriangle(top, top + d0 * radius, top + d1 * radius, a);
        AddTriangle(bottom, bottom + d1 * radius, bottom + d0 * radius, -a);
    }
}

void MeshBuilder::AddCone(Vector3 base, float radius, float height, int segments) {
    segments = std::max(3, segments);
    Vector3 tip = base + Vector3{0, height, 0};
    for (int i = 0; i < segments; ++i) {
        float t0 = 2 * kPi * float(i) / float(segments), t1 = 2 * kPi * float(i + 1) / float(segments);
        Vector3 d0{std::cos(t0), 0, std::sin(t0)}, d1{std::cos(t1), 0, std::sin(t1)};
        Vector3 p0 = base + d0 * radius, p1 = base + d1 * radius;
        // The outward normal of a cone's side is height outward and radius upward, so radius 3 and
        // height 4 lean 4 out for 3 up. Both parts are doubled here because d0 + d1 adds two
        // directions.
        AddTriangle(p0, p1, tip, (d0 + d1) * height + Vector3{0, radius * 2, 0});
        AddTriangle(base, p1, p0, -Vector3::Up());
    }
}

void MeshBuilder::AddSphere(Vector3 center, float radius, int segments) {
    segments = std::max(4, segments);
    int rings = std::max(3, segments / 2);
    uint32_t first = uint32_t(positions_.size());
    for (int r = 0; r <= rings; ++r) {
        float phi = kPi * float(r) / float(rings);
        // One vertex more than there are segments: the first and last share a position but have u
        // = 0 and u = 1, which closes the texture seam.
        for (int s = 0; s <= segments; ++s) {
            float th = 2 * kPi * float(s) / float(segments);
            Vector3 n{std::sin(phi) * std::cos(th), std::cos(phi), std::sin(phi) * std::sin(th)};
            Vertex(center + n * radius, n, {float(s) / segments, 1 - float(r) / rings});
        }
    }
    int row = segments + 1;
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            uint32_t a = first + uint32_t(r * row + s), b = a + 1, c = a + uint32_t(row), d = c + 1;
            // At the top pole a and b coincide, and at the bottom one c and d do, so the triangle
            // without area is skipped in those rows. 16 segments and 8 rings give 256 - 32 = 224
            // triangles.
            if (r != 0) Triangle(a, b, d);
            if (r != rings - 1) Triangle(a, d, c);
        }
}

// Adds a whole mesh, all its submeshes going into the builder's current one. It is placed by `m`
// first and then by the builder's transform, which is restored afterwards.
void MeshBuilder::AddMesh(const Mesh& mesh, const Matrix4& m) {
    Matrix4 saved = transform_;
    SetTransform(transform_ * m);
    uint32_t base = uint32_t(positions_.size());
    const auto& p = mesh.vertices();
    for (size_t i = 0; i < p.size(); ++i) {
        Vector3 n = i < mesh.normals().size() ? mesh.normals()[i] : Vector3::Up();
        Vector2 uv = i < mesh.uv().size() ? mesh.uv()[i] : Vector2{};
        Color32 keep = color_;
        // The mesh's own vertex colours win over the current colour, which is put back after each
        // vertex.
        if (i < mesh.colors().size()) color_ = mesh.colors()[i];
        Vertex(p[i], n, uv);
        color_ = keep;
    }
    SetTransform(saved);
    if (submesh_ >= int(submeshes_.size())) submeshes_.resize(size_t(submesh_) + 1);
    auto& dst = submeshes_[size_t(submesh_)];
    for (int s = 0; s < mesh.subMeshCount(); ++s) {
        const auto& idx = mesh.GetTriangles(s);
        for (size_t t = 0; t + 2 < idx.size(); t += 3) dst.insert(dst.end(), {base + idx[t], base + idx[t + 1], base + idx[t + 2]});
    }
}

void MeshBuilder::BuildInto(Mesh& mesh) const {
    mesh.Clear();
    mesh.SetVertices(positions_);
    mesh.SetNormals(normals_);
    mesh.SetUVs(uvs_);
    mesh.SetColors(colors_);
    mesh.SetSubMeshCount(int(submeshes_.size()));
    // Must follow SetVertices, because SetTriangles checks each index against the positions
    // already in the mesh.
    for (size_t i = 0; i < submeshes_.size(); ++i) mesh.SetTriangles(submeshes_[i], int(i));
}

std::shared_ptr<Mesh> MeshBuilder::Build(std::string_view name) const {
    auto m = std::make_shared<Mesh>();
    m->name = std::string(name);
    BuildInto(*m);
    return m;
}

// Drops the geometry only; transform, colour and current submesh stay as set.
void MeshBuilder::Clear() {
    positions_.clear();
    normals_.clear();
    uvs_.clear();
    colors_.clear();
    submeshes_.clear();
}

// Each known shape is built once and then shared, so a change made through the returned pointer
// shows everywhere it is used. An unknown name gives nullptr and is not cached.
std::shared_ptr<Mesh> MeshBuilder::Primitive(std::string_view name) {
    static std::map<std::string, std::shared_ptr<Mesh>, std::less<>> cache;
    if (auto it = cache.find(name); it != cache.end()) return it->second;
    MeshBuilder b;
    if (name == "Cube") {
        b.AddBox({}, {1, 1, 1});
    } else if (name == "Sphere") {
        b.AddSphere({}, 0.5f, 16);
    } else if (name == "Cylinder") {
        b.AddCylinder({}, Vector3::Up(), 0.5f, 2.0f, 16, true);
    } else if (name == "Plane") {
        // Tessellated: lighting and fog are worked out per vertex.
        for (int i = 0; i < 10; ++i)
            for (int j = 0; j < 10; ++j) {
                float x = -5.0f + float(i), z = -5.0f + float(j);
                b.AddQuad({x, 0, z}, {x, 0, z + 1}, {x + 1, 0, z + 1}, {x + 1, 0, z}, Vector3::Up());
            }
    } else if (name == "Quad") {
        // Faces -Z, towards a viewer looking along +Z.
        b.AddQuad({-0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {0.5f, -0.5f, 0}, -Vector3::Forward());
    } else {
        return nullptr;
    }
    auto mesh = b.Build(name);
    cache.emplace(std::string(name), mesh);
    return mesh;
}

}  // namespace chicane
