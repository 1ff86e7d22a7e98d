/*
 * Drives single cars on the flat proving ground and checks speed, gears, driver aids, tyre slip,
 * damage and resets. A test sets the controls, lets the world run for a while and then reads the
 * car's state, so the order of these calls is part of what it checks. Controls stay as set until
 * changed, and several tests rely on that between runs.
 */
#include <gtest/gtest.h>

#include "platform/physics/sim/SimTestSupport.h"
#include "platform/physics/vehicle/VehicleSim.h"

using namespace chicane;
using chicane::test::ProvingGround;

namespace {
// Drives at full throttle until the speed stops rising; returns the top speed.
float RunToTopSpeed(ProvingGround& g, VehicleSim& car) {
    car.SetThrottle(1);
    float last = -1;
    for (int second = 0; second < 180; ++second) {
        g.Run(1.0f);
        // The first 21 seconds are not judged, so a short pause in the launch cannot end the run
        // early. After that, gaining less than 0.05 m/s in a second counts as top speed; 180
        // seconds is the cap.
        if (second > 20 && car.ForwardSpeed() - last < 0.05f) break;
        last = car.ForwardSpeed();
    }
    return car.ForwardSpeed();
}
}  // namespace

TEST(VehicleSim, EveryCarReachesATopSpeedAndStopsFromItInAPlausibleDistance) {
    for (const char* name : test::kCarNames) {
        ProvingGround g;
        // Starting at -9000 leaves 19 km of road. Even 180 s at the 90 m/s limit uses 16.2 km,
        // which leaves room for braking.
        VehicleSim car(g.world, test::LoadCar(name), {0, 0, -9000});
        float top = RunToTopSpeed(g, car);
        EXPECT_GT(top, 50.0f) << name;  // 180 km/h and more
        EXPECT_LT(top, 90.0f) << name;
        EXPECT_GE(car.Gear(), car.TopGear() - 1) << name;  // drag may win before the last gear

        Vector3 from = car.Position();
        car.SetThrottle(0);
        car.SetBrake(1);
        // Enough for a full stop: from 90 m/s at 0.7 g it takes about 13 s.
        g.Run(20.0f);
        float distance = Distance(from, car.Position());
        EXPECT_LT(car.ForwardSpeed(), 0.1f) << name;
        // Between 1.6 g and 0.7 g of average deceleration.
        EXPECT_GT(distance, top * top / (2 * 1.6f * 9.81f)) << name;
        // Stopping distance is v * v / (2 * a). From 60 m/s the two bounds are about 115 m and 262
        // m.
        EXPECT_LT(distance, top * top / (2 * 0.7f * 9.81f)) << name;
        EXPECT_LT(std::fabs(car.Position().x - from.x), 0.5f) << name << " keeps straight under braking";
        EXPECT_LT(std::fabs(from.x), 0.5f) << name << " keeps straight under full throttle";
    }
}

TEST(VehicleSim, ReverseGearReallyDrivesBackwardsAndSpeedStaysPositive) {
    ProvingGround g;
    VehicleSim car(g.world, VehicleSpec{});
    car.SetAutomatic(false);
    // Gear 0 is reverse, 1 is neutral and 2 is first.
    car.SetGear(0);
    car.SetThrottle(0.8f);
    g.Run(3.0f);
    EXPECT_LT(car.LocalVelocity().z, -4.0f);
    EXPECT_LT(car.Position().z, -5.0f);
    // In reverse the forward speed is the negated local z velocity, so it reads positive while the
    // car moves backwards.
    EXPECT_NEAR(car.ForwardSpeed(), -car.LocalVelocity().z, 1e-4f);
    EXPECT_EQ(car.Gear(), 0);
}

