// The game's own scenes, run headless from the start-up scene the way a player goes through them: the
// showroom to a championship race and to a single race, the garage from the main menu, and the two race
// variants.
#include <gtest/gtest.h>

#include <functional>

#include "championship/ChampionShipSystem.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Prefs.h"
#include "platform/racing/CarDrivetrain.h"
#include "platform/racing/CarInputs.h"
#include "platform/racing/DriverController.h"
#include "platform/racing/RaceSetup.h"
#include "platform/racing/RaceStats.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Button.h"
#include "selection/ChooseCar.h"
#include "selection/GarageCarSelectionManager.h"
#include "selection/SelectionTestSupport.h"
#include "shell/MenuManager.h"
#include "support/GuiDriver.h"
#include "support/TestWorld.h"

namespace chicane::testing {
namespace {

class ContentScenesTest : public ::testing::Test {
public:
    ContentScenesTest() { EXPECT_TRUE(world.engine().LoadFirstScene("Startup")); }

    // Steps frames until `done` holds (false after `seconds` of game time).
    bool StepUntil(const std::function<bool()>& done, float seconds = 40) {
        for (int frame = 0; frame < int(seconds * 60); ++frame) {
            if (done()) return true;
            world.Step();
        }
        return done();
    }
    bool InScene(const std::string& name) {
        return StepUntil([&] { return world.engine().activeSceneName() == name; });
    }
    bool Click(const std::string& text, int windowId = -1) { return gui.ClickButton(text, windowId); }
    bool ClickAt(int windowId, const Rect& local) {
        const GuiDrawRecord* r = FindInWindow(gui, windowId, GuiDrawKind::Button, local);
        if (!r) return false;
        gui.ClickRect(r->rect);
        world.Step();
        return true;
    }
    bool ClickPicture(int windowId, int k) {
        return ClickAt(windowId, {110.0f * float(k % 5) + 15, 145.0f * float(k / 5) + 75, 100, 100});
    }
    // A click on a retained-UI button by its object path (it must have been drawn once).
    void Press(const std::string& path) {
        world.Step();
        gui.ClickRect(world.Get<Button>(path)->screenRect());
        world.Step();
    }
    ChooseCar& Showroom() { return *world.Get<ChooseCar>("/Showroom"); }
    RaceSetup& Race() { return *RaceSetup::Instance(); }
    DriverController* PlayerCar() {
        for (auto* d : FindObjectsOfType<DriverController>())
            if (d->isPlayer()) return d;
        return nullptr;
    }
    std::vector<std::string> DriverNames() {
        std::vector<std::string> names;
        for (auto* d : FindObjectsOfType<DriverController>()) names.push_back(d->driverName());
        return names;
    }

    TestWorld world;
    GuiDriver gui{world};
};

TEST_F(ContentScenesTest, FromTheLogoThroughTheShowroomToAChampionshipRaceInTheTeamsCar) {
    ASSERT_TRUE(InScene("CarChooseScene"));
    world.Step();
    ASSERT_NE(FindWindow(gui, 0), nullptr);  // the race-type window: a championship system is present
    ASSERT_TRUE(Click("Championships", 0));
    ASSERT_TRUE(ClickPicture(5, 1));  // Canyon Comets
    ASSERT_TRUE(Click("Continue", 5));
    // The team's own templates first, then the paths of its car groups.
    EXPECT_EQ(Names(Showroom().tempCars), (std::vector<std::string>{"Bolt", "Comet"}));
    ASSERT_TRUE(Showroom().tempObj);
    world.Step(120);
    // The display car has settled on the turntable and is held there.
    SceneObject* car = Showroom().tempObj.get();
    // Held along x and z at its centre of mass; the origin moves a little as the body settles on its springs.
    EXPECT_NEAR(car->transform.localPosition.x, 0.0f, 0.02f);
    EXPECT_NEAR(car->transform.localPosition.z, 0.0f, 0.02f);
    EXPECT_GT(car->transform.position().y, -0.3f);
    EXPECT_LT(car->transform.position().y, 0.5f);
    EXPECT_EQ(car->GetComponent<CarInputs>()->drivetrain()->gear(), 1);

    ASSERT_TRUE(Click("Continue"));
    EXPECT_EQ(Race().selectedCar, "Bolt");
    ASSERT_TRUE(ClickPicture(6, 0));  // Coastal Cup: Harbour, Canyon, Forest
    ASSERT_TRUE(Click("Race!", 6));
    ASSERT_TRUE(InScene("Track_Harbour"));
    world.Step(2);
    DriverController* player = PlayerCar();
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->carName(), "Bolt");
    const auto names = DriverNames();
    for (const char* teammate : {"Lena Brandt", "Rafael Ortiz", "Camille Dubois"})
        EXPECT_NE(std::find(names.begin(), names.end(), teammate), names.end()) << teammate;
    for (auto* d : FindObjectsOfType<DriverController>())
        EXPECT_FALSE(d->carName().empty()) << d->driverName();
    EXPECT_EQ(ChampionShipSystem::currentChampionShip->ChampionShipName, "Coastal Cup");
}

TEST_F(ContentScenesTest, ASingleRaceTakesTheChosenCourseOpponentsLapsNameColourAndGearbox) {
    LoadScene("CarChooseScene");  // past the logo
    ASSERT_TRUE(InScene("CarChooseScene"));
    world.Step();
    ASSERT_TRUE(Click("Single Race", 0));
    world.Step();
    ASSERT_TRUE(Showroom().tempObj);
    const std::string car = Showroom().tempCars[0]->name();
    ASSERT_TRUE(ClickAt(1, {35 * 3 + 10, 55, 35, 35}));  // the fourth palette colour
    const Color32 colour = Race().carAiColors[3];
    const int opponents = Race().numberOfAiCars;
    ASSERT_TRUE(ClickAt(2, {230, 80, 30, 30}));   // one more opponent
    ASSERT_TRUE(ClickAt(2, {190, 120, 30, 30}));  // one lap fewer
    const int laps = Race().laps;
    gui.ClickRect(FindInWindow(gui, 2, GuiDrawKind::TextField, {80, 160, 180, 30})->rect);
    gui.Type("Ace");
    world.Step();
    const GuiDrawRecord* toggle = FindInWindow(gui, 2, GuiDrawKind::Toggle, {140, 196, 40, 28});
    ASSERT_NE(toggle, nullptr);
    gui.ClickRect(toggle->rect);
    world.Step();
    EXPECT_FALSE(Race().automaticGearShifting);
    ASSERT_TRUE(Click("Continue"));
    ASSERT_TRUE(ClickPicture(4, 2));  // Forest Rally
    ASSERT_TRUE(Click("Race!", 4));
    ASSERT_TRUE(InScene("Track_Forest"));
    world.Step(2);
    EXPECT_EQ(Race().laps, laps);
    EXPECT_EQ(FindObjectsOfType<DriverController>().size(), size_t(opponents + 1 + 1));
    DriverController* player = PlayerCar();
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->driverName(), "PlayerAce");
    EXPECT_EQ(player->carName(), car);
    EXPECT_FALSE(player->GetComponent<CarDrivetrain>()->automatic());
    auto* body = player->gameObject()->transform.Find("Body")->gameObject()->GetComponent<MeshRenderer>();
    EXPECT_EQ(body->materials()[0]->color(), colour.ToColor());
}

