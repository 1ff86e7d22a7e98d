/*
 * Turns boxes, point clouds and triangle lists into Bullet shapes, and works out the inertia a
 * body takes from them. Each factory fills a new collider and hands it out shared. Bullet shapes
 * refer to their child shapes and mesh arrays by raw pointer, so the collider owns those too and
 * keeps them for as long as the shape is in use.
 */
#include "platform/physics/Collider.h"

#include <btBulletDynamicsCommon.h>

namespace chicane {

namespace {
btVector3 ToBt(Vector3 v) { return {v.x, v.y, v.z}; }
}  // namespace

Collider::Collider(Kind kind) : kind_(kind) {}
Collider::~Collider() = default;

std::shared_ptr<Collider> Collider::Box(Vector3 halfExtents, Vector3 centre) {
    std::shared_ptr<Collider> c(new Collider(Kind::Box));
    auto box = std::make_unique<btBoxShape>(ToBt(halfExtents));
    if (centre == Vector3{}) {
        c->shape_ = std::move(box);
        return c;
    }
    // Bullet centres a box on its own origin, so an offset needs a compound around it; with a
    // single child the compound does without its bounds tree.
    auto compound = std::make_unique<btCompoundShape>(false, 1);
    btTransform t;
    t.setIdentity();
    t.setOrigin(ToBt(centre));
    compound->addChildShape(t, box.get());
    c->child_ = std::move(box);
    c->shape_ = std::move(compound);
    c->kind_ = Kind::Compound;
    return c;
}

std::shared_ptr<Collider> Collider::ConvexHull(const std::vector<Vector3>& points) {
    std::shared_ptr<Collider> c(new Collider(Kind::ConvexHull));
    auto hull = std::make_unique<btConvexHullShape>();
    // The false puts off the bounds update, which then runs once after all points are in.
    for (const Vector3& p : points) hull->addPoint(ToBt(p), false);
    hull->recalcLocalAabb();
    hull->optimizeConvexHull();
    c->shape_ = std::move(hull);
    return c;
}

std::shared_ptr<Collider> Collider::TriangleMesh(const std::vector<Vector3>& vertices,
                                                 const std::vector<uint32_t>& indices) {
    // Seven indices leave a remainder of 1 and are refused, as is an empty list.
    if (indices.size() < 3 || indices.size() % 3 != 0) return nullptr;
    for (uint32_t i : indices)
        if (i >= vertices.size()) return nullptr;
    std::shared_ptr<Collider> c(new Collider(Kind::TriangleMesh));
    c->vertexData_.reserve(vertices.size() * 3);
    for (const Vector3& v : vertices) {
        c->vertexData_.push_back(v.x);
        c->vertexData_.push_back(v.y);
        c->vertexData_.push_back(v.z);
    }
    c->indexData_.assign(indices.begin(), indices.end());
    c->vertices_ = vertices;
    c->indices_ = indices;
    btIndexedMesh part;
    part.m_numTriangles = static_cast<int>(indices.size() / 3);
    // The mesh reads straight from the collider's own vectors, so they must be full by now and
    // must not grow later.
    part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(c->indexData_.data());
    part.m_triangleIndexStride = 3 * sizeof(int);
    part.m_numVertices = static_cast<int>(vertices.size());
    part.m_vertexBase = reinterpret_cast<const unsigned char*>(c->vertexData_.data());
    part.m_vertexStride = 3 * sizeof(float);
    part.m_indexType = PHY_INTEGER;
    part.m_vertexType = PHY_FLOAT;
    auto array = std::make_unique<btTriangleIndexVertexArray>();
    array->addIndexedMesh(part, PHY_INTEGER);
    // The bounding-volume tree is built in this constructor, so the mesh must already be in the
    // array.
    c->shape_ = std::make_unique<btBvhTriangleMeshShape>(array.get(), true, true);
    c->mesh_ = std::move(array);
    return c;
}

Vector3 Collider::InertiaFor(float mass) const {
    if (mass <= 0.0f || kind_ == Kind::TriangleMesh) return {};
    btVector3 inertia(0, 0, 0);
    if (kind_ == Kind::Compound) {
        // The child box is off the body origin; shift its inertia (parallel axis) so the body
        // turns about its own origin, which the body treats as its centre of mass.
        auto* compound = static_cast<btCompoundShape*>(shape_.get());
        btVector3 o = compound->getChildTransform(0).getOrigin();
        child_->calculateLocalInertia(mass, inertia);
        // With mass 10 and a centre of (0, 1, 2) this adds (50, 40, 10).
        inertia += mass * btVector3(o.y() * o.y() + o.z() * o.z(), o.x() * o.x() + o.z() * o.z(),
                                    o.x() * o.x() + o.y() * o.y());
    } else {
        shape_->calculateLocalInertia(mass, inertia);
    }
    return {inertia.x(), inertia.y(), inertia.z()};
}

}  // namespace chicane
