// The frame's callback order, scene loads, destruction and what Refs read, keep-across-scenes, finding.
#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "platform/engine/Registry.h"
#include "platform/engine/Time.h"
#include "support/TestWorld.h"

using namespace chicane;

namespace {
std::vector<std::string> g_calls;

class Recorder : public Component {
public:
    bool keep = false;
    void Awake() override {
        Rec("Awake");
        if (keep) KeepAcrossScenes(gameObject());
    }
    void OnEnable() override { Rec("OnEnable"); }
    void Start() override { Rec("Start"); }
    void FixedUpdate() override { Rec("FixedUpdate"); }
    void Update() override { Rec("Update"); }
    void LateUpdate() override { Rec("LateUpdate"); }
    void OnGUI() override { Rec("OnGUI"); }
    void OnDisable() override { Rec("OnDisable"); }
    void OnDestroy() override { Rec("OnDestroy"); }
    void OnSceneLoaded() override { Rec("OnSceneLoaded"); }
    void Rec(const char* what) { g_calls.push_back(name() + ":" + what); }
};
CHICANE_COMPONENT(Recorder) { c.Field("keep", &Recorder::keep); }

// Creates a new object with a Recorder during its first Update.
class Spawner : public Component {
public:
    void Update() override {
        if (spawned) return;
        spawned = true;
        CreateObject("Spawned")->AddComponent<Recorder>();
    }
    bool spawned = false;
};
CHICANE_COMPONENT(Spawner) {}

// Has an Update and nothing else; Idle has no callback at all.
class UpdateOnly : public Component {
public:
    void Update() override { g_calls.push_back(name()); }
};
CHICANE_COMPONENT(UpdateOnly) {}
class Idle : public Component {};
CHICANE_COMPONENT(Idle) {}

const char* kSceneA = R"({"objects": [
  {"name": "Keeper", "components": [{"class": "Recorder", "keep": true}]},
  {"name": "Local", "tag": "Player", "components": [{"class": "Recorder"}],
   "children": [{"name": "Child", "active": false, "components": [{"class": "Recorder"}]}]}
]})";
const char* kSceneB = R"({"objects": [{"name": "Fresh", "components": [{"class": "Recorder"}]}]})";

std::vector<std::string> Take() { return std::exchange(g_calls, {}); }
}  // namespace

TEST(Lifecycle, CallbackOrderThroughAFrameAndASceneLoad) {
    TestWorld w;
    g_calls.clear();
    ASSERT_TRUE(w.Load(kSceneA, "A"));
    // Creation: Awake then OnEnable per component in file order; the inactive child sleeps; no scene-load
    // call for the first scene of a run.
    EXPECT_EQ(Take(), (std::vector<std::string>{"Keeper:Awake", "Keeper:OnEnable", "Local:Awake", "Local:OnEnable"}));

    w.Step(1, 0.02f);  // exactly one fixed step
    EXPECT_EQ(Take(), (std::vector<std::string>{"Keeper:Start", "Local:Start", "Keeper:FixedUpdate", "Local:FixedUpdate",
                                                "Keeper:Update", "Local:Update", "Keeper:LateUpdate", "Local:LateUpdate",
                                                "Keeper:OnGUI", "Local:OnGUI"}));

    w.AddScene("B", kSceneB);
    w.engine().LoadScene("B");
    w.engine().RunGuiPass();  // a second GUI pass in one frame is allowed
    Take();
    w.Step(1, 0.001f);  // no fixed step this frame
    auto calls = Take();
    std::vector<std::string> expected = {"Keeper:Update", "Local:Update", "Keeper:LateUpdate", "Local:LateUpdate",
                                         "Keeper:OnGUI", "Local:OnGUI",
                                         // end of frame: the old scene goes, the new one is built
                                         "Local:OnDisable", "Local:OnDestroy", "Fresh:Awake", "Fresh:OnEnable",
                                         // survivors and new objects hear of the load
                                         "Keeper:OnSceneLoaded", "Fresh:OnSceneLoaded"};
    EXPECT_EQ(calls, expected);
    EXPECT_EQ(w.engine().activeSceneName(), "B");
    w.Step(1, 0.001f);
    EXPECT_EQ(Take().front(), "Fresh:Start");  // new components start at the next frame
}

TEST(Lifecycle, ComponentCreatedMidFrameStartsBeforeItsFirstUpdateNextFrame) {
    TestWorld w;
    ASSERT_TRUE(w.Load(R"({"objects": [{"name": "S", "components": [{"class": "Spawner"}]}]})"));
    g_calls.clear();
    w.Step(1, 0.001f);
    // Woken at once, but not started or updated in the frame it was made.
    EXPECT_EQ(Take(), (std::vector<std::string>{"Spawned:Awake", "Spawned:OnEnable"}));
    w.Step(1, 0.001f);
    auto calls = Take();
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls[0], "Spawned:Start");
    EXPECT_EQ(calls[1], "Spawned:Update");
}

