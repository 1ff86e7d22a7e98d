/*
 * Tests controls that a JSON scene places under a canvas and binds by name to the operations of a
 * recording component. A simulated click, drag or key, or a setter, changes a control; its event
 * runs the scene's bindings and then the listeners added in code, and the tests compare the
 * recorded calls or the draw log. The fixture loads the menu scene and runs a step before each
 * test. After a change to the screen size or to what is active, a step has to run before
 * rectangles or draws are read.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/NumberText.h"
#include "platform/engine/Registry.h"
#include "platform/gui/GUI.h"
#include "platform/render/Texture2D.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Foldout.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "support/GuiDriver.h"
#include "support/TestWorld.h"

namespace chicane {

// The operations a menu scene binds its controls to; each call is written down.
class MenuTarget : public Component {
public:
    // Name and argument go into one string, in call order, so comparing the vector checks which
    // operations ran, with what values and in what sequence.
    std::vector<std::string> calls;
    void SetTrack(std::string track) { calls.push_back("SetTrack " + track); }
    void SetVolume(float v) { calls.push_back("SetVolume " + NumberText(v)); }
    // Takes an int although the slider holds a float. It is bound to the same event as SetVolume,
    // so one change shows the value arriving in both types.
    void SetLaps(int laps) { calls.push_back("SetLaps " + std::to_string(laps)); }
    void SetAutomatic(bool on) { calls.push_back(on ? "SetAutomatic on" : "SetAutomatic off"); }
    void SetPlayerName(std::string name) { calls.push_back("SetPlayerName " + name); }
    void Quit() { calls.push_back("Quit"); }
};
// The scene refers to operations by these strings, so each "call" entry in the JSON must match a
// name registered here.
CHICANE_COMPONENT(MenuTarget) {
    c.Call("SetTrack", &MenuTarget::SetTrack)
        .Call("SetVolume", &MenuTarget::SetVolume)
        .Call("SetLaps", &MenuTarget::SetLaps)
        .Call("SetAutomatic", &MenuTarget::SetAutomatic)
        .Call("SetPlayerName", &MenuTarget::SetPlayerName)
        .Call("Quit", &MenuTarget::Quit);
}

namespace {

// A canvas at the reference resolution of the default 1280x720 screen (scale 1) with one of each control.
const char* kMenuScene = R"({"objects": [
  {"name": "Menu", "components": [{"class": "MenuTarget"}]},
  {"name": "Canvas", "components": [{"class": "Canvas", "referenceResolution": [1280, 720]}], "children": [
    {"name": "Harbour", "components": [{"class": "Button", "rect": [100, 100, 200, 50], "text": "Harbour",
       "onClick": {"target": "/Menu", "component": "MenuTarget", "call": "SetTrack", "arg": "Track_Harbour"}}],
     "children": [{"name": "Label", "components": [{"class": "Text", "rect": [10, 5, 100, 20], "text": "Go"}]}]},
    {"name": "Volume", "components": [{"class": "Slider", "rect": [100, 200, 212, 20], "minValue": 0,
       "maxValue": 10, "value": 2, "wholeNumbers": true,
       "onValueChanged": [{"target": "/Menu", "component": "MenuTarget", "call": "SetVolume"},
                          {"target": "/Menu", "component": "MenuTarget", "call": "SetLaps"}]}]},
    {"name": "Auto", "components": [{"class": "Toggle", "rect": [100, 260, 160, 30], "text": "Auto",
       "onValueChanged": {"target": "/Menu", "component": "MenuTarget", "call": "SetAutomatic"}}]},
    {"name": "Name", "components": [{"class": "InputField", "rect": [100, 320, 200, 36], "text": "Player",
       "characterLimit": 10, "placeholder": "Your name",
       "onEndEdit": {"target": "/Menu", "component": "MenuTarget", "call": "SetPlayerName"}}]},
    {"name": "Corner", "components": [{"class": "Image", "rect": [-110, -60, 100, 50], "anchor": [1, 1],
       "color": [1, 0.5, 0.5, 1]}]}
  ]}
]})";

// gtest builds a new fixture object for each test, so every test starts with an empty call list
// and the values written in the scene.
class RetainedUiTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(world.Load(kMenuScene)) << (Log::Lines().empty() ? "" : Log::Lines().back());
        // The component exists only once the scene has loaded, and it lives in the world. The step
        // that follows gives the controls a first pass, so a test can click or search the draw log
        // at once.
        menu = world.Get<MenuTarget>("/Menu");
        world.Step();
    }
    TestWorld world;
    // Built from world, so it has to stay declared after it: members are constructed in this order
    // and destroyed in reverse.
    GuiDriver gui{world};
    MenuTarget* menu = nullptr;
};

// A click has no value of its own, so the operation's text comes from the binding's "arg". The
// point (150, 125) lies in the button's rectangle, x 100 to 300 and y 100 to 150.
TEST_F(RetainedUiTest, ButtonBoundInTheSceneCallsTheNamedOperationWithItsArgument) {
    gui.Click({150, 125});
    EXPECT_EQ(menu->calls, std::vector<std::string>{"SetTrack Track_Harbour"});
    gui.Click({99, 125});  // one pixel left of the button
    EXPECT_EQ(menu->calls.size(), 1u);
}

TEST_F(RetainedUiTest, RemovingAllListenersKeepsTheSceneBindings) {
    auto* button = world.Get<Button>("/Canvas/Harbour");
    int first = 0, second = 0;
    button->onClick.AddListener([&] { ++first; });
    button->onClick.RemoveAllListeners();
    button->onClick.AddListener([&] { ++second; });
    // Only listeners added in code are counted: one added, removed, and another added gives 1,
    // although the scene's binding is still there too.
    EXPECT_EQ(button->onClick.listenerCount(), 1u);
    gui.Click({150, 125});
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(menu->calls.size(), 1u) << "the scene's binding still runs, before the listeners";

    button->interactable = false;
    gui.Click({150, 125});
    EXPECT_EQ(second, 1) << "a button that is not interactable ignores clicks";
}

TEST_F(RetainedUiTest, SliderSetByCodeNotifiesItsListenersOncePerChange) {
    auto* slider = world.Get<Slider>("/Canvas/Volume");
    std::vector<float> heard;
    slider->onValueChanged.AddListener([&](float v) { heard.push_back(v); });

    // The scene starts the slider at 2, so 7 is a change. Both bindings hear it in the order the
    // scene lists them.
    slider->SetValue(7);
    EXPECT_EQ(heard, std::vector<float>{7});
    EXPECT_EQ(menu->calls, (std::vector<std::string>{"SetVolume 7", "SetLaps 7"}))
        << "a binding without arg gets the value; whole numbers reach int operations too";
    world.Step(2);
    world.engine().RunGuiPass();
    EXPECT_EQ(heard.size(), 1u) << "drawing the slider again notifies nobody";

    slider->SetValue(7);     // no change
    slider->SetValue(6.6f);  // whole numbers: 7 again
    // Stores 3 without raising the event, so heard keeps its size. The next call then goes from 3
    // to 10, which is a change and is reported once.
    slider->SetValueWithoutNotify(3);
    EXPECT_EQ(heard.size(), 1u);
    slider->SetValue(42);  // clamped to the range
    EXPECT_EQ(heard, (std::vector<float>{7, 10}));
    EXPECT_FLOAT_EQ(slider->value(), 10);

    // A listener that writes the value back does not loop.
    slider->onValueChanged.AddListener([&](float v) { slider->SetValue(v); });
    // The slider goes from 10 to 1 and the new listener calls SetValue(1) again. That inner call
    // ends as "no change" only if the value is stored before the listeners run; otherwise the two
    // would call each other without end.
    slider->SetValue(1);
    EXPECT_EQ(heard, (std::vector<float>{7, 10, 1}));
}

TEST_F(RetainedUiTest, DraggingTheSliderReportsWholeNumbers) {
    auto* slider = world.Get<Slider>("/Canvas/Volume");
    EXPECT_FLOAT_EQ(slider->value(), 2) << "the scene's value";
    // 12-pixel thumb: 200 pixels of travel from x 106 (0) to x 306 (10).
    gui.Drag({130, 210}, {233, 210});
    EXPECT_FLOAT_EQ(slider->value(), 6);  // 6.35 rounded
    ASSERT_FALSE(menu->calls.empty());
    // SetLaps is the second binding in the scene, so it is the last call recorded for the final
    // change.
    EXPECT_EQ(menu->calls.back(), "SetLaps 6");
}

TEST_F(RetainedUiTest, ToggleAndInputFieldRaiseTheirEventsWithTheirValues) {
    gui.Click({110, 275});
    EXPECT_TRUE(world.Get<Toggle>("/Canvas/Auto")->isOn());
    EXPECT_EQ(menu->calls, std::vector<std::string>{"SetAutomatic on"});

    auto* field = world.Get<InputField>("/Canvas/Name");
    std::vector<std::string> typed;
    field->onValueChanged.AddListener([&](const std::string& t) { typed.push_back(t); });
    gui.Click({200, 338});
    // "Player" has 6 characters and "One" makes 9, so only the T of "Two" still fits. Each Type
    // call raises one event carrying the whole text, not one event per character.
    gui.Type("One");
    gui.Type("Two");
    EXPECT_EQ(field->text(), "PlayerOneT") << "character limit 10";
    EXPECT_EQ(typed, (std::vector<std::string>{"PlayerOne", "PlayerOneT"}));
    EXPECT_EQ(menu->calls.size(), 1u) << "the name goes out when the editing ends";
    // Return ends the editing, which raises onEndEdit with the text already cut to the limit.
    gui.TapKey("return");
    EXPECT_EQ(menu->calls.back(), "SetPlayerName PlayerOneT");
}

TEST_F(RetainedUiTest, CanvasScalesAndAnchorsItsElementsToTheScreen) {
    // Expected rectangles are offset times scale, added to the anchor point or to the parent's
    // corner. At 2560x1440 the scale is 2: the corner image, anchored bottom right, starts at 2560
    // - 110 * 2 = 2340, and the label inside the button at 200 + 10 * 2 = 220.
    struct Case {
        int w, h;
        Rect button, corner, label;
    } cases[] = {
        {1280, 720, {100, 100, 200, 50}, {1170, 660, 100, 50}, {110, 105, 100, 20}},
        {2560, 1440, {200, 200, 400, 100}, {2340, 1320, 200, 100}, {220, 210, 200, 40}},
        // Twice as wide, as high: the blend of width and height scales by sqrt(2).
        {2560,
         720,
         {141.42136f, 141.42136f, 282.84271f, 70.710678f},
         {2404.4434f, 635.14722f, 141.42136f, 70.710678f},
         {155.56349f, 148.49242f, 141.42136f, 28.284271f}},
    };
    for (const auto& c : cases) {
        Screen::SetSize(c.w, c.h);
        // The step lets the canvas lay out its elements for the new size before their rectangles
        // are read.
        world.Step();
        // Compares with a tolerance because a scale of sqrt(2) gives no exact float positions.
        auto near = [](const Rect& a, const Rect& b) {
            return std::abs(a.x - b.x) < 0.01f && std::abs(a.y - b.y) < 0.01f &&
                   std::abs(a.width - b.width) < 0.01f && std::abs(a.height - b.height) < 0.01f;
        };
        EXPECT_TRUE(near(world.Get<Button>("/Canvas/Harbour")->screenRect(), c.button)) << c.w << "x" << c.h;
        EXPECT_TRUE(near(world.Get<Image>("/Canvas/Corner")->screenRect(), c.corner)) << c.w << "x" << c.h;
        EXPECT_TRUE(near(world.Get<Text>("/Canvas/Harbour/Label")->screenRect(), c.label))
            << c.w << "x" << c.h;
    }
    // Clicks follow the scaled layout.
    Screen::SetSize(2560, 1440);
    world.Step();
    // At scale 2 the button covers x 200 to 600 and y 200 to 300, so this point hits it. In the
    // unscaled layout, which ends at (300, 150), it would miss.
    gui.Click({590, 290});
    EXPECT_EQ(menu->calls, std::vector<std::string>{"SetTrack Track_Harbour"});
}

TEST_F(RetainedUiTest, ImageDrawsItsSpriteMultipliedByItsColourAndTheTint) {
    auto* image = world.Get<Image>("/Canvas/Corner");
    const GuiDrawRecord* panel = gui.Find(GuiDrawKind::Box);
    ASSERT_NE(panel, nullptr) << "no sprite: a panel of its colour";
    EXPECT_EQ(panel->rect, (Rect{1170, 660, 100, 50}));

    image->sprite = std::make_shared<Texture2D>(2, 2);
    // The drawn colour is the product per channel: image (1, 0.5, 0.5, 1) times tint (0.5, 1, 1,
    // 0.5) gives 0.5 in all four, alpha included.
    GUI::color = {0.5f, 1, 1, 0.5f};
    world.Step();
    // The tint is static and outlives this test, so it is put back before the assertions, where a
    // failing ASSERT would leave early.
    GUI::color = Color::White();
    const GuiDrawRecord* drawn = gui.Find(GuiDrawKind::Texture);
    ASSERT_NE(drawn, nullptr);
    EXPECT_EQ(drawn->texture, image->sprite.get());
    EXPECT_EQ(drawn->color, (Color{0.5f, 0.5f, 0.5f, 0.5f}));
    EXPECT_EQ(GUI::color, Color::White());
}

TEST(RetainedUi, ControlsAreDrawnOnlyUnderAnActiveCanvasAndNotWhenHidden) {
    TestWorld world;
    ASSERT_TRUE(world.Load(kMenuScene));
    GuiDriver gui(world);
    world.Step();
    EXPECT_NE(gui.Find(GuiDrawKind::Button, "Harbour"), nullptr);
    world.Find("/Canvas/Harbour")->SetActive(false);
    // The log holds the draws of the latest pass only: the button found a moment ago is gone after
    // this step.
    world.Step();
    EXPECT_EQ(gui.Find(GuiDrawKind::Button, "Harbour"), nullptr);
    EXPECT_EQ(gui.Find(GuiDrawKind::Label, "Go"), nullptr) << "children of a hidden object are hidden";
    EXPECT_NE(gui.Find(GuiDrawKind::Toggle, "Auto"), nullptr);
    world.Find("/Canvas")->SetActive(false);
    world.Step();
    // With the canvas inactive nothing at all is drawn, including the toggle that was still there
    // a step earlier.
    EXPECT_TRUE(gui.DrawLog().empty());
}

// A panel behind a fold button that starts folded on phone-size screens.
const char* kFoldScene = R"({"objects": [
  {"name": "Canvas", "components": [{"class": "Canvas", "referenceResolution": [1280, 720]}], "children": [
    {"name": "Fold", "components": [{"class": "Foldout", "rect": [10, 10, 120, 30], "text": "Show",
       "openText": "Hide", "key": "m", "foldOnSmallScreens": true, "targets": ["/Canvas/Panel"]}]},
    {"name": "Panel", "components": [{"class": "Image", "rect": [10, 50, 200, 100]}], "children": [
      {"name": "Row", "components": [{"class": "Button", "rect": [10, 10, 100, 30], "text": "Row"}]}]}]}]})";

TEST(FoldoutTest, FoldsWithATapOrItsKeyAndStartsFoldedOnAPhoneSizeScreen) {
    struct Case {
        int w, h;
        bool startsOpen;
    };
    for (Case c : {Case{1280, 720, true}, Case{1024, 599, false}, Case{800, 480, false}}) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        TestWorld world;
        GuiDriver gui(world);
        // The size is set before the scene loads because the fold picks its starting state from
        // the screen; 1024x599 already counts as small.
        Screen::SetSize(c.w, c.h);
        ASSERT_TRUE(world.Load(kFoldScene));
        world.Step(2);
        EXPECT_EQ(gui.Find(GuiDrawKind::Button, "Row") != nullptr, c.startsOpen);
        // The fold is itself drawn as a button, and its caption names what a tap would do: "Hide"
        // while the panel is open, "Show" while it is folded.
        EXPECT_NE(gui.Find(GuiDrawKind::Button, c.startsOpen ? "Hide" : "Show"), nullptr);
        world.TapKey("m");
        EXPECT_EQ(gui.Find(GuiDrawKind::Button, "Row") != nullptr, !c.startsOpen);
        // The key has just flipped the state, so the caption to look for is the opposite of the
        // starting one. This second flip brings the panel back to how it started.
        gui.ClickRect(gui.Find(GuiDrawKind::Button, c.startsOpen ? "Show" : "Hide")->rect);
        world.Step();
        EXPECT_EQ(gui.Find(GuiDrawKind::Button, "Row") != nullptr, c.startsOpen);
    }
}

}  // namespace
}  // namespace chicane
