#include <gtest/gtest.h>

#include <vector>

#include "platform/physics/ai/AIDriver.h"
#include "platform/physics/sim/SimTestSupport.h"
#include "platform/physics/vehicle/VehicleSim.h"

using namespace chicane;

namespace {
// One computer car on the pole of Harbour, on the track's own collision, with a stand-in for another car
// just in front of it (the other car is only what the driver is told, not a body).
struct OnTheGrid {
    std::shared_ptr<const TrackModel> track = test::LoadTrack("Track_Harbour");
    PhysicsWorld world;
    std::vector<std::unique_ptr<PhysicsBody>> bodies = track->CreateBodies(world);
    VehicleSim car{world, test::LoadCar("Vortex"), track->GridPoints()[0].position,
                   track->GridPoints()[0].rotation};
    AIDriver driver{car, *track, AIDriver::Settings{0.8f, 5}};

    // Drives for `seconds` without ever making progress along the lap, `others[0]` being this car.
    void Drive(std::vector<AIDriver::Opponent>& others, float seconds) {
        const float dt = world.FixedStep();
        for (int i = 0; i < static_cast<int>(seconds / dt); ++i) {
            others[0] = {car.Position(), car.Velocity(), 100.0, 0.0f};
            AIDriver::Apply(driver.Drive(dt, others, 0, 100.0, true), car);
            world.Step();
        }
    }
};
}  // namespace

// A car held up behind a car that is itself held up waits in the queue; behind a car parked laps ahead
// (finished) or with nothing in the way, no progress for long enough asks for a rescue.
TEST(AIDriver, WaitingInAQueueIsNotBeingStuck) {
    struct Case {
        const char* what;
        bool blocker;
        double lapsAhead;
        bool rescue;
    };
    const Case cases[] = {
        {"queued behind a held-up car on the same lap", true, 0, false},
        {"behind a car parked a lap ahead", true, 1, true},
        {"nothing in the way", false, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OnTheGrid g;
        const Pose& pole = g.track->GridPoints()[0];
        std::vector<AIDriver::Opponent> others(1);
        if (c.blocker)
            others.push_back({pole.position + pole.rotation * Vector3{0, 0, 6}, {0, 0, 0.5f},
                              106.0 + c.lapsAhead * g.track->Length(),
                              g.track->LateralOffset(pole.position, g.track->Nearest(pole.position))});
        g.Drive(others, 8.0f);
        EXPECT_EQ(g.driver.NeedsRescue(), c.rescue);
    }
}

// Stuck again where its last rescue put it, a car is put back past the spot instead of behind it.
TEST(AIDriver, ASecondRescueAtTheSameSpotLooksForRoomAhead) {
    OnTheGrid g;
    std::vector<AIDriver::Opponent> others(1);
    g.Drive(others, 0.1f);
    // Another car stands on the spot itself, so neither rescue can use it.
    const Pose spot = g.track->PoseAt(g.driver.LastGoodWaypoint(), g.track->At(g.driver.LastGoodWaypoint()).racingLine);
    others.push_back({spot.position, {}, 0.0, 0.0f});
    const int at = g.driver.LastGoodWaypoint();
    auto along = [&](const Pose& p) {
        float d = g.track->DistanceAlong(p.position, g.track->Nearest(p.position)) -
                  g.track->DistanceAlong(spot.position, at);
        if (d > 0.5f * g.track->Length()) d -= g.track->Length();
        if (d < -0.5f * g.track->Length()) d += g.track->Length();
        return d;
    };
    const Pose first = g.driver.RescuePose(others, 0);
    g.driver.OnRescued();
    const Pose second = g.driver.RescuePose(others, 0);
    EXPECT_LT(along(first), -1.0f) << "the first rescue goes back from the spot";
    EXPECT_GT(along(second), 1.0f) << "the second goes on past it";
}
