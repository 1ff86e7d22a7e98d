#include <gtest/gtest.h>

#include "platform/engine/Input.h"
#include "platform/engine/Time.h"
#include "platform/gui/GuiSystem.h"
#include "platform/physics/RigidBody.h"
#include "platform/racing/CarDrivetrain.h"
#include "platform/racing/CarInputs.h"
#include "platform/racing/RaceStats.h"
#include "platform/render/Texture2D.h"
#include "race/AndroidPlayerControl.h"
#include "race/RaceTestSupport.h"
#include "race/TouchLayout.h"

namespace chicane::testing {
namespace {

// A car with the touch controls and no driver controller, so nothing else writes its pedals.
struct TouchCar {
    TestWorld world;
    CarParts car;
    AndroidPlayerControl* touch = nullptr;
    explicit TouchCar(float dt = 1.0f / 60, int scheme = TouchLayout::kTiltScheme) : dt_(dt) {
        json setup = {{"name", "Setup"},
                      {"components", json::array({{{"class", "RaceSetup"},
                                                   {"controlAsigments", {{"mobileControlSelected", scheme}}}}})}};
        EXPECT_TRUE(world.Load(Scene({Ground(), Stats(), setup,
                                      Car("Car", {}, json::array({{{"class", "AndroidPlayerControl"}}}), false)})));
        car = PartsOf(world, "/Car");
        touch = world.Get<AndroidPlayerControl>("/Car");
        Step();  // Start and the first GUI pass: the rectangles exist from now on
    }
    void Step(int frames = 1) { world.Step(frames, dt_); }
    // Allows racing and lets the first second of the race pass: the start-line gear forces no gear.
    void StartRace() {
        world.StepSeconds(1.2f, dt_);
        RaceStats::Instance()->AllowRacing();
        world.StepSeconds(1.1f, dt_);
    }
    // One frame with fingers on these GUI points, then they are lifted (in the next frame).
    void Touch(std::initializer_list<Vector2> points) {
        int finger = 0;
        for (Vector2 p : points) TouchGui(world, finger++, p);
        Step();
    }
    void Lift(std::initializer_list<Vector2> points) {
        int finger = 0;
        for (Vector2 p : points) ReleaseGui(world, finger++, p);
        Step();
    }
    float dt_;
};

Vector2 Center(const Rect& r) { return {r.x + r.width / 2, r.y + r.height / 2}; }

TEST(AndroidPlayerControl, RectanglesFollowTheScreenSizeAndTheFourImagesFillThem) {
    struct Case {
        int w, h;
        Rect accel, brake, up, down;
    } cases[] = {
        {1280, 720, {1160, 610, 100, 100}, {1030, 610, 100, 100}, {25, 500, 100, 100}, {25, 620, 100, 100}},
        {800, 480, {680, 370, 100, 100}, {550, 370, 100, 100}, {25, 260, 100, 100}, {25, 380, 100, 100}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        TouchCar t;
        Screen::SetSize(c.w, c.h);
        t.Step();
        EXPECT_EQ(t.touch->r, c.accel);
        EXPECT_EQ(t.touch->rforward, c.brake);
        EXPECT_EQ(t.touch->up, c.up);
        EXPECT_EQ(t.touch->down, c.down);

        std::vector<const GuiDrawRecord*> textures;
        for (const auto& rec : GuiSystem::Current()->drawLog())
            if (rec.kind == GuiDrawKind::Texture) textures.push_back(&rec);
        ASSERT_EQ(textures.size(), 4u);
        const Rect order[] = {c.accel, c.brake, c.up, c.down};
        const Texture* images[] = {t.touch->accelIcon.get(), t.touch->brakeIcon.get(),
                                   t.touch->pedalUpIcon.get(), t.touch->pedalDwnIcon.get()};
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(textures[size_t(i)]->rect, order[i]);
            ASSERT_NE(images[i], nullptr) << "the generated control images are missing";
            EXPECT_EQ(textures[size_t(i)]->texture, images[i]);
        }
    }
}

TEST(AndroidPlayerControl, ATouchCountsOnARectanglesLeftAndTopEdgesButNotOnItsRightAndBottomEdges) {
    // The accelerator is (1160, 610, 100, 100) on the 1280x720 screen.
    struct Case {
        const char* what;
        Vector2 at;
        bool throttle;
    } cases[] = {
        {"middle", {1210, 660}, true},
        {"left edge", {1160, 660}, true},
        {"top edge", {1210, 610}, true},
        {"top-left corner", {1160, 610}, true},
        {"right edge", {1260, 660}, false},
        {"bottom edge", {1210, 710}, false},
        {"just left of it", {1159.5f, 660}, false},
        {"just inside the right edge", {1259.5f, 660}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TouchCar t;
        t.Touch({c.at});
        EXPECT_EQ(t.car.inputs->throttleInput(), c.throttle ? 1.0f : 0.0f);
        EXPECT_EQ(t.car.inputs->brakeInput(), 0.0f);
    }
}

TEST(AndroidPlayerControl, WithNoFingerOnlyTheTiltSteeringIsSentAndTheHandbrakeKeyHolds) {
    TouchCar t;
    t.car.inputs->SetThrottle(0.5f);
    t.car.inputs->SetBrake(0.25f);
    t.car.inputs->SetHandbrake(1);
    const int gear = t.car.drivetrain->gear(), wanted = t.car.drivetrain->wantedGear();
    Input::SetAcceleration({0.4f, -0.2f, -0.9f});
    t.Step();
    EXPECT_EQ(t.car.inputs->throttleInput(), 0.5f);
    EXPECT_EQ(t.car.inputs->brakeInput(), 0.25f);
    EXPECT_EQ(t.car.inputs->handbrakeInput(), 1.0f) << "the handbrake key's, not the touch controls'";
    EXPECT_FLOAT_EQ(t.car.inputs->steeringInput(), 0.4f);
    EXPECT_EQ(t.car.drivetrain->gear(), gear);
    EXPECT_EQ(t.car.drivetrain->wantedGear(), wanted);
    // A finger on the screen drives by touch, and touch driving lets the handbrake go.
    t.Touch({{640, 100}});
    EXPECT_EQ(t.car.inputs->handbrakeInput(), 0.0f);
}

TEST(AndroidPlayerControl, LiftingTheFingerLetsThePedalGo) {
    // The mouse as a finger is let go where it was pressed, over the pedal.
    TouchCar t;
    t.StartRace();
    const Vector2 accel = Center(t.touch->r);
    t.Touch({accel});
    ASSERT_EQ(t.car.inputs->throttleInput(), 1.0f);
    t.Lift({accel});
    EXPECT_EQ(t.car.inputs->throttleInput(), 0.0f);
    t.Step(3);
    EXPECT_EQ(t.car.inputs->throttleInput(), 0.0f);
}

TEST(AndroidPlayerControl, PedalsSendOneOrZeroAndSwapRolesInReverseWithAnAutomaticGearbox) {
    struct Case {
        const char* what;
        bool automatic;
        int gear;
        bool accel, brake;
        float throttle, brakeOut;
    } cases[] = {
        {"accelerator", true, 2, true, false, 1, 0},
        {"brake", true, 2, false, true, 0, 1},
        {"both pedals", true, 2, true, true, 1, 1},
        {"reverse: accelerator brakes", true, 0, true, false, 0, 1},
        {"reverse: brake drives", true, 0, false, true, 1, 0},
        {"manual gearbox in reverse keeps the roles", false, 0, true, false, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TouchCar t;
        t.StartRace();
        t.car.drivetrain->SetAutomatic(c.automatic);
        t.car.drivetrain->SetGear(c.gear);
        t.car.drivetrain->SetWantedGear(c.gear);
        if (c.accel) TouchGui(t.world, 0, Center(t.touch->r));
        if (c.brake) TouchGui(t.world, 1, Center(t.touch->rforward));
        t.Step();
        EXPECT_EQ(t.car.inputs->throttleInput(), c.throttle);
        EXPECT_EQ(t.car.inputs->brakeInput(), c.brakeOut);
    }
}

TEST(AndroidPlayerControl, AtAStandstillTheBrakeSelectsReverseAndTheAcceleratorSelectsFirst) {
    struct Case {
        const char* what;
        int gear;
        bool accel;
        float speed;  // m/s forward when the touch comes
        int wanted;
    } cases[] = {
        {"brake in neutral", 1, false, 0, 0},
        {"brake in first", 2, false, 0, 0},
        {"brake in first while rolling", 2, false, 5, 2},
        {"accelerator in reverse", 0, true, 0, 2},
        {"accelerator in reverse while rolling back", 0, true, -5, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TouchCar t;
        t.StartRace();
        t.car.drivetrain->SetGear(c.gear);
        t.car.drivetrain->SetWantedGear(c.gear);
        t.car.body->SetVelocity({0, 0, c.speed});
        TouchGui(t.world, 0, Center(c.accel ? t.touch->r : t.touch->rforward));
        t.Step();
        EXPECT_EQ(t.car.drivetrain->wantedGear(), c.wanted);
    }
}

TEST(AndroidPlayerControl, AnAutomaticCarIsHeldInNeutralBeforeTheStartAndPutInFirstForTheFirstSecond) {
    TouchCar t;
    t.car.drivetrain->SetGear(2);
    t.Touch({Center(t.touch->r)});
    EXPECT_EQ(t.car.drivetrain->gear(), 1);
    EXPECT_EQ(t.car.drivetrain->wantedGear(), 1);
    // Even the brake at a standstill (which asks for reverse) ends in neutral.
    t.Lift({Center(t.touch->r)});
    t.Touch({Center(t.touch->rforward)});
    EXPECT_EQ(t.car.drivetrain->gear(), 1);
    EXPECT_EQ(t.car.drivetrain->wantedGear(), 1);
    t.Lift({Center(t.touch->rforward)});

    // The start comes well into the clock (after the opening flight): the accelerator gets first gear.
    t.world.StepSeconds(2.0f);
    RaceStats::Instance()->AllowRacing();
    ASSERT_GT(RaceStats::Instance()->raceStartTime(), 1.0f);
    TouchGui(t.world, 0, Center(t.touch->r));
    t.Step();
    EXPECT_EQ(t.car.drivetrain->gear(), 2);
    EXPECT_EQ(t.car.drivetrain->wantedGear(), 2);
    ReleaseGui(t.world, 0, Center(t.touch->r));
    t.Step();

    // A second after the start the gearbox is free again: the brake at a standstill selects reverse.
    t.world.StepSeconds(1.1f);
    t.Touch({Center(t.touch->rforward)});
    EXPECT_EQ(t.car.drivetrain->wantedGear(), 0);
}

TEST(AndroidPlayerControl, AfterTheStartTheAcceleratorTakesAnAutomaticGearboxOutOfTheNeutralHeldAtTheLine) {
    TouchCar t;
    t.Touch({Center(t.touch->rforward)});  // before the start: held in neutral
    t.Lift({Center(t.touch->rforward)});
    ASSERT_EQ(t.car.drivetrain->gear(), 1);
    t.StartRace();  // the first second of the race is over
    ASSERT_EQ(t.car.drivetrain->gear(), 1) << "nothing else leaves neutral";
    t.Touch({Center(t.touch->r)});
    EXPECT_EQ(t.car.drivetrain->gear(), 2);
    EXPECT_EQ(t.car.drivetrain->wantedGear(), 2);
    // The brake alone leaves it where it is (at a standstill it asks for reverse, as ever).
    t.Lift({Center(t.touch->r)});
    t.car.drivetrain->SetGear(1);
    t.car.drivetrain->SetWantedGear(1);
    t.Touch({Center(t.touch->rforward)});
    EXPECT_NE(t.car.drivetrain->gear(), 2);
}

TEST(AndroidPlayerControl, APaddleActsWhenExactlyThePaddleWindowHasPassed) {
    TouchCar t;
    t.car.drivetrain->SetAutomatic(false);
    const int first = t.car.drivetrain->wantedGear();
    // The clock of the next frame, and a window that started 0.3 s (as a float difference) before it.
    const float next = static_cast<float>(Time::state().time + double(1.0f / 60));
    t.touch->nextActionTime = next - 0.3f;
    ASSERT_EQ(next - t.touch->nextActionTime, 0.3f);
    t.Touch({Center(t.touch->up)});
    EXPECT_EQ(t.car.drivetrain->wantedGear(), first + 1);
}

TEST(AndroidPlayerControl, TheSteeringButtonsSchemeSteersByButtonsAndLeavesOtherFramesToTheKeys) {
    TouchCar t(1.0f / 60, TouchLayout::kSteeringButtonsScheme);
    ASSERT_TRUE(t.touch->steeringButtons);
    const TouchLayout layout = TouchLayout::For(1280, 720, true);
    EXPECT_EQ(t.touch->steerLeft, layout.steerLeft);
    EXPECT_EQ(t.touch->steerRight, layout.steerRight);
    ASSERT_GT(t.touch->steerLeft.width, 0.0f);

    Input::SetAcceleration({0.7f, 0, 0});  // tilt is not this scheme's
    t.car.inputs->SetSteering(-0.25f);     // as the keyboard would
    t.Step();
    EXPECT_FLOAT_EQ(t.car.inputs->steeringInput(), -0.25f);

    struct Case {
        std::vector<Vector2> fingers;
        float steering;
    } cases[] = {{{Center(t.touch->steerLeft)}, -1.0f},
                 {{Center(t.touch->steerRight)}, 1.0f},
                 {{Center(t.touch->steerLeft), Center(t.touch->steerRight)}, 0.0f},
                 {{Center(t.touch->steerRight), Center(t.touch->r)}, 1.0f}};
    for (const Case& c : cases) {
        int finger = 0;
        for (Vector2 p : c.fingers) TouchGui(t.world, finger++, p);
        t.Step();
        EXPECT_FLOAT_EQ(t.car.inputs->steeringInput(), c.steering);
        finger = 0;
        for (Vector2 p : c.fingers) ReleaseGui(t.world, finger++, p);
        t.Step();
    }
    // Let go, the wheel comes back to straight, and then the keys steer again.
    EXPECT_FLOAT_EQ(t.car.inputs->steeringInput(), 0.0f);
    t.car.inputs->SetSteering(0.5f);
    t.Step(2);
    EXPECT_FLOAT_EQ(t.car.inputs->steeringInput(), 0.5f);
}

TEST(AndroidPlayerControl, AManualGearboxIsNeverForcedAtTheLine) {
    TouchCar t;
    t.car.drivetrain->SetAutomatic(false);
    t.car.drivetrain->SetGear(4);
    t.Touch({Center(t.touch->r)});
    EXPECT_EQ(t.car.drivetrain->gear(), 4);
}

TEST(AndroidPlayerControl, AHeldPaddleShiftsWhenTheWindowRunsOutAndThenEveryFurtherWindow) {
    // 0.04 s frames: the 0.3 s window runs out on the 8th frame after it started (0.32 s).
    TouchCar t(0.04f);
    t.car.drivetrain->SetAutomatic(false);
    const int first = t.car.drivetrain->wantedGear();
    TouchGui(t.world, 0, Center(t.touch->up));
    std::vector<int> shiftFrames;
    int last = first;
    for (int frame = 2; frame <= 26; ++frame) {
        t.Step();
        if (int g = t.car.drivetrain->wantedGear(); g != last) {
            shiftFrames.push_back(frame);
            last = g;
        }
    }
    EXPECT_EQ(shiftFrames, (std::vector<int>{9, 17, 25}));
    EXPECT_EQ(last, first + 3);
}

TEST(AndroidPlayerControl, APaddleTapInsideTheWindowIsIgnoredAndAnyFingerResetsTheWindow) {
    TouchCar t(0.04f);
    t.car.drivetrain->SetAutomatic(false);
    const int first = t.car.drivetrain->wantedGear();
    // A finger off the paddles from frame 2 keeps resetting the window: at frames 9 and 17.
    TouchGui(t.world, 0, {640, 200});
    t.Step(16);  // through frame 17
    // A two-frame tap at frames 18-19 lies inside the window that started at frame 17.
    TouchGui(t.world, 1, Center(t.touch->down));
    t.Step(2);
    ReleaseGui(t.world, 1, Center(t.touch->down));
    t.Step();
    EXPECT_EQ(t.car.drivetrain->wantedGear(), first);
    // Holding the paddle through the end of that window shifts once, at frame 25.
    TouchGui(t.world, 1, Center(t.touch->down));
    t.Step(4);  // frames 21-24
    EXPECT_EQ(t.car.drivetrain->wantedGear(), first);
    t.Step();  // frame 25
    EXPECT_EQ(t.car.drivetrain->wantedGear(), first - 1);
}

TEST(AndroidPlayerControl, BothPaddlesInOneFrameShiftUpAndThenDown) {
    // An automatic gearbox tells the order apart: up then down from first ends in neutral (down then up
    // would end in second).
    TouchCar t(0.04f);
    t.StartRace();
    ASSERT_EQ(t.car.drivetrain->gear(), 2);
    TouchGui(t.world, 0, Center(t.touch->up));
    TouchGui(t.world, 1, Center(t.touch->down));
    int wanted = t.car.drivetrain->wantedGear();
    for (int i = 0; i < 10 && wanted == 2; ++i) {
        t.Step();
        wanted = t.car.drivetrain->wantedGear();
    }
    EXPECT_EQ(wanted, 1);
}

TEST(AndroidPlayerControl, SeveralFingersWorkAtOnce) {
    TouchCar t;
    t.StartRace();
    t.car.drivetrain->SetAutomatic(false);
    const int first = t.car.drivetrain->wantedGear();
    t.world.StepSeconds(0.4f);  // the paddle window has run out
    t.Touch({Center(t.touch->r), {640, 100}, Center(t.touch->up)});
    EXPECT_EQ(t.car.inputs->throttleInput(), 1.0f);
    EXPECT_EQ(t.car.drivetrain->wantedGear(), first + 1);
    EXPECT_TRUE(Input::multiTouchEnabled());
}

}  // namespace
}  // namespace chicane::testing
