// Paths and scene names that come from content, stored settings or the command line never reach a file
// outside the game's content: each form ("..", an absolute path, a link that leads out) is refused
// with a message, and the game goes on.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/engine/Prefs.h"
#include "platform/engine/Resources.h"
#include "platform/racing/GridPlacer.h"
#include "platform/racing/RaceSetup.h"
#include "platform/racing/RaceTrack.h"
#include "reliability/ReliabilitySupport.h"
#include "shell/MenuManager.h"
#include "support/TestWorld.h"

namespace chicane::reliability {
namespace {
namespace fs = std::filesystem;

// A content folder beside a folder that is not content, with links from the first into the second.
struct Content {
    ScratchDir dir{"confine"};
    fs::path store = dir / "store", scenes = dir / "scenes", outside = dir / "outside";
    Content() {
        fs::create_directories(store / "Cars");
        fs::create_directories(store / "Textures");
        fs::create_directories(scenes);
        fs::create_directories(outside);
        Write(store / "Cars" / "Real.json", R"({"name": "Real"})");
        Write(outside / "Secret.json", R"({"name": "Secret"})");
        Write(outside / "Secret.png", "not an image either");
        Write(outside / "Elsewhere.json", R"({"objects": [{"name": "FromOutside"}]})");
        Write(scenes / "Plain.json", R"({"objects": [{"name": "Inside"}]})");
        fs::create_symlink(outside / "Secret.json", store / "Cars" / "Secret.json");
        fs::create_symlink(outside / "Secret.png", store / "Textures" / "Secret.png");
        fs::create_symlink(outside / "Elsewhere.json", scenes / "Elsewhere.json");
        Resources::SetRoots({store});
    }
    ~Content() { Resources::SetRoots({fs::path(CHICANE_ASSET_DIR) / "resources", fs::path(CHICANE_GENERATED_DIR) / "resources"}); }
    static void Write(const fs::path& p, const std::string& s) { std::ofstream(p) << s; }
    // "../outside/<name>" as seen from the store.
    std::string Up(const std::string& name) const { return fs::relative(outside / name, store).generic_string(); }
};

// Scene names in content (here a menu's scene to go to) and the file behind a scene name.
TEST(Confinement, SceneNamesFromContentStayInTheSceneFolders) {
    Content c;
    struct Case {
        std::string scene, says;
    } cases[] = {
        {"../outside/Elsewhere", "not a plain scene name"},
        {"..", "not a plain scene name"},
        {(c.outside / "Elsewhere").string(), "not a plain scene name"},
        {"Elsewhere", "leads out of the scene folder"},  // a link in the scene folder to a file outside it
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.scene);
        TestWorld world;
        world.engine().AddSceneDirectory(c.scenes);
        ASSERT_TRUE(world.Load(R"({"objects": [{"name": "Menu", "components": [{"class": "MenuManager", "carChooseSceneName": )" +
                               nlohmann::json(k.scene).dump() + "}]}]}", "Start"));
        world.Step();
        MenuManager::Instance()->GoToCarSelectionScene();
        world.Step(2);
        EXPECT_EQ(world.engine().activeSceneName(), "Start");
        EXPECT_EQ(world.Find("/FromOutside"), nullptr);
        EXPECT_TRUE(world.LogHas(k.says)) << LogText();
    }
    TestWorld world;
    world.engine().AddSceneDirectory(c.scenes);
    ASSERT_TRUE(world.Load(R"({"objects": []})", "Start"));
    world.engine().LoadScene("Plain");  // the folder itself still serves its scenes
    world.Step();
    EXPECT_EQ(world.engine().activeSceneName(), "Plain");
}

// Resource paths in content (a logo image of the start-up screen) and in the store's folders.
TEST(Confinement, ResourcePathsFromContentStayInTheStore) {
    Content c;
    struct Case {
        std::string path, says;
    } cases[] = {
        {c.Up("Secret"), "\"..\""},
        {"Textures/../../outside/Secret", "\"..\""},
        {(c.outside / "Secret").string(), "absolute"},
        {"Textures/Secret", "leads out of the resource store"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.path);
        TestWorld world;
        const std::string scene = R"({"objects": [{"name": "Logo", "components": [{"class": "InitialSceneLoader", "initialLogo": )" +
                                  nlohmann::json(k.path).dump() + "}]}]}";
        EXPECT_FALSE(world.Load(scene, "LogoScene"));
        const std::string log = LogText();
        EXPECT_NE(log.find(k.says), std::string::npos) << log;
        EXPECT_NE(log.find("initialLogo"), std::string::npos) << "names the place: " << log;
    }
}

// A track file in the track folder that is a link to a file outside it is refused like a scene or a
// resource behind such a link; the folder's own files still build.
TEST(Confinement, TrackFilesStayInTheTrackFolder) {
    ScratchDir dir("confine-tracks");
    const fs::path tracks = dir / "tracks", outside = dir / "outside";
    fs::create_directories(tracks);
    fs::create_directories(outside);
    const std::string square = R"({"points": [[0,0,0], [0,0,200], [200,0,200], [200,0,0]], "roadWidth": 10})";
    Content::Write(tracks / "Track_Own.json", square);
    Content::Write(outside / "Track_Elsewhere.json", square);
    fs::create_symlink(outside / "Track_Elsewhere.json", tracks / "Track_Linked.json");
    const fs::path shipped = RaceTrack::TrackDirectory();
    RaceTrack::SetTrackDirectory(tracks);
    for (const std::string name : {"Track_Own", "Track_Linked"}) {
        SCOPED_TRACE(name);
        TestWorld world;
        ASSERT_TRUE(world.Load(R"({"objects": [{"name": "Track", "components": [{"class": "RaceTrack", "trackFile": ")" + name +
                               R"(", "drawScenery": false}]}]})"));
        RaceTrack* track = RaceTrack::Current();
        ASSERT_NE(track, nullptr);
        if (name == "Track_Own") {
            EXPECT_NE(track->model(), nullptr) << LogText();
        } else {
            EXPECT_EQ(track->model(), nullptr);
            EXPECT_TRUE(world.LogHas("leads out of the track folder")) << LogText();
        }
    }
    RaceTrack::SetTrackDirectory(shipped);
}

