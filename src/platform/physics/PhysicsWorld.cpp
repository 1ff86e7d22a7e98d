#include "platform/physics/PhysicsWorld.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>

#include "platform/physics/Collider.h"
#include "platform/physics/TriangleGrid.h"

namespace chicane {

namespace {
btVector3 ToBt(Vector3 v) { return {v.x, v.y, v.z}; }
Vector3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
PhysicsBody* BodyOf(const btCollisionObject* o) {
    return o ? static_cast<PhysicsBody*>(o->getUserPointer()) : nullptr;
}
}  // namespace

// Skips the narrow phase between a body riding on its wheels and the surfaces the wheels ride
// on: the suspension holds it clear of them, and testing a car box against the road's
// triangles every step would cost more than the rest of the car. Also between a body that passes
// moving bodies and any moving body.
class SurfaceAwareDispatcher : public btCollisionDispatcher {
public:
    using btCollisionDispatcher::btCollisionDispatcher;
    bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override {
        const PhysicsBody* pa = BodyOf(a);
        const PhysicsBody* pb = BodyOf(b);
        if (pa && pb &&
            ((pa->OnWheels() && pb->IsWheelSurface()) || (pb->OnWheels() && pa->IsWheelSurface())))
            return false;
        if (pa && pb && ((pa->PassesMovingBodies() && !pb->IsStatic()) ||
                         (pb->PassesMovingBodies() && !pa->IsStatic())))
            return false;
        return btCollisionDispatcher::needsCollision(a, b);
    }
};

namespace {
// Pools for a full field's contacts: Bullet's default reserves 4096 of each up front (4.4 MB), far more
// than 40 cars touch at once; past the pool it allocates as it goes.
btDefaultCollisionConstructionInfo PoolSizes() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 256;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 256;
    return info;
}
}  // namespace

// Contacts with a body that pushes sideways (a barrier) lose the vertical part of their normal.
bool FlattenSidewaysContact(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int, int,
                            const btCollisionObjectWrapper* b, int, int) {
    const PhysicsBody* pa = BodyOf(a->getCollisionObject());
    const PhysicsBody* pb = BodyOf(b->getCollisionObject());
    if (!(pa && pa->PushesSideways()) && !(pb && pb->PushesSideways())) return false;
    btVector3 n = cp.m_normalWorldOnB;
    n.setY(0);
    if (n.length2() < 1e-4f) return false;  // on top of the wall: leave it as it is
    cp.m_normalWorldOnB = n.normalized();
    return false;
}

struct PhysicsWorld::Impl {
    btDefaultCollisionConfiguration config{PoolSizes()};
    SurfaceAwareDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
};

PhysicsWorld::PhysicsWorld() : PhysicsWorld(Settings{}) {}

PhysicsWorld::PhysicsWorld(const Settings& settings) : settings_(settings), impl_(std::make_unique<Impl>()) {
    SetFixedStep(settings.fixedStep);
    SetSubSteps(settings.subSteps);
    impl_->world.setGravity(ToBt(settings_.gravity));
    impl_->world.setInternalTickCallback(&PhysicsWorld::OnTick, this);
    // Static bodies keep their bounds: only moving ones (and a static one a teleport woke) are updated.
    impl_->world.setForceUpdateAllAabbs(false);
    gContactAddedCallback = &FlattenSidewaysContact;  // Bullet's one hook; every world sets the same
}

PhysicsWorld::~PhysicsWorld() {
    // Bodies still in the world outlive it only by mistake; detach them so they do not
    // reach back into a dead world when they are destroyed.
    auto& objects = impl_->world.getCollisionObjectArray();
    for (int i = objects.size() - 1; i >= 0; --i) {
        if (PhysicsBody* b = BodyOf(objects[i])) b->world_ = nullptr;
        impl_->world.removeCollisionObject(objects[i]);
    }
}

void PhysicsWorld::SetFixedStep(float seconds) {
    if (seconds > 0.0f && std::isfinite(seconds)) settings_.fixedStep = seconds;
}

void PhysicsWorld::SetSubSteps(int n) { settings_.subSteps = std::clamp(n, 1, 16); }

void PhysicsWorld::SetGravity(Vector3 g) {
    settings_.gravity = g;
    impl_->world.setGravity(ToBt(g));
    // Bullet only updates awake bodies; sleeping ones must follow too.
    auto& objects = impl_->world.getCollisionObjectArray();
    for (int i = 0; i < objects.size(); ++i)
        if (btRigidBody* rb = btRigidBody::upcast(objects[i]); rb && !rb->isStaticOrKinematicObject())
            rb->setGravity(ToBt(g));
}

void PhysicsWorld::Add(PhysicsBody& body) {
    if (body.world_) return;
    impl_->world.addRigidBody(body.body_.get());
    // Per-body gravity must be set after adding: adding overwrites it with the world's.
    if (!body.IsStatic()) body.body_->setGravity(ToBt(settings_.gravity));
    body.world_ = this;
    ++bodyCount_;
    if (body.HasCollisionCallback()) ++reportingBodies_;
}

void PhysicsWorld::Remove(PhysicsBody& body) {
    if (body.world_ != this) return;
    impl_->world.removeRigidBody(body.body_.get());
    body.world_ = nullptr;
    --bodyCount_;
    if (body.HasCollisionCallback()) --reportingBodies_;
    std::erase_if(reports_, [&](const auto& r) { return r.first == &body || r.second.other == &body; });
    std::erase_if(wheelSurfaces_, [&](const WheelSurface& s) { return s.body == &body; });
    body.wheelSurface_ = false;
}

