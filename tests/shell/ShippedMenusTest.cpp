// The shipped start-up, placeholder selection and main-menu scenes, driven as a player would.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "championship/ChampionShipSystem.h"
#include "platform/engine/Prefs.h"
#include "platform/racing/RaceSetup.h"
#include "platform/racing/SlotEntry.h"
#include "platform/racing/SlotListBase.h"
#include "platform/ui/Button.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "shell/MenuManager.h"
#include "shell/ShellTestSupport.h"
#include "support/GuiDriver.h"

namespace chicane::testing {
namespace {

// Index i here belongs to index i of the button labels in the quick race test, so keep both in the
// same order.
const char* const kTracks[] = {"Track_Harbour", "Track_Canyon", "Track_Forest", "Track_Speedway"};

// Boots the shipped start-up scene before each test and offers clicks by caption or slot index.
// Button rectangles come from the last finished GUI pass, so after a scene change a frame must run
// before its buttons can be found.
class ShippedMenus : public ::testing::Test {
protected:
    void SetUp() override { Boot(); }
    // The game as it starts: the start-up scene, with stand-in track scenes to race into.
    void Boot() {
        std::string error;
        // A failed ASSERT leaves only Boot. Called from SetUp it also keeps the test body from
        // running, but after Restart the test carries on.
        ASSERT_TRUE(world->engine().LoadFirstScene("Startup", &error)) << error;
        // Registered under the names the race buttons load, so a started race shows as the active
        // scene's name with no real track behind it.
        for (const char* track : kTracks) world->AddScene(track, EmptyScene());
        world->Step();
        // Fetched anew on each boot, because Restart destroys the engine that the previous pointer
        // came from.
        manager = MenuManager::Instance();
        ASSERT_NE(manager, nullptr);
    }
    void OpenMainMenu() {
        world->engine().LoadScene("MainMenu");
        world->Step(2);  // the load, then the menu's first frame
        ASSERT_EQ(world->engine().activeSceneName(), "MainMenu");
    }
    Rect ButtonRect(const std::string& text) const {
        const GuiDrawRecord* r = gui->Find(GuiDrawKind::Button, text);
        // A missing button is a non-fatal failure: the caller gets an empty rectangle, clicks the
        // corner at (0, 0) and goes on to its other checks.
        EXPECT_NE(r, nullptr) << "no button \"" << text << "\" on screen";
        return r ? r->rect : Rect{};
    }
    void ClickButton(const std::string& text) { gui->ClickRect(ButtonRect(text)); }
    // The main menu's slot lists, made from the championship definitions.
    SlotListBase& List(const char* name) const {
        // Needs the main menu to be loaded, since the component found is dereferenced directly.
        return *world->Get<SlotListBase>(std::string("/Canvas/") + name);
    }
    void ClickSlot(const char* list, int index) {
        // The index counts positions in slots, which follow the order of the definitions. The
        // rectangle comes from the button itself, so this needs no earlier drawing.
        gui->ClickRect(List(list).slots[static_cast<size_t>(index)]->button()->screenRect());
    }
    // The program ends and starts again; `beforeStart` runs on the new world before the start-up scene.
    void Restart(const std::function<void()>& beforeStart = {}) {
        // The driver holds a reference to the world, so it goes first. The old world must be gone
        // before the new one is made: its destructor resets all static state and would wipe what
        // the new world had set up.
        gui.reset();
        world.reset();
        world = std::make_unique<TestWorld>();
        gui = std::make_unique<GuiDriver>(*world);
        // Runs after the TestWorld constructor, which opens an empty in-memory preference store
        // and would discard earlier settings, and before Boot, so the start-up scene already finds
        // them.
        if (beforeStart) beforeStart();
        Boot();
    }
    Slider* MenuSlider(const char* name) const { return world->Get<Slider>(std::string("/Canvas/") + name); }

