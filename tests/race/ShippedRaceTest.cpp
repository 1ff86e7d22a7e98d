// Whole races on the shipped track scenes, played as a player would: the touch pedals through restarts,
// the gearbox after the start, the keys after the finish, a car on its side, finished cars, restarts, the
// controls' layout on screens of several sizes, and how often computer-driven cars roll over.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/engine/Random.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/physics/track/TrackModel.h"
#include "platform/physics/vehicle/VehicleSim.h"
#include "platform/racing/CarCameraRig.h"
#include "platform/racing/CarDrivetrain.h"
#include "platform/racing/CarInputs.h"
#include "platform/racing/DriverController.h"
#include "platform/racing/RaceStats.h"
#include "platform/racing/RaceTrack.h"
#include "platform/ui/Button.h"
#include "platform/ui/Foldout.h"
#include "race/HudLayout.h"
#include "platform/ui/Text.h"
#include "race/AndroidPlayerControl.h"
#include "race/RaceTestSupport.h"
#include "race/RecoveryHint.h"
#include "race/TimeBellowSpeed.h"
#include "support/GuiDriver.h"

namespace chicane::testing {
namespace {

// One simulated frame. Loop limits written as seconds * 30 count these, so 60 * 30 is one minute
// of game time.
constexpr float kDt = 1.0f / 30;

// A 100 by 100 rect at (1160, 610) gives (1210, 660), still in GUI coordinates, as TouchGui
// expects.
Vector2 Center(const Rect& r) { return {r.x + r.width / 2, r.y + r.height / 2}; }

// A shipped track scene with a race setup of its own in front (Vortex for the player, `opponents`
// computer cars, `laps` laps, `setupFields` on top).
struct ShippedRace {
    // Declared before gui, which is constructed from it: members are initialised in the order of
    // declaration.
    TestWorld world;
    GuiDriver gui{world};

    explicit ShippedRace(const std::string& track, int opponents = 3, int laps = 1, json setupFields = json::object()) {
        std::ifstream in(std::filesystem::path(CHICANE_ASSET_DIR) / "scenes" / (track + ".json"));
        std::stringstream ss;
        ss << in.rdbuf();
        json scene = json::parse(ss.str());
        json setup = {{"class", "RaceSetup"}, {"numberOfAiCars", opponents}, {"laps", laps}, {"selectedCar", "Vortex"}};
        // Copied last, so a field given by the test replaces a default with the same key.
        for (auto& [key, value] : setupFields.items()) setup[key] = value;
        scene["objects"].insert(scene["objects"].begin(),
                                json{{"name", "Setup"}, {"components", json::array({setup})}});
        // A constructor cannot use the ASSERT macros, which return from the function, so a failed
        // load is recorded and the test goes on.
        EXPECT_TRUE(world.Load(scene.dump(), track));
        world.Step(1, kDt);
    }

