/*
 * Checks small helpers that act on a car or an effect object: starting the engine, holding the
 * throttle, flipping a car over, deactivating a finished effect, adding AutoThrottle by option and
 * raising dust on damage. The tests load a scene, put a car or an effect into a chosen state, step
 * the world and read what the helper left behind. ThrottleCar and FlipRace supply the car for
 * their groups, while the other tests build their scenes inline. Order matters throughout, since
 * an input has to be in place before the step that should see it.
 */
#include <gtest/gtest.h>

#include "platform/engine/Input.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/vehicle/VehicleSim.h"
#include "platform/racing/CarDrivetrain.h"
#include "platform/racing/CarInputs.h"
#include "platform/racing/DriverController.h"
#include "platform/racing/ParticleEffect.h"
#include "platform/racing/RaceStats.h"
#include "race/AutoDestory.h"
#include "race/AutoStartEngine.h"
#include "race/AutoThrottle.h"
#include "race/AutoThrottleOption.h"
#include "race/KeyPressFlipCurrentCar.h"
#include "race/RaceTestSupport.h"

namespace chicane::testing {
namespace {

TEST(AutoStartEngine, StartsAStoppedEngineWhenTheSceneStarts) {
    for (bool withHelper : {true, false}) {
        SCOPED_TRACE(withHelper ? "with the helper" : "without it");
        TestWorld world;
        json extra = withHelper ? json::array({{{"class", "AutoStartEngine"}}}) : json::array();
        ASSERT_TRUE(world.Load(Scene({Ground(), Car("Car", {}, extra, false)})));
        CarParts car = PartsOf(world, "/Car");
        car.drivetrain->StopEngine();
        world.StepSeconds(1.0f);
        EXPECT_EQ(car.drivetrain->engineRunning(), withHelper);
    }
}

// A car with AutoThrottle under the race statistics; no driver controller writes its pedals.
struct ThrottleCar {
    TestWorld world;
    CarParts car;
    AutoThrottle* helper = nullptr;
    explicit ThrottleCar(bool playerPiloted = true) {
        EXPECT_TRUE(world.Load(
            Scene({Ground(), Stats(),
                   Car("Car", {}, json::array({{{"class", "AutoThrottle"}}}), false, playerPiloted)})));
        car = PartsOf(world, "/Car");
        helper = world.Get<AutoThrottle>("/Car");
    }
    // Another component released both pedals this frame, as the touch controls do.
    void StepWithPedals(float throttle, float brake) {
        // Written before the step, so the helper works on these values in that frame and what a
        // test reads afterwards is what the helper made of them.
        car.inputs->SetThrottle(throttle);
        car.inputs->SetBrake(brake);
        world.Step();
    }
};

TEST(AutoThrottle, SwitchesItselfOffOnAComputerDrivenCar) {
    ThrottleCar t(false);
    t.StepWithPedals(0, 0);
    EXPECT_FALSE(t.helper->enabled());
    EXPECT_EQ(t.car.inputs->throttleInput(), 0.0f);
}

// Before racing is allowed even a full brake leaves the throttle at 1. After that the throttle is
// 1 - brake, so a brake of 0.25 gives 0.75, and the 0.5 written by StepWithPedals is replaced.
TEST(AutoThrottle, FullThrottleBeforeTheStartThenThrottleIsWhatTheBrakeLeaves) {
    ThrottleCar t;
    for (int i = 0; i < 3; ++i) {
        t.StepWithPedals(0, 1);
        EXPECT_EQ(t.car.inputs->throttleInput(), 1.0f);
    }
    RaceStats::Instance()->AllowRacing();
    for (float brake : {1.0f, 0.25f, 0.0f}) {
        t.StepWithPedals(0.5f, brake);
        EXPECT_EQ(t.car.inputs->throttleInput(), 1 - brake);
    }
}

TEST(AutoThrottle, ShiftsUpOnceInTheFirstFrameRacingIsAllowed) {
    ThrottleCar t;
    t.car.drivetrain->SetAutomatic(false);
    t.world.Step(3);
    const int before = t.car.drivetrain->wantedGear();
    EXPECT_FALSE(t.helper->once);
    RaceStats::Instance()->AllowRacing();
    t.world.Step();
    EXPECT_EQ(t.car.drivetrain->wantedGear(), before + 1);
    EXPECT_TRUE(t.helper->once);
    t.world.Step(5);
    EXPECT_EQ(t.car.drivetrain->wantedGear(), before + 1);
}

// Gear 0 is reverse and 2 is first. At a standstill the wanted gear goes from 0 to 2 with the
// handbrake off; at 5 m/s backwards it stays 0 and the handbrake goes to 1. The throttle is full
// in both cases.
TEST(AutoThrottle, InReverseWithBothPedalsReleasedItSelectsFirstAtAStandstillOrPullsTheHandbrake) {
    struct Case {
        const char* what;
        float speed;  // m/s backwards
        int wanted;
        float handbrake;
    } cases[] = {{"standing", 0, 2, 0}, {"rolling back", 5, 0, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ThrottleCar t;
        RaceStats::Instance()->AllowRacing();
        t.world.Step();  // the one shift up at the start
        // Set after that shift is spent, or it would move the gear away from reverse.
        t.car.drivetrain->SetGear(0);
        t.car.drivetrain->SetWantedGear(0);
        t.car.body->SetVelocity({0, 0, -c.speed});
        t.StepWithPedals(0, 0);
        EXPECT_EQ(t.car.drivetrain->wantedGear(), c.wanted);
        EXPECT_EQ(t.car.inputs->handbrakeInput(), c.handbrake);
        EXPECT_EQ(t.car.inputs->throttleInput(), 1.0f);
    }
}

// A car upside down in the air, with no gravity, so it floats until the flip puts it back.
struct FlipRace {
    TestWorld world;
    CarParts car;
    KeyPressFlipCurrentCar* flip = nullptr;
    FlipRace() {
        json flipper = {{"name", "Flip"},
                        {"components", json::array({{{"class", "KeyPressFlipCurrentCar"}, {"key", "f"}}})}};
        json upsideDown = Car("Car", {0, 10, 0});
        upsideDown["transform"]["rotation"] = {0, 0, 180};
        EXPECT_TRUE(world.Load(Scene({Ground(), Stats(), upsideDown, flipper})));
        // Set before the first step, so the car has not begun to fall from y = 10.
        PhysicsSystem::SetGravity({0, 0, 0});
        car = PartsOf(world, "/Car");
        flip = world.Get<KeyPressFlipCurrentCar>("/Flip");
        RegisterCars(world, {"/Car"});
    }
    // Up().y is 1 for a level car and -1 for one upside down; 0.7 allows a tilt of about 45
    // degrees.
    bool upright() { return car.inputs->vehicle()->Up().y > 0.7f; }
    // Placing the object teleports the car (at rest) before the next physics step.
    void TurnOver() { car.driver->transform().SetRotation(Quaternion::Euler({0, 0, 180})); }
};

// fliped holds the last result, and false keeps the request alive. The key is released while the
// car moves at 8 m/s, five further frames fail, and the first frame at rest succeeds with no new
// key press.
TEST(KeyPressFlipCurrentCar, AFailedFlipIsRetriedEveryFrameUntilItSucceedsEvenAfterTheKeyIsReleased) {
    FlipRace r;
    r.world.Step();
    ASSERT_FALSE(r.upright());
    r.car.body->SetVelocity({8, 0, 0});  // too fast to be flipped
    r.world.PressKey("f");
    r.world.Step();
    EXPECT_FALSE(r.flip->fliped);
    r.world.ReleaseKey("f");
    r.world.Step(5);
    EXPECT_FALSE(r.flip->fliped);
    EXPECT_FALSE(r.upright());
    r.car.body->SetVelocity({});
    r.world.Step();
    EXPECT_TRUE(r.flip->fliped);
    r.world.Step();
    EXPECT_TRUE(r.upright());
}

TEST(KeyPressFlipCurrentCar, FlipsInEveryFrameTheKeyIsHeldNotOnlyWhenItGoesDown) {
    FlipRace r;
    r.world.PressKey("f");
    r.world.Step(2);
    EXPECT_TRUE(r.upright());
    r.TurnOver();  // the key is still held
    r.world.Step();
    EXPECT_TRUE(r.upright());
    EXPECT_TRUE(r.flip->fliped);
    r.world.ReleaseKey("f");
    r.world.Step();
    r.TurnOver();  // released, and the last flip succeeded: nothing flips it back
    r.world.Step(2);
    EXPECT_FALSE(r.upright());
}

TEST(KeyPressFlipCurrentCar, ATapThatGoesDownAndUpWithinOneFrameFlips) {
    FlipRace r;
    r.world.Step();
    ASSERT_FALSE(r.upright());
    r.world.PressKey("f");
    r.world.ReleaseKey("f");  // both before the next frame: never seen as held
    r.world.Step(2);
    EXPECT_TRUE(r.upright());
}

// The failed flip leaves a request waiting and F is still held, so at rest the car would be
// flipped if it were current. With no current car, fliped stays false.
TEST(KeyPressFlipCurrentCar, WithoutACurrentCarNothingHappensAndTheLastResultStays) {
    FlipRace r;
    r.world.Step();
    r.car.body->SetVelocity({8, 0, 0});
    r.world.PressKey("f");
    r.world.Step();
    ASSERT_FALSE(r.flip->fliped);
    RaceStats::Instance()->SetCurrentCar(nullptr);
    r.car.body->SetVelocity({});
    r.world.Step(3);
    EXPECT_FALSE(r.flip->fliped);
    EXPECT_FALSE(r.upright());
}

// An effect object: emits for `seconds` and has no particles, optionally with a child effect.
json Effect(float seconds, float childSeconds = 0, float delay = 0.5f) {
    // A rate of 0 emits nothing, so the effect's life is its duration alone, with no particles to
    // outlive it.
    json effect = {{"class", "ParticleEffect"}, {"playOnAwake", true}, {"duration", seconds}, {"rate", 0}};
    json obj = {{"name", "Smoke"},
                {"components", json::array({effect, {{"class", "AutoDestory"}, {"delaytime", delay}}})}};
    if (childSeconds > 0) {
        // Copied from the effect alone, so the child has no AutoDestory of its own and the
        // parent's check has to take it into account.
        json child = effect;
        child["duration"] = childSeconds;
        obj["children"] = json::array({{{"name", "Puff"}, {"components", json::array({child})}}});
    }
    return obj;
}

// Checks fall every 0.5 s. An effect of 1.2 s is still alive at 1.0 s and goes at 1.5 s; with a
// child of 2.2 s the parent's own 0.3 s do not decide, and the object goes at 2.5 s. Each case
// samples 0.05 s before and after that moment.
TEST(AutoDestory, DeactivatesTheObjectAtTheFirstCheckAfterTheEffectDied) {
    struct Case {
        const char* what;
        float seconds, childSeconds;
        float lastActive, firstInactive;
    } cases[] = {
        {"an effect of 1.2 s goes at the check at 1.5 s", 1.2f, 0, 1.45f, 1.55f},
        {"a child effect keeps it alive", 0.3f, 2.2f, 2.45f, 2.55f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TestWorld world;
        ASSERT_TRUE(world.Load(Scene({Effect(c.seconds, c.childSeconds)})));
        SceneObject* smoke = world.Find("/Smoke");
        world.StepSeconds(c.lastActive, 0.05f);
        EXPECT_TRUE(smoke->activeSelf());
        world.StepSeconds(c.firstInactive - c.lastActive, 0.05f);
        EXPECT_FALSE(smoke->activeSelf());
        EXPECT_NE(world.Find("/Smoke"), nullptr) << "deactivated, not destroyed";
    }
}

TEST(AutoDestory, EveryActivationStartsOneCheckAgain) {
    TestWorld world;
    ASSERT_TRUE(world.Load(Scene({Effect(0.2f)})));
    SceneObject* smoke = world.Find("/Smoke");
    world.StepSeconds(0.55f, 0.05f);
    ASSERT_FALSE(smoke->activeSelf());
    smoke->SetActive(true);
    smoke->GetComponent<ParticleEffect>()->Play();
    // Activated again at 0.55 s, the object is next checked at 1.05 s. It is still active at 1.0
    // s, where a check carried on from the first activation would fall, and is gone by 1.1 s.
    world.StepSeconds(0.45f, 0.05f);
    EXPECT_TRUE(smoke->activeSelf());
    world.StepSeconds(0.1f, 0.05f);
    EXPECT_FALSE(smoke->activeSelf());
}

// With a delay of 0, a loop that checks without waiting for the next frame would never end while
// the effect lives. Four frames of 0.05 s outlast the 0.1 s effect.
TEST(AutoDestory, AZeroIntervalChecksEveryFrameInsteadOfHanging) {
    TestWorld world;
    ASSERT_TRUE(world.Load(Scene({Effect(0.1f, 0, 0)})));
    world.StepSeconds(0.2f, 0.05f);
    EXPECT_FALSE(world.Find("/Smoke")->activeSelf());
}

}  // namespace
}  // namespace chicane::testing

namespace chicane::testing {
namespace {

// Three frames pass, so a count of exactly 1 also shows that the component is not added again in
// each frame. The rival gets none in either run.
TEST(AutoThrottleOption, PutsAutoThrottleOnThePlayersCarOnlyWhenTheOptionIsOn) {
    for (bool on : {false, true}) {
        SCOPED_TRACE(on ? "on" : "off");
        TestWorld world;
        json option = {{"name", "Options"}, {"components", json::array({{{"class", "AutoThrottleOption"}}})}};
        ASSERT_TRUE(world.Load(Scene({Ground(), Stats(), Car("Player"),
                                      Car("Rival", {5, 0, 0}, json::array(), true, false), option})));
        world.Get<DriverController>("/Player")->SetPlayer(true);
        RegisterCars(world, {"/Player", "/Rival"});
        AutoThrottleOption::SetOn(on);
        world.Step(3);
        EXPECT_EQ(world.Find("/Player")->GetComponents<AutoThrottle>().size(), on ? 1u : 0u);
        EXPECT_EQ(world.Get<AutoThrottle>("/Rival"), nullptr);
    }
}

TEST(ImpactEffects, DustRisesWhereACarIsHitAndTheFinishedEffectIsUsedAgain) {
    TestWorld world;
    json fx = {{"name", "Effects"},
               {"components",
                json::array(
                    {{{"class", "ImpactEffects"}, {"effect", "Race/Effects/ImpactDust"}, {"poolSize", 1}}})}};
    ASSERT_TRUE(world.Load(Scene({Ground(), Stats(), Car("Car", {20, 0, 0}), fx})));
    RegisterCars(world, {"/Car"});
    VehicleSim* sim = world.Get<CarInputs>("/Car")->vehicle();
    world.Step(2);
    sim->SetDamage(sim->Damage() + 50);
    world.Step();
    SceneObject* dust = world.Find("/ImpactDust(Clone)");
    ASSERT_NE(dust, nullptr);
    EXPECT_TRUE(dust->activeSelf());
    // The car is placed at x = 20, so dust left at the origin would fail this check.
    EXPECT_LT(Distance(dust->transform.position(), world.Find("/Car")->transform.position()), 1.0f);
    world.StepSeconds(2.0f);
    EXPECT_FALSE(dust->activeSelf()) << "deactivated once its particles are gone";

    sim->SetDamage(sim->Damage() + 50);
    world.Step();
    EXPECT_TRUE(dust->activeSelf()) << "the same effect plays again";
    EXPECT_GT(dust->GetComponent<ParticleEffect>()->particleCount(), 0);
    size_t clones = 0;
    // poolSize is 1, so the second hit must reuse the deactivated object: a new clone would raise
    // this count to 2.
    for (auto& o : world.engine().objects()) clones += o->name == "ImpactDust(Clone)";
    EXPECT_EQ(clones, 1u);
}

}  // namespace
}  // namespace chicane::testing
