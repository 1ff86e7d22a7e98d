/*
 * Drives the physics wrapper through small worlds and compares the results with values worked out
 * by hand. Most tests create a world, add bodies, set velocities or forces, step a fixed number of
 * times and then read the bodies back. A step lasts 0.02 s by default, and the expected distances
 * and speeds rest on that. Bodies are declared after their world, so they are destroyed first and
 * can still leave it.
 */
#include <btBulletDynamicsCommon.h>
#include <gtest/gtest.h>

#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/physics/PhysicsWorld.h"

using namespace chicane;

namespace {
// Mass 0 makes the body static. Box sizes are half extents, so a half height of 1 around y = -1
// puts the top face at y = 0. The caller owns the body and must keep it for as long as the ground
// is needed, because a destroyed body leaves the world.
std::unique_ptr<PhysicsBody> Ground(PhysicsWorld& world) {
    auto g = std::make_unique<PhysicsBody>(Collider::Box({500, 1, 500}), 0.0f, Vector3{0, -1, 0});
    world.Add(*g);
    return g;
}
}  // namespace

TEST(PhysicsBody, ConstraintFlagsHoldTheirAxes) {
    struct Case {
        int flags;
        Vector3 movesLinear;  // 1 where the axis may move
        Vector3 turnsAngular;
    };
    const Case cases[] = {
        {kConstraintNone, {1, 1, 1}, {1, 1, 1}},
        {kFreezePositionX | kFreezePositionZ, {0, 1, 0}, {1, 1, 1}},  // the showroom's value 10
        {kFreezePositionY, {1, 0, 1}, {1, 1, 1}},
        {kFreezeRotationX | kFreezeRotationZ, {1, 1, 1}, {0, 1, 0}},
        {kFreezeRotationY, {1, 1, 1}, {1, 0, 1}},
        {kFreezeAll, {0, 0, 0}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        // Without gravity, the velocities set below are the only cause of movement.
        PhysicsWorld world(PhysicsWorld::Settings{.gravity = {0, 0, 0}});
        PhysicsBody body(Collider::Box({0.5f, 0.5f, 0.5f}), 10.0f);
        world.Add(body);
        body.SetConstraints(c.flags);
        EXPECT_EQ(body.Constraints(), c.flags);
        // Set after the constraints and along all axes, so a frozen axis has to suppress a
        // velocity it is given.
        body.SetLinearVelocity({1, 1, 1});
        body.SetAngularVelocity({1, 1, 1});
        for (int i = 0; i < 10; ++i) world.Step();
        Vector3 p = body.Position();
        Vector3 w = body.AngularVelocity();
        for (int axis = 0; axis < 3; ++axis) {
            // Ten steps of 0.02 s at 1 m/s move a free axis 0.2 m; a frozen one stays at 0.
            EXPECT_NEAR(p[axis], 0.2f * c.movesLinear[axis], 1e-4f)
                << "flags " << c.flags << " axis " << axis;
            // Reduces the spin to turning or not turning, because its exact speed is not what the
            // flags decide.
            EXPECT_NEAR(std::fabs(w[axis]) > 1e-4f ? 1.0f : 0.0f, c.turnsAngular[axis], 1e-4f)
                << "flags " << c.flags << " axis " << axis;
        }
    }
}

TEST(PhysicsBody, InertiaTensorScalesAndSlowsTheSpinFromAnImpulse) {
    PhysicsWorld world(PhysicsWorld::Settings{.gravity = {0, 0, 0}});
    PhysicsBody body(Collider::Box({1, 0.5f, 2}), 100.0f);
    world.Add(body);
    Vector3 base = body.InertiaTensor();
    // Solid box: I = m (b^2 + c^2) / 3 with half extents.
    EXPECT_NEAR(base.y, 100.0f * (1 + 4) / 3.0f, 0.5f);
    // Scaling works on the current tensor, so two calls with 10 give 100 times the base.
    body.ScaleInertiaTensor(10);
    body.ScaleInertiaTensor(10);
    Vector3 scaled = body.InertiaTensor();
    for (int a = 0; a < 3; ++a) EXPECT_NEAR(scaled[a], base[a] * 100.0f, base[a] * 1e-3f);
    body.SetInertiaTensor({1, 2, 3});
    EXPECT_NEAR(body.InertiaTensor().z, 3.0f, 1e-4f);
    // A torque impulse turns the heavier body proportionally slower.
    body.SetInertiaTensor(base * 100.0f);
    // A push of 1000 along z, 1 m out along x, gives a torque about y only. With the tensor at 100
    // times base the spin stays tiny, so the later ratio compares y alone.
    body.AddForceAtPosition({0, 0, 1000}, body.Position() + Vector3{1, 0, 0});
    world.Step();
    float slow = body.AngularVelocity().y;
    // Spin left from the first push would be added to the second measurement.
    body.Stop();
    body.SetInertiaTensor(base);
    body.AddForceAtPosition({0, 0, 1000}, body.Position() + Vector3{1, 0, 0});
    world.Step();
    EXPECT_NEAR(body.AngularVelocity().y / slow, 100.0f, 1.0f);
}

TEST(PhysicsWorld, GravityIsReadableSettableAndPulls) {
    PhysicsWorld world;
    EXPECT_FLOAT_EQ(world.Gravity().y, -9.81f);
    EXPECT_FLOAT_EQ(world.FixedStep(), 0.02f);
    PhysicsBody body(Collider::Box({0.5f, 0.5f, 0.5f}), 1.0f, {0, 10, 0});
    world.Add(body);
    EXPECT_FLOAT_EQ(body.Gravity().y, -9.81f);
    // 50 steps of 0.02 s make one second, so the speed reached equals the gravity figure.
    for (int i = 0; i < 50; ++i) world.Step();
    EXPECT_NEAR(body.LinearVelocity().y, -9.81f, 0.01f);
    world.SetGravity({0, -1.62f, 0});
    // The body was added before the change and still reports the new value.
    EXPECT_FLOAT_EQ(body.Gravity().y, -1.62f);
    EXPECT_NEAR(world.Time(), 1.0, 1e-6);
}

TEST(PhysicsWorld, ReportsImpactImpulsesToBothBodiesAndRaycastsSkipTheIgnoredBody) {
    PhysicsWorld world;
    auto ground = Ground(world);
    PhysicsBody box(Collider::Box({0.5f, 0.5f, 0.5f}), 100.0f, {0, 3, 0});
    world.Add(box);
    float total = 0;
    PhysicsBody* other = nullptr;
    box.SetCollisionCallback([&](const CollisionReport& r) {
        // Sums over every report, as the landing may be spread over several steps and contacts.
        total += r.impulse;
        other = r.other;
        EXPECT_GT(r.normal.y, 0.9f);  // points toward the box
    });
    // The 2.5 m fall takes about 0.71 s, or 36 steps, which leaves the rest of the 1.2 s for the
    // box to settle.
    for (int i = 0; i < 60; ++i) world.Step();
    EXPECT_EQ(other, ground.get());
    // Falling 2.5 m: v = 7 m/s, so stopping it takes about 700 N s, plus resting contact.
    EXPECT_GT(total, 600.0f);

    RaycastHit hit;
    ASSERT_TRUE(world.Raycast({0, 10, 0}, {0, -10, 0}, &hit));
    EXPECT_EQ(hit.body, &box);
    // The resting box is 1 m high on ground at y = 0, so the ray meets its top at 1.
    EXPECT_NEAR(hit.point.y, 1.0f, 0.05f);
    // With the box ignored, the same ray goes on to the ground, 10 m below its start.
    ASSERT_TRUE(world.Raycast({0, 10, 0}, {0, -10, 0}, &hit, &box));
    EXPECT_EQ(hit.body, ground.get());
    EXPECT_NEAR(hit.distance, 10.0f, 0.01f);
    EXPECT_FALSE(world.Raycast({0, 10, 0}, {0, 20, 0}, &hit));
}

TEST(PhysicsWorld, BodiesLeaveTheWorldWhenDestroyedAndMeshesBuildOnlyFromValidData) {
    PhysicsWorld world;
    {
        PhysicsBody b(Collider::Box({1, 1, 1}), 1.0f);
        world.Add(b);
        // A repeated add must not register the body twice.
        world.Add(b);
        EXPECT_EQ(world.BodyCount(), 1);
    }
    EXPECT_EQ(world.BodyCount(), 0);
    // Stepping after the body is gone exercises the world without it.
    world.Step();
    // Index 5 points past the three vertices, so no mesh is built; the next call has no triangles
    // at all.
    EXPECT_EQ(Collider::TriangleMesh({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 1, 5}), nullptr);
    EXPECT_EQ(Collider::TriangleMesh({{0, 0, 0}}, {}), nullptr);
    auto mesh = Collider::TriangleMesh({{-5, 0, -5}, {5, 0, -5}, {0, 0, 5}}, {0, 1, 2});
    ASSERT_NE(mesh, nullptr);
    PhysicsBody tri(mesh, 10.0f);  // a mesh body is always static
    EXPECT_TRUE(tri.IsStatic());
}

// A small fast box crosses a thin wall within one step: it passes through, unless it asks for continuous
// collision; then it is held in front of the wall, and the world's predictive contacts stop it there (the
// world leaves that pass out only while no body asks for it).
TEST(PhysicsWorld, ABodyWithAContinuousCollisionThresholdIsStoppedByAThinWall) {
    for (bool continuous : {false, true}) {
        PhysicsWorld world(PhysicsWorld::Settings{.gravity = {0, 0, 0}});
        PhysicsBody wall(Collider::Box({5, 5, 0.05f}), 0.0f, Vector3{0, 0, 0});
        world.Add(wall);
        PhysicsBody shot(Collider::Box({0.1f, 0.1f, 0.1f}), 1.0f, Vector3{0, 0, -1});
        world.Add(shot);
        if (continuous) {
            // Bullet sweeps a body only when its motion in a step exceeds this threshold; 2 m is
            // far above 0.05. The swept sphere's radius matches the box's half extent.
            shot.Native()->setCcdMotionThreshold(0.05f);
            shot.Native()->setCcdSweptSphereRadius(0.1f);
        }
        // The first unhindered step goes from z = -1 to z = 1, clear of the wall on both sides, so
        // no overlap is ever seen at a step's end.
        shot.SetLinearVelocity({0, 0, 100});  // 2 m a step
        for (int i = 0; i < 3; ++i) world.Step();
        const char* how = continuous ? "with a threshold" : "without";
        // Comparing with `continuous` covers both runs: the shot must still be in front of the
        // wall with a threshold, and beyond it without one.
        EXPECT_EQ(shot.Position().z < 0.0f, continuous) << how;
        EXPECT_EQ(shot.LinearVelocity().z < 1.0f, continuous) << how;
    }
}
