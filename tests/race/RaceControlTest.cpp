/*
 * Plays out the race's control flow: the opening camera flight, the handing out of touch controls,
 * restarts by key and what happens to cars that finish. Most tests build a whole race through the
 * grid placer and step it frame by frame; the finish tests use small scenes and end a car's race
 * directly. The initial-view flag and the statistics instance are static, so tests set the flag
 * themselves before anything that depends on the flight being over.
 */
#include <gtest/gtest.h>

#include "platform/engine/Log.h"
#include "platform/physics/RigidBody.h"
#include "platform/racing/CarCameraRig.h"
#include "platform/racing/CarDrivetrain.h"
#include "platform/racing/CarInputs.h"
#include "platform/racing/DriverController.h"
#include "platform/racing/GridPlacer.h"
#include "platform/racing/RaceManager.h"
#include "platform/racing/RaceStats.h"
#include "race/AndroidPlayerControl.h"
#include "race/EndRaceForceStop.h"
#include "race/GiveBackCarControl.h"
#include "race/InitialRace.h"
#include "race/RaceTestSupport.h"
#include "race/RestartRace.h"
#include "race/StartRaceAutomatically.h"
#include "support/GuiDriver.h"

namespace chicane::testing {
namespace {

// Grid points 8 m apart along z under "/Grid", facing +z.
json Grid(int points) {
    // The z offsets run 0, -8, -16 and so on, so P1 is at the front and each later point lies
    // behind it.
    json children = json::array();
    for (int i = 0; i < points; ++i)
        children.push_back(
            {{"name", "P" + std::to_string(i + 1)}, {"transform", {{"position", {0, 0, -8.0 * i}}}}});
    return {{"name", "Grid"}, {"transform", {{"position", {0, 0, 100}}}}, {"children", children}};
}

// A race built by the grid placer from the shipped cars: two computer cars and the player's, on a
// grid of `points`, with the race camera (rig and pre-race screen) and the restart keys. `more` objects
// are added to the scene.
struct GridRace {
    TestWorld world;
    // Built from `world`, so it has to be declared after it: members are constructed in the order
    // they are declared.
    GuiDriver gui{world};
    CarCameraRig* rig = nullptr;
    GridPlacer* placer = nullptr;
    explicit GridRace(int points = 3, std::vector<json> more = {}, json raceExtra = json::array()) {
        json race = json::array({{{"class", "RaceStats"}},
                                 {{"class", "RaceManager"}},
                                 {{"class", "GridPlacer"}, {"gridPositionsObject", "/Grid"}},
                                 {{"class", "RestartRace"}}});
        // Extra components join the race object itself, beside the statistics, the manager and the
        // placer they work with.
        for (auto& c : raceExtra) race.push_back(c);
        std::vector<json> objects{
            Ground(),
            {{"name", "Setup"},
             {"components",
              json::array({{{"class", "RaceSetup"}, {"numberOfAiCars", 2}, {"selectedCar", "Vortex"}}})}},
            Grid(points),
            {{"name", "Race"}, {"components", race}},
            {{"name", "RaceCamera"},
             {"components",
              json::array({{{"class", "Camera"}}, {{"class", "CarCameraRig"}}, {{"class", "InitialRace"}}})}},
        };
        for (auto& m : more) objects.push_back(m);
        EXPECT_TRUE(world.Load(Scene(objects)));
        rig = world.Get<CarCameraRig>("/RaceCamera");
        placer = world.Get<GridPlacer>("/Race");
        // One frame runs before any test body, so values that components write at their start can
        // be read straight away.
        world.Step();
    }
    RaceStats& stats() { return *RaceStats::Instance(); }
    // Returns plain pointers to the cars of the moment. A full restart destroys those cars, so the
    // list has to be fetched again after one.
    std::vector<DriverController*> cars() {
        std::vector<DriverController*> out;
        for (auto& d : stats().allDrivers())
            if (d) out.push_back(d.get());
        return out;
    }
    DriverController* player() { return placer->playerCar(); }
    // Holds all the keys for one frame and lets them go together. The restart keys act on release,
    // so it is the second step that runs the action, and keys passed in one call are released in
    // the same frame.
    void Release(std::initializer_list<const char*> keys) {
        for (auto* k : keys) world.PressKey(k);
        world.Step();
        for (auto* k : keys) world.ReleaseKey(k);
        world.Step();
    }
};

TEST(InitialRace, CameraButtonsSwitchTheRoadCameraTheViewAndTheCar) {
    GridRace r;
    ASSERT_NE(r.gui.Find(GuiDrawKind::Button, "Cam"), nullptr);
    EXPECT_EQ(r.gui.Find(GuiDrawKind::Button, "Cam")->rect, InitialRace::kCamRect);
    EXPECT_EQ(r.gui.Find(GuiDrawKind::Button, "View")->rect, InitialRace::kViewRect);
    EXPECT_EQ(r.gui.Find(GuiDrawKind::Button, "Car")->rect, InitialRace::kCarRect);
    EXPECT_EQ(InitialRace::kCamRect, (Rect{25, 50, 50, 45}));
    EXPECT_EQ(InitialRace::kViewRect, (Rect{25, 100, 50, 45}));
    EXPECT_EQ(InitialRace::kCarRect, (Rect{25, 150, 50, 45}));

    r.gui.ClickRect(InitialRace::kCamRect);
    EXPECT_TRUE(r.rig->roadCamera());
    r.gui.ClickRect(InitialRace::kCamRect);
    EXPECT_FALSE(r.rig->roadCamera());

    const int view = r.rig->currentView();
    // One click advances the view by one; the remainder takes the last view back to the first.
    r.gui.ClickRect(InitialRace::kViewRect);
    EXPECT_EQ(r.rig->currentView(), (view + 1) % CarCameraRig::kViewCount);

    DriverController* before = r.stats().currentCar();
    r.gui.ClickRect(InitialRace::kCarRect);
    EXPECT_NE(r.stats().currentCar(), before);
}

TEST(InitialRace, TouchControlsGoOnThePlayersCarOnceTheFlightIsOverAndAgainOnTheCarsOfEveryRestart) {
    GridRace r;
    ASSERT_TRUE(CarCameraRig::initialView());
    r.world.Step(3);
    // While the flight lasts no car may have touch controls, the player's included.
    for (auto* car : r.cars()) EXPECT_EQ(car->GetComponent<AndroidPlayerControl>(), nullptr);

    CarCameraRig::SetInitialView(false);
    r.world.Step();
    DriverController* player = r.player();
    ASSERT_EQ(r.stats().currentCar(), player);
    EXPECT_EQ(player->gameObject()->GetComponents<AndroidPlayerControl>().size(), 1u);
    r.world.Step(3);
    // Still exactly one after three more frames: the controls must not be added again on each
    // update.
    EXPECT_EQ(player->gameObject()->GetComponents<AndroidPlayerControl>().size(), 1u);
    for (auto* car : r.cars()) {
        if (car != player) {
            EXPECT_EQ(car->GetComponent<AndroidPlayerControl>(), nullptr);
        }
    }

    // Watching another car, the controls stay on the player's car.
    r.stats().SetCurrentCar(r.cars().front());
    r.world.Step(2);
    EXPECT_EQ(player->gameObject()->GetComponents<AndroidPlayerControl>().size(), 1u);
    EXPECT_EQ(r.cars().front()->GetComponent<AndroidPlayerControl>(), nullptr);

    // A full restart builds new cars and brings the flight back; once it is over the new player's car
    // has its controls, and only that car.
    r.Release({"r"});
    EXPECT_TRUE(CarCameraRig::initialView());
    EXPECT_EQ(r.player()->GetComponent<AndroidPlayerControl>(), nullptr) << "not during the flight";
    CarCameraRig::SetInitialView(false);
    r.world.Step(3);
    ASSERT_NE(r.player(), nullptr);
    // The old pointer is only compared, never followed, because the restart has destroyed the car
    // it pointed to.
    EXPECT_NE(r.player(), player);
    EXPECT_EQ(r.player()->gameObject()->GetComponents<AndroidPlayerControl>().size(), 1u);
    for (auto* car : r.cars()) {
        if (car != r.player()) {
            EXPECT_EQ(car->GetComponent<AndroidPlayerControl>(), nullptr);
        }
    }
}

TEST(InitialRace, WithoutACurrentCarItKeepsWaiting) {
    GridRace r;
    DriverController* player = r.player();
    // The flight is over but there is no car to give controls to. The component must not mark its
    // work as done, or the car set later would never get them.
    r.stats().SetCurrentCar(nullptr);
    CarCameraRig::SetInitialView(false);
    r.world.Step(3);
    EXPECT_FALSE(r.world.Get<InitialRace>("/RaceCamera")->addedComp);
    r.stats().SetCurrentCar(player);
    r.world.Step();
    EXPECT_NE(player->GetComponent<AndroidPlayerControl>(), nullptr);
}

TEST(StartRaceAutomatically, ClearsTheInitialViewOnceTheCameraIsCloserThanTenUnits) {
    struct Case {
        float distance;
        // The limit is strict: at exactly 10 units nothing happens, at 9.99 it fires.
        bool fires;
    } cases[] = {{10.0f, false}, {9.99f, true}, {0.0f, true}, {25.0f, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.distance);
        GridRace r(3, {{{"name", "StartMarker"},
                        {"transform", {{"position", {0, 0, 40}}}},
                        {"components", json::array({{{"class", "StartRaceAutomatically"}}})}}});
        auto* trigger = r.world.Get<StartRaceAutomatically>("/StartMarker");
        EXPECT_EQ(trigger->carCamera.get(), r.rig) << "the first camera rig in the scene";
        ASSERT_TRUE(CarCameraRig::initialView());
        // The marker stands at z = 40, so the camera ends up the case's distance from it, straight
        // along z.
        r.rig->transform().SetPosition({0, 0, 40 + c.distance});
        r.world.Step();
        EXPECT_EQ(CarCameraRig::initialView(), !c.fires);
        if (c.fires) {
            // Fired once: a restart's flight is not cut short by it...
            CarCameraRig::SetInitialView(true);
            r.rig->transform().SetPosition({0, 0, 40});
            r.world.Step();
            EXPECT_TRUE(CarCameraRig::initialView());
            // ...but when that flight comes in from afar, the restarted race starts too.
            r.rig->transform().SetPosition({0, 0, 40 + 30});
            // At 30 units the camera is out of range, and this frame re-arms the trigger. The move
            // to 5 units then counts as a new arrival, unlike the camera that stayed close above.
            r.world.Step();
            EXPECT_TRUE(CarCameraRig::initialView());
            r.rig->transform().SetPosition({0, 0, 40 + 5});
            r.world.Step();
            EXPECT_FALSE(CarCameraRig::initialView()) << "the trigger re-arms for a restart's flight";
        }
    }
}

TEST(RestartRace, SpaceListsEveryDriverWithGridAndRacePosition) {
    GridRace r;
    Log::Clear();
    auto cars = r.cars();
    ASSERT_EQ(cars.size(), 3u);
    // The race positions differ from the list order on purpose, so the lines below show that
    // drivers are written in the order of the statistics and not by their place in the race.
    cars[0]->SetRacePosition(2);
    cars[1]->SetRacePosition(3);
    cars[2]->SetRacePosition(1);
    r.Release({"space"});
    const std::vector<std::string> lines = Log::Lines();
    ASSERT_EQ(lines.size(), 3u);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(lines[i], cars[i]->carName() + "  " + std::to_string(cars[i]->gridPosition()) + " " +
                                std::to_string(cars[i]->racePosition()));
}

TEST(RestartRace, SpaceWithNoDriversWritesNothing) {
    TestWorld world;
    ASSERT_TRUE(world.Load(
        Scene({Stats(), {{"name", "Keys"}, {"components", json::array({{{"class", "RestartRace"}}})}}})));
    world.Step();
    const size_t before = Log::Lines().size();
    world.TapKey("space");
    EXPECT_EQ(Log::Lines().size(), before);
}

TEST(RestartRace, RRebuildsTheGridAndStartsTheFlightAgain) {
    GridRace r;
    CarCameraRig::SetInitialView(false);
    // Racing is allowed first so that the check at the end sees the restart take it back.
    r.stats().AllowRacing();
    Ref<DriverController> oldPlayer = r.player();
    r.Release({"r"});
    // The reference turns false once its object is destroyed, which tells a rebuilt car from one
    // that was merely moved.
    EXPECT_FALSE(oldPlayer);
    EXPECT_EQ(r.cars().size(), 3u);
    EXPECT_TRUE(CarCameraRig::initialView());
    EXPECT_FALSE(r.stats().canRace());
}

TEST(RestartRace, YPutsEveryCarBackOnTheGridAtRestAndRestartsTheStatistics) {
    GridRace r;
    CarCameraRig::SetInitialView(false);
    r.stats().AllowRacing();
    auto cars = r.cars();
    for (auto* c : cars) {
        // Each car is moved away, turned and marked as finished, so the restart has to undo
        // position and race state and not just leave a fresh grid alone.
        c->transform().SetPositionAndRotation({30, 0, 30}, Quaternion::Euler({0, 90, 0}));
        c->EndRace(12);
    }
    r.world.Step();
    // The velocity is set after the step and just before the key, so the cars are moving when the
    // restart comes and being at rest has to be its doing.
    for (auto* c : cars) c->GetComponent<RigidBody>()->SetVelocity({5, 0, 5});
    r.world.PressKey("y");
    r.world.Step();
    r.world.ReleaseKey("y");
    r.world.Step();  // the soft restart happens in this frame's update

    SceneObject* grid = r.world.Find("/Grid");
    const auto cars2 = r.cars();
    // Unlike the full restart, this one keeps the car objects, so pointers held from before stay
    // good.
    ASSERT_EQ(cars2, cars) << "the same cars";
    for (size_t i = 0; i < cars.size(); ++i) {
        SCOPED_TRACE(i);
        Transform* point = grid->transform.GetChild(int(i));
        EXPECT_LT(Distance(cars[i]->transform().position(), point->position()), 1e-3f);
        EXPECT_LT(cars[i]->GetComponent<RigidBody>()->velocity().Length(), 1e-3f);
        EXPECT_FALSE(cars[i]->raceEnded());
    }
    EXPECT_FALSE(r.stats().canRace());
    EXPECT_FALSE(CarCameraRig::initialView()) << "the soft restart leaves the initial view alone";
}

TEST(RestartRace, YWithFewerGridPointsThanCarsPlacesThoseItCanAndSaysSo) {
    // A parked car of the scene's own counts as a car too: four cars, three grid points.
    GridRace r(3, {Car("Parked", {-40, 0, -40})});
    SceneObject* last = r.cars().back()->gameObject();  // found after the parked car
    // Put far from every grid point, so a car wrongly placed on one would be noticed.
    last->transform.SetPosition({60, 0, 60});
    r.world.Step();
    Log::Clear();
    r.Release({"y"});
    EXPECT_LT(Distance(r.world.Find("/Parked")->transform.position(),
                       r.world.Find("/Grid/P1")->transform.position()),
              1e-3f);
    // Physics runs for two frames in between, so the car may settle a little; half a metre allows
    // for that.
    EXPECT_LT(Distance(last->transform.position(), Vector3{60, 0, 60}), 0.5f)
        << "the car without a point stays";
    EXPECT_EQ(Log::Count("4 cars but only 3 grid points"), 1u);
}

TEST(RestartRace, RAndYReleasedInOneFrameRebuildTheGridThenPutTheNewCarsBack) {
    GridRace r;
    CarCameraRig::SetInitialView(false);
    Ref<DriverController> oldPlayer = r.player();
    // Both actions fall in one frame, so their order matters. Placing the cars first would move
    // the old ones, which the rebuild then destroys.
    r.Release({"r", "y"});
    EXPECT_FALSE(oldPlayer);
    EXPECT_TRUE(CarCameraRig::initialView());
    auto cars = r.cars();
    ASSERT_EQ(cars.size(), 3u);
    SceneObject* grid = r.world.Find("/Grid");
    for (size_t i = 0; i < cars.size(); ++i)
        EXPECT_LT(Distance(cars[i]->transform().position(), grid->transform.GetChild(int(i))->position()),
                  0.2f);
}

// Two widths are tried so that a value the race manager already had cannot pass for the one
// written at the start.
TEST(EndRaceForceStop, WritesTheRoadWidthAtStart) {
    for (float width : {20.0f, 35.0f}) {
        GridRace r(3, {}, json::array({{{"class", "EndRaceForceStop"}, {"lapCountWidth", width}}}));
        EXPECT_EQ(r.world.Get<RaceManager>("/Race")->roadWidth, width);
    }
}

TEST(EndRaceForceStop, HaltsEachFinishedCarOnceAndLeavesCarsWhoseControllerWasOff) {
    GridRace r(3, {}, json::array({{{"class", "EndRaceForceStop"}}}));
    auto cars = r.cars();
    ASSERT_EQ(cars.size(), 3u);
    DriverController* off = cars[1];
    // Switched off before its race ends, so the stop must pass it over. The throttle of 0.7 is a
    // mark that would be lost if the full stop were applied to it too.
    off->SetEnabled(false);
    off->inputs()->SetThrottle(0.7f);
    cars[0]->EndRace(30);
    off->EndRace(31);
    r.world.Step();
    CarInputs* in = cars[0]->inputs();
    // A finished car loses its controller, its throttle goes to zero and both brakes go fully on.
    EXPECT_FALSE(cars[0]->enabled());
    EXPECT_EQ(in->throttleInput(), 0.0f);
    EXPECT_EQ(in->brakeInput(), 1.0f);
    EXPECT_EQ(in->handbrakeInput(), 1.0f);
    EXPECT_EQ(off->inputs()->throttleInput(), 0.7f);
    EXPECT_EQ(off->inputs()->brakeInput(), 0.0f);
    EXPECT_TRUE(cars[2]->enabled());
    // Handled once: a later pedal stays as it is written.
    in->SetThrottle(1);
    in->SetHandbrake(0);
    r.world.Step(3);
    EXPECT_EQ(in->throttleInput(), 1.0f);
    EXPECT_EQ(in->handbrakeInput(), 0.0f);
}

TEST(GiveBackCarControl, HandsTheFinishedPlayersCarBackWithItsGearboxAutomaticAgain) {
    struct Case {
        const char* what;
        bool player, automaticAtStart;
        bool piloted, automaticAfter;
        bool logs;
    } cases[] = {
        {"player, automatic at the start", true, true, true, true, true},
        {"player, manual at the start", true, false, true, false, true},
        {"computer car", false, true, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TestWorld world;
        ASSERT_TRUE(world.Load(
            Scene({Ground(), Stats(), Car("Car", {}, json::array({{{"class", "GiveBackCarControl"}}}))})));
        CarParts car = PartsOf(world, "/Car");
        car.driver->SetPlayer(c.player);
        // Set before the first frame, because the component remembers the gearbox setting it finds
        // at the start and restores that one at the end.
        car.drivetrain->SetAutomatic(c.automaticAtStart);
        world.Step();
        // The race hands a finished car to the computer driver, which may switch the gearbox.
        car.inputs->SetPlayerPiloted(false);
        car.drivetrain->SetAutomatic(false);
        // No frame follows: control and gearbox come back within this call, through the event that
        // the end of the race raises.
        car.driver->EndRace(60);
        EXPECT_EQ(car.inputs->isPlayerPiloted(), c.piloted);
        EXPECT_EQ(car.drivetrain->automatic(), c.automaticAfter);
        EXPECT_EQ(world.LogHas("OnRaceEnd, giving control back to player"), c.logs);
    }
}

TEST(GiveBackCarControl, StopsListeningWhenDestroyed) {
    TestWorld world;
    ASSERT_TRUE(world.Load(
        Scene({Ground(), Stats(), Car("Car", {}, json::array({{{"class", "GiveBackCarControl"}}}))})));
    CarParts car = PartsOf(world, "/Car");
    car.driver->SetPlayer(true);
    world.Step();
    // The component subscribes at its start, so there is a listener only after the first frame.
    EXPECT_EQ(car.driver->raceEndedEvent().Count(), 1u);
    world.engine().DestroyImmediate(world.Get<GiveBackCarControl>("/Car"));
    // A listener left behind would be called on a destroyed component when the race ends.
    EXPECT_EQ(car.driver->raceEndedEvent().Count(), 0u);
    car.driver->EndRace(60);
    EXPECT_FALSE(world.LogHas("giving control back"));
}

TEST(FinishRaceEvents, TheCarsOwnLoggerWritesFinishedWhenItsRaceEnds) {
    TestWorld world;
    ASSERT_TRUE(world.Load(
        Scene({Ground(), Stats(), Car("Car", {}, json::array({{{"class", "FinishRaceEventTest"}}}))})));
    world.Step();
    auto* d = world.Get<DriverController>("/Car");
    d->EndRace(50);
    EXPECT_EQ(Log::Count("FINISHED!"), 1u);
}

TEST(FinishRaceEvents, TheGlobalLoggerFollowsTheLastPlayersCarOfTheRace) {
    TestWorld world;
    json logger = {{"name", "Logger"}, {"components", json::array({{{"class", "FinishRaceEventGlobal"}}})}};
    json manager = {{"name", "Race"},
                    {"components", json::array({{{"class", "RaceStats"}}, {{"class", "RaceManager"}}})}};
    ASSERT_TRUE(
        world.Load(Scene({Ground(), manager, Car("A"), Car("B", {5, 0, 0}), Car("C", {10, 0, 0}), logger})));
    auto* m = world.Get<RaceManager>("/Race");
    // The order of adding decides which player's car is followed: with A and B both marked as the
    // player's, it is B.
    for (const char* n : {"A", "B", "C"}) m->AddCar(world.Get<DriverController>(std::string("/") + n));
    world.Get<DriverController>("/A")->SetPlayer(true);
    world.Get<DriverController>("/B")->SetPlayer(true);
    world.Step();
    world.Get<DriverController>("/A")->EndRace(40);
    world.Get<DriverController>("/C")->EndRace(41);
    // A is a player's car but not the last one, and C is not the player's, so neither of them
    // writes the line.
    EXPECT_EQ(Log::Count("FINISHED!"), 0u);
    world.Get<DriverController>("/B")->EndRace(42);
    EXPECT_EQ(Log::Count("FINISHED!"), 1u);
}

// Each case loads a scene that lacks one object a component needs and gives the exact line it
// should log. The load itself must still succeed.
TEST(FinishRaceEvents, MissingObjectsAreSaidOnceAndNothingElseHappens) {
    struct Case {
        const char* what;
        std::vector<json> objects;
        const char* line;
    } cases[] = {
        {"no player's car",
         {Stats(),
          {{"name", "M"}, {"components", json::array({{{"class", "RaceManager"}}})}},
          {{"name", "Logger"}, {"components", json::array({{{"class", "FinishRaceEventGlobal"}}})}}},
         "FinishRaceEventGlobal on \"Logger\": no player's car in the race"},
        {"no race manager",
         {{{"name", "Logger"}, {"components", json::array({{{"class", "FinishRaceEventGlobal"}}})}}},
         "FinishRaceEventGlobal on \"Logger\": no RaceManager in the scene"},
        {"no driver on the car",
         {{{"name", "Loose"}, {"components", json::array({{{"class", "FinishRaceEventTest"}}})}}},
         "FinishRaceEventTest on \"Loose\": no DriverController"},
        {"give-back without a driver",
         {{{"name", "Loose"}, {"components", json::array({{{"class", "GiveBackCarControl"}}})}}},
         "GiveBackCarControl on \"Loose\": no DriverController"},
        {"restart keys without a grid",
         {Stats(), {{"name", "Keys"}, {"components", json::array({{{"class", "RestartRace"}}})}}},
         "RestartRace on \"Keys\": no GridPlacer"},
        {"finished-car stop without a race",
         {{{"name", "Stop"}, {"components", json::array({{{"class", "EndRaceForceStop"}}})}}},
         "EndRaceForceStop on \"Stop\": no RaceManager"},
        {"pre-race screen without a rig",
         {{{"name", "Cam"}, {"components", json::array({{{"class", "InitialRace"}}})}}},
         "InitialRace on \"Cam\": no CarCameraRig"},
        {"camera keys without a rig",
         {{{"name", "Cam"}, {"components", json::array({{{"class", "CameraControll"}}})}}},
         "CameraControll on \"Cam\": no CarCameraRig"},
        {"automatic start without a rig",
         {{{"name", "Start"}, {"components", json::array({{{"class", "StartRaceAutomatically"}}})}}},
         "StartRaceAutomatically on \"Start\": no CarCameraRig"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TestWorld world;
        ASSERT_TRUE(world.Load(Scene(c.objects)));
        world.Step(3);
        // Three frames, every key the race and camera components listen to and a GUI pass give
        // each component repeated chances to log again or to use what it lacks. The count of one
        // covers all of that.
        for (const char* key : {"r", "y", "space", "v", "c", "b", "x", "t"}) world.TapKey(key);
        world.engine().RunGuiPass();
        EXPECT_EQ(Log::Count(c.line), 1u);
    }
}

}  // namespace
}  // namespace chicane::testing
