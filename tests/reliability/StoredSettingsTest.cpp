// Stored settings of the wrong kind, empty or huge: the game starts, the menus show a usable name and
// volume, nothing indexes out of range, and what the store holds is not changed by being shown.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <limits>
#include <nlohmann/json.hpp>

#include "platform/engine/Prefs.h"
#include "platform/gui/GuiSystem.h"
#include "platform/racing/RaceSetup.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Slider.h"
#include "reliability/ReliabilitySupport.h"
#include "shell/MenuManager.h"
#include "support/GuiDriver.h"
#include "support/TestWorld.h"

namespace chicane::reliability {
namespace {

const std::string kHugeName(1u << 20, 'N');
constexpr size_t kNameFieldLimit = 20;  // the main menu's name field holds this many characters

// Store contents that no run of the game writes, each with what the player should see.
struct BadStore {
    const char* what;
    std::function<void()> write;
};

std::vector<BadStore> BadStores() {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    return {
        {"a name of 1 MB", [] { Prefs::SetString("PlayerName", kHugeName); }},
        {"an empty name", [] { Prefs::SetString("PlayerName", ""); }},
        {"a name stored as a number", [] { Prefs::SetInt("PlayerName", 42); }},
        {"volumes of NaN", [=] { Prefs::SetFloat("FXVolume", nan), Prefs::SetFloat("MusicVolume", nan); }},
        {"volumes of 1e30 and -inf", [=] { Prefs::SetFloat("FXVolume", 1e30f), Prefs::SetFloat("MusicVolume", -inf); }},
        {"volumes stored as text", [] { Prefs::SetString("FXVolume", "loud"), Prefs::SetString("MusicVolume", ""); }},
        {"control scheme -1", [] { Prefs::SetInt("Control", -1); }},
        {"control scheme 1e9", [] { Prefs::SetInt("Control", 1000000000); }},
        {"control scheme as text", [] { Prefs::SetString("Control", "touch"); }},
        {"race variant out of range", [] { Prefs::SetInt("mapSelected", -7); }},
        {"a car that is a path", [] { Prefs::SetString("DefaultCar", "../../etc/passwd"); }},
    };
}

class StoredSettings : public ::testing::Test {
protected:
    // The game as it starts, then the main menu's first frames.
    void BootIntoMainMenu() {
        std::string error;
        ASSERT_TRUE(world->engine().LoadFirstScene("Startup", &error)) << error;
        world->Step();
        world->engine().LoadScene("MainMenu");
        world->Step(3);
        ASSERT_EQ(world->engine().activeSceneName(), "MainMenu");
        manager = MenuManager::Instance();
        ASSERT_NE(manager, nullptr);
    }
    std::string NameShown() const {
        const GuiDrawRecord* r = gui->Find(GuiDrawKind::TextField);
        return r ? r->text : std::string("(no name field drawn)");
    }
    void ExpectUsableSliders() const {
        for (const char* name : {"/Canvas/FXSlider", "/Canvas/MusicSlider"}) {
            Slider* s = world->Get<Slider>(name);
            ASSERT_NE(s, nullptr) << name;
            EXPECT_TRUE(std::isfinite(s->value())) << name;
            EXPECT_GE(s->value(), s->minValue) << name;
            EXPECT_LE(s->value(), s->maxValue) << name;
        }
    }