    // Members are built in this order and destroyed in reverse: the resource folders are in place
    // before the first world exists and are restored after the last one is gone, and the driver
    // never outlives its world.
    ShippedResources content;
    std::unique_ptr<TestWorld> world = std::make_unique<TestWorld>();
    std::unique_ptr<GuiDriver> gui = std::make_unique<GuiDriver>(*world);
    MenuManager* manager = nullptr;
};

TEST_F(ShippedMenus, TheLogoLeadsToTheSelectionSceneWhichLeadsToTheMainMenu) {
    // 660 frames at the default 1/60 s; the two extra frames below leave room for the scene load
    // and for its buttons to be drawn.
    world->StepSeconds(11.0f);
    world->Step(2);
    ASSERT_EQ(world->engine().activeSceneName(), "CarChooseScene");
    ClickButton("Main Menu");
    // No further Step is needed: the click runs three frames itself, and the load takes effect
    // within them.
    EXPECT_EQ(world->engine().activeSceneName(), "MainMenu");
    EXPECT_EQ(MenuManager::Instance(), manager);  // the start-up scene's manager lives on
}

TEST_F(ShippedMenus, TheMenuHandsItsSlidersToTheManagerAndTheyShowTheVolumes) {
    // Preferences are written through a restart because the manager made by SetUp has already
    // started without them.
    Restart([] {
        Prefs::SetFloat("FXVolume", 0.25f);
        Prefs::SetFloat("MusicVolume", 0.5f);
    });
    OpenMainMenu();
    // Compares pointers, not values: the manager must hold the very sliders of the loaded menu.
    EXPECT_EQ(manager->fxVolSlider.get(), MenuSlider("FXSlider"));
    EXPECT_EQ(manager->musicVolSlider.get(), MenuSlider("MusicSlider"));
    EXPECT_EQ(MenuSlider("FXSlider")->value(), 0.25f);
    EXPECT_EQ(MenuSlider("MusicSlider")->value(), 0.5f);
    EXPECT_EQ(MenuSlider("FXSlider")->minValue, 0.0f);
    EXPECT_EQ(MenuSlider("FXSlider")->maxValue, 1.0f);
}

TEST_F(ShippedMenus, OpeningTheMenuAgainHandsOverTheNewSlidersShowingTheCurrentVolumes) {
    OpenMainMenu();
    // Held as a Ref and not a plain pointer, so that it can be asked after the reload whether its
    // slider still exists.
    Ref<Slider> oldFx = MenuSlider("FXSlider");
    manager->SetFXVolume(0.3f);
    manager->SetMusicVolume(0.6f);
    // Loading the scene that is already active builds it afresh, with new sliders.
    OpenMainMenu();
    EXPECT_FALSE(oldFx);
    ASSERT_NE(manager->fxVolSlider.get(), nullptr);
    EXPECT_EQ(manager->fxVolSlider.get(), MenuSlider("FXSlider"));
    EXPECT_EQ(MenuSlider("FXSlider")->value(), 0.3f);
    EXPECT_EQ(MenuSlider("MusicSlider")->value(), 0.6f);
}

TEST_F(ShippedMenus, TheSlidersWriteTheVolumesAndShowingAValueWritesItBackOnce) {
    OpenMainMenu();
    // Made after the menu has opened, so whatever the opening raises is not in the record.
    VolumeEvents events;
    MenuSlider("FXSlider")->SetValue(0.4f);  // as a drag does
    MenuSlider("MusicSlider")->SetValue(0.7f);
    EXPECT_EQ(manager->FXVolume(), 0.4f);
    EXPECT_EQ(manager->MusicVolume(), 0.7f);
    // TakeAll also empties the record, so the second check below sees only the events raised after
    // this line.
    EXPECT_EQ(events.TakeAll(), (std::vector<VolumeEvents::Entry>{{"fx", 0.4f}, {"music", 0.7f}}));
    manager->SetFXVolume(0.3f);
    manager->UpdateSlidersValues();
    // The first entry comes from SetFXVolume, the second from the slider writing the shown value
    // back. Music did not change, so no music entry is expected.
    EXPECT_EQ(events.TakeAll(), (std::vector<VolumeEvents::Entry>{{"fx", 0.3f}, {"fx", 0.3f}}));
}

TEST_F(ShippedMenus, EachQuickRaceButtonStartsASingleRaceOnItsTrack) {
    const char* const labels[] = {"Harbour Loop", "Canyon Run", "Forest Rally", "Speedway Oval"};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(labels[i]);
        // Reopened in each turn, because the previous click left the menu for a track.
        OpenMainMenu();
        // Gives the null check below something to prove; without a championship set it would pass
        // even if the button cleared nothing.
        manager->SetChampionShipToRace(0);  // a championship chosen earlier is left by a quick race
        ClickButton(labels[i]);
        EXPECT_EQ(ChampionShipSystem::currentChampionShip, nullptr);
        EXPECT_EQ(RaceSetup::Instance()->trackToRace, kTracks[i]);
        EXPECT_EQ(world->engine().activeSceneName(), kTracks[i]);
    }
}

// The team and championship buttons are the definitions' own, in their order, and the chosen team is
// marked; choosing a team gives the player one of its cars.
TEST_F(ShippedMenus, TheTeamAndChampionshipButtonsComeFromTheDefinitionsAndShowTheChosenTeam) {
    OpenMainMenu();
    ChampionShipSystem* system = ChampionShipSystem::Instance();
    // Collects the text of one named part from each slot in use. Empty and inactive slots are
    // skipped, so spare slots do not upset the comparison with the definitions.
    auto shown = [&](const char* list, const char* part) {
        std::vector<std::string> names;
        for (auto& slot : List(list).slots)
            if (slot && slot->gameObject()->activeSelf()) names.push_back(slot->GetTextPart(part)->text);
        return names;
    };
    std::vector<std::string> teams, champs;
    for (auto& t : system->championshipTeams) teams.push_back(t.teamName);
    for (auto& c : system->championShipData) champs.push_back(c->ChampionShipName);
    EXPECT_EQ(shown("Teams", "teamname"), teams);
    EXPECT_EQ(shown("Championships", "champname"), champs);
    // Two teams in turn, so the second pass also proves that the mark leaves the earlier one: with
    // 4 chosen, slot 2 must be unmarked.
    for (int team : {2, 4}) {
        ClickSlot("Teams", team);
        world->Step();
        EXPECT_EQ(system->playerSelectedTeam, team);
        EXPECT_EQ(RaceSetup::Instance()->selectedCar, system->FirstPlayerCarOf(team));
        // Every slot is checked, so a second mark would fail as surely as a missing one.
        for (size_t i = 0; i < List("Teams").slots.size(); ++i)
            EXPECT_EQ(List("Teams").slots[i]->GetPart("chosen")->activeSelf(), static_cast<int>(i) == team)
                << i;
    }
}

// A first pick only chooses a championship and shows its tracks, so the player sees them before
// committing; picking the chosen one again starts its first track with the team chosen last.
TEST_F(ShippedMenus, AChampionshipPickedShowsItsTracksAndPickedAgainStartsItsFirstTrack) {
    OpenMainMenu();
    ChampionShipSystem* system = ChampionShipSystem::Instance();
    Text* tracks = world->Get<Text>("/Canvas/ChampionshipTracks");
    ASSERT_NE(tracks, nullptr);
    EXPECT_EQ(tracks->text, "");
    // The first pick must change the choice, the mark and the track text while the menu stays
    // active.
    ClickSlot("Championships", 1);  // Mountain Series
    world->Step();
    EXPECT_EQ(world->engine().activeSceneName(), "MainMenu");
    EXPECT_EQ(ChampionShipSystem::currentChampionShip, system->championShipData[1]);
    EXPECT_TRUE(List("Championships").slots[1]->GetPart("chosen")->activeSelf());
    EXPECT_EQ(tracks->text,
              "Tracks: Canyon Run (4 laps), Forest Rally (4 laps), Speedway Oval (6 laps)\n"
              "Pick Mountain Series again to race.");
    // The text component may hold the words without showing them, so the drawn labels are searched
    // too.
    EXPECT_NE(gui->Find(GuiDrawKind::Label, tracks->text), nullptr) << "the tracks are drawn";
    ClickSlot("Championships", 0);  // another one: chosen instead, still nothing loads
    world->Step();
    EXPECT_EQ(world->engine().activeSceneName(), "MainMenu");
    EXPECT_EQ(ChampionShipSystem::currentChampionShip, system->championShipData[0]);
    EXPECT_FALSE(List("Championships").slots[1]->GetPart("chosen")->activeSelf());
    EXPECT_NE(tracks->text.find("Pick Coastal Cup again"), std::string::npos);
    // Championship 0 is the chosen one here, so this counts as a first pick again and must not
    // start a race.
    ClickSlot("Championships", 1);
    world->Step();
    // Choosing a team in between must keep the picked championship; if it were dropped, the next
    // click would be another first pick and Track_Canyon would not load.
    ClickSlot("Teams", 2);  // Forest Vipers, chosen between the two picks
    world->Step();
    ClickSlot("Championships", 1);
    EXPECT_EQ(ChampionShipSystem::currentChampionShip, system->championShipData[1]);
    EXPECT_EQ(world->engine().activeSceneName(), "Track_Canyon");
    // The 4 laps are those listed above for Canyon Run, the first track of this championship.
    EXPECT_EQ(RaceSetup::Instance()->laps, 4);
    EXPECT_EQ(system->playerSelectedTeam, 2);
    EXPECT_TRUE(system->championshipTeams[2].isPlayerAssignedToTeam);
}

TEST_F(ShippedMenus, TheControlsOpenFromTheMenuAndEscapeClosesThem) {
    OpenMainMenu();
    ClickButton("Controls");
    world->Step();
    EXPECT_NE(gui->Find(GuiDrawKind::Window, "Controls"), nullptr);
    // TapKey runs two frames, so the drawing searched next was made after the key went down.
    world->TapKey("escape");
    EXPECT_EQ(gui->Find(GuiDrawKind::Window, "Controls"), nullptr);
    EXPECT_EQ(world->engine().activeSceneName(), "MainMenu");
}

TEST_F(ShippedMenus, CarSelectionQuitAndBackAgain) {
    OpenMainMenu();
    ClickButton("Car Selection");
    EXPECT_EQ(world->engine().activeSceneName(), "CarChooseScene");
    // The new scene has to be drawn once before its button can be found by caption.
    world->Step();
    ClickButton("Main Menu");
    EXPECT_EQ(world->engine().activeSceneName(), "MainMenu");
    world->Step();
    // Checked before the click, so that the true below can only come from the Quit button.
    EXPECT_FALSE(Application::quitRequested());
    ClickButton("Quit");
    EXPECT_TRUE(Application::quitRequested());
}

// The name and volumes changed in the menu are there again after the program restarts.
TEST_F(ShippedMenus, NameAndVolumesChangedInTheMenuAreBackInTheNextRunWithoutSave) {
    // The process id keeps test programs running side by side off each other's file; a leftover
    // from an earlier process with the same id is removed first.
    const auto file = std::filesystem::temp_directory_path() /
                      ("chicane-shell-menu-" + std::to_string(getpid()) + ".sqlite");
    std::filesystem::remove(file);
    std::string typedName;
    {
        // Opened before the main menu loads, so the typed name and the slider values below are
        // written to the file.
        Prefs::Open(file.string());
        OpenMainMenu();
        const Rect field = world->Get<InputField>("/Canvas/PlayerName")->screenRect();
        // Clicking 4 pixels inside the right edge, beyond the short text, puts the caret after
        // "Player", so typing appends and gives "PlayerZed".
        gui->Click(Vector2{field.x + field.width - 4, field.y + field.height * 0.5f});  // caret at the end
        gui->Type("Zed");
        typedName = world->Get<InputField>("/Canvas/PlayerName")->text();
        EXPECT_EQ(typedName, "PlayerZed");
        EXPECT_EQ(RaceSetup::Instance()->playerName, typedName);
        MenuSlider("FXSlider")->SetValue(0.35f);
        MenuSlider("MusicSlider")->SetValue(0.65f);
        world->Step();
        // Kept at once: the next run has them without Save.
        EXPECT_EQ(Prefs::GetString("PlayerName"), typedName);
        EXPECT_EQ(Prefs::GetFloat("FXVolume"), 0.35f);
        EXPECT_EQ(Prefs::GetFloat("MusicVolume"), 0.65f);
        EXPECT_NE(gui->Find(GuiDrawKind::Label, "35 %"), nullptr) << "the slider shows its value";
        EXPECT_NE(gui->Find(GuiDrawKind::Label, "65 %"), nullptr);
    }
    // The file is opened inside the restart because the new TestWorld has just switched to an
    // empty in-memory store.
    Restart([&] { Prefs::Open(file.string()); });
    OpenMainMenu();
    EXPECT_EQ(world->Get<InputField>("/Canvas/PlayerName")->text(), typedName);
    EXPECT_EQ(RaceSetup::Instance()->playerName, typedName);
    EXPECT_EQ(MenuSlider("FXSlider")->value(), 0.35f);
    EXPECT_EQ(MenuSlider("MusicSlider")->value(), 0.65f);
    // Moves the preferences off the file before it is deleted.
    Prefs::OpenInMemory();
    std::filesystem::remove(file);
}

struct ScreenSize {
    int w, h;
};
// Repeats the layout tests for each screen size given at the end.
class ShippedMenuLayout : public ShippedMenus, public ::testing::WithParamInterface<ScreenSize> {
protected:
    void SetUp() override {
        // The fixture's members exist by now, and the TestWorld constructor set 1280x720, so the
        // size must be set here and before the scene loads. Calling Restart in these tests would
        // return to 1280x720.
        Screen::SetSize(GetParam().w, GetParam().h);
        ShippedMenus::SetUp();
    }
};

TEST_P(ShippedMenuLayout, NoControlOfTheMainMenuOrItsControlsWindowOverlapsAnotherOrLeavesTheScreen) {
    OpenMainMenu();
    world->Step();
    const Rect screen{0, 0, float(Screen::width()), float(Screen::height())};
    // Window id -1 means what is drawn outside windows. No window record supplies bounds there, so
    // without the screen rectangle only overlaps would be found.
    EXPECT_EQ(gui->LayoutFaults(-1, &screen), std::vector<std::string>{});
    ClickSlot("Championships", 2);  // its tracks shown too
    world->Step();
    EXPECT_EQ(gui->LayoutFaults(-1, &screen), std::vector<std::string>{});
    ClickButton("Controls");
    world->Step();
    for (const char* input : {"Keyboard", "Gamepad", "Touch"}) {
        SCOPED_TRACE(input);
        ClickButton(input);
        world->Step();
        // Looked up again in each turn, since every frame draws the log anew and an older record
        // pointer must not be kept.
        const GuiDrawRecord* window = gui->Find(GuiDrawKind::Window, "Controls");
        ASSERT_NE(window, nullptr);
        // With no area given, the window's own rectangle is the limit.
        EXPECT_EQ(gui->LayoutFaults(window->windowId), std::vector<std::string>{});
    }
}

TEST_P(ShippedMenuLayout, NoControlOfTheGarageOrTheRaceVariantsOverlapsAnotherOrLeavesTheScreen) {
    for (const char* scene : {"Garage", "RaceVariantMenu"}) {
        SCOPED_TRACE(scene);
        world->engine().LoadScene(scene);
        world->Step(3);
        // Fatal on purpose: checking another scene's layout would say nothing about this one.
        ASSERT_EQ(world->engine().activeSceneName(), scene);
        const Rect screen{0, 0, float(Screen::width()), float(Screen::height())};
        EXPECT_EQ(gui->LayoutFaults(-1, &screen), std::vector<std::string>{});
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, ShippedMenuLayout,
                         ::testing::Values(ScreenSize{1280, 720}, ScreenSize{800, 480}),
                         [](const auto& info) {
                             // GoogleTest allows only letters, digits and underscores in these
                             // names, hence "1280x720" with a plain x.
                             return std::to_string(info.param.w) + "x" + std::to_string(info.param.h);
                         });

}  // namespace
}  // namespace chicane::testing
