/*
 * Drives the garage through its public calls in a small scene and checks which cars it lists,
 * which one it shows and what it writes into the race setup. Each test builds its scene with
 * LoadGarage, which also runs one frame so that the garage has started before anything is checked.
 * Without a championship system the list is filled at the start; with one it stays empty until a
 * team is picked and UpdateCarListForSelectedTeam is called. Browsing then moves an index over
 * that list, replaces the car on show and stores its name for the race.
 */
#include <gtest/gtest.h>

#include "platform/engine/Prefs.h"

#include "platform/engine/Engine.h"
#include "platform/physics/RigidBody.h"
#include "platform/racing/CarDrivetrain.h"
#include "platform/racing/CarInputs.h"
#include "platform/racing/CarVisuals.h"
#include "platform/racing/DriverController.h"
#include "platform/racing/RaceSetup.h"
#include "platform/racing/WaypointNavigator.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "selection/GarageCarSelectionManager.h"
#include "selection/SelectionTestSupport.h"
#include "shell/MenuManager.h"

namespace chicane::testing {
namespace {

class GarageTest : public SelectionTest {
protected:
    // A garage scene: race setup (with the championship system when `system` is given), the settings
    // manager, the garage and, when `spot` is set, a display spot.
    void LoadGarage(const json& setupFields = json::object(), const json& system = nullptr,
                    const json& garageFields = json::object(), bool spot = false) {
        json garage = {{"class", "GarageCarSelectionManager"}};
        // The json update call throws when it is given anything but an object, so a null argument
        // is skipped here.
        if (garageFields.is_object()) garage.update(garageFields);
        std::vector<json> objects{RaceSetupObject(setupFields, system),
                                  SettingsObject(),
                                  {{"name", "Garage"}, {"components", json::array({garage})}}};
        if (spot)
            objects.push_back(
                {{"name", "Spot"}, {"transform", {{"position", {4, 1, -2}}, {"rotation", {0, 45, 0}}}}});
        // ASSERT_TRUE returns without a value when it fails, so this helper has to stay void.
        ASSERT_TRUE(LoadScene(objects));
        world().Step();
    }
    // Looked up anew on each call, so it stays right after Fresh() and a second LoadGarage. A
    // reference kept across them would belong to the old scene.
    GarageCarSelectionManager& Garage() { return *world().Get<GarageCarSelectionManager>("/Garage"); }
    SceneObject* Shown() { return Garage().tempObj.get(); }
};

// The Cars folder comes first (Alpha, Bravo, Charlie), then the listed folders in their order
// (Delta from Extra, Cars again), then the group (Echo), then the direct paths. Only
// enabledForPlayers decides whether a group counts: Group is listed although its other two flags
// are false, and Hidden is not.
TEST_F(GarageTest, SingleRaceListHoldsCarsFoldersGroupsAndDirectTemplatesInOrderWithDuplicates) {
    LoadGarage({{"carsFolders", {"Extra", "Cars"}},
                {"preloadedCarsPath",
                 {{{"folderName", "Group"},
                   {"enabledForPlayers", true},
                   {"enabledForAI", false},
                   {"enabled", false}},
                  {{"folderName", "Hidden"}, {"enabledForPlayers", false}}}},
                {"CarsForRace", {"Direct/Juliet", "Cars/Alpha"}}});
    EXPECT_EQ(Names(Garage().tempCars),
              (std::vector<std::string>{"Alpha", "Bravo", "Charlie", "Delta", "Alpha", "Bravo", "Charlie",
                                        "Echo", "Juliet", "Alpha"}));
    ASSERT_NE(Shown(), nullptr);
    EXPECT_EQ(Shown()->name, "Alpha(Clone)");
}

TEST_F(GarageTest, BrowsingWrapsBothWaysAndSelectsTheCarOnShow) {
    LoadGarage();
    // Starting on the last but one of three cars makes the first step a plain move, 1 to 2. The
    // next two wrap, 2 to 0 forwards and 0 to 2 backwards.
    Garage().carSelected = 1;
    struct Step {
        void (GarageCarSelectionManager::*op)();
        int index;
        const char* car;
    };
    const Step steps[] = {{&GarageCarSelectionManager::NextCar, 2, "Charlie"},
                          {&GarageCarSelectionManager::NextCar, 0, "Alpha"},
                          {&GarageCarSelectionManager::PreviousCar, 2, "Charlie"}};
    for (const Step& s : steps) {
        (Garage().*s.op)();
        EXPECT_EQ(Garage().carSelected, s.index);
        EXPECT_EQ(TheRaceSetup().selectedCar, s.car);
        ASSERT_NE(Shown(), nullptr);
        EXPECT_EQ(Shown()->name, std::string(s.car) + "(Clone)");
        world().Step();
    }
    // Counted over all objects in the engine, not just the garage's children, so a car left behind
    // anywhere in the scene would show up.
    size_t cars = 0;
    for (auto& o : world().engine().objects()) cars += o->GetComponent<DriverController>() != nullptr;
    EXPECT_EQ(cars, 1u);  // each car on show replaced the one before at once
}

TEST_F(GarageTest, TheCarStandsOnTheSpotOrTheDefaultPoseParkedAndHeld) {
    struct Case {
        const char* what;
        bool spot;
        Vector3 position;
        float yaw;
    };
    // The car is set 0.1 above the spot, so the spot's y of 1 becomes 1.1, and it takes over the
    // spot's yaw of 45. Without a spot a fixed world pose is used.
    const Case cases[] = {{"no display spot", false, {-78.0f, 309.6f, -240.95f}, 270.0f},
                          {"a display spot", true, {4.0f, 1.1f, -2.0f}, 45.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fresh();
        LoadGarage({}, nullptr, c.spot ? json{{"carInstantiatePosition", "/Spot"}} : json::object(), c.spot);
        SceneObject* car = Shown();
        ASSERT_NE(car, nullptr);
        EXPECT_EQ(car->transform.parent(), &world().Find("/Garage")->transform);
        const Vector3 p = car->transform.position();
        EXPECT_NEAR(p.x, c.position.x, 1e-3f);
        EXPECT_NEAR(p.y, c.position.y, 1e-2f);  // free to settle: one frame of fall at most
        EXPECT_NEAR(p.z, c.position.z, 1e-3f);
        EXPECT_NEAR(car->transform.eulerAngles().y, c.yaw, 1e-2f);
        EXPECT_EQ(car->GetComponent<RigidBody>()->GetConstraints(), 10);
        // The driver and the navigator stay on the car but are switched off, so neither can drive
        // it away while it is on show.
        EXPECT_FALSE(car->GetComponent<DriverController>()->enabled());
        EXPECT_FALSE(car->GetComponent<WaypointNavigator>()->enabled());
    }
}

TEST_F(GarageTest, TheCarOnShowHasAHundredTimesItsTemplatesInertiaAndNoWaypointMarker) {
    LoadGarage();
    EXPECT_EQ(world().Find("Alpha(Clone) Waypoint"), nullptr);  // removed at the end of the showing frame
    // A second clone made directly through the engine, without the garage, gives the template's
    // own inertia to measure against. It is placed far below, clear of the car on show.
    SceneObject* plain = world().engine().Instantiate(*Car("Cars/Alpha"), Vector3{0, -50, 0}, Quaternion{});
    const Vector3 base = plain->GetComponent<RigidBody>()->inertiaTensor();
    const Vector3 shown = Shown()->GetComponent<RigidBody>()->inertiaTensor();
    EXPECT_NEAR(shown.x / base.x, 100.0f, 1e-2f);
    EXPECT_NEAR(shown.y / base.y, 100.0f, 1e-2f);
    EXPECT_NEAR(shown.z / base.z, 100.0f, 1e-2f);
}

TEST_F(GarageTest, TheCarOnShowStaysInNeutralBrakedWithItsBrakeLightsLitFrameAfterFrame) {
    LoadGarage();
    auto* inputs = Shown()->GetComponent<CarInputs>();
    // The brake and gear are disturbed before each step, so holding them once at the start would
    // not pass: the garage has to set them again every frame. Gear 1 is neutral here.
    for (int frame = 0; frame < 30; ++frame) {
        inputs->SetBrake(0.0f);  // the car's own side trying to let go
        inputs->drivetrain()->SetGear(3);
        world().Step();
        ASSERT_EQ(inputs->brakeInput(), 1.0f) << "frame " << frame;
        ASSERT_EQ(inputs->drivetrain()->gear(), 1) << "frame " << frame;
        ASSERT_EQ(inputs->drivetrain()->wantedGear(), 1) << "frame " << frame;
        ASSERT_EQ(inputs->visuals()->brakeLight(), 1.0f) << "frame " << frame;
    }
}

TEST_F(GarageTest, PaintsOnlyTheListedShadersOnActivePartsWithThePalettesFirstColour) {
    // The stored colour 1, 2, 3 differs from the palette on purpose, which shows that the garage
    // overwrites it with the first palette entry when it starts.
    LoadGarage({{"selectedCarColor", {{1, 2, 3, 255}}}});
    EXPECT_EQ(TheRaceSetup().selectedCarColor[0], kPalette[0]);
    auto* body = world().Find("/Garage/Alpha(Clone)/Body")->GetComponent<MeshRenderer>();
    const auto& m = body->materials();
    EXPECT_EQ(m[0]->color(), kPalette[0].ToColor());            // "lit": paint
    EXPECT_EQ(m[1]->color(), (Color{0.2f, 0.3f, 0.4f, 0.5f}));  // "glass" keeps its colour
    EXPECT_EQ(m[2]->color(), (Color{0.3f, 0, 0, 1}));           // "unlit" light keeps its colour
    auto* wing = world().Find("/Garage/Alpha(Clone)/Wing")->GetComponent<MeshRenderer>();
    EXPECT_EQ(wing->materials()[0]->color(), (Color{0.5f, 0.5f, 0.5f, 1}));  // inactive part left alone
}

TEST_F(GarageTest, PickingATeamListsItsCarsFromBackslashPathsAndShowsTheFirst) {
    LoadGarage({}, ChampionshipSystemFields());
    EXPECT_TRUE(Garage().tempCars.empty());  // with a championship the list waits for a team
    EXPECT_EQ(Shown(), nullptr);
    // The team must be set first, because the update reads the chosen team to decide whose cars to
    // list.
    MenuManager::Instance()->SetPlayerTeam(0);
    Garage().UpdateCarListForSelectedTeam();
    EXPECT_EQ(Names(Garage().tempCars), (std::vector<std::string>{"Golf", "Hotel"}));
    EXPECT_EQ(Shown()->name, "Golf(Clone)");
    EXPECT_TRUE(world().LogHas("Updating team cars!-->0"));

    MenuManager::Instance()->SetPlayerTeam(1);
    Garage().NextCar();  // one car: wraps onto itself
    Garage().UpdateCarListForSelectedTeam();
    EXPECT_EQ(Names(Garage().tempCars), (std::vector<std::string>{"India"}));
    EXPECT_TRUE(world().LogHas("Updating team cars!-->1"));
}

TEST_F(GarageTest, ATeamPathThatFindsNoTemplateKeepsItsPlaceEmptyAndIsLoggedOnce) {
    json system = ChampionshipSystemFields();
    // Two plain strings make a json array, not a key and its value, so this replaces the path list
    // of the team's first car group. The first path leads to no template.
    system["championshipTeams"][0]["teamCars"]["teamCars"][0]["preloadedCarsPath"] =
        json{"TeamCars\\Red\\Missing", "TeamCars\\Red\\Hotel"};
    LoadGarage({{"selectedCar", "Before"}}, system);
    MenuManager::Instance()->SetPlayerTeam(0);
    TheRaceSetup().selectedCar = "Before";  // (the team pick gave the player the team's first car by name)
    Garage().UpdateCarListForSelectedTeam();
    Garage().SetSelectedCar();
    // The empty name stands for a null entry. Keeping the slot leaves the later cars at their
    // indices, so code that reads the list must allow for null.
    EXPECT_EQ(Names(Garage().tempCars), (std::vector<std::string>{"", "Hotel"}));
    EXPECT_EQ(Shown(), nullptr);
    EXPECT_EQ(TheRaceSetup().selectedCar, "Before");
    EXPECT_EQ(world().engine().FindObjectOfType<DriverController>(), nullptr);
    EXPECT_EQ(Log::Count("No car template at"), 1u);
    // The index moves from the empty slot 0 to slot 1, and a real car is shown and stored again.
    Garage().NextCar();
    EXPECT_EQ(Shown()->name, "Hotel(Clone)");
    EXPECT_EQ(TheRaceSetup().selectedCar, "Hotel");
}

TEST_F(GarageTest, WithoutAUsableTeamOrAnyCarsNothingHappens) {
    LoadGarage({{"selectedCar", "Before"}}, ChampionshipSystemFields());
    // The field is written directly to give an index that matches no team. The calls below then
    // meet an empty list, where wrapping the index would otherwise mean dividing by a size of
    // zero.
    MenuManager::Instance()->teamSelectedByPlayer = 7;
    Garage().UpdateCarListForSelectedTeam();
    Garage().NextCar();
    Garage().PreviousCar();
    Garage().SetSelectedCar();
    EXPECT_TRUE(Garage().tempCars.empty());
    EXPECT_EQ(Shown(), nullptr);
    EXPECT_EQ(TheRaceSetup().selectedCar, "Before");
}

TEST_F(GarageTest, ControlsSetTheSchemeAndStartTheRaceWithTheCarShown) {
    LoadGarage({{"trackToRace", "TrackB"}});
    // Moves from Alpha to Bravo, so the check after the track has loaded proves that the browsed
    // car is carried into the race and not the first in the list.
    Garage().NextCar();
    Garage().SetControlInput(1);
    EXPECT_EQ(TheRaceSetup().controlAsigments.mobileControlSelected, 1);
    ASSERT_TRUE(Prefs::HasKey("Control")) << "the chosen scheme is saved at once";
    EXPECT_EQ(Prefs::GetInt("Control"), 1);
    Garage().LoadSelectedTrack();
    // The frame lets the requested scene take over before its name is read.
    world().Step();
    EXPECT_EQ(world().engine().activeSceneName(), "TrackB");
    EXPECT_EQ(TheRaceSetup().selectedCar, "Bravo");

    // The first half has left the garage scene, so going to the menu needs a newly built one.
    Fresh();
    LoadGarage();
    Garage().GoToMainMenuScene();
    world().Step();
    EXPECT_EQ(world().engine().activeSceneName(), "Menu");
}

}  // namespace
}  // namespace chicane::testing
