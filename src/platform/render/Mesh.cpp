/*
 * Holds triangle geometry in CPU arrays and mirrors it into one vertex array with an interleaved
 * vertex buffer and a single index buffer. Edits touch the CPU side and raise version_; Bind
 * compares that with uploadedVersion_ and uploads again only when they differ or the GL objects
 * are missing or belong to an earlier device generation. Submeshes are joined into the one index
 * buffer at upload, and their places are kept in ranges_, so SubMeshRange is meaningful after a
 * successful Bind.
 */
#include "platform/render/GLApi.h"

#include "platform/render/Mesh.h"

#include <cmath>
#include <cstring>
#include <map>
#include <unordered_map>

#include "platform/engine/Log.h"
#include "platform/render/GLState.h"
#include "platform/render/RenderDevice.h"

namespace chicane {

namespace {

// One vertex as it lies in the GPU buffer: eight floats and four colour bytes, 8 * 4 + 4 = 36
// bytes. The attribute pointers in Upload take their offsets from this struct, so a change here
// must be matched there.
struct Vertex {
    float px, py, pz;
    float nx, ny, nz;
    float u, v;
    uint8_t r, g, b, a;
};
static_assert(sizeof(Vertex) == 36);

}  // namespace

// The GL names are left at zero and uploadedVersion_ at 0, so the copy makes its own buffers at
// its first Bind. Sharing the names would have both destructors delete the same objects.
Mesh::Mesh(const Mesh& o)
    : name(o.name),
      positions_(o.positions_),
      normals_(o.normals_),
      uvs_(o.uvs_),
      colors_(o.colors_),
      submeshes_(o.submeshes_),
      bounds_(o.bounds_) {}

// Keeps this mesh's own GL objects; the raised version makes the next Bind refill them.
Mesh& Mesh::operator=(const Mesh& o) {
    if (this == &o) return *this;
    name = o.name;
    positions_ = o.positions_;
    normals_ = o.normals_;
    uvs_ = o.uvs_;
    colors_ = o.colors_;
    submeshes_ = o.submeshes_;
    bounds_ = o.bounds_;
    Changed();
    return *this;
}

Mesh::~Mesh() { DeleteGL(); }

void Mesh::DeleteGL() {
    // Names from an earlier generation are only forgotten, not deleted, because in the current
    // context the same numbers may belong to other objects.
    if (generation_ == RenderDevice::Generation() && RenderDevice::IsAvailable()) {
        if (vao_) {
            glDeleteVertexArrays(1, &vao_);
            GLState::BindVertexArray(0);
        }
        if (vbo_) glDeleteBuffers(1, &vbo_);
        if (ebo_) glDeleteBuffers(1, &ebo_);
    }
    vao_ = vbo_ = ebo_ = 0;
    vboBytes_ = eboBytes_ = 0;
    generation_ = 0;
}

void Mesh::SetVertices(std::vector<Vector3> p) {
    positions_ = std::move(p);
    RecalculateBounds();
    Changed();
}
void Mesh::SetNormals(std::vector<Vector3> n) {
    normals_ = std::move(n);
    Changed();
}
void Mesh::SetUVs(std::vector<Vector2> uv) {
    uvs_ = std::move(uv);
    Changed();
}
void Mesh::SetColors(std::vector<Color32> c) {
    colors_ = std::move(c);
    Changed();
}

// Shrinking drops the index lists past the new end, added submeshes start empty, and a negative
// count acts as zero.
void Mesh::SetSubMeshCount(int count) {
    submeshes_.resize(size_t(std::max(0, count)));
    Changed();
}

// Indices are checked against the current positions, so SetVertices has to come first. A negative
// submesh is ignored.
void Mesh::SetTriangles(std::vector<uint32_t> idx, int submesh) {
    if (submesh < 0) return;
    if (submesh >= int(submeshes_.size())) submeshes_.resize(size_t(submesh) + 1);
    // Raised before the checks because the paths below all alter the submesh, including those that
    // empty it.
    Changed();
    if (idx.size() % 3 != 0) {
        Log::Error("Mesh " + name + ": submesh " + std::to_string(submesh) + " has " + std::to_string(idx.size()) +
                   " indices, not a multiple of 3; left empty");
        submeshes_[submesh].clear();
        return;
    }
    for (uint32_t i : idx)
        if (i >= positions_.size()) {
            Log::Error("Mesh " + name + ": submesh " + std::to_string(submesh) + " refers to vertex " +
                       std::to_string(i) + " of " + std::to_string(positions_.size()) + "; left empty");
            submeshes_[submesh].clear();
            return;
        }
    submeshes_[submesh] = std::move(idx);
}

const std::vector<uint32_t>& Mesh::GetTriangles(int submesh) const {
    static const std::vector<uint32_t> none;
    return submesh >= 0 && submesh < int(submeshes_.size()) ? submeshes_[submesh] : none;
}

int Mesh::triangleCount() const {
    size_t n = 0;
    for (auto& s : submeshes_) n += s.size() / 3;
    return int(n);
}

void Mesh::RecalculateNormals() {
    std::vector<Vector3> n(positions_.size());
    for (auto& sub : submeshes_)
        for (size_t t = 0; t + 2 < sub.size(); t += 3) {
            Vector3 a = positions_[sub[t]], b = positions_[sub[t + 1]], c = positions_[sub[t + 2]];
            // Clockwise front faces in a left-handed frame: (b - a) x (c - a) points out of the front.
            Vector3 f = Cross(b - a, c - a);
            // The cross product is left unnormalised: its length is twice the triangle's area, so
            // larger triangles weigh more in the sum.
            n[sub[t]] += f;
            n[sub[t + 1]] += f;
            n[sub[t + 2]] += f;
        }
    for (auto& v : n) {
        v = v.Normalized();
        // Vertices that no triangle uses, or whose face normals cancel out, would keep a zero
        // normal; they point up instead.
        if (v.SqrLength() == 0) v = Vector3::Up();
    }
    normals_ = std::move(n);
    Changed();
}

void Mesh::RecalculateBounds() {
    if (positions_.empty()) {
        bounds_ = {};
        return;
    }
    // Starts from the first vertex rather than from zero, so a mesh far from the origin does not
    // get a box stretching back to it. Vertices that no triangle uses count too.
    Vector3 lo = positions_[0], hi = positions_[0];
    for (auto& p : positions_) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    }
    bounds_ = Bounds::FromMinMax(lo, hi);
}

