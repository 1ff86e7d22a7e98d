/*
 * Checks that the variant picked in the menu decides which of two set-up objects stays in the race
 * scene, and what that object does to the shared race setup. The choice travels as the number
 * stored under "mapSelected": the menu component writes it and loads the scene, and a component in
 * that scene reads it and removes the other object. The last test follows the number of opponents,
 * the laps and the rivals into a race and back out of it.
 */
#include <gtest/gtest.h>

#include "platform/engine/Prefs.h"
#include "platform/racing/RaceSetup.h"
#include "selection/CarSelect4dravik.h"
#include "selection/DebugCarSelect.h"
#include "selection/RaceVariant.h"
#include "selection/SelectionTestSupport.h"

namespace chicane::testing {
namespace {

// The race scene of the two variants: both set-up objects and the component that removes one.
json DuelScene() {
    return json::parse(
        Scene({{{"name", "Duel"}, {"tag", "raceVSR34"}},
               {{"name", "Field"}, {"tag", "normalRace"}},
               {{"name", "Variants"},
                {"components", json::array({{{"class", "DebugCarSelect"}, {"CarName", "Charlie"}}})}}}));
}

using RaceVariantTest = SelectionTest;

TEST(RaceVariant, TheRaceSceneKeepsOnlyThePickedVariantsSetUpObject) {
    struct Case {
        const char* what;
        int stored;  // < 0: nothing stored
        bool duelStays, fieldStays;
    };
    // Only a known number may remove something; with none stored, or with 5, both objects must
    // stay.
    const Case cases[] = {{"never picked", -1, true, true},
                          {"normal race", 1, false, true},
                          {"the duel", 2, true, false},
                          {"an unknown variant", 5, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestWorld fresh;
        // Stored before the load, so that the component finds the number when its scene comes up.
        if (c.stored >= 0) Prefs::SetInt("mapSelected", c.stored);
        ASSERT_TRUE(fresh.Load(DuelScene().dump()));
        // The lookups wait for one step, by the end of which the unwanted object is gone.
        fresh.Step();
        EXPECT_EQ(fresh.Find("/Duel") != nullptr, c.duelStays);
        EXPECT_EQ(fresh.Find("/Field") != nullptr, c.fieldStays);
    }
}

TEST_F(RaceVariantTest, TheMenuStoresTheVariantAndLoadsTheRaceSceneWhichRemovesTheOther) {
    // Registered before the menu is used, since the menu loads this scene by the name in its
    // sceneName1 field.
    world().AddScene("Duel", DuelScene().dump());
    ASSERT_TRUE(LoadScene(
        {RaceSetupObject(),
         {{"name", "Menu"},
          {"components",
           json::array({{{"class", "CarSelect4dravik"}, {"cardebug", "Bravo"}, {"sceneName1", "Duel"}}})}}}));
    auto* menu = world().Get<CarSelect4dravik>("/Menu");
    menu->CarSelected();
    EXPECT_EQ(TheRaceSetup().selectedCar, "Bravo");

    menu->R34Race();
    EXPECT_EQ(Prefs::GetInt("mapSelected"), 2);
    // After two steps the race scene is active and its unwanted object is gone.
    world().Step(2);
    EXPECT_EQ(world().engine().activeSceneName(), "Duel");
    EXPECT_NE(world().Find("/Duel"), nullptr);
    EXPECT_EQ(world().Find("/Field"), nullptr);

    // The race scene has no race setup of its own, so this writes to the one from the menu scene
    // and replaces "Bravo" there.
    world().Get<DebugCarSelect>("/Variants")->PickCar();
    EXPECT_EQ(TheRaceSetup().selectedCar, "Charlie");
}

TEST_F(RaceVariantTest, NormalRaceStoresOne) {
    world().AddScene("Duel", DuelScene().dump());
    ASSERT_TRUE(LoadScene(
        {RaceSetupObject(),
         {{"name", "Menu"},
          {"components", json::array({{{"class", "CarSelect4dravik"}, {"sceneName1", "Duel"}}})}}}));
    // Both variants load the scene named in sceneName1; only the stored number differs.
    world().Get<CarSelect4dravik>("/Menu")->NormalRace();
    world().Step(2);
    EXPECT_EQ(Prefs::GetInt("mapSelected"), 1);
    EXPECT_EQ(world().Find("/Duel"), nullptr);
    EXPECT_NE(world().Find("/Field"), nullptr);
}

TEST_F(RaceVariantTest, ThePickedVariantSetsTheFieldForItsRaceAndGivesTheRaceSetupBackAfterwards) {
    // Each set-up object carries its field; the one that is removed at creation writes nothing.
    const std::string race =
        Scene({{{"name", "Variants"}, {"components", json::array({{{"class", "DebugCarSelect"}}})}},
               {{"name", "Duel"},
                {"tag", "raceVSR34"},
                {"components", json::array({{{"class", "RaceVariant"},
                                             {"rivals", {{{"driverName", "Rival"}, {"car", "Charlie"}}}},
                                             {"laps", 2}}})}},
               {{"name", "Field"},
                {"tag", "normalRace"},
                {"components", json::array({{{"class", "RaceVariant"}, {"opponents", 7}}})}}});
    struct Case {
        int variant;
        int opponents, laps;
        bool assigned;
    };
    // Each variant changes only what its object names. Variant 1 raises the opponents from 5 to 7
    // and keeps the 3 laps; variant 2 keeps the 5 opponents, cuts the laps to 2 and brings its own
    // rival.
    for (const Case& c : {Case{1, 7, 3, false}, Case{2, 5, 2, true}}) {
        SCOPED_TRACE(c.variant);
        // A new world for each case, so that the second does not start from the race setup the
        // first one used.
        Fresh();
        world().AddScene("Race", race);
        ASSERT_TRUE(LoadScene({RaceSetupObject({{"numberOfAiCars", 5}, {"laps", 3}})}));
        Prefs::SetInt("mapSelected", c.variant);
        world().engine().LoadScene("Race");
        world().Step(2);
        EXPECT_EQ(TheRaceSetup().numberOfAiCars, c.opponents);
        EXPECT_EQ(TheRaceSetup().laps, c.laps);
        EXPECT_EQ(TheRaceSetup().assignCarsToAIDrivers, c.assigned);
        if (c.assigned) {
            // An assert rather than an expect, because the next line reads element 0.
            ASSERT_EQ(TheRaceSetup().carsDrivers.size(), 1u);
            EXPECT_EQ(TheRaceSetup().carsDrivers[0]->car, "Charlie");
        }
        // Leaving the race must bring back the 5 opponents and 3 laps given to RaceSetupObject
        // above and drop the rival, or the next race would inherit them.
        world().engine().LoadScene("Menu");
        world().Step();
        EXPECT_EQ(TheRaceSetup().numberOfAiCars, 5);
        EXPECT_EQ(TheRaceSetup().laps, 3);
        EXPECT_FALSE(TheRaceSetup().assignCarsToAIDrivers);
        EXPECT_TRUE(TheRaceSetup().carsDrivers.empty());
    }
}

}  // namespace
}  // namespace chicane::testing
