#pragma once
// Collision shapes for physics bodies. A collider is immutable once built and may be shared by
// any number of bodies (std::shared_ptr); it keeps whatever vertex storage its shape points at.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/engine/Math.h"

class btCollisionShape;
class btStridingMeshInterface;

namespace chicane {

class Collider {
public:
    enum class Kind { Box, ConvexHull, TriangleMesh, Compound };

    // Box centred on the body origin (or on `centre` in the body frame), half extents in metres.
    static std::shared_ptr<Collider> Box(Vector3 halfExtents, Vector3 centre = {});
    // Convex hull of a point cloud in the body frame (at least 4 points that span a volume).
    static std::shared_ptr<Collider> ConvexHull(const std::vector<Vector3>& points);
    // Static triangle mesh with a bounding-volume tree, for static bodies only (mass 0).
    // `indices` holds three vertex indices per triangle; the data is copied. Returns none when
    // there is no triangle or an index is out of range.
    static std::shared_ptr<Collider> TriangleMesh(const std::vector<Vector3>& vertices,
                                                  const std::vector<uint32_t>& indices);

    ~Collider();
    Collider(const Collider&) = delete;
    Collider& operator=(const Collider&) = delete;

    Kind GetKind() const { return kind_; }
    // Local inertia (diagonal, kg m^2) of a body of `mass` kg with this shape.
    Vector3 InertiaFor(float mass) const;
    btCollisionShape* Shape() const { return shape_.get(); }
    // Triangle mesh data in the body frame (empty for other kinds).
    const std::vector<Vector3>& Vertices() const { return vertices_; }
    const std::vector<uint32_t>& Indices() const { return indices_; }

private:
    explicit Collider(Kind kind);

    Kind kind_;
    std::unique_ptr<btCollisionShape> shape_;
    std::unique_ptr<btCollisionShape> child_;  // box of an off-centre box collider
    std::unique_ptr<btStridingMeshInterface> mesh_;
    std::vector<Vector3> vertices_;
    std::vector<uint32_t> indices_;
    std::vector<float> vertexData_;
    std::vector<int> indexData_;
};

}  // namespace chicane