TEST(VehicleSim, GearIndicesShiftTimesAndTheAutomaticGearbox) {
    ProvingGround g;
    VehicleSpec spec;
    VehicleSim car(g.world, spec);
    EXPECT_EQ(car.Gear(), 2);  // first
    // The ratio list includes reverse and neutral, so the top gear is simply its last index.
    EXPECT_EQ(car.TopGear(), static_cast<int>(spec.gearRatios.size()) - 1);

    // Manual: neutral gives no drive; a shift takes the car's shift time.
    car.SetAutomatic(false);
    car.SetGear(1);
    car.SetThrottle(1);
    g.Run(1.0f);
    EXPECT_LT(car.ForwardSpeed(), 0.05f);
    EXPECT_GT(car.Rpm(), spec.idleRpm + 1000);  // revs freely
    car.ShiftUp();
    EXPECT_TRUE(car.Shifting());
    // Gear() keeps the old gear until the shift time is over.
    EXPECT_EQ(car.Gear(), 1);
    g.Run(spec.shiftTime + 0.05f);
    EXPECT_EQ(car.Gear(), 2);
    EXPECT_EQ(car.WantedGear(), 2);
    // Goes from 2 to 4 without engaging 3. With a shift time of 0.5 s it is still in 2 after 0.4 s
    // and in 4 after 0.6 s.
    car.ChangeGear(4, 0.5f);
    g.Run(0.4f);
    EXPECT_EQ(car.Gear(), 2);
    g.Run(0.2f);
    EXPECT_EQ(car.Gear(), 4);
    car.ChangeGear(1, 0);  // a shift time of 0 engages at once
    EXPECT_EQ(car.Gear(), 1);
    // Gears outside the range are clamped: 99 gives the top gear and -3 gives reverse.
    car.SetGear(99);
    EXPECT_EQ(car.Gear(), car.TopGear());
    car.SetGear(-3);
    EXPECT_EQ(car.Gear(), 0);

    // Automatic: wanted gear drives the box; it climbs the gears by itself.
    car.SetAutomatic(true);
    car.SetWantedGear(2);
    car.SetThrottle(1);
    g.Run(8.0f);
    EXPECT_GE(car.Gear(), 4);
    EXPECT_EQ(car.WantedGear(), car.Gear());
    car.SetThrottle(0);
    car.SetBrake(1);
    g.Run(10.0f);
    EXPECT_EQ(car.Gear(), 2);  // back down to first at a standstill
    car.ShiftDown();
    car.ShiftDown();
    // Each call lowers the wanted gear at once, 2 to 1 to 0, while the engaged gear follows during
    // the next second.
    EXPECT_EQ(car.WantedGear(), 0);
    g.Run(1.0f);
    EXPECT_EQ(car.Gear(), 0);
}

TEST(VehicleSim, AStoppedEngineGivesNoDriveUntilItIsStarted) {
    ProvingGround g;
    VehicleSim car(g.world, VehicleSpec{});
    car.StopEngine();
    car.SetThrottle(1);
    g.Run(1.0f);
    EXPECT_FALSE(car.EngineRunning());
    EXPECT_LT(car.ForwardSpeed(), 0.05f);
    car.RequestEngineStart();
    g.Run(1.0f);
    EXPECT_TRUE(car.EngineRunning());
    g.Run(1.0f);
    EXPECT_GT(car.ForwardSpeed(), 2.0f);
}

TEST(VehicleSim, AidsActOnlyWhileTheyInterveneAndNeverWhenDisabled) {
    for (bool enabled : {true, false}) {
        ProvingGround g(0.5f);  // slippery: launch and braking both reach the grip limit
        VehicleSim car(g.world, VehicleSpec{});
        for (auto* aid : {&car.Abs(), &car.TractionControl(), &car.StabilityControl()})
            aid->enabled = enabled;
        bool tcs = false, abs = false;
        car.SetThrottle(1);
        // Stepped one at a time because an aid may act for only a few steps; the |= remembers that
        // it did, where a look after a longer run could miss it.
        for (int i = 0; i < 150; ++i) {
            g.world.Step();
            tcs |= car.TractionControl().acting;
        }
        car.SetThrottle(0);
        car.SetBrake(1);
        float maxSlip = 0;
        for (int i = 0; i < 50; ++i) {
            g.world.Step();
            abs |= car.Abs().acting;
            maxSlip = std::max(maxSlip, car.Wheel(0).unitSlip);
        }
        EXPECT_EQ(tcs, enabled);
        EXPECT_EQ(abs, enabled);
        // Locked wheels without ABS pass the grip limit; ABS holds them just under it.
        if (enabled) {
            // A unitSlip of 1 is the grip limit.
            EXPECT_LT(maxSlip, 1.0f);
        } else {
            EXPECT_GT(maxSlip, 1.0f);
        }
        g.Run(10.0f);
        EXPECT_FALSE(car.Abs().acting);  // standing still
    }
}

