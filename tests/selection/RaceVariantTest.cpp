#include <gtest/gtest.h>

#include "platform/engine/Prefs.h"
#include "platform/racing/RaceSetup.h"
#include "selection/CarSelect4dravik.h"
#include "selection/DebugCarSelect.h"
#include "selection/SelectionTestSupport.h"

namespace chicane::testing {
namespace {

// The race scene of the two variants: both set-up objects and the component that removes one.
json DuelScene() {
    return json::parse(Scene({{{"name", "Duel"}, {"tag", "raceVSR34"}},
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
    const Case cases[] = {{"never picked", -1, true, true},
                          {"normal race", 1, false, true},
                          {"the duel", 2, true, false},
                          {"an unknown variant", 5, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestWorld fresh;
        if (c.stored >= 0) Prefs::SetInt("mapSelected", c.stored);
        ASSERT_TRUE(fresh.Load(DuelScene().dump()));
        fresh.Step();
        EXPECT_EQ(fresh.Find("/Duel") != nullptr, c.duelStays);
        EXPECT_EQ(fresh.Find("/Field") != nullptr, c.fieldStays);
    }
}

TEST_F(RaceVariantTest, TheMenuStoresTheVariantAndLoadsTheRaceSceneWhichRemovesTheOther) {
    world().AddScene("Duel", DuelScene().dump());
    ASSERT_TRUE(LoadScene({RaceSetupObject(),
                           {{"name", "Menu"},
                            {"components",
                             json::array({{{"class", "CarSelect4dravik"}, {"cardebug", "Bravo"}, {"sceneName1", "Duel"}}})}}}));
    auto* menu = world().Get<CarSelect4dravik>("/Menu");
    menu->CarSelected();
    EXPECT_EQ(TheRaceSetup().selectedCar, "Bravo");

    menu->R34Race();
    EXPECT_EQ(Prefs::GetInt("mapSelected"), 2);
    world().Step(2);
    EXPECT_EQ(world().engine().activeSceneName(), "Duel");
    EXPECT_NE(world().Find("/Duel"), nullptr);
    EXPECT_EQ(world().Find("/Field"), nullptr);

    world().Get<DebugCarSelect>("/Variants")->PickCar();
    EXPECT_EQ(TheRaceSetup().selectedCar, "Charlie");
}

TEST_F(RaceVariantTest, NormalRaceStoresOne) {
    world().AddScene("Duel", DuelScene().dump());
    ASSERT_TRUE(LoadScene({RaceSetupObject(),
                           {{"name", "Menu"}, {"components", json::array({{{"class", "CarSelect4dravik"}, {"sceneName1", "Duel"}}})}}}));
    world().Get<CarSelect4dravik>("/Menu")->NormalRace();
    world().Step(2);
    EXPECT_EQ(Prefs::GetInt("mapSelected"), 1);
    EXPECT_EQ(world().Find("/Duel"), nullptr);
    EXPECT_NE(world().Find("/Field"), nullptr);
}

}  // namespace
}  // namespace chicane::testing
