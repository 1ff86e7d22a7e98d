/*
 * Runs the settings manager through whole game runs: volumes, player name, car and control are
 * read from the preference store when the manager is created, kept in memory across scene loads
 * and written back on SaveSettings. Tests prepare the store after building a world and before
 * loading the scene, then step a frame and look at the race setup, the raised volume events and
 * the log. Further groups cover which of several managers is the instance, the choice of team,
 * championship and track, and what happens when the championship system or the manager itself is
 * absent.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <filesystem>

#include "championship/ChampionShipSystem.h"
#include "platform/audio/AudioSystem.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/Registry.h"
#include "platform/engine/Time.h"
#include "platform/racing/CarSoundController.h"
#include "platform/racing/DriverController.h"
#include "platform/racing/RaceSetup.h"
#include "platform/racing/RaceStats.h"
#include "shell/MainMenuUIMAnager.h"
#include "shell/MenuManager.h"
#include "shell/ShellTestSupport.h"

namespace chicane::testing {
namespace {

using Events = std::vector<VolumeEvents::Entry>;

// A preference file of its own for one test; the store goes back to memory when it ends.
struct StoreFile {
    std::filesystem::path path;
    StoreFile() {
        // The process id keeps test programs running side by side apart, and the counter does the
        // same for several stores within one process.
        static int n = 0;
        path = std::filesystem::temp_directory_path() /
               ("chicane-shell-prefs-" + std::to_string(getpid()) + "-" + std::to_string(++n) + ".sqlite");
        std::filesystem::remove(path);
    }
    ~StoreFile() {
        // The store lets go of the file before it is removed, and the error_code overload keeps
        // the destructor from throwing when the removal fails.
        Prefs::OpenInMemory();
        std::error_code ec;
        std::filesystem::remove(path, ec);
    }
};

// One run of the game on the store file: a fresh engine with the settings scene, one frame run.
struct GameRun {
    TestWorld world;
    explicit GameRun(const StoreFile& store) {
        // The world already stands at this point, as members are built before the body runs. The
        // store has to be open before the load below, because the manager reads its settings while
        // it is created.
        Prefs::Open(store.path.string());
        EXPECT_TRUE(world.Load(SettingsScene(), "Startup"));
        world.AddScene("Menu", EmptyScene());
        world.Step();
    }
    // Both accessors dereference the instance, so they count on the load in the constructor having
    // created it and on it still being alive.
    MenuManager& manager() { return *MenuManager::Instance(); }
    RaceSetup& setup() { return *RaceSetup::Instance(); }
};

TEST(MenuManagerSettings, SavedSettingsComeBackInTheNextRunThroughTheStoreFile) {
    struct Case {
        const char* what;
        float fx, music;
        int control;
        const char* name;
        const char* car;
    } cases[] = {
        {"ordinary values", 0.25f, 0.75f, 2, "Ana", "Falcon"},
        {"volumes outside the sliders' range are kept unchanged", 1.5f, -0.2f, 1, "Ben", "Bolt"},
        {"empty name and car", 0.0f, 1.0f, 0, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        StoreFile store;
        {
            // The first run ends with this block, so the second finds the values in the file and
            // not in a surviving manager.
            GameRun first(store);
            first.manager().SetFXVolume(c.fx);
            first.manager().SetMusicVolume(c.music);
            first.manager().SetPlayerName(c.name);
            first.manager().SetSelectedCar(c.car);
            // The control choice is written straight to the race setup, not through the manager;
            // SaveSettings takes it from there.
            first.setup().controlAsigments.mobileControlSelected = c.control;
            first.manager().SaveSettings();
        }
        GameRun second(store);
        // Exact equality: 1.5 and -0.2 come back as they were, neither clamped to 0..1 nor rounded
        // by the store.
        EXPECT_EQ(second.manager().FXVolume(), c.fx);
        EXPECT_EQ(second.manager().MusicVolume(), c.music);
        EXPECT_EQ(second.setup().playerName, c.name);
        EXPECT_EQ(second.setup().selectedCar, c.car);
        EXPECT_EQ(second.setup().controlAsigments.mobileControlSelected, c.control);
    }
}

TEST(MenuManagerSettings, SavingAfterChangingOnlyTheNameWritesAllFiveKeys) {
    StoreFile store;
    {
        GameRun first(store);
        first.manager().SetPlayerName("Chris");
        first.manager().SaveSettings();
    }
    GameRun second(store);
    for (const char* key : {"Control", "PlayerName", "DefaultCar", "FXVolume", "MusicVolume"})
        EXPECT_TRUE(Prefs::HasKey(key)) << key;
    EXPECT_FALSE(Prefs::HasKey("mapSelected"));
    // Only the name was changed, so the other four values are those in force without a store:
    // control 0, car Vortex and both volumes 1.
    EXPECT_EQ(Prefs::GetInt("Control"), 0);
    EXPECT_EQ(Prefs::GetString("PlayerName"), "Chris");
    EXPECT_EQ(Prefs::GetString("DefaultCar"), "Vortex");
    EXPECT_EQ(Prefs::GetFloat("FXVolume"), 1.0f);
    EXPECT_EQ(Prefs::GetFloat("MusicVolume"), 1.0f);
    EXPECT_EQ(second.setup().playerName, "Chris");
}

TEST(MenuManagerSettings, ChangesLeftUnsavedLastThroughSceneLoadsButNotIntoTheNextRun) {
    StoreFile store;
    {
        GameRun first(store);
        first.manager().SetPlayerName("Saved");
        first.manager().SetFXVolume(0.5f);
        first.manager().SaveSettings();
    }
    {
        GameRun second(store);
        second.manager().SetPlayerName("Unsaved");
        second.manager().SetSelectedCar("Bolt");
        second.manager().SetFXVolume(0.9f);
        second.world.engine().LoadScene("Menu");
        second.world.Step();
        // The settings were read when the run began; a scene load keeps what is in memory.
        EXPECT_EQ(second.setup().playerName, "Unsaved");
        EXPECT_EQ(second.setup().selectedCar, "Bolt");
        EXPECT_EQ(second.manager().FXVolume(), 0.9f);
        // Set after the run's last frame and never saved, so it must end with this run.
        second.manager().SetPlayerName("Unsaved again");
    }
    GameRun third(store);
    EXPECT_EQ(third.setup().playerName, "Saved");
    EXPECT_EQ(third.manager().FXVolume(), 0.5f);
    EXPECT_EQ(third.manager().MusicVolume(), 1.0f);
}

// A key stored with another kind than the one read (an int where the volume's float belongs) counts as
// absent: the value in place stays, and the store says so once per key.
TEST(MenuManagerSettings, AStoredValueOfTheWrongKindLeavesTheCurrentValueWithOneLogLine) {
    TestWorld world;
    // Each entry has a kind its reader does not expect; the text "0.5" is not parsed into a
    // volume, and the music volume stays 1.
    Prefs::SetInt("FXVolume", 1);
    Prefs::SetString("MusicVolume", "0.5");
    Prefs::SetFloat("PlayerName", 3.0f);
    Prefs::SetString("Control", "tilt");
    // The scene's name and control differ from what is stored, so a value taken from the store
    // would show.
    ASSERT_TRUE(world.Load(SettingsScene(
        {}, {{"playerName", "Scene Name"}, {"controlAsigments", {{"mobileControlSelected", 2}}}})));
    world.Step();
    MenuManager& m = *MenuManager::Instance();
    m.LoadSettings();  // a second read says nothing more
    EXPECT_EQ(m.FXVolume(), 1.0f);
    EXPECT_EQ(m.MusicVolume(), 1.0f);
    EXPECT_EQ(RaceSetup::Instance()->playerName, "Scene Name");
    EXPECT_EQ(RaceSetup::Instance()->controlAsigments.mobileControlSelected, 2);
    for (const char* key : {"\"FXVolume\" holds an int, not a float", "\"MusicVolume\" holds a string",
                            "\"PlayerName\" holds a float", "\"Control\" holds a string"})
        EXPECT_EQ(Log::Count(key), 1u) << key;
}

// A stored name that is no valid UTF-8 is shown with the same replacement character as the report
// writes, not as raw bytes.
TEST(MenuManagerSettings, AStoredNameWithBytesThatAreNoUtf8ReadsWithReplacementCharacters) {
    TestWorld world;
    // The length 5 counts the bytes K, a, FF, FE and i. The escape \xfe ends there because i is no
    // hex digit; a letter from a to f would be read as part of it.
    Prefs::SetString("PlayerName", std::string("Ka\xff\xfei", 5));
    ASSERT_TRUE(world.Load(SettingsScene()));
    world.Step();
    // Each bad byte gives one U+FFFD, which is EF BF BD in UTF-8: two bytes in, six bytes out.
    EXPECT_EQ(RaceSetup::Instance()->playerName, "Ka\xEF\xBF\xBD\xEF\xBF\xBDi");
}

TEST(MenuManagerSettings, AnEmptyStoreLeavesTheRaceSetupAsItsSceneGaveIt) {
    TestWorld world;
    ASSERT_TRUE(world.Load(SettingsScene({}, {{"playerName", "Scene Name"},
                                              {"selectedCar", "Comet"},
                                              {"controlAsigments", {{"mobileControlSelected", 3}}}})));
    world.Step();
    RaceSetup* setup = RaceSetup::Instance();
    EXPECT_EQ(setup->playerName, "Scene Name");
    EXPECT_EQ(setup->selectedCar, "Comet");
    EXPECT_EQ(setup->controlAsigments.mobileControlSelected, 3);
    // This test gives the manager no volumes, so with no stored key they stay at its starting
    // value of 1.
    EXPECT_EQ(MenuManager::Instance()->FXVolume(), 1.0f);
    EXPECT_EQ(MenuManager::Instance()->MusicVolume(), 1.0f);
}

TEST(MenuManagerSettings, ACarChosenAfterTheLastSaveStaysAtTheNextLoadWhetherOrNotOneIsStored) {
    for (bool stored : {true, false}) {
        SCOPED_TRACE(stored ? "DefaultCar stored" : "no DefaultCar stored");
        TestWorld world;
        if (stored) Prefs::SetString("DefaultCar", "Falcon");
        ASSERT_TRUE(world.Load(SettingsScene()));
        world.AddScene("Menu", EmptyScene());
        world.Step();
        // Goes to the race setup but not into the store, so a load that read the store again would
        // bring Falcon back.
        MenuManager::Instance()->SetSelectedCar("Titan");
        world.engine().LoadScene("Menu");
        world.Step();
        EXPECT_EQ(RaceSetup::Instance()->selectedCar, "Titan");
    }
}

// The exact raises of both volume events at creation, before the first frame and after a scene load
// (which announces the volumes in memory and reads nothing), for what the store holds.
TEST(MenuManagerEvents, RaisedExactlyAsTheSettingsLoadAtCreationFirstFrameAndSceneLoad) {
    struct Case {
        const char* what;
        bool storeFx, storeMusic;
        // Creation raises only what the store holds, while the first frame raises both. With just
        // the effects volume stored at 0.25, that is fx 0.25 at creation, then fx 0.25 and music
        // 1.
        Events atCreation, atFirstFrame, afterLoad;
    } cases[] = {
        {"empty store", false, false, {}, {{"fx", 1}, {"music", 1}}, {{"fx", 1}, {"music", 1}}},
        {"effects volume stored",
         true,
         false,
         {{"fx", 0.25f}},
         {{"fx", 0.25f}, {"music", 1}},
         {{"fx", 0.25f}, {"music", 1}}},
        {"both volumes stored",
         true,
         true,
         {{"fx", 0.25f}, {"music", 0.5f}},
         {{"fx", 0.25f}, {"music", 0.5f}},
         {{"fx", 0.25f}, {"music", 0.5f}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TestWorld world;
        if (c.storeFx) Prefs::SetFloat("FXVolume", 0.25f);
        if (c.storeMusic) Prefs::SetFloat("MusicVolume", 0.5f);
        // Listens before the load, because the first raises happen while the scene is being
        // created. TakeAll empties the record, so each check sees only the raises since the one
        // before.
        VolumeEvents events;
        ASSERT_TRUE(world.Load(SettingsScene()));
        world.AddScene("Menu", EmptyScene());
        EXPECT_EQ(events.TakeAll(), c.atCreation);
        world.Step();
        EXPECT_EQ(events.TakeAll(), c.atFirstFrame);
        // Frames after the first raise nothing: the volumes are announced on creation, loads and
        // writes, not per frame.
        world.Step(3);
        EXPECT_EQ(events.TakeAll(), Events{});
        world.engine().LoadScene("Menu");
        world.Step();
        EXPECT_EQ(events.TakeAll(), c.afterLoad);
    }
}

TEST(MenuManagerEvents, EveryWriteIsAnnouncedToListenersInSubscriptionOrderAlsoWithoutAChange) {
    TestWorld world;
    ASSERT_TRUE(world.Load(SettingsScene()));
    world.Step();
    std::vector<std::string> calls;
    // The event's name says audio, but it carries the effects volume alone: SetMusicVolume below
    // adds no call.
    MenuManager::onAudioVolumeChanges.Add([&](float v) { calls.push_back("a" + std::to_string(v)); });
    MenuManager::onAudioVolumeChanges.Add([&](float v) { calls.push_back("b" + std::to_string(v)); });
    MenuManager& m = *MenuManager::Instance();
    m.SetFXVolume(0.5f);
    m.SetFXVolume(0.5f);
    m.SetMusicVolume(0.7f);  // the other event: no listener here
    // Two equal writes give two rounds, a before b each time; to_string prints 0.5 with six
    // decimals.
    EXPECT_EQ(calls, (std::vector<std::string>{"a0.500000", "b0.500000", "a0.500000", "b0.500000"}));
    EXPECT_EQ(m.FXVolume(), 0.5f);
    EXPECT_EQ(m.MusicVolume(), 0.7f);
}

TEST(MenuManagerInstance, TheFirstManagerStaysTheInstanceUntilItIsDestroyed) {
    TestWorld world;
    json scene = json::parse(SettingsScene());
    // Object 1 of the settings scene is the one with the manager; its copy gets a name of its own
    // so that Get can tell the two apart.
    json second = scene["objects"][1];
    second["name"] = "Settings2";
    second["components"][0]["keepAcrossScenes"] = false;
    scene["objects"].push_back(second);
    Prefs::SetFloat("FXVolume", 0.25f);
    ASSERT_TRUE(world.Load(scene.dump()));
    auto* first = world.Get<MenuManager>("/Settings");
    auto* other = world.Get<MenuManager>("/Settings2");
    EXPECT_EQ(MenuManager::Instance(), first);
    EXPECT_EQ(other->FXVolume(), 0.25f);  // it takes the instance's volumes
    // Destroying the instance hands the role to the manager that is left, and destroying that one
    // too leaves null rather than a pointer to a dead object.
    world.engine().DestroyImmediate(first->gameObject());
    EXPECT_EQ(MenuManager::Instance(), other);
    world.engine().DestroyImmediate(other->gameObject());
    EXPECT_EQ(MenuManager::Instance(), nullptr);
}

TEST(MenuManagerInstance, AManagerInALaterSceneTakesTheSurvivorsVolumesAndReadsNothing) {
    TestWorld world;
    Prefs::SetFloat("MusicVolume", 0.4f);
    Prefs::SetString("PlayerName", "Stored");
    ASSERT_TRUE(world.Load(SettingsScene()));
    // Only the manager's object goes into this scene, so the race setup checked below is still the
    // first scene's.
    world.AddScene("Again", json({{"objects", {json::parse(SettingsScene())["objects"][1]}}}).dump());
    world.AddScene("Menu", EmptyScene());
    world.Step();
    MenuManager* survivor = MenuManager::Instance();
    survivor->SetPlayerName("Typed");
    world.engine().LoadScene("Again");
    world.Step();
    auto managers = FindObjectsOfType<MenuManager>();
    ASSERT_EQ(managers.size(), 2u);
    MenuManager* newcomer = managers[0] == survivor ? managers[1] : managers[0];
    EXPECT_EQ(MenuManager::Instance(), survivor);
    EXPECT_EQ(newcomer->MusicVolume(), 0.4f);
    // "Typed" rather than "Stored" shows that the newcomer's creation did not read the store into
    // the shared race setup.
    EXPECT_EQ(RaceSetup::Instance()->playerName, "Typed");
    world.engine().LoadScene("Menu");
    world.Step();
    EXPECT_EQ(FindObjectsOfType<MenuManager>().size(), 2u);  // both kept across scenes
}

TEST(MenuManagerInstance, WithoutKeepAcrossScenesTheManagerEndsWithItsScene) {
    TestWorld world;
    ASSERT_TRUE(world.Load(SettingsScene({{"keepAcrossScenes", false}})));
    world.AddScene("Menu", EmptyScene());
    world.Step();
    ASSERT_NE(MenuManager::Instance(), nullptr);
    world.engine().LoadScene("Menu");
    world.Step();
    EXPECT_EQ(MenuManager::Instance(), nullptr);
    // Only the manager ends; the race setup came from the same scene and lives on, so the two do
    // not share one lifetime.
    EXPECT_NE(RaceSetup::Instance(), nullptr);
}

TEST(MenuManagerScenes, SceneChangesLoadTheNamesAsGiven) {
    struct Case {
        const char* what;
        // Pointers to member functions let one loop call the three operations. The selected track
        // is the race setup's starting one, Track_Harbour, as nothing here chooses another.
        void (MenuManager::*op)();
        const char* scene;
    } cases[] = {
        {"car selection", &MenuManager::GoToCarSelectionScene, "CarChooseScene"},
        {"main menu", &MenuManager::GoToMainMenuScene, "MainMenu"},
        {"selected track", &MenuManager::LoadSelectedTrack, "Track_Harbour"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TestWorld world;
        ASSERT_TRUE(world.Load(SettingsScene()));
        // All three scenes exist for every case, so a mixed-up name would load and be caught by
        // the final check.
        for (const char* name : {"CarChooseScene", "MainMenu", "Track_Harbour"})
            world.AddScene(name, EmptyScene());
        world.Step();
        (MenuManager::Instance()->*c.op)();
        world.Step();
        EXPECT_EQ(world.engine().activeSceneName(), c.scene);
    }
}

// The shipped start-up scene: race setup, championship system with its definitions, settings manager.
class MenuManagerChoices : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(world.engine().LoadFirstScene("Startup", &error)) << error;
        world.Step();
        manager = MenuManager::Instance();
        system = ChampionShipSystem::Instance();
        setup = RaceSetup::Instance();
        // The tests use these three without checking them; a failed ASSERT_ in SetUp keeps the
        // test body from running when one is missing.
        ASSERT_TRUE(manager && system && setup);
    }
    // Declared before the world, so it is in place before the world is built and is destroyed
    // after it.
    ShippedResources content;
    TestWorld world;
    MenuManager* manager = nullptr;
    ChampionShipSystem* system = nullptr;
    RaceSetup* setup = nullptr;
};

TEST_F(MenuManagerChoices, TheStartupSceneKeepsTheManagerAcrossScenes) {
    EXPECT_TRUE(manager->keepAcrossScenes);
    EXPECT_TRUE(manager->gameObject()->keepAcrossScenes());
    EXPECT_EQ(manager->carChooseSceneName, "CarChooseScene");
    EXPECT_EQ(manager->mainMenuSceneName, "MainMenu");
}

TEST_F(MenuManagerChoices, AChampionshipInRangeFillsTheRaceSetupForItsFirstTrack) {
    for (int i = 0; i < static_cast<int>(system->championShipData.size()); ++i) {
        SCOPED_TRACE(i);
        manager->SetChampionShipToRace(i);
        const auto& champ = system->championShipData[static_cast<size_t>(i)];
        EXPECT_EQ(ChampionShipSystem::currentChampionShip, champ);
        EXPECT_EQ(setup->trackToRace, champ->championshipTracks[0].sceneName);
        EXPECT_EQ(setup->laps, champ->championshipTracks[0].laps);
    }
}

TEST_F(MenuManagerChoices, AChampionshipIndexOutsideTheListChangesNothing) {
    const std::string track = setup->trackToRace;
    const int laps = setup->laps;
    // Refusing an index is silent: no line may be added to the log.
    const size_t logLines = Log::Lines().size();
    // The list's size is the first index past its end, and INT_MIN and INT_MAX would expose a
    // range check that does arithmetic on the index.
    for (int index : {-1, static_cast<int>(system->championShipData.size()), 1000, INT_MIN, INT_MAX}) {
        SCOPED_TRACE(index);
        manager->SetChampionShipToRace(index);
        EXPECT_EQ(ChampionShipSystem::currentChampionShip, nullptr);
        EXPECT_EQ(setup->trackToRace, track);
        EXPECT_EQ(setup->laps, laps);
    }
    EXPECT_EQ(Log::Lines().size(), logLines);
}

// Choosing a track is enough to leave the championship; no separate call is needed to clear it.
TEST_F(MenuManagerChoices, SetTrackAfterAChampionshipMakesTheNextRaceASingleRace) {
    manager->SetChampionShipToRace(1);
    ASSERT_NE(ChampionShipSystem::currentChampionShip, nullptr);
    manager->SetTrack("Track_Speedway");
    EXPECT_EQ(ChampionShipSystem::currentChampionShip, nullptr);
    EXPECT_EQ(setup->trackToRace, "Track_Speedway");
}

// The player joins the team as the showroom has it join: the team alone is marked as the player's, and
// the player drives one of its cars (the first, unless the car chosen is the team's already).
TEST_F(MenuManagerChoices, TheTeamGoesToTheManagerAndTheChampionshipSystemWithOneOfItsCars) {
    struct Case {
        int team;
        const char* carBefore;
        const char* carAfter;
    } cases[] = {{3, "", "Bolt"}, {0, "Titan", "Falcon"}, {0, "Vortex", "Vortex"}, {4, "Vortex", "Titan"}};
    // The cases run one after another on the same system, so each also shows that the team before
    // it lost its mark. Team 0 has Falcon first and Vortex as well: Titan is swapped for Falcon,
    // while Vortex stays.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.team) + " " + c.carBefore);
        setup->selectedCar = c.carBefore;
        manager->SetPlayerTeam(c.team);
        EXPECT_EQ(manager->teamSelectedByPlayer, c.team);
        EXPECT_EQ(system->playerSelectedTeam, c.team);
        EXPECT_EQ(setup->selectedCar, c.carAfter);
        for (size_t t = 0; t < system->championshipTeams.size(); ++t)
            EXPECT_EQ(system->championshipTeams[t].isPlayerAssignedToTeam, static_cast<int>(t) == c.team)
                << t;
    }
}

// A quick race after a championship is the race setup's own single race: no championship field, laps or
// team car groups left behind.
TEST_F(MenuManagerChoices, SetTrackAfterAChampionshipGivesTheRaceSetupItsOwnSingleRaceBack) {
    // Taken before the championship overwrites it; the ASSERT_ lines below make sure that there is
    // something to undo.
    const int laps = setup->laps;
    manager->SetChampionShipToRace(1);  // Mountain Series: 4 laps on its first track
    ASSERT_NE(setup->laps, laps);
    ASSERT_FALSE(setup->carsDrivers.empty());
    manager->SetTrack("Track_Forest");
    EXPECT_EQ(setup->laps, laps);
    EXPECT_FALSE(setup->assignCarsToAIDrivers);
    EXPECT_TRUE(setup->carsDrivers.empty());
    EXPECT_FALSE(setup->preloadCarsEnabled);
    EXPECT_TRUE(setup->preloadedCarsPath.empty());
    EXPECT_TRUE(setup->CarsForRace.empty());
    EXPECT_EQ(system->championShipData[1]->currentTrack, 0);
}

// A menu scene runs and is heard whatever the scene before left behind; a race scene is left to its
// own pause menu.
TEST(MenuManagerScenes, AMenuSceneStartsAtTimeScaleOneAndFullMasterVolume) {
    TestWorld world;
    ASSERT_TRUE(world.Load(SettingsScene()));
    world.AddScene("Menu", EmptyScene());
    // The RaceStats object is what sets this scene apart from the menu scene; with it the time
    // scale and the master volume stay at 0.
    world.AddScene(
        "Race",
        json({{"objects", {{{"name", "Stats"}, {"components", {{{"class", "RaceStats"}}}}}}}}).dump());
    world.Step();
    for (const char* scene : {"Race", "Menu"}) {
        SCOPED_TRACE(scene);
        Time::SetTimeScale(0);
        AudioSystem::SetMasterVolume(0);
        world.engine().LoadScene(scene);
        world.Step();
        const bool menu = std::string(scene) == "Menu";
        EXPECT_EQ(Time::timeScale(), menu ? 1.0f : 0.0f);
        EXPECT_EQ(AudioSystem::GetMasterVolume(), menu ? 1.0f : 0.0f);
    }
}

// Registers its car with the scene's race statistics as soon as it is created, as the grid does.
class RegisterWithStats : public Component {
public:
    // Needs a DriverController on the same object; in a scene without RaceStats it does nothing.
    void Awake() override {
        if (auto* stats = FindObjectOfType<RaceStats>())
            stats->RegisterDriver(GetComponent<DriverController>());
    }
};
// Makes the class known by name, so that scene JSON can ask for it; the empty body fits a
// component with no fields to load.
CHICANE_COMPONENT(RegisterWithStats) {}

TEST(MenuManagerCars, EnteringARaceGivesEveryListedCarsSoundTheEffectsVolume) {
    TestWorld world;
    ASSERT_TRUE(world.Load(SettingsScene()));
    json car = {{"class", "DriverController"}};
    json sound = {{"class", "CarSoundController"}};
    json listed = {{"class", "RegisterWithStats"}};
    // CarB is listed without a sound and stands between cars that have one, so it must be passed
    // over without keeping CarD from its volume. CarC has a sound but never registers, which
    // leaves three drivers.
    world.AddScene("Race", json({{"objects",
                                  {{{"name", "Stats"}, {"components", {{{"class", "RaceStats"}}}}},
                                   {{"name", "CarA"}, {"components", {car, sound, listed}}},
                                   {{"name", "CarB"}, {"components", {car, listed}}},
                                   {{"name", "CarC"}, {"components", {car, sound}}},
                                   {{"name", "CarD"}, {"components", {car, sound, listed}}}}}})
                               .dump());
    world.Step();
    MenuManager::Instance()->SetFXVolume(0.25f);  // not stored: the load keeps it
    world.engine().LoadScene("Race");
    world.Step();
    ASSERT_EQ(RaceStats::Instance()->driverCount(), 3);
    EXPECT_EQ(world.Get<CarSoundController>("/CarA")->GetMasterVolume(), 0.25f);
    EXPECT_EQ(world.Get<CarSoundController>("/CarC")->GetMasterVolume(), 1.0f);  // not listed yet
    EXPECT_EQ(world.Get<CarSoundController>("/CarD")->GetMasterVolume(),
              0.25f);  // after the car without sound
}

TEST(MenuManagerChoicesAlone, WithoutAChampionshipSystemOnlyTheManagerKeepsTheChoice) {
    TestWorld world;
    ASSERT_TRUE(world.Load(SettingsScene()));
    world.Step();
    MenuManager& m = *MenuManager::Instance();
    m.SetPlayerTeam(4);
    // Index 0 would be a valid championship with the system present; here it must leave the race
    // setup's track alone. SetTrack further down still works, as it needs only the race setup.
    m.SetChampionShipToRace(0);
    EXPECT_EQ(m.teamSelectedByPlayer, 4);
    EXPECT_EQ(ChampionShipSystem::currentChampionShip, nullptr);
    EXPECT_EQ(RaceSetup::Instance()->trackToRace, "Track_Harbour");
    m.SetTrack("Track_Forest");
    EXPECT_EQ(RaceSetup::Instance()->trackToRace, "Track_Forest");
    EXPECT_EQ(m.GetCurrentPlayerName(), "Starter");
}

TEST(MainMenuBindings, WithoutASettingsManagerEveryOperationDoesNothing) {
    TestWorld world;
    json scene = json::parse(SettingsScene());
    // The object keeps its name, which is why the menu is looked up as /Settings below.
    scene["objects"][1]["components"] = {{{"class", "MainMenuUIMAnager"}}};  // a menu, but no manager
    ASSERT_TRUE(world.Load(scene.dump()));
    // Present so that a scene change would have somewhere to go: staying in TestScene then comes
    // from the absent manager.
    world.AddScene("MainMenu", EmptyScene());
    world.Step();
    auto* menu = world.Get<MainMenuUIMAnager>("/Settings");
    menu->SetTrack("Track_Forest");
    menu->SetPlayerName("Nobody");
    menu->SetFXVolume(0.1f);
    menu->SaveSettings();
    menu->GoToMainMenuScene();
    menu->Quit();
    world.Step();
    EXPECT_EQ(menu->GetCurrentPlayerName(), "");
    EXPECT_EQ(RaceSetup::Instance()->trackToRace, "Track_Harbour");
    EXPECT_EQ(RaceSetup::Instance()->playerName, "Starter");
    EXPECT_FALSE(Prefs::HasKey("FXVolume"));
    EXPECT_EQ(world.engine().activeSceneName(), "TestScene");
    EXPECT_FALSE(Application::quitRequested());
    EXPECT_EQ(Log::Count("no settings manager (MenuManager)"), 1u);  // said once, at creation
}

}  // namespace
}  // namespace chicane::testing