TEST(VehicleSim, WheelSlipIsZeroRollingFreelyAndTheSlipAngleGrowsToTheLimitInATurn) {
    ProvingGround g;
    VehicleSim car(g.world, VehicleSpec{});
    car.SetThrottle(1);
    g.Run(4.0f);
    car.SetThrottle(0);
    g.Run(0.5f);
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(car.Wheel(i).grounded);
        EXPECT_LT(car.Wheel(i).unitAngle, 0.05f) << i;
        EXPECT_LT(car.Wheel(2).unitSlip, 0.2f);  // only engine braking on the driven wheels
    }
    // Wheel 0 is not driven, so engine braking does not reach it and its bound is ten times
    // tighter than the one for wheel 2.
    EXPECT_LT(car.Wheel(0).unitSlip, 0.02f);
    car.SetSteering(1);
    g.Run(1.0f);
    EXPECT_GT(car.Wheel(0).unitAngle, 0.9f);          // full lock at speed: the front tyres slide
    EXPECT_GT(car.Body().AngularVelocity().y, 0.1f);  // turning right
}

TEST(VehicleSim, HittingAWallAddsDamageAndGentleDrivingAddsNone) {
    ProvingGround g;
    g.AddWall(60);
    VehicleSim car(g.world, VehicleSpec{});
    car.SetThrottle(1);
    g.Run(2.0f);
    // Read while the car is still short of the wall, so the damage found later comes from the
    // impact.
    EXPECT_FLOAT_EQ(car.Damage(), 0.0f);
    g.Run(6.0f);
    EXPECT_GT(car.Damage(), 10.0f);
    EXPECT_LT(car.Position().z, 60.0f);
}

TEST(VehicleSim, ResetTeleportsAtRestAndFlipPutsACarBackOnItsWheels) {
    ProvingGround g;
    VehicleSim car(g.world, VehicleSpec{});
    car.SetThrottle(1);
    g.Run(3.0f);
    // A quarter turn about the up axis takes the heading from +Z to +X, which the check on
    // Forward().x confirms. No step runs before the checks, so they see the reset itself although
    // the throttle is still down.
    car.Reset({10, 0, 20}, Quaternion::AngleAxis(90, Vector3::Up()));
    EXPECT_NEAR(Distance(car.Position(), {10, 0, 20}), 0.0f, 1e-3f);
    EXPECT_FLOAT_EQ(car.Velocity().Length(), 0.0f);
    EXPECT_NEAR(car.Forward().x, 1.0f, 1e-4f);

    car.SetThrottle(0);
    car.Reset({0, 1.5f, 0}, Quaternion::AngleAxis(180, Vector3::Forward()));  // on its roof
    g.Run(2.0f);
    EXPECT_LT(car.Up().y, -0.5f);
    EXPECT_TRUE(car.FlipUpright());
    g.Run(2.0f);
    EXPECT_GT(car.Up().y, 0.95f);
    EXPECT_EQ(car.GroundedWheels(), 4);
    // An upright car counts as success, so true does not mean that the car was turned over.
    EXPECT_TRUE(car.FlipUpright());  // already upright

    car.Reset({0, 1.5f, 0}, Quaternion::AngleAxis(90, Vector3::Forward()));
    // Set after Reset, which would bring the velocity back to zero.
    car.Body().SetLinearVelocity({0, 0, 10});
    EXPECT_FALSE(car.FlipUpright());  // moving too fast to be put right
}