TEST(Lifecycle, DestroyAtOnceAndAtEndOfFrameAndWhatRefsRead) {
    TestWorld w;
    ASSERT_TRUE(w.Load(kSceneA, "A"));
    Ref<SceneObject> local = w.Find("/Local");
    Ref<SceneObject> child = w.Find("/Local/Child");
    Ref<Recorder> rec = local->GetComponent<Recorder>();
    ASSERT_TRUE(local && child && rec);

    w.engine().Destroy(local.get());
    EXPECT_TRUE(local) << "a deferred destroy keeps the object until the end of the frame";
    EXPECT_TRUE(local->destroyPending());
    w.Step();
    EXPECT_FALSE(local);
    EXPECT_FALSE(child) << "children go with their parent";
    EXPECT_FALSE(rec);

    Ref<SceneObject> keeper = w.Find("/Keeper");
    g_calls.clear();
    w.engine().DestroyImmediate(keeper.get());
    EXPECT_FALSE(keeper);
    EXPECT_EQ(Take(), (std::vector<std::string>{"Keeper:OnDisable", "Keeper:OnDestroy"}));
    w.Step();  // nothing left to call
    EXPECT_TRUE(Take().empty());
}

TEST(Lifecycle, ComponentsWithoutACallbackAreLeftOutAndTheOthersKeepTheirOrder) {
    TestWorld w;
    ASSERT_TRUE(w.Load(R"({"objects": [
      {"name": "A", "components": [{"class": "Idle"}, {"class": "UpdateOnly"}]},
      {"name": "B", "components": [{"class": "Idle"}]},
      {"name": "C", "components": [{"class": "UpdateOnly"}, {"class": "Idle"}]},
      {"name": "D", "components": [{"class": "UpdateOnly"}]}]})"));
    g_calls.clear();
    w.Step(2);
    EXPECT_EQ(Take(), (std::vector<std::string>{"A", "C", "D", "A", "C", "D"}));
    // A switched-off component is skipped, not dropped: switched on again, it is called in its place.
    auto* c = w.Find("/C")->GetComponent<UpdateOnly>();
    c->SetEnabled(false);
    w.Step();
    EXPECT_EQ(Take(), (std::vector<std::string>{"A", "D"}));
    c->SetEnabled(true);
    // A destroy closes the engine's lists up; a new component joins at the end.
    w.engine().DestroyImmediate(w.Find("/B"));
    w.Step();
    w.engine().CreateObject("E")->AddComponent<UpdateOnly>();
    w.Step(2);
    EXPECT_EQ(Take(), (std::vector<std::string>{"A", "C", "D", "A", "C", "D", "E", "A", "C", "D", "E"}));
}

TEST(Lifecycle, KeepAcrossScenesFindingAndInstantiating) {
    TestWorld w;
    ASSERT_TRUE(w.Load(kSceneA, "A"));
    EXPECT_EQ(w.engine().FindWithTag("Player"), w.Find("/Local"));
    // Inactive objects are not found unless asked for.
    EXPECT_EQ(w.Find("/Local")->GetComponentsInChildren<Recorder>().size(), 1u);
    EXPECT_EQ(w.Find("/Local")->GetComponentsInChildren<Recorder>(true).size(), 2u);
    EXPECT_NE(FindObjectOfType<Recorder>(), nullptr);

    auto tmpl = Template::FromJson(Json::parse(R"({"name": "Box", "components": [{"class": "Recorder"}],
        "children": [{"name": "Lid"}]})"), "Test/Box");
    g_calls.clear();
    SceneObject* copy = w.engine().Instantiate(*tmpl, Vector3{1, 2, 3}, Quaternion::Identity());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->name, "Box(Clone)");
    EXPECT_EQ(copy->transform.position(), (Vector3{1, 2, 3}));
    ASSERT_NE(copy->transform.Find("Lid"), nullptr);
    EXPECT_EQ(Take(), (std::vector<std::string>{"Box(Clone):Awake", "Box(Clone):OnEnable"}));

    SceneObject* twin = w.engine().Instantiate(*copy);
    ASSERT_NE(twin, nullptr);
    EXPECT_EQ(twin->name, "Box(Clone)(Clone)");
    EXPECT_NE(twin->GetComponent<Recorder>(), nullptr);

    w.AddScene("B", kSceneB);
    w.engine().LoadScene("B");
    w.Step();
    EXPECT_NE(w.Find("/Keeper"), nullptr);
    EXPECT_EQ(w.Find("/Local"), nullptr);
    EXPECT_EQ(w.Find("/Box(Clone)"), nullptr);
    EXPECT_NE(w.Find("/Fresh"), nullptr);
}

TEST(Lifecycle, TransformsPlaceChildrenRelativeToTheirParent) {
    TestWorld w;
    SceneObject* parent = w.engine().CreateObject("P");
    SceneObject* child = w.engine().CreateObject("C", &parent->transform);
    parent->transform.localPosition = {10, 0, 0};
    parent->transform.localRotation = Quaternion::Euler({0, 90, 0});
    child->transform.localPosition = {0, 0, 1};  // one metre ahead of the parent
    Vector3 p = child->transform.position();
    EXPECT_NEAR(p.x, 11, 1e-5);
    EXPECT_NEAR(p.z, 0, 1e-5);
    child->transform.SetParent(nullptr, true);  // keeps its world place
    EXPECT_NEAR(child->transform.position().x, 11, 1e-5);
    EXPECT_NEAR(child->transform.forward().x, 1, 1e-5);
}
