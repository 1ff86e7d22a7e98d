// A car template on a flat ground: gear indices (reverse really drives backwards), flipping, the brake
// light, paint, aids, and damage from a crash.
#include <gtest/gtest.h>

#include "RacingTestSupport.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/vehicle/VehicleSim.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/racing/CarDamage.h"
#include "platform/racing/ContactShadow.h"
#include "platform/racing/CarDrivetrain.h"
#include "platform/racing/CarVisuals.h"
#include "platform/racing/CarWheel.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Shader.h"

namespace chicane::testing {
namespace {

// Puts one Vortex on flat ground, settled and under the test's control. The tests drive it through
// the inputs in `in` and read the result from the drivetrain, the body or the damage. `car` and
// `in` are plain pointers into the scene held by `world`.
class CarTest : public ::testing::Test {
protected:
    // A failed ASSERT here makes GoogleTest skip the test body, so the tests can use `car`, `in`
    // and the drivetrain without checking them again.
    void SetUp() override {
        ASSERT_TRUE(world.Load(FlatGroundScene())) << ::testing::PrintToString(Log::Lines());
        car = SpawnCar("Vortex");
        ASSERT_TRUE(car);
        in = car->GetComponent<CarInputs>();
        ASSERT_TRUE(in && in->drivetrain());
        in->SetPlayerPiloted(true);      // nobody drives it but the test
        world.StepSeconds(0.5f, 0.02f);  // settle on the suspension
    }
    // Full throttle for `seconds`; returns the car's forward speed in its own frame (signed).
    float Drive(float seconds) {
        // Callers often leave the brake on from stopping the car, so it is released first. The
        // throttle stays at full after the return; a test that wants the car to stop must set it
        // to 0 itself.
        in->SetBrake(0);
        in->SetThrottle(1);
        world.StepSeconds(seconds, 0.02f);
        return in->bodyVelocity().z;
    }
    TestWorld world;
    SceneObject* car = nullptr;
    CarInputs* in = nullptr;
};

TEST_F(CarTest, GearIndicesCountReverseNeutralThenForward) {
    CarDrivetrain* dt = in->drivetrain();
    // Manual mode keeps the gearbox from leaving the gear the test selects, neutral above all.
    dt->SetAutomatic(false);
    EXPECT_EQ(dt->gear(), 2) << "a new car stands in first gear";
    dt->SetGear(1);
    EXPECT_NEAR(Drive(2.0f), 0.0f, 0.3f) << "neutral drives nothing";
    EXPECT_GT(dt->rpm(), 3000.0f) << "the engine revs freely in neutral";
    dt->SetGear(0);
    float backwards = Drive(2.5f);
    EXPECT_LT(backwards, -2.0f) << "reverse drives backwards";
    // bodyVelocity is signed and carSpeed is its size: at -3 in the car's frame, carSpeed reads 3.
    EXPECT_NEAR(in->carSpeed(), -backwards, 1e-3f) << "speed is never negative";
    // Brings the car to rest before first gear is tried; otherwise part of the next run would go
    // into cancelling the backward motion.
    in->SetThrottle(0);
    in->SetBrake(1);
    world.StepSeconds(2.0f, 0.02f);
    dt->SetGear(2);
    EXPECT_GT(Drive(2.5f), 5.0f) << "first drives forwards";
    dt->SetGear(99);
    EXPECT_EQ(dt->gear(), dt->topGear()) << "a gear past the top is clamped";
}

TEST_F(CarTest, AnAutomaticGearboxShiftsUpWithSpeedAndReversesOnRequest) {
    CarDrivetrain* dt = in->drivetrain();
    dt->SetAutomatic(true);
    Drive(8.0f);
    // Index 4 is third gear, as 0 is reverse, 1 neutral and 2 first.
    EXPECT_GE(dt->gear(), 4) << "shifted up on its own";
    in->SetThrottle(0);
    in->SetBrake(1);
    // Reverse is asked for only when the car has almost stopped. After that the same full throttle
    // drives it backwards, which is why Drive must return a negative speed.
    ASSERT_TRUE(StepUntil(world, 10, 0.02f, [&] { return in->carSpeed() < 0.3f; }));
    dt->SetWantedGear(0);
    EXPECT_LT(Drive(2.5f), -2.0f);
    EXPECT_EQ(dt->gear(), 0);
}

TEST_F(CarTest, FlippingPutsACarOnItsRoofBackOnItsWheelsButNotWhileItMoves) {
    DriverController* driver = car->GetComponent<DriverController>();
    // The 180 degree roll turns the car upside down a little above the ground, and two seconds let
    // it drop and settle. up().y is 1 for an upright car and -1 for one on its roof.
    car->transform.SetPositionAndRotation({0, 1.5f, 0}, Quaternion::Euler({0, 30, 180}));
    world.StepSeconds(2.0f, 0.02f);
    ASSERT_LT(car->transform.up().y, -0.5f) << "lies on its roof";
    // A sideways push makes the first request fail. The three seconds after it let the car slide
    // to a stop on its roof, so that the second request can succeed.
    car->GetComponent<RigidBody>()->SetVelocity({8, 0, 0});
    EXPECT_FALSE(driver->FlipCar()) << "too fast to flip";
    world.StepSeconds(3.0f, 0.02f);
    EXPECT_TRUE(driver->FlipCar());
    world.StepSeconds(1.0f, 0.02f);
    EXPECT_GT(car->transform.up().y, 0.9f);
    // The return value tells whether the car is upright or being put upright, not whether anything
    // had to be turned.
    EXPECT_TRUE(driver->FlipCar()) << "an upright car counts as flipped";
}

TEST_F(CarTest, BrakeLightsFollowTheBrakeInputAndPaintLeavesGlassTyresAndLights) {
    // Collects the materials of every renderer under the car once, so that the brake light check
    // and the paint check look at the same objects.
    Material* brakeLight = nullptr;
    std::vector<Material*> all;
    for (MeshRenderer* r : car->GetComponentsInChildren<MeshRenderer>())
        for (auto& m : r->materials()) {
            all.push_back(m.get());
            if (m->name == "BrakeLight") brakeLight = m.get();
        }
    ASSERT_TRUE(brakeLight);
    in->SetBrake(0);
    world.Step();
    float off = brakeLight->GetColor("_EmissionColor").r;
    in->SetBrake(1);
    world.Step();
    // Compared with the unlit value rather than a fixed level: if the light glows at 0.2 when off,
    // it must exceed 0.8 when braking.
    EXPECT_GT(brakeLight->GetColor("_EmissionColor").r, off * 4.0f);

    // The colours are saved before painting, so that each material outside the paint shader can be
    // compared with its own earlier colour.
    std::map<Material*, Color> before;
    for (Material* m : all) before[m] = m->color();
    car->GetComponent<CarVisuals>()->Paint({10, 200, 30, 255}, {"CarPaint"});
    int painted = 0;
    for (Material* m : all) {
        // Uses the same key that was given to Paint, the shader's name and not the material's
        // name.
        bool paint = m->shader() && m->shader()->name() == "CarPaint";
        painted += paint;
        if (paint)
            EXPECT_NEAR(m->color().g, 200.0f / 255.0f, 1e-4f);
        else
            EXPECT_EQ(m->color(), before[m]) << m->name;
    }
    // Without this count the loop would also pass if no material used the paint shader at all.
    EXPECT_EQ(painted, 2) << "body and roof";
}

TEST_F(CarTest, WheelsSlipUnderWheelspinAndAidsReportWhenTheyAct) {
    // Fatal, because wheels 2 and 3 are read by index further down.
    ASSERT_EQ(in->wheels().size(), 4u);
    EXPECT_EQ(in->wheels()[3]->index, 3);
    // A mass of 0 marks a body that does not move. The car has a mass, so only the ground loses
    // its friction.
    for (RigidBody* ground : FindObjectsOfType<RigidBody>())
        if (ground->GetMass() == 0) ground->body()->SetFriction(0.5f);  // a wet road
    in->SetTclEnabled(false);
    in->drivetrain()->SetAutomatic(false);
    in->drivetrain()->SetGear(2);
    in->SetThrottle(1);
    float slip = 0;
    // Keeps the highest slip over 20 steps, 0.4 seconds, since the wheels may spin and grip again
    // within that time.
    for (int i = 0; i < 20; ++i) {
        world.Step(1, 0.02f);
        slip = std::max(slip, in->wheels()[2]->unitSlip());
    }
    EXPECT_GT(slip, 1.0f) << "a standing start at full throttle on a wet road spins the driven wheels";
    EXPECT_FALSE(in->tclActing());
    EXPECT_FALSE(in->tclEnabled());

    // Stops the car so that the second run is a standing start too and differs from the first only
    // in the traction control.
    in->SetThrottle(0);
    in->SetBrake(1);
    world.StepSeconds(3.0f, 0.02f);
    in->SetTclEnabled(true);
    in->SetBrake(0);
    in->SetThrottle(1);
    bool acted = false;
    // The aid may act for just a moment, so it is polled after each step and the loop ends as soon
    // as it has been seen, after 0.6 seconds at the latest.
    for (int i = 0; i < 30 && !acted; ++i) {
        world.Step(1, 0.02f);
        acted = in->tclActing();
    }
    EXPECT_TRUE(acted) << "traction control steps in at a standing start on a wet road";
}

TEST_F(CarTest, ACrashIntoAWallDamagesTheCar) {
    SceneObject* wall = world.engine().CreateObject("Wall");
    // The wall stands in the car's path, 25 ahead of the origin, and its mass of 0 keeps it in
    // place when it is hit. Four seconds of full throttle have to cover that distance.
    wall->transform.SetPosition({0, 1, 25});
    auto* rb = wall->AddComponent<RigidBody>();
    rb->mass = 0;
    rb->size = {20, 2, 1};
    in->drivetrain()->SetAutomatic(true);
    EXPECT_EQ(in->damage()->totalDamage(), 0.0f);
    Drive(4.0f);
    EXPECT_GT(in->damage()->totalDamage(), 20.0f);
    in->damage()->Repair();
    EXPECT_EQ(in->damage()->totalDamage(), 0.0f);
}

TEST_F(CarTest, TheContactShadowLiesOnTheGroundUnderTheCarAndFadesAsItRises) {
    ASSERT_NE(car->GetComponent<ContactShadow>(), nullptr) << "every built car has one";
    const PhysicsWorld& physics = PhysicsSystem::Get()->world();
    const PhysicsBody* self = car->GetComponent<RigidBody>()->body();
    // A heading of 30 degrees, so that a shadow which ignored the car's direction would fail the
    // rotation check.
    Vector3 forward = Quaternion::Euler({0, 30, 0}) * Vector3::Forward();
    struct Case {
        float height;  // of the car's ground level above the ground
        bool placed;
        float fade;
    } cases[] = {{0.0f, true, 1.0f}, {0.6f, true, 0.5f}, {1.1f, true, 0.083f}, {3.0f, false, 0.0f}};
    // The expected fades follow 1 - height / 1.2, with 1.2 being the last argument to Place: 0.6
    // gives 0.5 and 1.1 gives 0.083. At 3.0 the ground is out of reach and no placement is
    // returned, so the remaining checks are skipped.
    for (const Case& c : cases) {
        auto p = ContactShadow::Place(physics, {1, c.height, 2}, forward, self, 1.2f);
        ASSERT_EQ(p.has_value(), c.placed) << c.height;
        if (!p) continue;
        EXPECT_NEAR(p->position.y, 0.04f, 1e-3f) << "just above the ground, whatever the height";
        EXPECT_NEAR(p->position.x, 1.0f, 1e-3f);
        EXPECT_NEAR(p->fade, c.fade, 0.01f) << c.height;
        // A dot product above 0.999 allows an error of about 2.5 degrees.
        EXPECT_GT(Dot(p->rotation * Vector3::Forward(), forward), 0.999f) << "turned with the car";
        EXPECT_GT((p->rotation * Vector3::Up()).y, 0.999f) << "flat on flat ground";
    }
}

}  // namespace
}  // namespace chicane::testing
