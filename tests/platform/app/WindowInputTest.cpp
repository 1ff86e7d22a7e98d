// Gamepads plugged in and out while the game runs, through SDL's own virtual controller: the window's
// input opens it, its buttons become keys, and pulling it out lets go of everything it held.
#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/app/WindowInput.h"
#include "platform/engine/Input.h"
#include "platform/engine/Log.h"
#include "support/GuiDriver.h"
#include "support/TestWorld.h"

namespace chicane {
namespace {

class GamepadHotPlug : public ::testing::Test {
protected:
    void SetUp() override {
        if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) GTEST_SKIP() << SDL_GetError();
        pad.Open();
    }
    void TearDown() override {
        pad.Close();
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }
    // SDL's events of this moment go to the window's input, then one frame runs.
    void Pump() {
        SDL_JoystickUpdate();
        SDL_Event e;
        while (SDL_PollEvent(&e)) pad.Handle(e);
        pad.Update(1.0f / 60);
        world.Step();
    }

    TestWorld world;
    GuiDriver gui{world};
    WindowInput pad;
};

TEST_F(GamepadHotPlug, APadPluggedInMidGameIsOpenedOnceAndOneOutLetsGoOfItsButtons) {
    EXPECT_EQ(pad.controllerCount(), 0);
    const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                                SDL_CONTROLLER_BUTTON_MAX, 0);
    ASSERT_GE(index, 0) << SDL_GetError();
    Pump();
    Pump();
    EXPECT_EQ(pad.controllerCount(), 1);
    EXPECT_TRUE(pad.gamepad().connected);
    EXPECT_EQ(Log::Count("Gamepad connected"), 1u);
    EXPECT_NE(gui.Find(GuiDrawKind::Label), nullptr) << "the note is on screen";

    SDL_Joystick* joystick = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(index));
    ASSERT_NE(joystick, nullptr);
    SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_A, 1);
    Pump();
    EXPECT_TRUE(Input::GetKey("pad a"));
    EXPECT_EQ(Input::lastDevice(), InputDevice::Gamepad);

    ASSERT_EQ(SDL_JoystickDetachVirtual(index), 0) << SDL_GetError();
    Pump();
    Pump();
    EXPECT_EQ(pad.controllerCount(), 0);
    EXPECT_FALSE(Input::GetKey("pad a")) << "nothing stays held by a pad that is gone";
    EXPECT_EQ(Log::Count("Gamepad disconnected"), 1u);
}

TEST_F(GamepadHotPlug, APadThatWasThereAtTheStartIsOpenedOnceThoughSDLAnnouncesItToo) {
    pad.Close();
    const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                                SDL_CONTROLLER_BUTTON_MAX, 0);
    ASSERT_GE(index, 0) << SDL_GetError();
    pad.Open();
    Pump();
    Pump();
    EXPECT_EQ(pad.controllerCount(), 1);
    EXPECT_EQ(Log::Count("Gamepad connected"), 0u) << "no note for a pad that was already there";
    pad.Close();  // one open, one close: SDL lets go of it
    EXPECT_FALSE(SDL_GameControllerFromInstanceID(SDL_JoystickGetDeviceInstanceID(index)));
    SDL_JoystickDetachVirtual(index);
}

}  // namespace
}  // namespace chicane
