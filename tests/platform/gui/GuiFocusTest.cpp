// The focus of keys and gamepad over every GUI control: moving, choosing, the highlight, and what the
// screens may keep for themselves.
#include "platform/gui/GUI.h"
#include "platform/gui/GUIFocus.h"
#include "platform/gui/GuiProbe.h"

namespace chicane {
namespace {

// Sends keys and gamepad buttons through the test world and reads the focus back from the draw
// log, so a test sees what a player would see: a control whose highlight is hidden counts as not
// focused.
class GuiFocusTest : public GuiTest {
protected:
    // The text of the control drawn highlighted in the last pass ("" when none is).
    std::string Focused() const {
        // A slider is reported under a fixed name instead of its text, so a test with one slider
        // can still tell that it has the focus.
        for (const auto& r : gui.DrawLog())
            if (r.focused) return r.kind == GuiDrawKind::Slider ? "slider" : r.text;
        return "";
    }
    void Tap(const std::string& key) { world.TapKey(key); }
    void ShiftTab() {
        world.PressKey("left shift");
        Tap("tab");
        world.ReleaseKey("left shift");
        // One more frame runs with shift up again, so the next key is not taken together with it.
        world.Step();
    }
    // A 3 x 2 grid, drawn row by row: A B C over D E F.
    void DrawGrid(int* presses = nullptr) {
        // Button i stands in column i % 3 and row i / 3, so E (i = 4) is at (220, 160). The
        // function keeps the presses pointer, so the caller's array must last as long as the
        // drawing does.
        probe->draw = [this, presses] {
            const char* names[] = {"A", "B", "C", "D", "E", "F"};
            // Button is called before presses is tested, so the grid is drawn even when nobody
            // counts.
            for (int i = 0; i < 6; ++i)
                if (GUI::Button({100.0f + 120 * float(i % 3), 100.0f + 60 * float(i / 3), 100, 40}, names[i]) &&
                    presses)
                    ++presses[i];
        };
        // A first pass has to run before any key, so that there are controls for the focus to land
        // on.
        world.Step();
    }
};

TEST_F(GuiFocusTest, ArrowsTabAndTheGamepadMoveTheFocusOverAGrid) {
    DrawGrid();
    EXPECT_EQ(Focused(), "") << "hidden until a key asks for it";
    struct Move {
        const char* key;
        const char* focused;
    };
    // Each move starts where the one before it ended. Arrows, pad and stick go by position, while
    // Tab and the shoulder buttons go by drawing order, as from C on to D in the next row.
    const Move moves[] = {
        {"down", "A"},  // the first key only shows where the focus is
        {"down", "D"},        {"right", "E"},           {"pad right", "F"},
        {"pad stick up", "C"}, {"left", "B"},           {"tab", "C"},
        {"tab", "D"},         {"pad right shoulder", "E"}, {"pad left shoulder", "D"},
        {"pad up", "A"},      {"up", "F"},  // nothing above: the one before it in drawing order, wrapping
    };
    for (const Move& m : moves) {
        Tap(m.key);
        EXPECT_EQ(Focused(), m.focused) << "after " << m.key;
    }
    ShiftTab();
    EXPECT_EQ(Focused(), "E");
}

TEST_F(GuiFocusTest, ReturnAndTheGamepadsAChooseTheFocusedControlOnce) {
    int presses[6] = {};
    DrawGrid(presses);
    Tap("tab");  // shows the focus on A
    Tap("return");
    EXPECT_EQ(presses[0], 1);
    Tap("right");
    world.PressKey("pad a");
    world.Step();
    world.engine().RunGuiPass();  // more passes in the frame do not choose it again
    world.engine().RunGuiPass();
    world.ReleaseKey("pad a");
    world.Step();
    EXPECT_EQ(presses[1], 1);
    // The other five add up to the single press on A, so nothing else was chosen.
    EXPECT_EQ(presses[0] + presses[2] + presses[3] + presses[4] + presses[5], 1);
}

TEST_F(GuiFocusTest, ToggleFieldAndSliderAnswerTheKeys) {
    bool on = false;
    std::string name = "Ann";
    float volume = 0.5f;
    probe->draw = [&] {
        on = GUI::Toggle({100, 100, 200, 30}, on, "Sound");
        name = GUI::TextField({100, 150, 200, 30}, name);
        volume = GUI::HorizontalSlider({100, 200, 200, 20}, volume, 0, 1);
    };
    world.Step();
    Tap("tab");
    Tap("return");
    EXPECT_TRUE(on);
    Tap("down");
    EXPECT_EQ(Focused(), "Ann");
    Tap("return");  // starts editing, with the text selected: typing replaces it
    world.Step();
    gui.Type("Bea");
    EXPECT_EQ(name, "Bea");
    Tap("return");  // ends it
    Tap("down");
    EXPECT_EQ(Focused(), "slider");
    Tap("right");
    // One key press moves the slider by 0.05, a twentieth of its range: 0.5 to 0.55, then two
    // steps left to 0.45.
    EXPECT_FLOAT_EQ(volume, 0.55f);
    Tap("pad left");
    Tap("pad left");
    EXPECT_FLOAT_EQ(volume, 0.45f);
    EXPECT_EQ(Focused(), "slider") << "left and right move the slider, not the focus";
}

TEST_F(GuiFocusTest, APointerHidesTheHighlightAndTheNextKeyShowsItWhereItWas) {
    int presses[6] = {};
    DrawGrid(presses);
    Tap("tab");
    Tap("right");
    EXPECT_EQ(Focused(), "B");
    gui.MoveMouse({600, 500});
    EXPECT_EQ(Focused(), "");
    EXPECT_FALSE(GUIFocus::shown());
    Tap("return");
    EXPECT_EQ(presses[1], 0) << "Return is the screen's own while the highlight is hidden";
    Tap("down");
    EXPECT_EQ(Focused(), "B") << "shown again, not moved";
    Tap("pad a");
    EXPECT_EQ(presses[1], 1);
}

TEST_F(GuiFocusTest, KeysLeftToTheGameMoveAndChooseNothing) {
    int presses[6] = {};
    DrawGrid(presses);
    Tap("tab");
    // The new function keeps a copy of the old one in inner. Calling probe->draw from inside it
    // instead would call itself without end. The Leave call comes before the controls and is
    // repeated in every pass.
    probe->draw = [this, presses, inner = probe->draw] {
        GUIFocus::LeaveLeftRightToGame();
        inner();
    };
    Tap("right");
    EXPECT_EQ(Focused(), "A");
    Tap("down");
    EXPECT_EQ(Focused(), "D") << "up and down still move";
    probe->draw = [presses, inner = probe->draw] {
        GUIFocus::LeaveKeysToGame();
        inner();
    };
    Tap("up");
    Tap("return");
    EXPECT_EQ(Focused(), "") << "no highlight while a car is driven";
    // D held the focus, so Return would have pressed it, or A had "up" still moved the focus.
    EXPECT_EQ(presses[3] + presses[0], 0);
    EXPECT_FALSE(GUIFocus::shown());
}

TEST_F(GuiFocusTest, AModalMenuTakesTheFocusAloneAndAVanishedControlGivesItToTheFirst) {
    bool menu = true;
    probe->draw = [&] {
        GUI::Button({10, 10, 100, 30}, "Behind");
        GUIFocus::BeginModal();  // a screen's own row
        GUI::Button({10, 300, 100, 30}, "Row");
        GUIFocus::EndModal();
        if (menu) {
            // Of the open modal groups, the one with the higher number gets the keys; the row
            // above uses the default and waits behind it.
            GUIFocus::BeginModal(1);  // a menu over the screen
            GUI::Button({300, 300, 100, 30}, "Resume");
            GUI::Button({300, 340, 100, 30}, "Quit");
            GUIFocus::EndModal();
        }
    };
    world.Step();
    Tap("tab");
    EXPECT_EQ(Focused(), "Resume");
    Tap("down");
    Tap("down");
    EXPECT_EQ(Focused(), "Resume") << "wraps within the menu";
    // "Row" lies to the left on the screen but in another group. Within the menu nothing is to the
    // left, so the focus goes to the control before "Resume" in drawing order, wrapping round to
    // "Quit".
    Tap("left");
    EXPECT_EQ(Focused(), "Quit") << "the row behind the menu is not reached";
    menu = false;
    world.Step(2);
    EXPECT_EQ(Focused(), "Row") << "then the screen's own group has it";
}

TEST_F(GuiFocusTest, AControlThatDoesNothingIsPassedBy) {
    probe->draw = [] {
        GUI::Button({10, 10, 100, 30}, "First");
        // This passes over one control only: "Last", drawn after "Faded", can still be reached.
        GUIFocus::SkipNext();
        GUI::Button({10, 50, 100, 30}, "Faded");
        GUI::Button({10, 90, 100, 30}, "Last");
    };
    world.Step();
    Tap("tab");
    Tap("down");
    EXPECT_EQ(Focused(), "Last");
    Tap("tab");
    EXPECT_EQ(Focused(), "First");
}

TEST_F(GuiFocusTest, ANoticeShowsForItsSecondsOverEverything) {
    probe->draw = [] { GUI::Button({10, 10, 100, 30}, "Go"); };
    // The notice is asked for outside any GUI pass and is drawn as a label without help from the
    // probe's draw function.
    GUI::ShowNotice("Gamepad connected", 1.0f);
    world.Step();
    EXPECT_NE(gui.Find(GuiDrawKind::Label, "Gamepad connected"), nullptr);
    world.StepSeconds(1.2f);
    EXPECT_EQ(gui.Find(GuiDrawKind::Label, "Gamepad connected"), nullptr);
}

}  // namespace
}  // namespace chicane
