/*
 * Drives the immediate-mode GUI controls with a simulated mouse and keyboard and checks what they
 * return and what they draw. Each test that draws sets probe->draw to a function that the GUI pass
 * runs, acts through gui or steps the world, and then reads variables the function captured by
 * reference. The controls hand their new value back, so the draw functions store it and pass it in
 * again on the next pass. Draw records found by kind and text give the final rects, colours and
 * states, and one test goes on to the vertices ImGui hands to the GPU.
 */
#include <imgui.h>

#include "platform/gui/GUI.h"
#include "platform/gui/GUILayout.h"
#include "platform/gui/GuiProbe.h"
#include "platform/render/Texture2D.h"

namespace chicane {
namespace {

struct ClickCase {
    const char* where;
    Vector2 point;
    bool presses;
};

TEST_F(GuiTest, ButtonIsPressedByAClickInsideItsRectAndNotOnePixelOutside) {
    // The rect takes in its left and top edges but not its right and bottom ones: x runs from 100
    // to 179 and y from 200 to 229. The cases sit on both sides of each edge.
    const Rect r{100, 200, 80, 30};
    const ClickCase cases[] = {
        {"top-left pixel", {100, 200}, true},   {"bottom-right pixel", {179, 229}, true},
        {"centre", {140, 215}, true},           {"one pixel left", {99, 215}, false},
        {"one pixel right", {180, 215}, false}, {"one pixel above", {140, 199}, false},
        {"one pixel below", {140, 230}, false},
    };
    int presses = 0;
    probe->draw = [&] { presses += GUI::Button(r, "Go") ? 1 : 0; };
    for (const auto& c : cases) {
        presses = 0;
        gui.Click(c.point);
        // More passes in the same frame must not press it again.
        world.engine().RunGuiPass();
        world.engine().RunGuiPass();
        EXPECT_EQ(presses, c.presses ? 1 : 0) << c.where;
    }
}

TEST_F(GuiTest, ButtonNeedsTheReleaseOverItAndCountsAClickWithinOneFrame) {
    int presses = 0;
    const Rect r{10, 10, 100, 40};
    probe->draw = [&] { presses += GUI::Button(r, "Go") ? 1 : 0; };

    gui.MoveMouse({50, 30});
    gui.Press({50, 30});
    EXPECT_EQ(presses, 0) << "a button fires on release";
    gui.MoveMouse({300, 300});
    gui.Release({300, 300});
    EXPECT_EQ(presses, 0) << "released away from the button";

    // Down and up reported between two frames still make one click.
    gui.MoveMouse({50, 30});
    // ReportMouse measures y from the bottom of the screen while GUI rects measure it from the
    // top, so GUI y 30 is reported as height minus 30.
    Input::ReportMouse({50, float(Screen::height()) - 30}, 0, true);
    Input::ReportMouse({50, float(Screen::height()) - 30}, 0, false);
    world.Step(2);
    EXPECT_EQ(presses, 1);
}

TEST_F(GuiTest, DraggedWindowReturnsItsNewRectAndItsControlsMoveWithIt) {
    Rect windowRect{100, 100, 300, 200};
    int presses = 0;
    probe->draw = [&] {
        // Window returns the rect after any drag. Storing it in the variable that is passed in
        // next time is what makes the move last from one pass to the next.
        windowRect = GUI::Window(
            7, windowRect,
            [&](int) {
                presses += GUI::Button({20, 40, 100, 30}, "Inside") ? 1 : 0;
                // Called without a rect after the button, this makes the window draggable, yet a
                // press on the button must still belong to the button, as the click further down
                // checks.
                GUI::DragWindow();
            },
            "Settings");
    };
    gui.MoveMouse({0, 0});

    // The drag starts at window-relative (150, 150), clear of the button. It moves by (80, -60),
    // so the window goes from (100, 100) to (180, 40) and keeps its size.
    gui.Drag({250, 250}, {330, 190}, 3);
    EXPECT_EQ(windowRect, (Rect{180, 40, 300, 200}));

    // The button stands at window-relative (20, 40): now at screen (200, 80).
    gui.Click({205, 85});
    EXPECT_EQ(presses, 1);
    EXPECT_EQ(windowRect, (Rect{180, 40, 300, 200})) << "clicking the button does not drag the window";
    const GuiDrawRecord* button = gui.Find(GuiDrawKind::Button, "Inside");
    ASSERT_NE(button, nullptr);
    // The button was asked for in window coordinates, but its record holds screen coordinates: 180
    // + 20 and 40 + 40.
    EXPECT_EQ(button->rect, (Rect{200, 80, 100, 30}));
    EXPECT_EQ(button->windowId, 7);
    const GuiDrawRecord* window = gui.Find(GuiDrawKind::Window, "Settings");
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->rect, windowRect);
}

TEST_F(GuiTest, WindowLiesOverControlsOutsideWindowsAndClipsItsOwn) {
    int under = 0, clipped = 0;
    probe->draw = [&] {
        under += GUI::Button({100, 100, 200, 100}, "Under") ? 1 : 0;
        // The window covers x 150 to 350 and y 120 to 270, and so hides part of the button drawn
        // before it. Its own button would start at y 120 + 160 = 280, wholly below the window's
        // bottom edge.
        GUI::Window(
            1, {150, 120, 200, 150},
            [&](int) {
                clipped += GUI::Button({20, 160, 100, 30}, "Below the window") ? 1 : 0;
            },
            "Top");
    };
    gui.MoveMouse({0, 0});
    gui.Click({200, 150});  // inside both: the window takes it
    EXPECT_EQ(under, 0);
    gui.Click({120, 110});  // outside the window
    EXPECT_EQ(under, 1);
    gui.Click({200, 290});  // where the clipped button would be, below the window
    EXPECT_EQ(clipped, 0);
    EXPECT_EQ(gui.Find(GuiDrawKind::Button, "Below the window"), nullptr)
        << "an item outside its window is not drawn";
}

TEST_F(GuiTest, TypingIntoAFocusedTextFieldChangesItsText) {
    std::string name = "Player";
    std::string other = "Other";
    probe->draw = [&] {
        name = GUI::TextField({80, 175, 150, 40}, name, 8);
        other = GUI::TextField({80, 300, 150, 40}, other);
    };
    gui.MoveMouse({0, 0});
    gui.Type("x");
    EXPECT_EQ(name, "Player") << "text goes nowhere while no field has focus";

    gui.Click({150, 195});
    gui.Type("One");
    // "PlayerOne" would be nine characters, so the last one is dropped.
    EXPECT_EQ(name, "PlayerOn") << "the limit of 8 characters holds";
    gui.TapKey("backspace");
    gui.TapKey("backspace");
    gui.Type("é!");
    // Two backspaces leave "Player", and two more characters reach the limit of 8 exactly. The é
    // takes two bytes in UTF-8, so a limit counted in bytes would have cut off the "!".
    EXPECT_EQ(name, "Playeré!");
    const GuiDrawRecord* field = gui.Find(GuiDrawKind::TextField, "Playeré!");
    ASSERT_NE(field, nullptr);
    EXPECT_TRUE(field->on) << "has the keyboard";

    gui.Click({150, 320});  // the other field takes the focus
    gui.Type("s");
    EXPECT_EQ(name, "Playeré!");
    EXPECT_EQ(other, "Others");
}

TEST_F(GuiTest, TintMultipliesWhatIsDrawn) {
    auto white = std::make_shared<Texture2D>(4, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) white->SetPixel32(x, y, {255, 255, 255, 255});
    const Color tint{1.0f, 0.5f, 0.25f, 0.6f};
    Color after;
    probe->draw = [&] {
        // GUI::color is shared by all controls and stays set until changed, so the draw function
        // puts the old value back. Without that, the second label and later passes would be tinted
        // too.
        Color saved = GUI::color;
        GUI::color = tint;
        GUI::DrawTexture({0, 0, 64, 64}, white);
        GUIStyle red = GUI::skin().label;
        red.normal.textColor = {1, 0, 0, 1};
        GUI::Label({0, 70, 200, 30}, "tinted", red);
        GUI::color = saved;
        after = GUI::color;
        GUI::Label({0, 110, 200, 30}, "plain", red);
    };
    world.Step();
    const GuiDrawRecord* image = gui.Find(GuiDrawKind::Texture);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->tint, tint);
    EXPECT_EQ(image->color, tint);
    EXPECT_EQ(image->texture, white.get());
    // Tint and text colour multiply channel by channel: (1, 0, 0, 1) times (1, 0.5, 0.25, 0.6)
    // gives (1, 0, 0, 0.6).
    EXPECT_EQ(gui.Find(GuiDrawKind::Label, "tinted")->color, (Color{1, 0, 0, 0.6f}));
    EXPECT_EQ(gui.Find(GuiDrawKind::Label, "plain")->color, (Color{1, 0, 0, 1}));
    EXPECT_EQ(after, Color::White());

