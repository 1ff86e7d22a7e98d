// A screen's row of buttons chooses with the keys itself: one Return presses one button, the gamepad's A
// presses it too, and a paused game leaves the keys to the pause menu.
#include <gtest/gtest.h>

#include "platform/engine/Time.h"
#include "platform/gui/GUI.h"
#include "shell/ButtonRow.h"
#include "support/GuiDriver.h"
#include "support/TestWorld.h"

namespace chicane::testing {
namespace {

class RowScreen : public Component {
public:
    ButtonRow row;
    std::vector<std::string> pressed;
    int others = 0;  // presses of a button outside the row
    void Update() override {
        if (int i = row.Update(2); i >= 0) pressed.push_back(i == 0 ? "Restart" : "Next Race");
    }
    void OnGUI() override {
        if (GUI::Button({10, 10, 120, 30}, "Menu")) ++others;
        if (std::string c = row.Draw({"Restart", "Next Race"}, {0, 300, 1280, 100}, 320, 1); !c.empty())
            pressed.push_back(c);
    }
};

TEST(ButtonRowTest, KeysPressOneButtonOfTheRowAndNothingElseAndNoneWhilePaused) {
    TestWorld world;
    auto* screen = world.engine().CreateObject("Results")->AddComponent<RowScreen>();
    world.Step();
    world.TapKey("tab");  // would show the GUI's focus on "Menu" elsewhere
    world.TapKey("right");
    world.TapKey("return");
    EXPECT_EQ(screen->pressed, (std::vector<std::string>{"Next Race"}));
    EXPECT_EQ(screen->others, 0) << "the same Return pressed nothing outside the row";
    world.TapKey("pad a");
    EXPECT_EQ(screen->pressed.size(), 2u);
    Time::SetTimeScale(0);
    world.TapKey("return");
    world.TapKey("left");
    EXPECT_EQ(screen->pressed.size(), 2u) << "paused, the keys are the pause menu's";
    EXPECT_EQ(screen->row.focused(), 1);
    Time::SetTimeScale(1);
}

}  // namespace
}  // namespace chicane::testing
