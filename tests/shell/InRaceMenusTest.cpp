// The in-race controls: InGameUIManager's operations and the shipped in-race template that track
// scenes include.
#include <gtest/gtest.h>

#include "championship/ChampionShipSystem.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/engine/Time.h"
#include "platform/racing/CarCameraRig.h"
#include "platform/racing/RaceSetup.h"
#include "platform/racing/RaceStats.h"
#include "shell/InGameUIManager.h"
#include "shell/MenuManager.h"
#include "shell/PauseMenu.h"
#include "shell/ShellTestSupport.h"
#include "shell/backgoundMusic.h"
#include "support/GuiDriver.h"

namespace chicane::testing {
namespace {

// A race scene holding only the in-race controls (and, when asked, a camera rig).
std::string ControlsScene(bool withCamera) {
    json objects = {{{"name", "UI"},
                     {"components", {{{"class", "InGameUIManager"}, {"mainMenuScene", "SingleRaceMenu"}}}}}};
    if (withCamera) objects.push_back({{"name", "Camera"}, {"components", {{{"class", "CarCameraRig"}}}}});
    return json({{"objects", objects}}).dump();
}

TEST(InGameUIManager, TheCameraButtonCyclesTheRigsViewAndDoesNothingWithoutARig) {
    for (bool withCamera : {true, false}) {
        SCOPED_TRACE(withCamera ? "with a rig" : "without a rig");
        TestWorld world;
        ASSERT_TRUE(world.Load(ControlsScene(withCamera)));
        world.Step();
        auto* ui = world.Get<InGameUIManager>("/UI");
        auto* rig = world.Get<CarCameraRig>("/Camera");
        EXPECT_EQ(ui->carCam.get(), rig);
        ui->CycleCameraCarView();
        if (rig) {
            EXPECT_EQ(rig->currentView(), CarCameraRig::kFarChase);
        }
        ui->RestartRace();  // no grid placer: nothing
        ui->NextRace();     // no championship system: nothing
        world.Step();
        EXPECT_EQ(world.engine().activeSceneName(), "TestScene");
    }
}

TEST(InGameUIManager, RestartAsksTheGridPlacerToStartTheRaceOver) {
    TestWorld world;
    json scene = json::parse(ControlsScene(false));
    scene["objects"].push_back(
        {{"name", "Race"}, {"components", {{{"class", "RaceStats"}}, {{"class", "GridPlacer"}}}}});
    ASSERT_TRUE(world.Load(scene.dump()));
    world.Step();
    RaceStats* stats = RaceStats::Instance();
    stats->AllowRacing();
    ASSERT_TRUE(stats->canRace());
    world.Get<InGameUIManager>("/UI")->RestartRace();
    EXPECT_FALSE(stats->canRace());
}

TEST(InGameUIManager, ReturnToMainMenuWithoutAChampionshipSystemLoadsItsOwnMenuScene) {
    TestWorld world;
    ASSERT_TRUE(world.Load(ControlsScene(false)));
    world.AddScene("SingleRaceMenu", EmptyScene());
    world.Step();
    world.Get<InGameUIManager>("/UI")->ReturnToMainMenu();
    world.Step();
    EXPECT_EQ(world.engine().activeSceneName(), "SingleRaceMenu");
}

// The shipped start-up scene, then a track scene made of the shipped in-race template.
class InRaceMenus : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(world.engine().LoadFirstScene("Startup", &error)) << error;
        const std::string track = R"({"objects": [{"template": "Race/InRaceMenus"}]})";
        for (const char* name : {"Track_Harbour", "Track_Canyon", "Track_Forest", "Track_Speedway"})
            world.AddScene(name, track);
        world.AddScene("MainMenu", EmptyScene());
        world.Step();
    }
    void Race(const std::string& track) {
        world.engine().LoadScene(track);
        world.Step(2);
        ASSERT_EQ(world.engine().activeSceneName(), track);
    }
    void ClickButton(const std::string& text) {
        const GuiDrawRecord* r = gui.Find(GuiDrawKind::Button, text);
        ASSERT_NE(r, nullptr) << "no button \"" << text << "\" on screen";
        gui.ClickRect(r->rect);
    }

    void OpenRaceMenu() {
        ClickButton("Menu");
        world.Step();
    }

    ShippedResources content;
    TestWorld world;
    GuiDriver gui{world};
};