void PhysicsWorld::ForgetContacts(PhysicsBody& body) {
    if (body.world_ != this) return;
    if (btBroadphaseProxy* proxy = body.body_->getBroadphaseHandle())
        impl_->world.getBroadphase()->getOverlappingPairCache()->cleanProxyFromPairs(proxy, &impl_->dispatcher);
}

void PhysicsWorld::AddWheelSurface(PhysicsBody& body) {
    if (body.world_ != this || body.wheelSurface_) return;
    WheelSurface s{&body, nullptr};
    const Collider& c = *body.GetCollider();
    if (c.GetKind() == Collider::Kind::TriangleMesh) {
        std::vector<Vector3> world;
        world.reserve(c.Vertices().size());
        for (const Vector3& v : c.Vertices()) world.push_back(body.Position() + body.Rotation() * v);
        s.grid = std::make_unique<TriangleGrid>(world, c.Indices());
    }
    wheelSurfaces_.push_back(std::move(s));
    body.wheelSurface_ = true;
}

bool PhysicsWorld::CastWheelRay(Vector3 from, Vector3 to, RaycastHit* hit, const PhysicsBody* self) const {
    btVector3 a = ToBt(from), b = ToBt(to);
    for (const WheelSurface& surface : wheelSurfaces_) {
        PhysicsBody* s = surface.body;
        if (surface.grid) {
            float f = 0;
            Vector3 n;
            if (!surface.grid->Raycast(from, to, &f, &n)) continue;
            if (hit) *hit = {s, Lerp(from, to, f), n, (to - from).Length() * f};
            return true;
        }
        btTransform ta, tb;
        ta.setIdentity();
        tb.setIdentity();
        ta.setOrigin(a);
        tb.setOrigin(b);
        btCollisionWorld::ClosestRayResultCallback cb(a, b);
        btRigidBody* rb = s->Native();
        btCollisionWorld::rayTestSingle(ta, tb, rb, rb->getCollisionShape(), rb->getWorldTransform(), cb);
        if (!cb.hasHit()) continue;
        if (hit) {
            hit->body = s;
            hit->point = FromBt(cb.m_hitPointWorld);
            hit->normal = FromBt(cb.m_hitNormalWorld.normalized());
            hit->distance = (to - from).Length() * cb.m_closestHitFraction;
        }
        return true;
    }
    return Raycast(from, to, hit, self);
}

void PhysicsWorld::AddAction(btActionInterface* action) { impl_->world.addAction(action); }
void PhysicsWorld::RemoveAction(btActionInterface* action) { impl_->world.removeAction(action); }

void PhysicsWorld::Step() {
    reports_.clear();
    float h = settings_.fixedStep / static_cast<float>(settings_.subSteps);
    impl_->world.stepSimulation(settings_.fixedStep, settings_.subSteps, h);
    time_ += settings_.fixedStep;
    // Walk a snapshot: a callback may change what the next step reports, never this walk.
    auto reports = std::move(reports_);
    reports_.clear();
    for (auto& [body, report] : reports) body->Report(report);
}

void PhysicsWorld::OnTick(btDynamicsWorld* world, float) {
    auto* self = static_cast<PhysicsWorld*>(world->getWorldUserInfo());
    if (self->reportingBodies_ > 0) self->CollectReports();
}

void PhysicsWorld::CollectReports() {
    btDispatcher* d = impl_->world.getDispatcher();
    for (int m = 0, n = d->getNumManifolds(); m < n; ++m) {
        btPersistentManifold* manifold = d->getManifoldByIndexInternal(m);
        int contacts = manifold->getNumContacts();
        if (contacts == 0) continue;
        PhysicsBody* a = BodyOf(manifold->getBody0());
        PhysicsBody* b = BodyOf(manifold->getBody1());
        bool aWants = a && a->HasCollisionCallback(), bWants = b && b->HasCollisionCallback();
        if (!aWants && !bWants) continue;
        float impulse = 0;
        for (int c = 0; c < contacts; ++c) impulse += manifold->getContactPoint(c).getAppliedImpulse();
        if (impulse <= 0.0f) continue;
        const btManifoldPoint& p = manifold->getContactPoint(0);
        Vector3 normalOnB = FromBt(p.m_normalWorldOnB);
        if (aWants) reports_.push_back({a, {b, impulse, FromBt(p.getPositionWorldOnA()), normalOnB}});
        if (bWants) reports_.push_back({b, {a, impulse, FromBt(p.getPositionWorldOnB()), -normalOnB}});
    }
}

bool PhysicsWorld::Raycast(Vector3 from, Vector3 to, RaycastHit* hit, const PhysicsBody* ignore) const {
    struct Callback : btCollisionWorld::ClosestRayResultCallback {
        using ClosestRayResultCallback::ClosestRayResultCallback;
        const btCollisionObject* skip = nullptr;
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            if (proxy->m_clientObject == skip) return false;
            return ClosestRayResultCallback::needsCollision(proxy);
        }
    };
    btVector3 a = ToBt(from), b = ToBt(to);
    Callback cb(a, b);
    cb.skip = ignore ? ignore->Native() : nullptr;
    impl_->world.rayTest(a, b, cb);
    if (!cb.hasHit()) return false;
    if (hit) {
        hit->body = BodyOf(cb.m_collisionObject);
        hit->point = FromBt(cb.m_hitPointWorld);
        hit->normal = FromBt(cb.m_hitNormalWorld.normalized());
        hit->distance = (to - from).Length() * cb.m_closestHitFraction;
    }
    return true;
}

btDiscreteDynamicsWorld* PhysicsWorld::Native() const { return &impl_->world; }

}  // namespace chicane
