// A screen's row of buttons holds the keys' focus while it is drawn: the arrows move between its buttons
// only, one Return presses one button, the gamepad's A presses it too, and nothing outside the row is
// pressed.
#include <gtest/gtest.h>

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
    void OnGUI() override {
        if (GUI::Button({10, 10, 120, 30}, "Menu")) ++others;
        if (std::string c = row.Draw({"Restart", "Next Race"}, {0, 300, 1280, 100}, 320, 1); !c.empty())
            pressed.push_back(c);
    }
};

TEST(ButtonRowTest, KeysPressOneButtonOfTheRowAndNothingElse) {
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
    EXPECT_EQ(screen->pressed.back(), "Next Race") << "A presses the chosen button";
    EXPECT_EQ(screen->others, 0);
}

}  // namespace
}  // namespace chicane::testing