TEST_F(InRaceMenus, TheTemplateHoldsTheMenusAndThreeGeneratedLoopableClips) {
    Race("Track_Harbour");
    auto* ui = world.Get<InGameUIManager>("/InRaceMenus");
    auto* pause = world.Get<PauseMenu>("/InRaceMenus");
    auto* music = world.Get<backgoundMusic>("/InRaceMenus");
    ASSERT_TRUE(ui && pause && music);
    EXPECT_EQ(ui->mainMenuScene, "MainMenu");
    EXPECT_EQ(pause->mainMenuSceneName, "MainMenu");
    ASSERT_EQ(music->bgMusic.size(), 3u);
    for (const auto& clip : music->bgMusic) {
        ASSERT_NE(clip, nullptr);
        SCOPED_TRACE(clip->path());
        EXPECT_GE(clip->length(), 10.0f);
        EXPECT_LE(clip->length(), 120.0f);
    }
    EXPECT_GT(music->volume, 0.0f);
    ASSERT_NE(music->backgroundMusicSource.get(), nullptr);
    EXPECT_TRUE(music->backgroundMusicSource->isPlaying());
    // The race view is clear: the buttons sit behind one small "Menu" button.
    for (const char* label : {"Restart", "Main Menu", "Camera View"})
        EXPECT_EQ(gui.Find(GuiDrawKind::Button, label), nullptr) << label;
    OpenRaceMenu();
    for (const char* label : {"Restart", "Main Menu", "Camera View"})
        EXPECT_NE(gui.Find(GuiDrawKind::Button, label), nullptr) << label;
    EXPECT_EQ(gui.LayoutFaults(-1), std::vector<std::string>{});
    // "Next Race" waits for a finished championship race with a track after it.
    EXPECT_EQ(ui->nextRaceButton.get(), world.Find("/InRaceMenus/Canvas/Buttons/NextRace"));
    EXPECT_EQ(gui.Find(GuiDrawKind::Button, "Next Race"), nullptr);
    ClickButton("Close");
    world.Step();
    EXPECT_EQ(gui.Find(GuiDrawKind::Button, "Restart"), nullptr);
}

// Before the player's race has finished (here there is no race at all) no track is skipped: the
// next-race control is hidden and does nothing when called; "Main Menu" leaves the championship.
TEST_F(InRaceMenus, InAChampionshipNextRaceWaitsForTheFinishAndMainMenuLeavesTheChampionship) {
    MenuManager::Instance()->SetChampionShipToRace(0);  // Harbour, Canyon, Forest
    auto champ = ChampionShipSystem::currentChampionShip;
    ASSERT_NE(champ, nullptr);
    Race(RaceSetup::Instance()->trackToRace);
    EXPECT_EQ(gui.Find(GuiDrawKind::Button, "Next Race"), nullptr);
    world.Get<InGameUIManager>("/InRaceMenus")->NextRace();
    world.Step();
    EXPECT_EQ(world.engine().activeSceneName(), "Track_Harbour");
    EXPECT_EQ(champ->currentTrack, 0);
    OpenRaceMenu();
    ClickButton("Main Menu");
    EXPECT_EQ(world.engine().activeSceneName(), "MainMenu");
    EXPECT_EQ(ChampionShipSystem::currentChampionShip, nullptr);
    EXPECT_EQ(champ->currentTrack, 0);
}

TEST_F(InRaceMenus, InASingleRaceThereIsNoNextRaceAndMainMenuReturns) {
    MenuManager::Instance()->SetTrack("Track_Forest");
    Race("Track_Forest");
    EXPECT_EQ(gui.Find(GuiDrawKind::Button, "Next Race"), nullptr);
    world.Get<InGameUIManager>("/InRaceMenus")->NextRace();
    world.Step();
    EXPECT_EQ(world.engine().activeSceneName(), "Track_Forest");
    OpenRaceMenu();
    ClickButton("Main Menu");
    EXPECT_EQ(world.engine().activeSceneName(), "MainMenu");
}

// The pause box's "Main Menu" leaves as the race's own button does (a championship in play is left and
// goes back to its first track), and the menu reached runs and is heard again.
TEST_F(InRaceMenus, EscapeFreezesTheRaceAndThePauseBoxsMainMenuLeavesItForARunningMenu) {
    for (bool championship : {false, true}) {
        SCOPED_TRACE(championship ? "championship" : "single race");
        if (championship)
            MenuManager::Instance()->SetChampionShipToRace(0);
        else
            MenuManager::Instance()->SetTrack("Track_Harbour");
        auto champ = ChampionShipSystem::currentChampionShip;
        Race("Track_Harbour");
        world.TapKey("escape");
        EXPECT_EQ(Time::timeScale(), 0.0f);
        EXPECT_EQ(AudioSystem::GetMasterVolume(), 0.0f);
        const GuiDrawRecord* box = gui.Find(GuiDrawKind::Box, "Pause Menu");
        ASSERT_NE(box, nullptr);
        // The pause box's own button, not the race's button of the same caption.
        gui.ClickRect(PauseMenu::MainMenuRect(Screen::width(), Screen::height()));
        EXPECT_EQ(world.engine().activeSceneName(), "MainMenu");
        EXPECT_EQ(ChampionShipSystem::currentChampionShip, nullptr);
        if (champ) {
            EXPECT_EQ(champ->currentTrack, 0);
        }
        EXPECT_EQ(Time::timeScale(), 1.0f);
        EXPECT_EQ(AudioSystem::GetMasterVolume(), 1.0f);
    }
}

}  // namespace
}  // namespace chicane::testing
