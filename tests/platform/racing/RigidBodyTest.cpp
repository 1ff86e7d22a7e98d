// The rigid-body component and the engine's physics: transform sync both ways, constraint flags and
// inertia through the component (also on a car), gravity, and a fresh world after a scene load.
#include <gtest/gtest.h>

#include "RacingTestSupport.h"
#include "platform/engine/Time.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/vehicle/VehicleSim.h"
#include "platform/racing/CarBody.h"

namespace chicane::testing {
namespace {

// The box keeps the component's default size, and the object stays owned by the engine.
SceneObject* Box(TestWorld& world, Vector3 at, float mass = 10.0f) {
    SceneObject* o = world.engine().CreateObject("Box");
    o->transform.SetPosition(at);
    auto* rb = o->AddComponent<RigidBody>();
    rb->mass = mass;
    return o;
}

TEST(RigidBody, TheTransformFollowsTheBodyAndCodeMovesTheBody) {
    TestWorld world;
    ASSERT_TRUE(world.Load(FlatGroundScene()));
    SceneObject* box = Box(world, {0, 5, 0});
    // The 4.5 m fall takes about 0.96 s (the root of 2 * 4.5 / 9.81), which leaves a second to
    // come to rest. A resting centre at 0.5 is half the height of a 1 m box above the ground's top
    // at 0.
    world.StepSeconds(2.0f, 0.02f);
    EXPECT_NEAR(box->transform.position().y, 0.5f, 0.05f) << "fell onto the ground and rests there";
    EXPECT_NEAR(PhysicsSystem::gravity().y, -9.81f, 1e-5f);

    // Placing the object by code teleports its body; the body keeps falling from there.
    box->transform.SetPosition({20, 3, -4});
    // One step is enough to carry the new place to the body, and gravity lowers it by only about 4
    // mm, so y has to be just under 3.
    world.Step(1, 0.02f);
    auto* rb = box->GetComponent<RigidBody>();
    EXPECT_NEAR(rb->position().x, 20.0f, 1e-3f);
    EXPECT_LT(box->transform.position().y, 3.0f);
    EXPECT_NEAR(box->transform.position().z, -4.0f, 1e-3f);
}

TEST(RigidBody, ConstraintFlagsHoldAxesThroughTheComponent) {
    struct Case {
        int flags;
        bool xMoves, yMoves;
    };
    // The flags are bits and combine with |. Each case gets a world of its own, so no motion
    // carries over from the one before.
    for (const Case& c :
         {Case{kConstraintNone, true, true}, Case{kFreezePositionX | kFreezePositionZ, false, true},
          Case{kFreezePositionY, true, false}, Case{kFreezeAll, false, false}}) {
        SCOPED_TRACE(c.flags);
        TestWorld world;
        // No ground here, so only a constraint can stop the fall.
        ASSERT_TRUE(world.Load(R"({"objects": []})"));
        auto* rb = Box(world, {0, 10, 0})->GetComponent<RigidBody>();
        rb->SetConstraints(c.flags);
        EXPECT_EQ(rb->GetConstraints(), c.flags);
        rb->SetVelocity({3, 0, 3});
        // A free axis passes the 0.5 m threshold clearly: 3 m/s for 0.5 s gives 1.5 m along x, and
        // gravity gives about 1.2 m along y.
        world.StepSeconds(0.5f, 0.02f);
        Vector3 p = rb->gameObject()->transform.position();
        EXPECT_EQ(std::fabs(p.x) > 0.5f, c.xMoves);
        EXPECT_EQ(std::fabs(p.y - 10.0f) > 0.5f, c.yMoves) << "gravity pulls along y";
    }
}

TEST(RigidBody, ADisplayCarHeldLikeTheShowroomHoldsItEndsAtAHundredTimesItsInertiaAndTurnsWithItsStand) {
    TestWorld world;
    ASSERT_TRUE(world.Load(FlatGroundScene()));
    SceneObject* anchor = world.engine().CreateObject("Anchor");
    anchor->transform.SetPosition({5, 0, 5});
    SceneObject* car = SpawnCar("Titan", {0, 0, 0});
    ASSERT_TRUE(car);
    auto* rb = car->GetComponent<RigidBody>();
    // Read before any scaling, as the base for the factor checked below. It has to be above zero,
    // or a product of zeros would pass the comparison.
    const Vector3 template0 = rb->inertiaTensor();
    ASSERT_GT(template0.x, 0.0f);
    // The spawn's steps: parent with an offset, hold x and z, inertia x10; then the caller repeats both.
    car->transform.SetParent(&anchor->transform, true);
    // Puts the car 0.1 m above the anchor, at world (5, 0.1, 5), away from where it was spawned.
    // The positions checked at the end are therefore the anchor's.
    car->transform.localPosition = {0, 0.1f, 0};
    // Scaling multiplies the current tensor rather than the template's, so two rounds give 10 * 10
    // = 100 times. Setting the same constraints again changes nothing.
    for (int i = 0; i < 2; ++i) {
        rb->SetConstraints(kFreezePositionX | kFreezePositionZ);
        rb->ScaleInertiaTensor(10.0f);
    }
    Vector3 inertia = rb->inertiaTensor();
    EXPECT_NEAR(inertia.x, template0.x * 100.0f, template0.x * 1e-3f);
    EXPECT_NEAR(inertia.z, template0.z * 100.0f, template0.z * 1e-3f);
    // Unheld, this speed would carry the car some 4 m along x and z within the second.
    rb->SetVelocity({4, 0, 4});
    world.StepSeconds(1.0f, 0.02f);
    Vector3 p = car->transform.position();
    EXPECT_NEAR(p.x, 5.0f, 1e-3f);
    EXPECT_NEAR(p.z, 5.0f, 1e-3f);
    // The vehicle simulation reports a position of its own, so it is checked apart from the
    // transform.
    EXPECT_NEAR(car->GetComponent<CarBody>()->vehicle()->Position().x, 5.0f, 1e-3f)
        << "the vehicle went along";
}

TEST(PhysicsSystem, ASceneLoadThatLeavesNoBodyStartsAFreshWorld) {
    TestWorld world;
    ASSERT_TRUE(world.Load(FlatGroundScene()));
    // Registers the scene under a name only; the ground stays loaded until LoadScene below.
    world.AddScene("Empty", R"({"objects": []})");
    world.Step(1, 0.02f);
    PhysicsWorld* before = &PhysicsSystem::Get()->world();
    // The default 400 m ground is two columns of two tiles.
    EXPECT_EQ(before->BodyCount(), 4) << "the ground's tiles, made for the first step";
    world.engine().LoadScene("Empty");
    world.Step();
    // The address tells the worlds apart: an emptied old world would also count no bodies, but
    // would still be the same object.
    EXPECT_NE(&PhysicsSystem::Get()->world(), before);
    EXPECT_EQ(PhysicsSystem::Get()->world().BodyCount(), 0);
    PhysicsSystem::SetGravity({0, -3, 0});
    EXPECT_NEAR(PhysicsSystem::gravity().y, -3.0f, 1e-6f);
}

}  // namespace
}  // namespace chicane::testing