// Works in three steps: pad and extend the optional arrays, add the moved positions, then copy the
// indices shifted by the old vertex count. With 4 vertices already here, the other mesh's index 2
// becomes 6. Appending a mesh to itself does nothing, as the loops would read the arrays they are
// growing.
void Mesh::Append(const Mesh& o, const Matrix4& m, int firstSubmesh) {
    if (&o == this || o.positions_.empty()) return;
    size_t base = positions_.size(), count = o.positions_.size();
    // Pad the optional arrays of this mesh so they stay parallel to the positions.
    auto pad = [&](auto& arr, const auto& otherArr, auto fill) {
        // An array that neither mesh has stays empty, leaving the defaults to Upload. If just one
        // mesh has it, the other's vertices get the fill value.
        if (arr.empty() && otherArr.empty()) return;
        arr.resize(base, fill);
        for (size_t i = 0; i < count; ++i) arr.push_back(i < otherArr.size() ? otherArr[i] : fill);
    };
    // Under uneven scale, normals moved like positions would tilt off the surface. With x scaled
    // by 2, the normal direction (1, 1, 0) must become (0.5, 1, 0), which the inverse transpose
    // gives.
    Matrix4 nm = m.Inverse();
    Matrix4 normalM;  // inverse transpose
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) normalM.at(r, c) = nm.at(c, r);
    std::vector<Vector3> movedNormals;
    movedNormals.reserve(o.normals_.size());
    for (auto& n : o.normals_) movedNormals.push_back(normalM.MultiplyVector(n).Normalized());
    pad(normals_, movedNormals, Vector3::Up());
    pad(uvs_, o.uvs_, Vector2{});
    pad(colors_, o.colors_, Color32{255, 255, 255, 255});
    for (auto& p : o.positions_) positions_.push_back(m.MultiplyPoint(p));
    // A mirroring transform turns the winding over.
    float det = m.at(0, 0) * (m.at(1, 1) * m.at(2, 2) - m.at(1, 2) * m.at(2, 1)) -
                m.at(0, 1) * (m.at(1, 0) * m.at(2, 2) - m.at(1, 2) * m.at(2, 0)) +
                m.at(0, 2) * (m.at(1, 0) * m.at(2, 1) - m.at(1, 1) * m.at(2, 0));
    int target = std::max(0, firstSubmesh);
    if (target + o.subMeshCount() > subMeshCount()) submeshes_.resize(size_t(target + o.subMeshCount()));
    for (int s = 0; s < o.subMeshCount(); ++s) {
        auto& dst = submeshes_[size_t(target + s)];
        const auto& src = o.submeshes_[size_t(s)];
        dst.reserve(dst.size() + src.size());
        for (size_t t = 0; t + 2 < src.size(); t += 3) {
            dst.push_back(uint32_t(base + src[t]));
            // The determinant of the upper 3x3 part is negative for a mirroring transform;
            // swapping the last two indices keeps the front faces outside.
            if (det < 0) {
                dst.push_back(uint32_t(base + src[t + 2]));
                dst.push_back(uint32_t(base + src[t + 1]));
            } else {
                dst.push_back(uint32_t(base + src[t + 1]));
                dst.push_back(uint32_t(base + src[t + 2]));
            }
        }
    }
    RecalculateBounds();
    Changed();
}