    // What reaches the GPU: the picture's four corners carry the tint.
    ImDrawData* data = ImGui::GetDrawData();
    ASSERT_NE(data, nullptr);
    // ImGui vertices carry colours packed into 8 bits a channel, so the tint is packed the same
    // way and can be compared exactly.
    ImU32 expected = ImGui::ColorConvertFloat4ToU32({tint.r, tint.g, tint.b, tint.a});
    int tinted = 0;
    for (int i = 0; i < data->CmdListsCount; ++i)
        for (const ImDrawCmd& cmd : data->CmdLists[i]->CmdBuffer)
            if (cmd.TextureId == static_cast<ImTextureID>(white.get()))
                for (unsigned k = 0; k < cmd.ElemCount; ++k) {
                    const ImDrawVert& v =
                        data->CmdLists[i]->VtxBuffer[data->CmdLists[i]->IdxBuffer[cmd.IdxOffset + k]];
                    // Vertices are reached through the index buffer, so a corner shared by both
                    // triangles counts twice: four corners give six hits.
                    tinted += v.col == expected;
                    EXPECT_EQ(v.col, expected);
                }
    EXPECT_EQ(tinted, 6) << "one quad, two triangles";
}

TEST_F(GuiTest, ToggleAndSliderFollowThePointer) {
    bool on = false;
    float v = 0.25f;
    probe->draw = [&] {
        on = GUI::Toggle({10, 10, 120, 30}, on, "Auto-Shifting");
        v = GUI::HorizontalSlider({10, 60, 212, 20}, v, 0, 100);
    };
    gui.MoveMouse({0, 0});
    gui.Click({20, 25});
    EXPECT_TRUE(on);
    EXPECT_TRUE(gui.Find(GuiDrawKind::Toggle, "Auto-Shifting")->on);
    gui.Click({20, 25});
    EXPECT_FALSE(on);

    // The thumb is 12 wide: 200 pixels of travel from x 16 (value 0) to x 216 (value 100).
    gui.Drag({20, 70}, {166, 70});
    EXPECT_FLOAT_EQ(v, 75.0f);
    gui.Drag({100, 70}, {500, 70});
    EXPECT_FLOAT_EQ(v, 100.0f) << "clamped at the right end";
}

