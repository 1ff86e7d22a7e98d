// Scenes and templates made to exhaust the machine: nesting far deeper than any content needs, templates
// that fan out into more objects than memory holds, and big flat scenes torn down object by object. Each
// hostile file is refused with its file, place and reason, under an address-space cap so that a regression
// fails here instead of eating the machine's memory.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/engine/Registry.h"
#include "platform/engine/Resources.h"
#include "platform/engine/SceneLoader.h"
#include "support/MemoryLimit.h"
#include "support/TestWorld.h"

using namespace chicane;
namespace fs = std::filesystem;

namespace {
class Mark : public Component {};
CHICANE_COMPONENT(Mark) {}

std::string Nested(int levels) {
    std::string s = R"({"objects": [)";
    for (int i = 0; i < levels; ++i) s += R"({"name": "L", "children": [)";
    s += "{}";
    for (int i = 0; i < levels; ++i) s += "]}";
    return s + "]}";
}

// A resource store of templates under a scratch folder; the game's own store comes back afterwards.
struct Store {
    fs::path dir = fs::temp_directory_path() / ("chicane-limits-" + std::to_string(getpid()));
    Store() { fs::create_directories(dir / "Fan"); }
    ~Store() {
        Resources::SetRoots(
            {fs::path(CHICANE_ASSET_DIR) / "resources", fs::path(CHICANE_GENERATED_DIR) / "resources"});
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    void Write(const std::string& name, const std::string& text) const {
        std::ofstream(dir / (name + ".json")) << text;
    }
    // Templates T1 ... Tn, each holding `copies` copies of the next and `components` components.
    void FanOut(int levels, int copies, int components) const {
        for (int i = 1; i <= levels; ++i) {
            std::string comps, kids;
            for (int c = 0; c < components; ++c) comps += std::string(c ? "," : "") + R"({"class": "Mark"})";
            if (i < levels)
                for (int k = 0; k < copies; ++k)
                    kids += std::string(k ? "," : "") + R"({"template": "Fan/T)" + std::to_string(i + 1) +
                            R"("})";
            Write("Fan/T" + std::to_string(i), R"({"name": "T)" + std::to_string(i) +
                                                   R"(", "components": [)" + comps + R"(], "children": [)" +
                                                   kids + "]}");
        }
        Resources::SetRoots({dir});
    }
};
}  // namespace

TEST(SceneLoader, HostileScenesAreRefusedWithFilePlaceAndReasonWithinBoundedMemory) {
    struct Case {
        std::string what;
        std::function<std::string(const Store&)> make;  // the scene's text, after writing any templates
        std::string says;
    } cases[] = {
        {"100,000 levels of children", [](const Store&) { return Nested(100000); },
         "objects nest more than 64 levels deep (children within children)"},
        {"one level past the depth limit", [](const Store&) { return Nested(SceneLoader::kMaxDepth); },
         "objects nest more than 64 levels deep"},
        {"eight templates of ten copies of the next",
         [](const Store& s) {
             s.FanOut(8, 10, 0);
             return std::string(R"({"objects": [{"template": "Fan/T1"}]})");
         },
         "template \"Fan/T1\" would create 11111111 objects, more than the 1000000 one load may create"},
        {"a fan-out placed under a scene's own objects",
         [](const Store& s) {
             s.FanOut(7, 10, 0);
             return std::string(
                 R"({"objects": [{"name": "A", "children": [{"name": "B"}, {"template": "Fan/T1"}]}]})");
         },
         "objects[0].children[1].template: template \"Fan/T1\" would create 1111111 objects"},
        {"templates fanning out into components",
         [](const Store& s) {
             s.FanOut(6, 10, 100);
             return std::string(R"({"objects": [{"template": "Fan/T1"}]})");
         },
         "would create 11111100 components, more than the 4000000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Store store;
        const std::string text = c.make(store);
        LimitedRun r = RunWithMemoryLimit(512, [&] {
            TestWorld world;
            Log::SetEcho(false);
            if (world.Load(text, "Hostile")) return 10;  // must be refused
            world.Step();
            return Log::Contains(c.says) ? 0 : 11;
        });
        EXPECT_EQ(r.signal, 0) << "the load crashed or ran out of memory";
        EXPECT_EQ(r.exitCode, 0) << (r.exitCode == 11 ? "refused without the expected message" : "");
    }
}

TEST(SceneLoader, ContentAtTheLimitsStillLoads) {
    Store store;
    store.FanOut(3, 10, 1);  // 111 objects, 111 components
    Log::SetEcho(false);
    {
        TestWorld world;
        ASSERT_TRUE(world.Load(Nested(SceneLoader::kMaxDepth - 1), "Deep"));
        world.Step();
        EXPECT_EQ(world.engine().liveObjectCount(), static_cast<size_t>(SceneLoader::kMaxDepth));
    }
    TestWorld world;
    ASSERT_TRUE(world.Load(R"({"objects": [{"template": "Fan/T1"}]})", "Fanned"));
    world.Step();
    EXPECT_EQ(world.engine().liveObjectCount(), 111u);
    EXPECT_EQ(world.engine().FindObjectsOfType<Mark>().size(), 111u);
}

// Destroying leaves empty places in the engine's list that are closed up later: what is found first, the
// order objects are listed in and the counts stay those of the live objects at every moment.
TEST(Engine, DestroyingAnyObjectsKeepsTheOthersInCreationOrder) {
    TestWorld world;
    Log::SetEcho(false);
    std::string scene = R"({"objects": [)";
    for (int i = 0; i < 40; ++i)
        scene += std::string(i ? "," : "") + R"({"name": "O)" + std::to_string(i) +
                 R"(", "components": [{"class": "Mark"}]})";
    ASSERT_TRUE(world.Load(scene + "]}"));
    Engine& e = world.engine();
    std::vector<Ref<SceneObject>> refs;
    for (SceneObject* o : e.objects()) refs.emplace_back(o);
    for (int i : {0, 1, 5, 20, 39}) e.DestroyImmediate(refs[static_cast<size_t>(i)].get());
    for (int i = 6; i < 16; ++i) e.Destroy(refs[static_cast<size_t>(i)].get());
    EXPECT_EQ(e.liveObjectCount(), 35u);
    EXPECT_EQ(e.FindObjectOfType<Mark>()->gameObject()->name, "O2");
    world.Step();  // the deferred destroys, then the list is closed up
    SceneObject* added = e.CreateObject("Added");
    std::vector<std::string> names;
    for (SceneObject* o : e.objects()) names.push_back(o->name);
    std::vector<std::string> expected;
    for (int i = 0; i < 40; ++i)
        if (i > 1 && i != 5 && (i < 6 || i >= 16) && i != 20 && i != 39)
            expected.push_back("O" + std::to_string(i));
    expected.push_back("Added");
    EXPECT_EQ(names, expected);
    EXPECT_EQ(e.liveObjectCount(), expected.size());
    EXPECT_FALSE(refs[0]) << "a destroyed object's Ref reads none";
    e.DestroyImmediate(added);
    EXPECT_EQ(e.Find("Added"), nullptr);
    EXPECT_EQ(e.Find("O2"), refs[2].get());
}
