// The shipped scenes played end to end, the way a player goes from menu to race to menu: what one screen
// chooses must still hold in the scenes after it (the name and car, the team and its seats, the
// championship's standings and its track, the clock and the volume).
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "championship/ChampionShipSystem.h"
#include "platform/audio/AudioSystem.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/Time.h"
#include "platform/racing/DriverController.h"
#include "platform/racing/RaceSetup.h"
#include "platform/racing/RaceStats.h"
#include "platform/racing/SlotEntry.h"
#include "platform/racing/SlotListBase.h"
#include "platform/ui/Button.h"
#include "platform/ui/Foldout.h"
#include "platform/ui/InputField.h"
#include "selection/ChooseCar.h"
#include "shell/InGameUIManager.h"
#include "shell/MenuManager.h"
#include "shell/PauseMenu.h"
#include "shell/ShellTestSupport.h"
#include "support/GuiDriver.h"

namespace chicane::testing {
namespace {

class SceneFlow : public ::testing::Test {
protected:
    // The game starts; `stored` fills the preference store first, as an earlier run would have.
    void Start(const std::function<void()>& stored = {}) {
        if (stored) stored();
        std::string error;
        ASSERT_TRUE(world.engine().LoadFirstScene("Startup", &error)) << error;
        world.Step();
    }
    bool InScene(const std::string& name) {
        for (int frame = 0; frame < 600 && world.engine().activeSceneName() != name; ++frame) world.Step();
        return world.engine().activeSceneName() == name;
    }
    void Open(const std::string& scene) {
        world.engine().LoadScene(scene);
        ASSERT_TRUE(InScene(scene));
        world.Step();  // its first frame: lists built, controls drawn
    }
    // A retained-UI button by its object path (drawn at least once).
    void Press(const std::string& path) {
        gui.ClickRect(world.Get<Button>(path)->screenRect());
        world.Step();
    }
    // The in-race buttons sit behind the "Menu" button.
    void OpenRaceMenu() {
        gui.ClickRect(world.Get<Foldout>("/InRaceMenus/Canvas/MenuToggle")->screenRect());
        world.Step();
    }
    void PressSlot(const std::string& list, int index) {
        world.Step();
        gui.ClickRect(
            world.Get<SlotListBase>(list)->slots[static_cast<size_t>(index)]->button()->screenRect());
        world.Step();
    }
    // A championship of the main menu started: picked, its tracks shown, then picked again.
    void StartChampionship(int index) {
        PressSlot("/Canvas/Championships", index);
        ASSERT_EQ(world.engine().activeSceneName(), "MainMenu");
        PressSlot("/Canvas/Championships", index);
    }
    DriverController* Player() {
        RaceStats* stats = RaceStats::Instance();
        if (stats)
            for (auto& d : stats->allDrivers())
                if (d && d->isPlayer()) return d.get();
        return nullptr;
    }
    std::vector<std::string> Field() {
        std::vector<std::string> names;
        if (RaceStats* stats = RaceStats::Instance())
            for (auto& d : stats->allDrivers())
                if (d) names.push_back(d->driverName());
        return names;
    }
    long InField(const std::string& driver) {
        auto names = Field();
        return std::count(names.begin(), names.end(), driver);
    }
    // Ends the player's race in `place` (1 = won); the others hold the places around it in grid order.
    void PlayerFinishes(int place) {
        RaceStats* stats = RaceStats::Instance();
        ASSERT_NE(stats, nullptr);
        int next = 1;
        for (auto& d : stats->allDrivers()) {
            if (!d || d->isPlayer()) continue;
            if (next == place) ++next;
            d->SetRacePosition(next++);
        }
        DriverController* player = Player();
        ASSERT_NE(player, nullptr);
        player->SetRacePosition(place);
        player->EndRace(100.0f);
        world.Step();
    }
    bool NextRaceShown() const { return gui.Find(GuiDrawKind::Button, "Next Race") != nullptr; }
    ChampionShipSystem& System() { return *ChampionShipSystem::Instance(); }
    float PointsOf(const std::string& driver) { return System().GetDriverByName(driver)->driverPoints; }
    // Every team total is the sum of its own drivers' points, and every driver counts for one team.
    void ExpectTeamTotalsAddUp() {
        ChampionShipSystem& sys = System();
        float teams = 0, drivers = 0;
        std::vector<int> seen;
        for (auto& t : sys.championshipTeams) {
            teams += t.TeamPoints(sys.championShipDrivers);
            for (int d : t.teamDrivers) {
                EXPECT_EQ(std::count(seen.begin(), seen.end(), d), 0) << "driver " << d << " in two teams";
                seen.push_back(d);
            }
        }
        for (auto& d : sys.championShipDrivers) drivers += d.driverPoints;
        EXPECT_FLOAT_EQ(teams, drivers);
    }