    RaceStats& stats() { return *RaceStats::Instance(); }
    // Goes through the drivers on each call and skips empty handles. Gives null when no driver is
    // the player's.
    DriverController* player() {
        for (auto& d : stats().allDrivers())
            if (d && d->isPlayer()) return d.get();
        return nullptr;
    }
    // Keeps the order of allDrivers and leaves out empty handles, so callers may use every pointer
    // without a null check.
    std::vector<DriverController*> cars() {
        std::vector<DriverController*> out;
        for (auto& d : stats().allDrivers())
            if (d) out.push_back(d.get());
        return out;
    }
    VehicleSim& sim(DriverController* car) { return *car->inputs()->vehicle(); }
    float speed(DriverController* car) { return car->inputs()->carSpeed(); }
    void Step(int frames = 1) { world.Step(frames, kDt); }
    void StepSeconds(float seconds) { world.StepSeconds(seconds, kDt); }
    // Until the camera's opening flight is over (false if it never is).
    bool FlyIn() {
        // Steps at most 1800 frames, one minute. The result is read after the loop, so a flight
        // ending on the last frame still counts.
        for (int i = 0; i < 60 * 30 && CarCameraRig::initialView(); ++i) Step();
        return !CarCameraRig::initialView();
    }
    bool UntilRacing() {
        // Gives the countdown at most 600 frames, 20 seconds. When racing is already allowed it
        // returns at once without stepping.
        for (int i = 0; i < 20 * 30 && !stats().canRace(); ++i) Step();
        return stats().canRace();
    }
    // The in-race "Restart" button, as a click reaches it.
    void PressButton(const std::string& text) {
        // The in-race buttons sit behind the "Menu" button.
        for (Foldout* f : world.engine().FindObjectsOfType<Foldout>()) f->SetOpen(true);
        // The first button with this text is invoked and ends the function, so the failure below
        // is reached only when none matches.
        for (Button* b : world.engine().FindObjectsOfType<Button>())
            if (b->text == text) return b->onClick.Invoke();
        ADD_FAILURE() << "no button \"" << text << "\"";
    }
    // The computer drives the player's car too.
    void Autopilot() {
        // Sets the flag once. A race may hand the car back to the player, so loops that need the
        // computer at the wheel throughout call this every frame.
        if (DriverController* p = player()) p->inputs()->SetPlayerPiloted(false);
    }
    // Finds the waypoint nearest to p in the current track's model and, when asked, the sideways
    // offset from it. The reference points into that model, so use it only while the scene is
    // loaded.
    const Waypoint& WaypointAt(Vector3 p, float* lateral = nullptr) {
        const TrackModel& m = *RaceTrack::Current()->model();
        const int at = m.Nearest(p);
        if (lateral) *lateral = m.LateralOffset(p, at);
        return m.At(at);
    }
};

TEST(ShippedRace, AFingerHeldOnTheAcceleratorDrivesThePlayersCarAgainAfterEveryKindOfRestart) {
    ShippedRace r("Track_Harbour");
    ASSERT_TRUE(r.FlyIn());
    r.Step(2);
    auto* touch = r.player()->GetComponent<AndroidPlayerControl>();
    ASSERT_NE(touch, nullptr);
    // The finger goes down before racing is allowed and is never lifted, so all speed measured
    // below comes from this one touch, carried across three restarts.
    TouchGui(r.world, 0, Center(touch->r));  // held from here to the end
    ASSERT_TRUE(r.UntilRacing());
    r.StepSeconds(5);
    EXPECT_GT(r.speed(r.player()), 10.0f);

    // Each case names its restart, performs it, and tells whether the camera flies in again. Only
    // R replays the flight, so only that case waits for it.
    struct Restart {
        const char* what;
        std::function<void()> press;
        bool flight;
    } restarts[] = {{"the Restart button", [&] { r.PressButton("Restart"); }, false},
                    {"R", [&] { r.world.TapKey("r"); }, true},
                    {"Y", [&] { r.world.TapKey("y"); }, false}};
    for (const Restart& k : restarts) {
        SCOPED_TRACE(k.what);
        k.press();
        r.Step(2);
        // Proves that the restart took effect. If racing were still allowed, UntilRacing would
        // return at once and the speed below would belong to the old race.
        EXPECT_FALSE(r.stats().canRace());
        if (k.flight) {
            ASSERT_TRUE(r.FlyIn());
        }
        ASSERT_TRUE(r.UntilRacing());
        r.StepSeconds(5);
        // The player is looked up again instead of reusing the pointer from before the restart.
        ASSERT_NE(r.player()->GetComponent<AndroidPlayerControl>(), nullptr);
        EXPECT_GT(r.speed(r.player()), 10.0f) << "5 s after the start, still on the held pedal";
    }
}

TEST(ShippedRace, ATouchBeforeTheStartLeavesNeutralOnceTheAcceleratorIsPressedInTheRace) {
    ShippedRace r("Track_Canyon");
    ASSERT_TRUE(r.FlyIn());
    r.Step(2);
    const Vector2 pedal = Center(r.player()->GetComponent<AndroidPlayerControl>()->r);
    // Press and release each get a frame of their own, so the controls see both before the gear is
    // read.
    TouchGui(r.world, 0, pedal);  // on the grid: neutral
    r.Step();
    ReleaseGui(r.world, 0, pedal);
    r.Step();
    // Gear number 1 is neutral here. The car must leave it when the pedal is pressed during the
    // race.
    EXPECT_EQ(r.player()->inputs()->drivetrain()->gear(), 1);
    ASSERT_TRUE(r.UntilRacing());
    r.StepSeconds(3);  // well past the first second of the race
    TouchGui(r.world, 0, pedal);
    r.StepSeconds(5);
    EXPECT_GT(r.speed(r.player()), 10.0f);
}

TEST(ShippedRace, AfterTheFinishTheKeyboardDrivesThePlayersCarOn) {
    ShippedRace r("Track_Harbour", 1, 1);
    ASSERT_TRUE(r.FlyIn());
    // Called once, not every frame, so that the hand-back at the finish stays visible to the check
    // on playerPiloted below.
    r.Autopilot();
    DriverController* player = r.player();
    // The single lap may take up to 9000 frames, 300 seconds. The loop ends on the frame in which
    // the player's race is over.
    for (int i = 0; i < 300 * 30 && !player->raceEnded(); ++i) r.Step();
    ASSERT_TRUE(player->raceEnded());
    EXPECT_TRUE(player->inputs()->playerPiloted) << "handed back";
    r.world.PressKey("up");
    r.StepSeconds(3);
    EXPECT_TRUE(player->enabled()) << "the controller that reads the keys";
    EXPECT_EQ(player->inputs()->throttleInput(), 1.0f);
    EXPECT_EQ(player->inputs()->brakeInput(), 0.0f);
    EXPECT_GT(r.speed(player), 10.0f);
    r.world.ReleaseKey("up");
}

TEST(ShippedRace, APlayersCarOnItsSideIsPutBackOnTheRoadAfterThreeSecondsWithAHint) {
    ShippedRace r("Track_Canyon");
    ASSERT_TRUE(r.FlyIn());
    ASSERT_TRUE(r.UntilRacing());
    r.StepSeconds(2);
    DriverController* player = r.player();
    VehicleSim& sim = r.sim(player);
    // A quarter turn about the car's own forward axis lays it on its side, so Up().y drops from
    // about 1 to about 0. It is raised by one unit first.
    sim.Reset(sim.Position() + Vector3{0, 1, 0}, sim.Rotation() * Quaternion::AngleAxis(90, Vector3{0, 0, 1}));
    r.StepSeconds(1);
    // Below 0.5 means a tilt of more than 60 degrees: the car has not righted itself in the first
    // second, so the recovery is still to come.
    ASSERT_LT(sim.Up().y, 0.5f);
    // Draws the GUI for the present state, so the hint on screen and the text built from
    // recoveryIn() belong to the same moment.
    r.world.engine().RunGuiPass();
    const GuiDrawRecord* hint = r.gui.Find(GuiDrawKind::Box, RecoveryHint::Text(player->recoveryIn()));
    ASSERT_NE(hint, nullptr) << "one line says what comes";
    EXPECT_EQ(hint->rect, RecoveryHint::Place(1280));
    // With the second above this makes 3.5 seconds on the side, just past the three after which
    // the car is put back.
    r.StepSeconds(2.5f);
    EXPECT_GT(sim.Up().y, 0.9f);
    float lateral = 0;
    const Waypoint& w = r.WaypointAt(sim.Position(), &lateral);
    // The offset is signed and counted from the middle of the road, so half the width is the limit
    // on either side.
    EXPECT_LT(std::fabs(lateral), w.width * 0.5f);
    EXPECT_EQ(player->rescues(), 1);
    r.world.engine().RunGuiPass();
    // rfind with position 0 matches only at the start of the text, so npos means the record does
    // not begin with these words, whatever number would follow.
    for (const auto& rec : r.gui.DrawLog())
        EXPECT_EQ(rec.text.rfind("Back on the road", 0), std::string::npos) << "the hint is gone";
}

TEST(ShippedRace, ComputerDrivenCarsOnTheTwistiestTrackRarelyRollOver) {
    // Before the walls pushed back instead of up, three such races saw about nine rollovers.
    int rollovers = 0;
    for (uint64_t seed : {3u, 4u, 5u}) {
        // Seeded before the scene is loaded, so random numbers drawn while it is set up come from
        // this seed too.
        Random::Seed(seed);
        ShippedRace r("Track_Forest", 10, 2);
        ASSERT_TRUE(r.FlyIn());
        // Each step here is 0.16 s instead of kDt, so the limit of 12000 frames is 1920 seconds of
        // game time. Rollovers are added up even when the limit ends the race.
        for (int i = 0; i < 400 * 30 && !r.stats().allFinished(); ++i) {
            r.Autopilot();
            r.world.Step(1, 0.16f);
        }
        for (DriverController* car : r.cars()) rollovers += car->rollovers();
    }
    EXPECT_LE(rollovers, 2);
}

TEST(ShippedRace, ACarDrivenIntoTheBarrierAtRacingSpeedRarelyRollsOver) {
    // Canyon's walls, hit at 20 and 40 degrees at 30 m/s with the throttle held, left and right, all
    // round the lap. Before the walls pushed back rather than up, about a third of these rolled.
    int rolled = 0, hits = 0;
    for (int waypoint : {30, 60, 90, 120, 150, 200, 250, 300})
        for (float angle : {20.0f, -20.0f, 40.0f, -40.0f}) {
            // Every hit gets a freshly loaded race without opponents, so neither damage from an
            // earlier hit nor another car can affect the result.
            ShippedRace r("Track_Canyon", 0, 1);
            ASSERT_TRUE(r.FlyIn());
            ASSERT_TRUE(r.UntilRacing());
            DriverController* player = r.player();
            VehicleSim& sim = r.sim(player);
            const Pose pose = RaceTrack::Current()->model()->PoseAt(waypoint, 0);
            // The turn is applied in the frame of the road's pose, so the angle counts from the
            // direction of the track at that waypoint. Its sign picks the side.
            const Quaternion heading = pose.rotation * Quaternion::AngleAxis(angle, Vector3::Up());
            sim.Reset(pose.position + Vector3{0, 0.3f, 0}, heading);
            // The velocity is 30 along the car's own forward axis, turned by the heading, so the
            // car travels where its nose points and does not slide sideways.
            sim.Body().SetLinearVelocity(heading * Vector3{0, 0, 30});
            bool roll = false;
            // Watches for 90 frames, three seconds. The flag stays set once Up().y falls below
            // 0.3, a tilt of about 73 degrees, so a car that rolls and lands on its wheels still
            // counts.
            for (int i = 0; i < 90; ++i) {
                player->inputs()->SetThrottle(1);
                r.Step();
                roll = roll || sim.Up().y < 0.3f;
            }
            rolled += roll;
            ++hits;
        }
    // Eight waypoints times four angles make 32 hits, and the integer division 32 / 6 allows 5
    // rolled cars.
    EXPECT_LE(rolled, hits / 6) << rolled << " of " << hits << " hits rolled the car";
}

TEST(ShippedRace, FinishedCarsPullOverToTheVergeAndPassThroughTheCarsStillRacing) {
    ShippedRace r("Track_Harbour", 3, 1);
    ASSERT_TRUE(r.FlyIn());
    DriverController* first = nullptr;
    // Runs until a computer car finishes. The player's car is kept on autopilot so that it races
    // too, but it is not accepted as the first finisher.
    for (int i = 0; i < 300 * 30 && !first; ++i) {
        r.Autopilot();
        r.Step();
        for (DriverController* car : r.cars())
            if (car->raceEnded() && !car->isPlayer()) first = car;
    }
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(r.sim(first).Body().PassesMovingBodies());
    // Time for the finished car to steer to the side and come to a stop before speed and place are
    // measured.
    r.StepSeconds(25);
    float lateral = 0;
    const Waypoint& w = r.WaypointAt(r.sim(first).Position(), &lateral);
    EXPECT_LT(r.speed(first), 0.5f);
    // On a road 12 wide this asks for more than 6 - 2.5 = 3.5 from the middle, on either side.
    EXPECT_GT(std::fabs(lateral), w.width * 0.5f - 2.5f) << "at the verge";
    // Both values are sideways offsets at the same waypoint, so their difference is the distance
    // from the racing line.
    EXPECT_GT(std::fabs(lateral - w.racingLine), 2.0f) << "off the racing line";
}

TEST(ShippedRace, EveryRestartStartsDamageTimersAndLapsOverAndTheWholeFieldStartsTogether) {
    // The text serves both as the label of the button and as the name of the key to tap. The flag
    // marks the restart that replays the opening flight.
    struct Case {
        const char* what;
        bool flight;
    } cases[] = {{"Restart", false}, {"r", true}, {"y", false}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        ShippedRace r("Track_Harbour");
        // Looks the text up by path at each call, so the same helper serves before and after the
        // restart.
        auto text = [&](const char* name) { return r.world.Get<Text>(std::string("/RaceHud/Canvas/Metrics/") + name)->text; };
        EXPECT_EQ(text("EngineHealth"), "100") << "an undamaged car is whole from the first frame";
        ASSERT_TRUE(r.FlyIn());
        ASSERT_TRUE(r.UntilRacing());
        // Until the first cars have finished (and been stopped) while the rest still race.
        for (int i = 0; i < 300 * 30 && r.stats().finishOrder().size() < 2; ++i) {
            r.Autopilot();
            r.Step();
        }
        // Two of the four cars are done and two still race, so the restart has to bring back cars
        // in both states.
        ASSERT_EQ(r.stats().finishOrder().size(), 2u);
        r.StepSeconds(3);
        // The damage, the slow timer and the race time are all made clearly non-zero first.
        // Otherwise the zeros checked after the restart would prove nothing.
        r.sim(r.player()).SetDamage(400);
        auto* slow = r.world.Get<TimeBellowSpeed>("/RaceHud/Canvas/Metrics/SlowTimeValue");
        slow->ellapsedTime = 9;
        r.Step();
        // The display shows a tenth of the simulation's figure: 400 appears as "40".
        ASSERT_EQ(text("DamageValue"), "40");
        ASSERT_GT(r.player()->totalTime(), 10.0f);

        if (std::string(k.what) == "Restart")
            r.PressButton("Restart");
        else
            r.world.TapKey(k.what);
        r.Step(2);
        EXPECT_EQ(text("DamageValue"), "0");
        for (const char* part : {"EngineHealth", "GearboxHealth", "SuspensionHealth", "BodyworkHealth"})
            EXPECT_EQ(text(part), "100") << part;
        EXPECT_EQ(text("SurvivalValue"), "100");
        // The pointer was taken before the restart, so the same component must have been reset.
        // The limit leaves room for the frames stepped since.
        EXPECT_LT(slow->ellapsedTime, 0.5f);
        for (DriverController* car : r.cars()) {
            EXPECT_EQ(car->lapsCompleted(), 0);
            // Exactly zero, because the clock must not run before racing is allowed.
            EXPECT_EQ(car->totalTime(), 0.0f);
            EXPECT_EQ(r.sim(car).Damage(), 0.0f);
        }

        if (k.flight) {
            ASSERT_TRUE(r.FlyIn());
        }
        ASSERT_TRUE(r.UntilRacing());
        // Positions are stored in the order of cars() and compared by index below, so that order
        // has to stay the same during the four seconds.
        std::vector<Vector3> grid;
        for (DriverController* car : r.cars()) grid.push_back(r.sim(car).Position());
        // Without this the player's car, with no input from the test, would stay on the grid and
        // fail the distance check.
        r.Autopilot();
        r.StepSeconds(4);
        const auto cars = r.cars();
        for (size_t i = 0; i < cars.size(); ++i)
            EXPECT_GT(Distance(r.sim(cars[i]).Position(), grid[i]), 15.0f) << cars[i]->driverName() << " left behind";
    }
}

TEST(ShippedRace, TheRaceControlsAndIconsCoverNothingAtSeveralScreenSizesWithEitherScheme) {
    for (int scheme : {0, 1}) {
        ShippedRace r("Track_Speedway", 3, 1, json{{"controlAsigments", {{"mobileControlSelected", scheme}}}});
        ASSERT_TRUE(r.FlyIn());
        r.Step(2);
        for (auto [w, h] : {std::pair{1280, 720}, {800, 480}, {1920, 1080}, {480, 800}}) {
            SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h) + " scheme " + std::to_string(scheme));
            // The size is changed before the frame, so the draw log read next holds the controls
            // as laid out for this screen.
            Screen::SetSize(w, h);
            r.Step();
            std::vector<Rect> drawn;
            for (const auto& rec : r.gui.DrawLog()) {
                // Picks the controls by how they are drawn: pictures, the toggle, labels that
                // carry a texture, and the two steering boxes, known by their "<" and ">" texts.
                const bool control = rec.kind == GuiDrawKind::Texture || rec.kind == GuiDrawKind::Toggle ||
                                     (rec.kind == GuiDrawKind::Label && rec.texture) ||
                                     (rec.kind == GuiDrawKind::Box && (rec.text == "<" || rec.text == ">"));
                if (control) drawn.push_back(rec.rect);
            }
            // The minimap is a picture too: it counts for the overlaps but is no control.
            const Rect map = HudLayout::For(w, h).minimap;
            const auto isMap = [&](const Rect& a) {
                // Compares with a tolerance of one pixel, so small rounding differences do not
                // hide the match.
                return std::abs(a.x - map.x) < 1 && std::abs(a.y - map.y) < 1 && std::abs(a.width - map.width) < 1 &&
                       std::abs(a.height - map.height) < 1;
            };
            // Two pedals, two paddles, the toggle and four icons make 9. Scheme 1 adds the two
            // steering buttons, which makes 11.
            EXPECT_EQ(drawn.size() - size_t(std::count_if(drawn.begin(), drawn.end(), isMap)), scheme == 1 ? 11u : 9u)
                << "pedals, paddles, toggle, four icons, buttons";
            for (size_t i = 0; i < drawn.size(); ++i) {
                const Rect& a = drawn[i];
                EXPECT_TRUE(a.x >= 0 && a.y >= 0 && a.x + a.width <= float(w) && a.y + a.height <= float(h));
                for (size_t j = i + 1; j < drawn.size(); ++j) {
                    const Rect& b = drawn[j];
                    // The comparisons are strict, so rects that only share an edge do not overlap.
                    EXPECT_FALSE(a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
                                 b.y < a.y + a.height)
                        << i << " covers " << j;
                }
            }
        }
        // The last size tried was 480x800. A frame at 1280x720 comes first, so the touch below is
        // aimed and received on the same screen.
        Screen::SetSize(1280, 720);
        r.Step();
        if (scheme == 1) {
            // The right-hand button steers the player's car.
            auto* touch = r.player()->GetComponent<AndroidPlayerControl>();
            TouchGui(r.world, 1, Center(touch->steerRight));
            r.Step();
            EXPECT_EQ(r.player()->inputs()->steeringInput(), 1.0f);
            // Lifted at the place where it went down, with a frame after it to take in the
            // release.
            ReleaseGui(r.world, 1, Center(touch->steerRight));
            r.Step();
        }
    }
}

}  // namespace
}  // namespace chicane::testing