void Mesh::Clear() {
    positions_.clear();
    normals_.clear();
    uvs_.clear();
    colors_.clear();
    submeshes_.clear();
    bounds_ = {};
    Changed();
}

std::vector<std::shared_ptr<Mesh>> Mesh::SplitIntoCells(float cellSize) const {
    std::vector<std::shared_ptr<Mesh>> out;
    // Written as a negated comparison so that a NaN size is refused along with zero and negative
    // ones.
    if (positions_.empty() || !(cellSize > 0)) return out;
    struct Cell {
        // Source vertex -> piece vertex. A map, not a list as long as the whole mesh: a long track has
        // thousands of cells, and lists would cost cells times vertices.
        std::unordered_map<uint32_t, uint32_t> remap;
        std::shared_ptr<Mesh> mesh;
        std::vector<std::vector<uint32_t>> subs;
    };
    // An ordered map, so the pieces come out sorted by X cell and then Z cell, the same way on
    // each run.
    std::map<std::pair<int, int>, Cell> cells;
    for (int s = 0; s < subMeshCount(); ++s) {
        const auto& idx = submeshes_[size_t(s)];
        for (size_t t = 0; t + 2 < idx.size(); t += 3) {
            Vector3 c = (positions_[idx[t]] + positions_[idx[t + 1]] + positions_[idx[t + 2]]) * (1.0f / 3);
            // Floor rather than truncation keeps cells equal in size across zero: with 100 m cells
            // a centre at x = -30 goes to cell -1 and one at 30 to cell 0, where truncation would
            // put both in cell 0.
            std::pair<int, int> key{int(std::floor(c.x / cellSize)), int(std::floor(c.z / cellSize))};
            Cell& cell = cells[key];
            if (!cell.mesh) {
                cell.mesh = std::make_shared<Mesh>();
                cell.mesh->name = name + " [" + std::to_string(key.first) + "," + std::to_string(key.second) + "]";
                // Sized for every source submesh, even those with no triangles in this cell, so
                // submesh numbers still match the material list.
                cell.subs.resize(submeshes_.size());
            }
            Mesh& m = *cell.mesh;
            for (int k = 0; k < 3; ++k) {
                uint32_t v = idx[t + size_t(k)];
                // The value offered is the piece's current vertex count, which is the index the
                // vertex gets if it is new. A vertex already in this piece is reused; one shared
                // by triangles in different cells is copied into each.
                auto [at, fresh] = cell.remap.try_emplace(v, uint32_t(m.positions_.size()));
                if (fresh) {
                    m.positions_.push_back(positions_[v]);
                    // An optional array is carried over only when it runs parallel to the
                    // positions; otherwise the piece goes without it and Upload supplies the
                    // defaults.
                    if (normals_.size() == positions_.size()) m.normals_.push_back(normals_[v]);
                    if (uvs_.size() == positions_.size()) m.uvs_.push_back(uvs_[v]);
                    if (colors_.size() == positions_.size()) m.colors_.push_back(colors_[v]);
                }
                cell.subs[size_t(s)].push_back(at->second);
            }
        }
    }
    for (auto& [key, cell] : cells) {
        cell.mesh->submeshes_ = std::move(cell.subs);
        cell.mesh->RecalculateBounds();
        cell.mesh->Changed();
        out.push_back(cell.mesh);
    }
    return out;
}