// A car named in the stored settings is looked up by name among the store's car templates, never as a
// path, and a template behind a link out of the store is not among them.
TEST(Confinement, TheStoredCarIsANameAmongTheStoresCarsNeverAPath) {
    Content c;
    TestWorld world;
    RaceSetup setup;
    ASSERT_NE(GridPlacer::FindCar(setup, "Real", true), nullptr);
    for (const std::string& name : {c.Up("Secret"), std::string("../../../etc/passwd"), (c.outside / "Secret").string(),
                                    std::string("Secret"), std::string("Cars/Secret")}) {
        EXPECT_EQ(GridPlacer::FindCar(setup, name, true), nullptr) << name;
    }
}

// The same through the real program: a stored car and race variant that are paths, and track names on
// the command line that are paths, end in a plain message or a race with a shipped car.
TEST(Confinement, PathsInStoredSettingsAndOnTheCommandLineReachNoFile) {
    ScratchDir dir("confine-run");
    const auto store = dir / "prefs.sqlite";
    std::string error;
    for (const std::string car : {"../../../../../../etc/passwd", "/etc/passwd"}) {
        SCOPED_TRACE(car);
        ASSERT_TRUE(WriteStore(store, {{"DefaultCar", 3, "'" + car + "'"}, {"mapSelected", 3, "'" + car + "'"}}, error)) << error;
        const auto report = dir / "report.json";
        ProgramResult r = RunGame({"--headless", "--race", "Harbour", "--laps", "1", "--opponents", "0", "--autopilot", "--prefs",
                                   store.string(), "--report", report.string()});
        ASSERT_EQ(r.code, 0) << r.out;
        EXPECT_NE(r.out.find("no car named \"" + car + "\""), std::string::npos) << r.out;
        std::ifstream in(report);
        auto j = nlohmann::json::parse(in, nullptr, false);
        ASSERT_TRUE(j.is_object() && j["cars"].size() == 1) << j.dump();
        EXPECT_TRUE(fs::exists(fs::path(CHICANE_ASSET_DIR) / "resources" / "Cars" / (j["cars"][0].value("car", std::string()) + ".json")))
            << j.dump();
    }
    for (const std::string track : {"../../etc/passwd", "/etc/passwd", "../scenes/Startup"}) {
        ProgramResult r = RunGame({"--headless", "--race", track});
        EXPECT_EQ(r.code, 2) << track << "\n" << r.out;
        EXPECT_NE(r.out.find("no track scene"), std::string::npos) << track << "\n" << r.out;
    }
}

}  // namespace
}  // namespace chicane::reliability