TEST_F(GuiTest, LayoutStacksControlsDownTheWindowInsideItsPadding) {
    const GUIStyle& w = GUI::skin().window;
    probe->draw = [&] {
        GUI::Window(
            0, {400, 240, 175, 125},
            [](int) {
                GUILayout::Button("Single Race");
                GUILayout::Button("Championships");
            },
            "Race Mode");
    };
    world.Step();
    const GuiDrawRecord* a = gui.Find(GuiDrawKind::Button, "Single Race");
    const GuiDrawRecord* b = gui.Find(GuiDrawKind::Button, "Championships");
    ASSERT_TRUE(a && b);
    const RectOffset& m = GUI::skin().button.margin;
    EXPECT_FLOAT_EQ(a->rect.x, 400 + w.padding.left + m.left);
    EXPECT_FLOAT_EQ(a->rect.y, 240 + w.padding.top + m.top);
    EXPECT_FLOAT_EQ(a->rect.width, 175 - w.padding.left - w.padding.right - m.left - m.right);
    EXPECT_GT(a->rect.height, 14.0f);
    // Neighbouring margins overlap instead of adding up: the gap between two buttons is the larger
    // of the upper one's bottom margin and the lower one's top margin.
    EXPECT_FLOAT_EQ(b->rect.y, a->rect.yMax() + std::max(m.bottom, m.top));
    EXPECT_EQ(b->rect.width, a->rect.width);
}

TEST_F(GuiTest, ControlsOutsideTheGuiPassDoNothingAndSayWhy) {
    EXPECT_FALSE(GUI::Button({0, 0, 10, 10}, "x"));
    // The second call is refused like the first but adds no log line, which is why the count below
    // is 1.
    EXPECT_FALSE(GUI::Button({0, 0, 10, 10}, "x"));
    EXPECT_EQ(Log::Count("GUI::Button was called outside the GUI pass"), 1u);
}

}  // namespace
}  // namespace chicane
