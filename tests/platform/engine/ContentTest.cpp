// Scene files: every kind of fault gives one message with the file, the place and what is wrong, and a
// bad scene leaves the running one in place. References between objects resolve after the build.
#include <gtest/gtest.h>

#include "platform/engine/Registry.h"
#include "support/TestWorld.h"

using namespace chicane;

namespace {
// Has a field for each kind of value the tests feed to the scene reader: numbers, text, a list, a
// colour, references to an object and to a component, a resource and a binding.
class Holder : public Component {
public:
    int laps = 3;
    float speed = 1.5f;
    std::string label;
    std::vector<int> points;
    Color32 tint;
    Ref<SceneObject> other;
    Ref<Holder> peer;
    std::shared_ptr<Template> car;
    Binding onPress;
    void Go(std::string arg) { label = "went:" + arg; }
};
// The strings are the keys a scene writes. "lapz" in the fault table is refused because only
// "laps" is listed here.
CHICANE_COMPONENT(Holder) {
    c.Field("laps", &Holder::laps)
        .Field("speed", &Holder::speed)
        .Field("label", &Holder::label)
        .Field("points", &Holder::points)
        .Field("tint", &Holder::tint)
        .Field("other", &Holder::other)
        .Field("peer", &Holder::peer)
        .Field("car", &Holder::car)
        .Field("onPress", &Holder::onPress);
    // Registers Go under the name that a binding's "call" gives. "Fly" is not registered, so
    // binding to it is a fault.
    c.Call("Go", &Holder::Go);
}
}  // namespace

TEST(Content, FieldsAndReferencesAreRead) {
    TestWorld w;
    // A names B and B's child before either appears in the text, so paths can only be looked up
    // once the later objects exist.
    ASSERT_TRUE(w.Load(R"({"objects": [
      {"name": "A", "components": [{"class": "Holder", "laps": 5, "speed": 2, "label": "x", "points": [25, 18],
        "tint": "#ff800080", "other": "/B/Inner", "peer": "/B",
        "onPress": {"target": "/A", "component": "Holder", "call": "Go", "arg": "now"}}]},
      {"name": "B", "components": [{"class": "Holder"}], "children": [{"name": "Inner"}]}
    ]})"));
    auto* a = w.Get<Holder>("/A");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->laps, 5);
    EXPECT_EQ(a->speed, 2.0f);
    EXPECT_EQ(a->points, (std::vector<int>{25, 18}));
    // "#ff800080" splits into red ff = 255, green 80 = 128, blue 00 = 0 and alpha 80 = 128.
    EXPECT_EQ(a->tint, (Color32{255, 128, 0, 128}));
    EXPECT_EQ(a->other.get(), w.Find("/B/Inner"));
    // The scene gives only the path "/B"; the field's type selects the Holder on that object.
    EXPECT_EQ(a->peer.get(), w.Get<Holder>("/B"));
    // The binding targets A itself, so Go("now") replaces the label "x" read from the scene.
    EXPECT_TRUE(a->onPress.Invoke());
    EXPECT_EQ(a->label, "went:now");
}

TEST(Content, EveryFaultNamesFilePlaceAndReason) {
    struct Case {
        const char* what;
        const char* scene;
        std::vector<std::string> expected;  // fragments of the one message
    } cases[] = {
        {"invalid JSON", "{\"objects\": [\n  {\"name\": }]}", {"scene Bad", "line 2", "invalid JSON"}},
        {"number too large", "{\"objects\": [\n  {\"name\": \"A\", \"x\": 1e999}]}",
         {"scene Bad", "line 2, column 22", "a number too large"}},
        {"unknown class", R"({"objects": [{"name": "A", "components": [{"class": "Nope"}]}]})",
         {"objects[0].components[0]", "unknown component class \"Nope\""}},
        {"unknown field", R"({"objects": [{"name": "A", "components": [{"class": "Holder", "lapz": 1}]}]})",
         {"objects[0].components[0].lapz", "unknown field \"lapz\""}},
        {"wrong type", R"({"objects": [{"name": "A", "components": [{"class": "Holder", "laps": "three"}]}]})",
         {"objects[0].components[0].laps", "expected an integer, got a string"}},
        {"wrong element type", R"({"objects": [{"name": "A", "components": [{"class": "Holder", "points": [1, "x"]}]}]})",
         {"points[1]", "expected an integer"}},
        {"dangling reference", R"({"objects": [{"name": "A", "components": [{"class": "Holder", "other": "/Nowhere"}]}]})",
         {"objects[0].components[0].other", "\"/Nowhere\" names no object"}},
        {"missing resource", R"({"objects": [{"name": "A", "components": [{"class": "Holder", "car": "Cars/NoSuchCar"}]}]})",
         {"components[0].car", "no resource \"Cars/NoSuchCar\""}},
        {"binding to nothing", R"({"objects": [{"name": "A", "components": [{"class": "Holder",
            "onPress": {"target": "/A", "component": "Holder", "call": "Fly"}}]}]})",
         {"onPress", "Holder has no operation \"Fly\""}},
        {"unknown object key", R"({"objects": [{"name": "A", "colour": 1}]})", {"objects[0].colour", "unknown field"}},
    };
    for (auto& c : cases) {
        TestWorld w;
        // A good scene must be running first, or there would be nothing to show that the bad one
        // left it alone.
        ASSERT_TRUE(w.Load(R"({"objects": [{"name": "Running"}]})", "Good")) << c.what;
        w.AddScene("Bad", c.scene);
        // Cleared after the good load, so the count below covers the bad scene only.
        Log::Clear();
        w.engine().LoadScene("Bad");
        // LoadScene only asks for the change; the scene is read and built, or refused, within this
        // step.
        w.Step();
        EXPECT_NE(w.Find("/Running"), nullptr) << c.what << ": the running scene must stay";
        EXPECT_EQ(w.engine().activeSceneName(), "Good") << c.what;
        auto lines = Log::Lines();
        // Must stop the test on failure, since the loop below indexes lines[0]. More than one line
        // would mean that a fault was reported twice.
        ASSERT_EQ(lines.size(), 1u) << c.what;
        for (auto& frag : c.expected) EXPECT_NE(lines[0].find(frag), std::string::npos) << c.what << ": " << lines[0];
    }
}

TEST(Content, MissingSceneAndUnsafeSceneNames) {
    TestWorld w;
    ASSERT_TRUE(w.Load(R"({"objects": []})", "Good"));
    // One plain name without a scene, then names that climb out of a folder, start at the root or
    // hold a backslash. Each must cost one log line and leave "Good" active.
    for (const char* name : {"NoSuchScene", "../../etc/passwd", "/etc/passwd", "a\\b"}) {
        Log::Clear();
        w.engine().LoadScene(name);
        w.Step();
        EXPECT_EQ(w.engine().activeSceneName(), "Good");
        ASSERT_EQ(Log::Lines().size(), 1u) << name;
    }
}
