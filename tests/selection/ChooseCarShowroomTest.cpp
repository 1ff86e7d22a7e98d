// The selection screen's showroom: the catalogues, the display car on its anchor, painting and
// confirming, and what it does when the catalogue or the race setup is missing.
#include <gtest/gtest.h>

#include "championship/ChampionShipSystem.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Time.h"
#include "platform/physics/RigidBody.h"
#include "platform/racing/CarDrivetrain.h"
#include "platform/racing/CarInputs.h"
#include "platform/racing/CarVisuals.h"
#include "platform/racing/DriverController.h"
#include "platform/racing/RaceSetup.h"
#include "platform/racing/WaypointNavigator.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "selection/DisplayCar.h"
#include "selection/ShowroomTestSupport.h"

namespace chicane::testing {
namespace {

using ChooseCarShowroomTest = ShowroomTest;

// The list is built source by source and nothing is merged. The "Cars" folder gives Alpha, Bravo,
// Charlie; carsFolders gives the same three again and then Delta; the group gives Echo;
// CarsForRace gives Juliet and Bravo. Of a group's switches only enabledForPlayers counts:
// "Hidden" is left out, while "Group" is offered although its other two are false.
TEST_F(ChooseCarShowroomTest, SingleRaceCatalogueKeepsSourceOrderAndDuplicates) {
    Load(false, json::object(),
         {{"carsFolders", {"Cars", "Extra"}},
          {"preloadedCarsPath",
           {{{"folderName", "Hidden"}, {"enabledForPlayers", false}},
            {{"folderName", "Group"},
             {"enabledForPlayers", true},
             {"enabled", false},
             {"enabledForAI", false}}}},
          {"CarsForRace", {"Direct/Juliet", "Cars/Bravo"}}});
    world().Step();
    EXPECT_EQ(Names(Screen().tempCars),
              (std::vector<std::string>{"Alpha", "Bravo", "Charlie", "Alpha", "Bravo", "Charlie", "Delta",
                                        "Echo", "Juliet", "Bravo"}));
}

// The screen has to keep its own copy of the sources, since the race setup's lists are overwritten
// here after the first frame. Choosing Single Race writes the copy back before the catalogue is
// built: "Extra" replaces "Hidden", and the added group is gone.
TEST_F(ChooseCarShowroomTest, ASingleRaceAfterAChampionshipOffersTheRaceSetupsOriginalCarSources) {
    Load(true, json::object(), {{"carsFolders", {"Extra"}}, {"CarsForRace", {"Direct/Juliet"}}});
    world().Step();
    RaceSetup& setup = TheRaceSetup();
    setup.carsFolders = {"Hidden"};  // as a championship leaves them
    setup.CarsForRace.clear();
    setup.preloadedCarsPath.push_back(std::make_shared<CarPathGroup>(CarPathGroup{"Group", {}}));
    ASSERT_TRUE(ClickButton("Single Race", 0));
    EXPECT_EQ(setup.carsFolders, (std::vector<std::string>{"Extra"}));
    EXPECT_TRUE(setup.preloadedCarsPath.empty());
    EXPECT_EQ(Names(Screen().tempCars),
              (std::vector<std::string>{"Alpha", "Bravo", "Charlie", "Delta", "Juliet"}));
}

TEST_F(ChooseCarShowroomTest, TheDisplayCarIsParkedOnTheAnchorWithAHundredTimesItsInertia) {
    Load(false, {{"instantiateHeight", 0.4}});
    SceneObject* anchor = world().Find("/Showroom");
    // The anchor is turned before the car appears, so the car must be placed in the anchor's own
    // space; a position worked out in world axes alone would not be enough. Two frames are needed,
    // as the first one only reaches the showroom.
    anchor->transform.localRotation = Quaternion::Euler({0, 30, 0});
    world().Step(2);
    SceneObject* car = Screen().tempObj.get();
    ASSERT_NE(car, nullptr);
    EXPECT_EQ(car->transform.parent(), &anchor->transform);
    EXPECT_NEAR(car->transform.localPosition.x, 0.0f, 1e-4f);
    EXPECT_NEAR(car->transform.localPosition.z, 0.0f, 1e-4f);
    EXPECT_NEAR(car->transform.localPosition.y, 0.4f, 1e-2f);
    EXPECT_EQ(car->GetComponent<RigidBody>()->GetConstraints(), 10);
    EXPECT_FALSE(car->GetComponent<DriverController>()->enabled());
    EXPECT_FALSE(car->GetComponent<WaypointNavigator>()->enabled());
    EXPECT_EQ(world().Find("Alpha(Clone) Waypoint"), nullptr);

    // An untouched copy of the same template supplies the inertia to divide by, so the ratio holds
    // whatever the template's mass and shape are.
    SceneObject* plain = world().engine().Instantiate(*Car("Cars/Alpha"), Vector3{0, -50, 0}, Quaternion{});
    const Vector3 base = plain->GetComponent<RigidBody>()->inertiaTensor();
    const Vector3 shown = car->GetComponent<RigidBody>()->inertiaTensor();
    EXPECT_NEAR(shown.x / base.x, 100.0f, 1e-2f);
    EXPECT_NEAR(shown.y / base.y, 100.0f, 1e-2f);
    EXPECT_NEAR(shown.z / base.z, 100.0f, 1e-2f);

    // Disturbs the parked car on purpose: one frame later it must be back in first gear with full
    // brake and its brake light on. Setting these once when the car is made would not pass.
    auto* inputs = car->GetComponent<CarInputs>();
    inputs->drivetrain()->SetGear(4);
    inputs->SetBrake(0);
    world().Step();
    EXPECT_EQ(inputs->drivetrain()->gear(), 1);
    EXPECT_EQ(inputs->drivetrain()->wantedGear(), 1);
    EXPECT_EQ(inputs->brakeInput(), 1.0f);
    EXPECT_EQ(inputs->visuals()->brakeLight(), 1.0f);
}

// The colour belongs to the race setup and not to the car, so browsing to Bravo paints the new car
// with it. The swatch at x = 35 + 10 = 45 is the second one, kPalette[1].
TEST_F(ChooseCarShowroomTest, TheChosenColourStaysOnTheNextCarAndPaintsOnlyListedShaders) {
    ToSingleShowroom();
    EXPECT_EQ(TheRaceSetup().selectedCarColor[0], kPalette[0]);  // nothing chosen yet: the first colour
    ASSERT_TRUE(ClickInWindow(1, {35 + 10, 55, 35, 35}));
    EXPECT_EQ(TheRaceSetup().selectedCarColor[0], kPalette[1]);
    Release("right");
    EXPECT_EQ(Shown(), "Bravo(Clone)");
    EXPECT_EQ(TheRaceSetup().selectedCarColor[0], kPalette[1]);
    // Taken only after the key release, because browsing replaces the display car and its
    // materials. Of the four materials checked, just the body's first takes the palette colour;
    // the other two and the wing's keep their own.
    const auto& m =
        Screen().tempObj->transform.Find("Body")->gameObject()->GetComponent<MeshRenderer>()->materials();
    EXPECT_EQ(m[0]->color(), kPalette[1].ToColor());
    EXPECT_EQ(m[1]->color(), (Color{0.2f, 0.3f, 0.4f, 0.5f}));
    EXPECT_EQ(m[2]->color(), (Color{0.3f, 0, 0, 1}));
    auto* wing = Screen().tempObj->transform.Find("Wing")->gameObject()->GetComponent<MeshRenderer>();
    EXPECT_EQ(wing->materials()[0]->color(), (Color{0.5f, 0.5f, 0.5f, 1}));
}

// With three cars the index goes 0, 2, 0, 1, 2, 0.
TEST_F(ChooseCarShowroomTest, BrowsingWrapsAtBothEndsWithOneDisplayCarAtATime) {
    ToSingleShowroom();
    const std::pair<const char*, const char*> steps[] = {{"left", "Charlie(Clone)"},
                                                         {"right", "Alpha(Clone)"},
                                                         {"right", "Bravo(Clone)"},
                                                         {"right", "Charlie(Clone)"},
                                                         {"right", "Alpha(Clone)"}};
    for (const auto& [key, car] : steps) {
        Release(key);
        EXPECT_EQ(Shown(), car) << key;
        // The display car's controller is switched off but still counted, so a count of 1 means
        // the car shown before is already gone.
        EXPECT_EQ(world().engine().FindObjectsOfType<DriverController>().size(), 1u);
    }
}

TEST_F(ChooseCarShowroomTest, ConfirmingWritesTheTemplateNameWithoutTheCloneSuffix) {
    // The suffix is removed wherever and however often it occurs: a clone of a clone loses both,
    // and one at the front goes too. A name without it passes through unchanged.
    for (const auto& [object, name] :
         std::vector<std::pair<std::string, std::string>>{{"Bravo(Clone)", "Bravo"},
                                                          {"Bravo(Clone)(Clone)", "Bravo"},
                                                          {"(Clone)Bravo", "Bravo"},
                                                          {"Bravo", "Bravo"}}) {
        EXPECT_EQ(DisplayCar::TemplateName(object), name) << object;
    }
    ToSingleShowroom();
    Release("left");
    Release("return");
    EXPECT_EQ(TheRaceSetup().selectedCar, "Charlie");
}

// The order is carsArray first (Juliet), then the paths of the groups enabled for players (Golf,
// Hotel). The "Blue" group is not enabled, so Kilo is not offered. A path without a template is
// logged once and keeps its place as an empty entry, so the catalogue has four entries.
TEST_F(ChooseCarShowroomTest, ATeamCatalogueHoldsItsTemplatesThenItsPlayerGroupsPaths) {
    json system = ChampionshipSystemFields();
    system["championshipTeams"][0]["teamCars"]["carsArray"] = {"Direct/Juliet"};
    system["championshipTeams"][0]["teamCars"]["teamCars"].push_back(
        {{"folderName", "TeamCars/Blue"},
         {"preloadedCarsPath", {"TeamCars\\Blue\\Kilo"}},
         {"enabledForPlayers", false}});
    system["championshipTeams"][0]["teamCars"]["teamCars"][0]["preloadedCarsPath"].push_back(
        "TeamCars\\Red\\Missing");
    Load(true, json::object(), json::object(), system);
    world().Step();
    ASSERT_TRUE(ClickButton("Championships", 0));
    ASSERT_TRUE(ClickButton("Continue", 5));
    EXPECT_EQ(Names(Screen().tempCars), (std::vector<std::string>{"Juliet", "Golf", "Hotel", ""}));
    EXPECT_EQ(Log::Count("No car template at \"TeamCars\\Red\\Missing\""), 1u);
    EXPECT_EQ(Shown(), "Juliet(Clone)");
    // From entry 0 one step back wraps to entry 3, the missing template.
    Release("left");  // onto the empty entry: no car, and nothing logged again
    world().Step(3);
    EXPECT_EQ(Shown(), "");
    Release("return");
    EXPECT_EQ(TheRaceSetup().selectedCar, "");  // nothing to confirm: the race setup keeps its car
    EXPECT_EQ(Screen().menuSelection, 2);
}

TEST_F(ChooseCarShowroomTest, AnEmptyCatalogueShowsNoCarLogsOnceAndStillLeadsToTheCourses) {
    Load(false, json::object(), {{"selectedCar", "Stored"}});
    // The roots change between Load and the first frame, which is when the catalogue is read;
    // after that frame the cars would already be listed.
    Resources::SetRoots({SelectionResources() / "Base"});  // no "Cars" folder
    world().Step(10);
    // Browsing an empty list must not wrap an index around a size of zero, nor log the missing
    // cars a second time.
    Release("left");
    Release("right");
    EXPECT_TRUE(Screen().tempCars.empty());
    EXPECT_EQ(Shown(), "");
    EXPECT_EQ(Log::Count("The showroom has no car"), 1u);
    ASSERT_TRUE(ClickButton("Continue"));
    EXPECT_EQ(Screen().menuSelection, 2);
    EXPECT_EQ(TheRaceSetup().selectedCar, "Stored");
    EXPECT_NE(FindWindow(gui(), 4), nullptr);
}

TEST_F(ChooseCarShowroomTest, WithoutARaceSetupTheScreenLogsOnceAndDrawsNothing) {
    // A scene with the screen alone, since the fixture's usual Load brings a race setup with it.
    // Five frames and a key release then show that the message comes once and not once a frame.
    ASSERT_TRUE(LoadScene({{{"name", "Showroom"}, {"components", json::array({{{"class", "ChooseCar"}}})}}}));
    world().Step(5);
    Release("return");
    EXPECT_EQ(Log::Count("found no race setup"), 1u);
    EXPECT_EQ(Log::Count("no cars to show"), 1u) << "the line says what the screen does";
    EXPECT_EQ(Log::Count("shows the cars"), 0u);
    EXPECT_EQ(gui().Count(GuiDrawKind::Window), 0u);
    EXPECT_EQ(Shown(), "");
}

TEST_F(ChooseCarShowroomTest, TheScreenRunsAtNormalSpeedWhateverTheSceneBeforeLeft) {
    // The time scale is static and outlives a scene, so a scene left at 0 would otherwise keep the
    // showroom frozen.
    Time::SetTimeScale(0.0f);
    Load(false);
    EXPECT_EQ(Time::timeScale(), 1.0f);
}

}  // namespace
}  // namespace chicane::testing
