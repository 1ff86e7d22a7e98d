// The shipped game played with keys alone and with a gamepad alone: from the start-up logo through the
// showroom's windows to a race, its pause menu back to the main menu, and the menus beyond. Gamepad
// buttons reach the game as a controller's events do, through the window's input.
#include <SDL.h>
#include <gtest/gtest.h>

#include <functional>

#include "championship/ChampionShipSystem.h"
#include "platform/app/WindowInput.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Time.h"
#include "platform/racing/RaceSetup.h"
#include "selection/ChooseCar.h"
#include "shell/PauseMenu.h"
#include "shell/ShellTestSupport.h"
#include "support/GuiDriver.h"

namespace chicane::testing {
namespace {

class KeysAndGamepad : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(world.engine().LoadFirstScene("Startup", &error)) << error;
        world.Step();
    }
    void Key(const std::string& key) { world.TapKey(key); }
    // A press and its release go into separate frames, so the game sees the button down for one
    // frame before it comes up. The event starts zeroed, and only its type and button are set.
    void Pad(SDL_GameControllerButton button) {
        SDL_Event e{};
        e.type = SDL_CONTROLLERBUTTONDOWN;
        e.cbutton.button = Uint8(button);
        pad.Handle(e);
        world.Step();
        e.type = SDL_CONTROLLERBUTTONUP;
        pad.Handle(e);
        world.Step();
    }
    std::string Focused() const {
        for (const auto& r : gui.DrawLog())
            if (r.focused) return r.text;
        return "<none>";
    }
    // Presses `move` until the control captioned `text` holds the focus.
    bool FocusOn(const std::string& text, const std::function<void()>& move) {
        // No move is made when the focus is already right; the limit of 40 turns a caption that is
        // never reached into a failed test rather than an endless loop.
        for (int i = 0; i < 40 && Focused() != text; ++i) move();
        return Focused() == text;
    }
    bool InScene(const std::string& name, int frames = 600) {
        // Stops as soon as the scene is active, then two more frames give its windows time to be
        // drawn before a test reads them.
        for (int i = 0; i < frames && world.engine().activeSceneName() != name; ++i) world.Step();
        world.Step(2);
        return world.engine().activeSceneName() == name;
    }
    // -1 stands for a scene without a ChooseCar. In the tests below 0 is the race type, 1 the car,
    // 2 the window with "Race!" and 3 the championships.
    int MenuSelection() {
        auto* s = FindObjectOfType<ChooseCar>();
        return s ? s->menuSelection : -1;
    }

    TestWorld world;
    GuiDriver gui{world};
    WindowInput pad;
};

TEST_F(KeysAndGamepad, KeysAloneTakeThePlayerFromTheLogoToARaceAndBackToTheMenus) {
    Key("space");  // skips the logo
    ASSERT_TRUE(InScene("CarChooseScene"));
    Key("tab");  // shows the focus, on the race-type window's first choice
    EXPECT_EQ(Focused(), "Single Race");
    Key("return");
    EXPECT_EQ(MenuSelection(), 1);
    world.Step();  // the new screen's first control takes the focus
    EXPECT_EQ(Focused(), "Continue");
    ASSERT_TRUE(FocusOn("+", [&] { Key("tab"); }));
    // Read just before the press, since the count may already be at its limit: 10 stays 10, while
    // 4 becomes 5.
    const int opponents = RaceSetup::Instance()->numberOfAiCars;
    Key("return");
    EXPECT_EQ(RaceSetup::Instance()->numberOfAiCars, std::min(10, opponents + 1)) << "Return pressed \"+\"";
    EXPECT_EQ(MenuSelection(), 1) << "and did not choose the car";
    ASSERT_TRUE(FocusOn("Continue", [&] { Key("tab"); }));
    Key("return");
    EXPECT_EQ(MenuSelection(), 2);
    ASSERT_TRUE(FocusOn("Race!", [&] { Key("tab"); }));
    Key("return");
    ASSERT_TRUE(InScene("Track_Harbour"));

    world.Step(30);
    Key("escape");
    auto* pause = FindObjectOfType<PauseMenu>();
    ASSERT_NE(pause, nullptr);
    EXPECT_TRUE(pause->pauseEnabled);
    EXPECT_EQ(Focused(), "Resume");
    Key("return");
    EXPECT_FALSE(pause->pauseEnabled);
    // Resume must also put time back to normal speed; a hidden menu over a stopped race would pass
    // the check before this one.
    EXPECT_EQ(Time::timeScale(), 1.0f);
    Key("escape");
    ASSERT_TRUE(FocusOn("Main Menu", [&] { Key("up"); }));
    Key("return");
    ASSERT_TRUE(InScene("MainMenu"));

    ASSERT_TRUE(FocusOn("Garage", [&] { Key("tab"); }));
    Key("return");
    ASSERT_TRUE(InScene("Garage"));
    Key("escape");
    ASSERT_TRUE(InScene("MainMenu"));
    ASSERT_TRUE(FocusOn("Quit", [&] { Key("tab"); }));
    Key("return");
    EXPECT_TRUE(Application::quitRequested());
    // The quit request is kept outside the world, so it would still be set for a later test in the
    // same process.
    Application::ClearQuit();
}