TEST_F(ContentScenesTest, TheGarageFromTheMainMenuStartsTheRaceWithTheCarShownThere) {
    LoadScene("CarChooseScene");
    ASSERT_TRUE(InScene("CarChooseScene"));
    Press("/Canvas/MainMenu");
    ASSERT_TRUE(InScene("MainMenu"));
    Press("/Canvas/Garage");
    ASSERT_TRUE(InScene("Garage"));
    world.Step();
    auto* garage = world.Get<GarageCarSelectionManager>("/Garage");
    EXPECT_EQ(garage->tempObj.get(), nullptr);  // with championships the garage waits for a team
    Press("/Canvas/Teams/Slot(Clone)");         // Harbour Hawks: Falcon, Vortex
    ASSERT_TRUE(garage->tempObj);
    EXPECT_EQ(garage->tempObj->name, "Falcon(Clone)");
    Press("/Canvas/NextCar");
    EXPECT_EQ(garage->tempObj->name, "Vortex(Clone)");
    EXPECT_EQ(Race().selectedCar, "Vortex");
    Press("/Canvas/TabChampionships");
    ASSERT_TRUE(world.Find("/Canvas/Champs")->activeSelf());
    EXPECT_FALSE(world.Find("/Canvas/Teams")->activeSelf());
    Press("/Canvas/Champs/Slot(Clone)");  // Coastal Cup
    EXPECT_EQ(Race().trackToRace, "Track_Harbour");
    Press("/Canvas/Race");
    ASSERT_TRUE(InScene("Track_Harbour"));
    world.Step(2);
    ASSERT_NE(PlayerCar(), nullptr);
    EXPECT_EQ(PlayerCar()->carName(), "Vortex");
}

TEST_F(ContentScenesTest, TheRaceVariantsRaceADuelOrAFullField) {
    struct Case {
        const char* button;
        size_t cars;
        bool duelStays;
    };
    for (const Case& c : {Case{"/Canvas/Duel", 2, true}, Case{"/Canvas/Normal", 8, false}}) {
        SCOPED_TRACE(c.button);
        LoadScene("RaceVariantMenu");
        ASSERT_TRUE(InScene("RaceVariantMenu"));
        Press(c.button);
        ASSERT_TRUE(InScene("Track_Duel"));
        world.Step(2);
        EXPECT_EQ(world.Find("/DuelSetup") != nullptr, c.duelStays);
        EXPECT_EQ(world.Find("/FieldSetup") != nullptr, !c.duelStays);
        EXPECT_EQ(FindObjectsOfType<DriverController>().size(), c.cars);
        if (c.duelStays) {
            const auto names = DriverNames();
            EXPECT_NE(std::find(names.begin(), names.end(), "Rival"), names.end());
        }
    }
    LoadScene("MainMenu");
    ASSERT_TRUE(InScene("MainMenu"));
    EXPECT_FALSE(Race().assignCarsToAIDrivers);  // the variant gave the race setup back
}

TEST_F(ContentScenesTest, AStoredCarThatNamesNoTemplateStillStartsTheRaceWithAFallbackCarAndOneLogLine) {
    // The settings manager reads "DefaultCar" into the race setup (as it does when the game starts).
    Prefs::SetString("DefaultCar", "Nonexistent");
    MenuManager::Instance()->LoadSettings();
    LoadScene("MainMenu");
    ASSERT_TRUE(InScene("MainMenu"));
    EXPECT_EQ(Race().selectedCar, "Nonexistent");
    Press("/Canvas/Race_Track_Canyon");
    ASSERT_TRUE(InScene("Track_Canyon"));
    world.Step(2);
    ASSERT_NE(PlayerCar(), nullptr);
    EXPECT_FALSE(PlayerCar()->carName().empty());
    EXPECT_EQ(Log::Count("no car named \"Nonexistent\""), 1u);
}

}  // namespace
}  // namespace chicane::testing