    ShippedResources content;
    TestWorld world;
    GuiDriver gui{world};
};

// A stored name and car do not come back over the ones chosen in the menu at the next track, and the
// player's points go to the player's own record.
TEST_F(SceneFlow, TheNameAndCarChosenInTheMenuStayForEveryTrackOfTheChampionship) {
    Start([] {
        Prefs::SetString("PlayerName", "Saved");
        Prefs::SetString("DefaultCar", "Titan");
    });
    Open("MainMenu");
    const Rect field = world.Get<InputField>("/Canvas/PlayerName")->screenRect();
    gui.Click(Vector2{field.x + field.width - 4, field.y + field.height * 0.5f});
    gui.Type("Typed");
    world.Step();
    ASSERT_EQ(RaceSetup::Instance()->playerName, "SavedTyped");
    PressSlot("/Canvas/Teams", 0);  // Harbour Hawks: Titan is none of theirs, so their first car
    ASSERT_EQ(RaceSetup::Instance()->selectedCar, "Falcon");
    StartChampionship(0);  // Coastal Cup: Harbour, Canyon, Forest
    for (const char* track : {"Track_Harbour", "Track_Canyon"}) {
        SCOPED_TRACE(track);
        ASSERT_TRUE(InScene(track));
        world.Step(2);
        ASSERT_NE(Player(), nullptr);
        EXPECT_EQ(Player()->driverName(), "SavedTyped");
        EXPECT_EQ(Player()->carName(), "Falcon");
        EXPECT_EQ(InField("Lena Brandt"), 0);  // the player has her seat
        PlayerFinishes(1);
        ASSERT_TRUE(NextRaceShown());
        const GuiDrawRecord* next = gui.Find(GuiDrawKind::Button, "Next Race");
        gui.ClickRect(next->rect);
        world.Step();
    }
    EXPECT_FLOAT_EQ(PointsOf("SavedTyped"), 25 + 25);
    EXPECT_FLOAT_EQ(PointsOf("Lena Brandt"), 0);
    ExpectTeamTotalsAddUp();
}

// "Next Race" is there only after the player has finished a championship race with a track after it.
TEST_F(SceneFlow, NextRaceIsOfferedOnlyAfterThePlayersFinishOfAChampionshipRaceWithATrackAfterIt) {
    Start();
    MenuManager& menu = *MenuManager::Instance();
    struct Case {
        const char* what;
        std::function<void()> choose;
        bool offered;
    } cases[] = {
        {"a single race", [&] { menu.SetTrack("Track_Canyon"); }, false},
        {"the first of three tracks", [&] { menu.SetChampionShipToRace(0); }, true},
        {"the last track",
         [&] {
             System().championShipData[0]->currentTrack = 2;
             menu.SetChampionShipToRace(0);
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Open("MainMenu");
        c.choose();
        const std::string track = RaceSetup::Instance()->trackToRace;
        Open(track);
        world.Step(2);
        EXPECT_FALSE(NextRaceShown());  // in the middle of the race
        EXPECT_FALSE(ChampionShipSystem::NextRaceAvailable());
        world.Get<InGameUIManager>("/InRaceMenus")->NextRace();  // called all the same: no track is skipped
        world.Step();
        EXPECT_EQ(world.engine().activeSceneName(), track);
        PlayerFinishes(3);
        EXPECT_EQ(NextRaceShown(), c.offered);
        EXPECT_EQ(ChampionShipSystem::NextRaceAvailable(), c.offered);
        world.Get<InGameUIManager>("/InRaceMenus")->ReturnToMainMenu();
        ASSERT_TRUE(InScene("MainMenu"));
    }
}

// Leaving from the pause box leaves the championship and the clock and the sound come back in the menu;
// the same championship chosen again starts at its first track.
TEST_F(SceneFlow, ThePauseBoxsMainMenuLeavesTheChampionshipForARunningMenu) {
    Start();
    Open("MainMenu");
    StartChampionship(0);
    ASSERT_TRUE(InScene("Track_Harbour"));
    world.Step(2);
    PlayerFinishes(2);
    gui.ClickRect(gui.Find(GuiDrawKind::Button, "Next Race")->rect);
    ASSERT_TRUE(InScene("Track_Canyon"));
    world.Step(2);
    world.TapKey("escape");
    ASSERT_EQ(Time::timeScale(), 0.0f);
    gui.ClickRect(PauseMenu::MainMenuRect(Screen::width(), Screen::height()));
    ASSERT_TRUE(InScene("MainMenu"));
    world.Step();
    EXPECT_EQ(ChampionShipSystem::currentChampionShip, nullptr);
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_EQ(AudioSystem::GetMasterVolume(), 1.0f);
    StartChampionship(0);
    EXPECT_TRUE(InScene("Track_Harbour"));
    EXPECT_EQ(System().championShipData[0]->currentTrack, 0);
    // A championship started again starts from zero.
    for (auto& d : System().championShipDrivers) EXPECT_FLOAT_EQ(d.driverPoints, 0);
}

// A single race after a championship, from the main menu's quick race or from the showroom, races the
// race setup's own field and laps, unscored.
TEST_F(SceneFlow, ASingleRaceAfterAChampionshipRacesTheRaceSetupsOwnFieldAndLaps) {
    Start();
    const int laps = RaceSetup::Instance()->laps;
    const int opponents = RaceSetup::Instance()->numberOfAiCars;
    struct Route {
        const char* what;
        const char* track;
        std::function<void()> race;
    } routes[] = {
        {"quick race", "Track_Canyon", [&] { Press("/Canvas/Race_Track_Canyon"); }},
        {"showroom", "Track_Forest",
         [&] {
             Press("/Canvas/CarSelection");
             ASSERT_TRUE(InScene("CarChooseScene"));
             world.Step();
             ASSERT_TRUE(gui.ClickButton("Single Race", 0));
             world.Step();
             ASSERT_TRUE(gui.ClickButton("Continue"));
             world.Get<ChooseCar>("/Showroom")->trackIndex = 2;  // Forest Rally
             world.Step();
             ASSERT_TRUE(gui.ClickButton("Race!", 4));
         }},
    };
    for (const Route& route : routes) {
        SCOPED_TRACE(route.what);
        Open("MainMenu");
        StartChampionship(1);  // Mountain Series: 4 laps at Canyon, 8 computer drivers
        ASSERT_TRUE(InScene("Track_Canyon"));
        world.Step(2);
        OpenRaceMenu();
        Press("/InRaceMenus/Canvas/Buttons/MainMenu");
        ASSERT_TRUE(InScene("MainMenu"));
        world.Step();
        route.race();
        ASSERT_TRUE(InScene(route.track));
        world.Step(2);
        EXPECT_EQ(RaceStats::Instance()->laps, laps);
        EXPECT_EQ(Field().size(), static_cast<size_t>(opponents + 1));
        EXPECT_EQ(InField("Rafael Ortiz"), 0);  // no driver of the championship
        EXPECT_EQ(ChampionShipSystem::currentChampionShip, nullptr);
        PlayerFinishes(1);
        for (auto& d : System().championShipDrivers) EXPECT_FLOAT_EQ(d.driverPoints, 0);
    }
}

// A track picked in the garage's "Tracks" tab is a single race, even with a championship chosen there.
TEST_F(SceneFlow, ATrackPickedInTheGarageLeavesTheChampionshipChosenThere) {
    Start();
    Open("MainMenu");
    Press("/Canvas/Garage");
    ASSERT_TRUE(InScene("Garage"));
    world.Step();
    PressSlot("/Canvas/Teams", 1);
    Press("/Canvas/TabChampionships");
    PressSlot("/Canvas/Champs", 0);  // Coastal Cup: its first track is Harbour
    ASSERT_NE(ChampionShipSystem::currentChampionShip, nullptr);
    Press("/Canvas/TabTracks");
    PressSlot("/Canvas/Tracks", 1);  // Canyon Run
    EXPECT_EQ(ChampionShipSystem::currentChampionShip, nullptr);
    Press("/Canvas/Race");
    ASSERT_TRUE(InScene("Track_Canyon"));
    world.Step(2);
    PlayerFinishes(1);
    EXPECT_EQ(ChampionShipSystem::currentChampionshipScore, nullptr);
    for (auto& d : System().championShipDrivers) EXPECT_FLOAT_EQ(d.driverPoints, 0);
}

// Backing out of a team's showroom unmarks the team, so a championship for another team races every
// driver of the first one.
TEST_F(SceneFlow, BackingOutOfATeamsShowroomLeavesThatTeamsFirstSeatToItsDriver) {
    Start();
    Open("CarChooseScene");
    ChooseCar& showroom = *world.Get<ChooseCar>("/Showroom");
    auto click = [&](const std::string& text, int windowId) { return gui.ClickButton(text, windowId); };
    ASSERT_TRUE(click("Championships", 0));
    showroom.teamSelectedByPlayer = 0;  // Harbour Hawks: the player would take Lena Brandt's seat
    world.Step();
    ASSERT_TRUE(click("Continue", 5));
    ASSERT_TRUE(System().championshipTeams[0].isPlayerAssignedToTeam);
    world.TapKey("escape");
    ASSERT_EQ(showroom.menuSelection, 3);
    EXPECT_FALSE(System().championshipTeams[0].isPlayerAssignedToTeam);
    showroom.teamSelectedByPlayer = 1;  // Canyon Comets
    world.Step();
    ASSERT_TRUE(click("Continue", 5));
    ASSERT_TRUE(click("Continue", -1));
    showroom.championshipIndex = 0;  // Coastal Cup: Harbour Hawks, Canyon Comets, Speedway Bolts
    world.Step();
    ASSERT_TRUE(click("Race!", 6));
    ASSERT_TRUE(InScene("Track_Harbour"));
    world.Step(2);
    EXPECT_EQ(Field().size(), 3u + 2u + 2u + 1u);
    EXPECT_EQ(InField("Lena Brandt"), 1);
}

}  // namespace
}  // namespace chicane::testing