TEST_F(KeysAndGamepad, AGamepadAloneRacesAChampionshipAndComesBackToTheMainMenu) {
    Pad(SDL_CONTROLLER_BUTTON_A);  // skips the logo
    ASSERT_TRUE(InScene("CarChooseScene"));
    Pad(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    ASSERT_TRUE(FocusOn("Championships", [&] { Pad(SDL_CONTROLLER_BUTTON_DPAD_DOWN); }));
    Pad(SDL_CONTROLLER_BUTTON_A);
    EXPECT_EQ(MenuSelection(), 3);
    Pad(SDL_CONTROLLER_BUTTON_B);  // back to the race type
    EXPECT_EQ(MenuSelection(), 0);
    ASSERT_TRUE(FocusOn("Championships", [&] { Pad(SDL_CONTROLLER_BUTTON_DPAD_DOWN); }));
    Pad(SDL_CONTROLLER_BUTTON_A);
    // The shoulder button moves the focus here, because the D-pad's right browses cars in the next
    // window and leaves the focus where it is.
    ASSERT_TRUE(FocusOn("Continue", [&] { Pad(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER); }));
    Pad(SDL_CONTROLLER_BUTTON_A);  // the first team's cars
    EXPECT_EQ(MenuSelection(), 1);
    Pad(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);  // browses the team's cars, the focus stays
    EXPECT_EQ(Focused(), "Continue");
    Pad(SDL_CONTROLLER_BUTTON_A);
    EXPECT_EQ(MenuSelection(), 2);
    ASSERT_TRUE(FocusOn("Race!", [&] { Pad(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER); }));
    Pad(SDL_CONTROLLER_BUTTON_A);
    // Non-null is what sets this race apart from a single race, which has no current championship.
    ASSERT_NE(ChampionShipSystem::currentChampionShip, nullptr);
    // Copied before the scene changes; the track comes from the championship, so the test does not
    // name it.
    const std::string track = RaceSetup::Instance()->trackToRace;
    ASSERT_TRUE(InScene(track));

    world.Step(30);
    Pad(SDL_CONTROLLER_BUTTON_START);
    auto* pause = FindObjectOfType<PauseMenu>();
    ASSERT_NE(pause, nullptr);
    EXPECT_TRUE(pause->pauseEnabled);
    ASSERT_TRUE(FocusOn("Main Menu", [&] { Pad(SDL_CONTROLLER_BUTTON_DPAD_UP); }));
    Pad(SDL_CONTROLLER_BUTTON_A);
    ASSERT_TRUE(InScene("MainMenu"));

    ASSERT_TRUE(FocusOn("Garage", [&] { Pad(SDL_CONTROLLER_BUTTON_DPAD_DOWN); }));
    Pad(SDL_CONTROLLER_BUTTON_A);
    ASSERT_TRUE(InScene("Garage"));
    Pad(SDL_CONTROLLER_BUTTON_B);
    ASSERT_TRUE(InScene("MainMenu"));
}

}  // namespace
}  // namespace chicane::testing