void Mesh::Upload() {
    // After a device change the old names mean nothing, so they are dropped and the sizes reset,
    // which forces fresh objects and full allocations below.
    if (generation_ != RenderDevice::Generation()) {
        vao_ = vbo_ = ebo_ = 0;
        vboBytes_ = eboBytes_ = 0;
    }
    generation_ = RenderDevice::Generation();
    if (!vao_) {
        glGenVertexArrays(1, &vao_);
        glGenBuffers(1, &vbo_);
        glGenBuffers(1, &ebo_);
        GLState::BindVertexArray(vao_);
        glBindBuffer(GL_ARRAY_BUFFER, vbo_);
        // Bound while the vertex array is bound, so the vertex array remembers it and later draws
        // need only bind that.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo_);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), (void*)offsetof(Vertex, px));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), (void*)offsetof(Vertex, nx));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), (void*)offsetof(Vertex, u));
        glEnableVertexAttribArray(3);
        // Normalised, so a colour byte of 255 reaches the shader as 1.0.
        glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex), (void*)offsetof(Vertex, r));
    } else {
        GLState::BindVertexArray(vao_);
        // Unlike the element buffer, the array buffer binding is not stored in the vertex array,
        // so it has to be set again before the data calls below.
        glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    }

    std::vector<Vertex> verts(positions_.size());
    for (size_t i = 0; i < positions_.size(); ++i) {
        Vertex& v = verts[i];
        Vector3 p = positions_[i];
        Vector3 n = i < normals_.size() ? normals_[i] : Vector3::Up();
        Vector2 t = i < uvs_.size() ? uvs_[i] : Vector2{};
        Color32 c = i < colors_.size() ? colors_[i] : Color32{255, 255, 255, 255};
        v = {p.x, p.y, p.z, n.x, n.y, n.z, t.x, t.y, c.r, c.g, c.b, c.a};
    }
    size_t vbytes = verts.size() * sizeof(Vertex);
    // vboBytes_ is the allocated size, not the used one. Storage is reused while the data fits and
    // fills at least half of it: after 100 vertices (3600 bytes), 60 (2160) are written in place,
    // while 40 (1440) cause a smaller allocation.
    if (vbytes > vboBytes_ || vbytes < vboBytes_ / 2) {
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vbytes), verts.data(), GL_STATIC_DRAW);
        vboBytes_ = vbytes;
    } else {
        glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(vbytes), verts.data());
    }

    ranges_.clear();
    size_t total = 0;
    for (auto& s : submeshes_) total += s.size();
    std::vector<uint32_t> idx;
    idx.reserve(total);
    for (auto& s : submeshes_) {
        // Records the start before appending: submeshes of 6 and 12 indices get ranges {0, 6} and
        // {6, 12}. Empty submeshes get a range too, so positions in ranges_ match submesh numbers.
        ranges_.push_back({uint32_t(idx.size()), uint32_t(s.size())});
        idx.insert(idx.end(), s.begin(), s.end());
    }
    size_t ibytes = idx.size() * sizeof(uint32_t);
    // The element buffer binding belongs to the vertex array, which is bound.
    if (ibytes > eboBytes_ || ibytes < eboBytes_ / 2) {
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(ibytes), idx.data(), GL_STATIC_DRAW);
        eboBytes_ = ibytes;
    } else {
        glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, GLsizeiptr(ibytes), idx.data());
    }
    uploadedVersion_ = version_;
}

bool Mesh::Bind() {
    if (!RenderDevice::IsAvailable() || positions_.empty()) return false;
    // Upload leaves the vertex array bound as well, so on either path the caller can draw right
    // away.
    if (!vao_ || generation_ != RenderDevice::Generation() || uploadedVersion_ != version_)
        Upload();
    else
        GLState::BindVertexArray(vao_);
    return true;
}

// Reflects the last upload, not later edits; a submesh outside it gives an empty range.
Mesh::Range Mesh::SubMeshRange(int submesh) const {
    return submesh >= 0 && submesh < int(ranges_.size()) ? ranges_[submesh] : Range{};
}

}  // namespace chicane