    std::unique_ptr<TestWorld> world = std::make_unique<TestWorld>();
    std::unique_ptr<GuiDriver> gui = std::make_unique<GuiDriver>(*world);
    MenuManager* manager = nullptr;
};

TEST_F(StoredSettings, BadValuesOfEveryKindStillGiveAWorkingMenuAndSelectionScene) {
    for (const BadStore& bad : BadStores()) {
        SCOPED_TRACE(bad.what);
        world.reset();
        world = std::make_unique<TestWorld>();
        gui = std::make_unique<GuiDriver>(*world);
        bad.write();
        BootIntoMainMenu();
        if (HasFatalFailure()) return;
        const std::string shown = NameShown();
        EXPECT_LE(shown.size(), kNameFieldLimit);
        EXPECT_EQ(RaceSetup::Instance()->playerName.rfind(shown, 0), 0u) << "the field shows the start of the name";
        ExpectUsableSliders();
        // The selection scene shows the same settings; a few frames there draw and run its windows.
        world->engine().LoadScene("CarChooseScene");
        world->Step(5);
        EXPECT_EQ(world->engine().activeSceneName(), "CarChooseScene");
        world->engine().LoadScene("MainMenu");
        world->Step(3);
        ExpectUsableSliders();
    }
}

// The name field cuts a long name for display only: saving the settings, which happens whenever the
// player presses Save, keeps the whole name in the store.
TEST_F(StoredSettings, ALongNameIsCutForDisplayButSavedWhole) {
    Prefs::SetString("PlayerName", kHugeName);
    BootIntoMainMenu();
    EXPECT_EQ(NameShown(), kHugeName.substr(0, kNameFieldLimit));
    manager->SaveSettings();
    EXPECT_EQ(Prefs::GetString("PlayerName").size(), kHugeName.size());
    EXPECT_EQ(RaceSetup::Instance()->playerName.size(), kHugeName.size());
}

// The real program, headless, on a store file that holds rows of kinds and values the game never
// writes: it starts, runs the start-up logo into the selection scene, and leaves the store as it was.
TEST(StoredSettingsFile, RowsOfWrongKindsAndValuesStartTheProgramAndStayUntouched) {
    ScratchDir dir("stored-rows");
    const auto store = dir / "prefs.sqlite";
    std::string error;
    ASSERT_TRUE(WriteStore(store,
                           {{"PlayerName", 3, "zeroblob(1048576)"},  // a megabyte of NUL bytes as text
                            {"FXVolume", 2, "'very loud'"},
                            {"MusicVolume", 2, "1e308"},
                            {"Control", 1, "9.9e99"},
                            {"DefaultCar", 3, "NULL"},
                            {"mapSelected", 7, "'kind the game never writes'"}},
                           error))
        << error;
    const auto before = std::filesystem::file_size(store);
    ProgramResult r = RunGame({"--headless", "--prefs", store.string(), "--seconds", "13", "--log", (dir / "log").string()});
    EXPECT_EQ(r.code, 0) << r.out.substr(0, 4000);
    EXPECT_NE(r.out.find("Ran 780 frames"), std::string::npos) << r.out.substr(0, 4000);
    EXPECT_EQ(std::filesystem::file_size(store), before);
}

// A race from the command line with a stored name of 1 MB and a stored car that is a path: the race is
// run with a real car, and its report names the player in full.
TEST(StoredSettingsFile, AHugeNameAndAPathForACarStillRace) {
    ScratchDir dir("stored-race");
    const auto store = dir / "prefs.sqlite";
    std::string error;
    ASSERT_TRUE(WriteStore(store,
                           {{"PlayerName", 3, "'" + kHugeName + "'"},
                            {"DefaultCar", 3, "'../../../etc/passwd'"},
                            {"Control", 1, "-1"}},
                           error))
        << error;
    const auto report = dir / "report.json";
    ProgramResult r = RunGame({"--headless", "--race", "Harbour", "--laps", "1", "--opponents", "1", "--autopilot", "--seed", "3",
                               "--prefs", store.string(), "--report", report.string()});
    ASSERT_EQ(r.code, 0) << r.out.substr(0, 4000);
    std::ifstream in(report);
    nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    ASSERT_TRUE(j.is_object());
    bool sawPlayer = false;
    for (const auto& car : j["cars"]) {
        if (!car.value("player", false)) continue;
        sawPlayer = true;
        EXPECT_EQ(car.value("driver", std::string()).size(), kHugeName.size());
        EXPECT_FALSE(car.value("car", std::string()).empty());
        EXPECT_EQ(car.value("car", std::string()).find('/'), std::string::npos);
        EXPECT_TRUE(car.value("finished", false));
    }
    EXPECT_TRUE(sawPlayer);
}

}  // namespace
}  // namespace chicane::reliability
