/*
 * Builds one-component worlds from small JSON scenes and checks what the content loader puts into
 * the component's skin and font fields, or what it logs when it refuses. The resource tests go one
 * step further: the JSON names a store entry or a font face, and the same name must give the same
 * object in both fields. The last test leaves content aside and edits the live skin from inside a
 * GUI pass. Resource roots outlive a single world, so the test that replaces them puts the usual
 * ones back before it ends.
 */
#include <filesystem>
#include <fstream>

#include "platform/engine/Registry.h"
#include "platform/engine/Resources.h"
#include "platform/gui/GUI.h"
#include "platform/gui/GUILayout.h"
#include "platform/gui/GuiProbe.h"

namespace chicane {

// A component with the field kinds a game component uses for its looks.
class SkinHolder : public Component {
public:
    std::shared_ptr<GUISkin> skin;
    std::shared_ptr<Font> font;
};
// The strings are the JSON keys that the scenes below use, and they also appear in error paths
// such as components[0].skin.button.fontSiz.
CHICANE_COMPONENT(SkinHolder) { c.Field("skin", &SkinHolder::skin).Field("font", &SkinHolder::font); }

namespace {
namespace fs = std::filesystem;

// Puts `fields` into the component object right after its class, so it must hold at least one key
// and value: the comma before it is already written. The closing text ends the component, its
// list, the object, the object list and the scene, in that order.
std::string SceneWith(const std::string& fields) {
    return R"({"objects": [{"name": "Holder", "components": [{"class": "SkinHolder", )" + fields + "}]}]}";
}

TEST(GuiSkin, ContentStartsFromTheDefaultLookAndOverridesWhatItNames) {
    TestWorld world;
    ASSERT_TRUE(world.Load(SceneWith(
        R"("skin": {"fontSize": 18, "button": {"fontSize": 22, "alignment": "LowerRight", "normal": {"fill": "#ff0000"}}})")));
    auto* holder = world.Get<SkinHolder>("/Holder");
    ASSERT_TRUE(holder && holder->skin);
    // An untouched skin is the reference, so these checks keep working when the default look
    // changes.
    const GUISkin defaults;
    const GUISkin& s = *holder->skin;
    EXPECT_EQ(s.fontSize, 18);
    EXPECT_EQ(s.button.fontSize, 22);
    EXPECT_EQ(s.button.alignment, TextAnchor::LowerRight);
    // Six hex digits give no alpha, and the colour comes out opaque.
    EXPECT_EQ(s.button.normal.fill, (Color{1, 0, 0, 1}));
    // The scene names only the fill inside "normal", so the text colour beside it shows that
    // nested objects are merged field by field, not replaced whole.
    EXPECT_EQ(s.button.normal.textColor, defaults.button.normal.textColor);
    EXPECT_EQ(s.button.hover.fill, defaults.button.hover.fill);
    EXPECT_EQ(s.label.padding, defaults.label.padding);
}

TEST(GuiSkin, BadContentIsRefusedWithThePlaceAndTheFault) {
    struct Case {
        const char* fields;
        const char* message;
    } cases[] = {
        {R"("skin": {"button": {"fontSiz": 3}})",
         "components[0].skin.button.fontSiz: unknown field \"fontSiz\""},
        {R"("skin": {"fontSize": 0})", "font size 0 is outside 1..256 pixels"},
        {R"("skin": {"label": {"alignment": "Middle"}})", "expected a text anchor"},
        {R"("skin": {"box": {"padding": [1, 2]}})", "[left, right, top, bottom]"},
        {R"("skin": "Skins/Missing")", "no resource \"Skins/Missing\""},
        {R"("font": "../outside")", "refused"},
        {R"("font": "Fonts/NoSuchFace")", "no resource \"Fonts/NoSuchFace\""},
    };
    for (const auto& c : cases) {
        TestWorld world;
        EXPECT_FALSE(world.Load(SceneWith(c.fields))) << c.fields;
        // The last log line is added to help with a failure; calling back() on an empty list would
        // be undefined, hence the check.
        EXPECT_TRUE(world.LogHas(c.message)) << c.fields << " should say: " << c.message << "\n"
                                             << (Log::Lines().empty() ? "" : Log::Lines().back());
    }
}

TEST(GuiSkin, SkinsAndFontsLoadFromTheStore) {
    fs::path root = fs::temp_directory_path() / "chicane_gui_store";
    // The directory name is fixed, so files left by an earlier run are cleared before the store is
    // built.
    fs::remove_all(root);
    fs::create_directories(root / "Skins");
    fs::create_directories(root / "Fonts");
    // Needs this DejaVu file on the machine: copy_file throws when the source does not exist.
    fs::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", root / "Fonts/Bold.ttf");
    // The unnamed stream is closed at the end of the statement, so the text is on disk before
    // anything loads it.
    std::ofstream(root / "Fonts/Broken.ttf") << "not a font at all";
    std::ofstream(root / "Skins/Menu.guiskin") << R"({"font": "Fonts/Bold", "window": {"fontSize": 20}})";
    Resources::SetRoots({root});
    {
        // The inner scope destroys this world before the roots change and the files are deleted.
        TestWorld world;
        ASSERT_TRUE(world.Load(SceneWith(R"("skin": "Skins/Menu", "font": "Fonts/Bold")")));
        auto* holder = world.Get<SkinHolder>("/Holder");
        ASSERT_TRUE(holder->skin && holder->font);
        EXPECT_EQ(holder->skin->path(), "Skins/Menu");
        // Compares pointers, not contents: the font named inside the skin file and the one named
        // by the scene must be the same object.
        EXPECT_EQ(holder->skin->font, holder->font) << "one store entry for one font";
        EXPECT_FALSE(holder->font->builtIn());
        EXPECT_EQ(holder->skin->window.fontSize, 20);

        std::string error;
        EXPECT_EQ(Resources::Load<Font>("Fonts/Broken", &error), nullptr);
        EXPECT_NE(error.find("is not a TrueType or OpenType font"), std::string::npos) << error;
    }
    // Later tests in the same process look up resources through these roots.
    Resources::SetRoots(
        {fs::path(CHICANE_ASSET_DIR) / "resources", fs::path(CHICANE_GENERATED_DIR) / "resources"});
    fs::remove_all(root);
}

TEST(GuiSkin, FontFieldsFallBackToTheSystemFacesOfTheirName) {
    TestWorld world;
    ASSERT_TRUE(world.Load(
        SceneWith(R"("font": "Fonts/DejaVuSans-Bold", "skin": {"font": "Fonts/DejaVuSans-Bold"})")));
    auto* holder = world.Get<SkinHolder>("/Holder");
    ASSERT_TRUE(holder->font && holder->skin);
    EXPECT_FALSE(holder->font->builtIn());
    // The font keeps the name the content used, not the location of the system file behind it.
    EXPECT_EQ(holder->font->path(), "Fonts/DejaVuSans-Bold");
    EXPECT_EQ(holder->skin->font, holder->font) << "one face per name";
}

TEST_F(GuiTest, TheCurrentSkinIsSharedByEveryComponentThatDraws) {
    // Another component changes the shared skin's button style; this one's buttons follow.
    auto* styler = world.engine().CreateObject("Styler")->AddComponent<GuiProbe>();
    auto bold = Font::FromFile("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf");
    ASSERT_NE(bold, nullptr);
    // `bold` is captured by reference, so this callback may only run while the test body is still
    // active.
    styler->draw = [&] {
        GUI::skin().button.font = bold;
        GUI::skin().button.fontSize = 30;
    };
    probe->draw = [] { GUILayout::Button("Big"); };
    world.Step(3);  // the new size is baked between frames and drawn from then on
    const GUIStyle& b = GUI::skin().button;
    const GuiDrawRecord* big = gui.Find(GuiDrawKind::Button, "Big");
    ASSERT_NE(big, nullptr);
    // One line of text at size 30 plus the style's vertical padding, which the styler left alone.
    EXPECT_FLOAT_EQ(big->rect.height, 30 + b.padding.top + b.padding.bottom);

    auto custom = std::make_shared<GUISkin>();
    custom->button.fixedHeight = 50;
    GUI::SetSkin(custom);
    EXPECT_EQ(&GUI::skin(), custom.get());
    // Null selects the default skin again. Its size of 30 shows that the styler wrote into that
    // shared object and that `custom` did not disturb it.
    GUI::SetSkin(nullptr);
    EXPECT_EQ(GUI::skin().button.fontSize, 30) << "back to the shared default skin, changes kept";
}

}  // namespace
}  // namespace chicane
