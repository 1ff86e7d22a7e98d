// The race camera's opening flight, views, targets and road camera, and the player's keys.
#include <gtest/gtest.h>

#include "RacingTestSupport.h"
#include "platform/racing/CarCameraRig.h"
#include "platform/racing/CarDrivetrain.h"
#include "platform/racing/RaceStats.h"
#include "platform/racing/RaceTrack.h"
#include "platform/render/Camera.h"

namespace chicane::testing {
namespace {

// Follows one rig through its whole life: flight, the ring of views, change of target, road
// camera, and the flight again. The steps build on each other, since each view is measured from
// where the previous call left the rig.
TEST(CarCameraRig, FliesToTheStartThenWatchesTheCurrentCarFromEachView) {
    TestWorld world;
    ASSERT_TRUE(world.Load(CircuitScene("Track_Harbour", {{"numberOfAiCars", 2}})));
    SceneObject* camera = world.engine().CreateObject("Camera");
    camera->AddComponent<Camera>();
    auto* rig = camera->AddComponent<CarCameraRig>();
    RaceStats* stats = RaceStats::Instance();
    ASSERT_TRUE(CarCameraRig::initialView()) << "a new rig starts the opening flight";
    world.Step();
    SceneObject* marker = rig->flightTarget();
    ASSERT_TRUE(marker);
    EXPECT_GT(Distance(camera->transform.position(), marker->transform.position()), 100.0f);
    // The end of the flight does not release the race by itself. The static flag stays set, and
    // the race stays held, until it is cleared below.
    ASSERT_TRUE(StepUntil(world, 40, 1.0f / 30, [&] { return !rig->flying(); }));
    EXPECT_FALSE(stats->canRace()) << "the race is held while the flag is set";
    CarCameraRig::SetInitialView(false);

    DriverController* player = stats->currentCar();
    ASSERT_TRUE(player && player->isPlayer());
    // Steps the world before measuring, so that the rig can act on the call made just before. In
    // the result z points ahead of the car and y up, so a negative z is behind it.
    auto offset = [&] {  // the camera in the car's frame
        world.Step();
        return player->transform().InverseTransformPoint(camera->transform.position());
    };
    Vector3 chase = offset();
    EXPECT_LT(chase.z, -4.0f);
    EXPECT_GT(chase.y, 1.0f);
    // NextView walks chase, far chase, bumper, hood, trackside and back to chase. The far view is
    // measured against the near one: with chase at z = -5 it must lie behind -9.
    rig->NextView();
    EXPECT_LT(offset().z, chase.z - 4.0f) << "far chase";
    rig->NextView();
    EXPECT_GT(offset().z, 1.5f) << "bumper";
    rig->NextView();
    Vector3 hood = offset();
    EXPECT_GT(hood.y, 0.8f) << "hood";
    EXPECT_LT(std::fabs(hood.x), 0.1f);
    rig->NextView();
    // Only the distance is checked here, as a trackside camera may stand on either side of the
    // car, ahead of it or behind.
    EXPECT_GT(offset().Length(), 10.0f) << "trackside";
    rig->NextView();
    EXPECT_EQ(rig->currentView(), CarCameraRig::kChase);

    int changes = 0;
    stats->currentCarChangedEvent().Add([&] { ++changes; });
    // The player stands last in the driver list, so one step forward wraps round to the first
    // driver.
    rig->NextTarget();
    EXPECT_EQ(stats->currentCar(), stats->allDrivers().front().get()) << "after the last car comes the first";
    rig->BackToPlayer();
    EXPECT_EQ(stats->currentCar(), player);
    // One event for NextTarget and one for BackToPlayer.
    EXPECT_EQ(changes, 2);

    rig->SetRoadCamera(true);
    Vector3 road = offset();
    EXPECT_GT(road.Length(), 20.0f) << "at the roadside ahead";
    // Height is compared in world space, so the car's own pitch and roll do not enter into it.
    EXPECT_LT(camera->transform.position().y - player->transform().position().y, 2.5f) << "low";
    rig->SetRoadCamera(false);
    EXPECT_LT(offset().z, -4.0f);

    // Setting the flag again must send the camera back to the far start of the flight within a
    // single step.
    CarCameraRig::SetInitialView(true);
    world.Step();
    EXPECT_GT(Distance(camera->transform.position(), marker->transform.position()), 100.0f)
        << "the flight starts over";
}

// Runs the key bindings through a real car, first forwards, then with the handbrake, then in
// reverse. The automatic gearbox matters: no gear is chosen by hand, yet the brake key has to end
// up in reverse.
TEST(DriverController, ThePlayersKeysDriveThePilotedCarAndTheBrakeKeyReversesAtAStandstill) {
    TestWorld world;
    ASSERT_TRUE(world.Load(FlatGroundScene()));
    SceneObject* car = SpawnCar("Comet");
    CarInputs* in = car->GetComponent<CarInputs>();
    in->SetPlayerPiloted(true);
    in->drivetrain()->SetAutomatic(true);
    world.StepSeconds(0.5f, 0.02f);

    world.PressKey("w");
    world.PressKey("d");
    world.StepSeconds(2.0f, 0.02f);
    EXPECT_EQ(in->throttleInput(), 1.0f);
    EXPECT_EQ(in->steeringInput(), 1.0f);
    EXPECT_GT(in->bodyVelocity().z, 3.0f);
    world.ReleaseKey("w");
    world.ReleaseKey("d");
    world.PressKey("q");
    // One step is enough for released keys to fall back to exactly 0 and for the handbrake key to
    // read exactly 1.
    world.Step(1, 0.02f);
    EXPECT_EQ(in->throttleInput(), 0.0f);
    EXPECT_EQ(in->steeringInput(), 0.0f);
    EXPECT_EQ(in->handbrakeInput(), 1.0f);
    world.ReleaseKey("q");
    world.Step(1, 0.02f);
    world.PressKey("space");  // the grid listing's key, no longer the handbrake
    world.Step(1, 0.02f);
    EXPECT_EQ(in->handbrakeInput(), 0.0f);
    world.ReleaseKey("space");

    world.PressKey("down");
    // The car is still rolling forwards here, so the key first works as a brake. Index 0 is
    // reverse, and the gearbox reaches it only once the car has slowed down; the speed is
    // therefore checked after a further two seconds.
    ASSERT_TRUE(StepUntil(world, 10, 0.02f, [&] { return in->drivetrain()->gear() == 0; }));
    world.StepSeconds(2.0f, 0.02f);
    EXPECT_LT(in->bodyVelocity().z, -1.5f) << "held at a standstill, the brake key backs the car up";
    world.ReleaseKey("down");

    // With piloting off, neither the throttle set by code nor the pressed key may get through:
    // both ask for power, and the input must still read 0 after one step.
    in->SetPlayerPiloted(false);
    in->SetThrottle(0.3f);
    world.PressKey("up");
    world.Step(1, 0.02f);
    EXPECT_EQ(in->throttleInput(), 0.0f) << "without a circuit the computer holds the car on its brakes";
}

}  // namespace
}  // namespace chicane::testing
