// The command line tried as an attacker or an unlucky user would: options that cannot be honoured, content
// that cannot be raced, outputs that cannot be written, stored names in any bytes. Every case ends at once
// with the right exit code and a message that says why; nothing is reported as a success that was not one.
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "reliability/ReliabilitySupport.h"

namespace chicane::reliability {
namespace {
namespace fs = std::filesystem;
using Json = nlohmann::json;

std::string Slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

Json ShippedScene(const std::string& name) {
    std::ifstream in(fs::path(CHICANE_ASSET_DIR) / "scenes" / (name + ".json"));
    return Json::parse(in);
}

// The start-up scene with its first championship changed by `change`.
std::string StartupWith(const std::function<void(Json&)>& change) {
    Json scene = ShippedScene("Startup");
    std::function<void(Json&)> walk = [&](Json& o) {
        if (o.contains("components"))
            for (Json& c : o["components"])
                if (c.value("class", "") == "ChampionShipSystem") change(c["championShipData"][0]);
        if (o.contains("children"))
            for (Json& k : o["children"]) walk(k);
    };
    for (Json& o : scene["objects"]) walk(o);
    return scene.dump();
}
}  // namespace

TEST(HostileRuns, OptionsThatCannotBeHonouredAreRefusedWithExitTwo) {
    ScratchDir dir("hostile-options");
    const fs::path store = dir / "prefs.sqlite", folder = dir / "mydocs", notes = dir / "notes.txt";
    std::string error;
    ASSERT_TRUE(WriteStore(store, {{"PlayerName", 3, "'Ana'"}}, error)) << error;
    fs::create_directories(folder / "letters");
    std::ofstream(notes) << "my notes, not a settings store\n";
    struct Case {
        std::vector<std::string> args;
        int code;
        std::string says;
    } cases[] = {
        {{"--headless", "--seconds", "nan"}, 2, "expected a finite number"},
        {{"--headless", "--dt", "nan", "--frames", "2"}, 2, "expected a finite number"},
        {{"--headless", "--seconds", "inf"}, 2, "expected a finite number"},
        {{"--headless", "--race", "Harbour", "--car", "NoSuchCar"},
         2,
         "no car named \"NoSuchCar\" (cars: Bolt, "},
        {{"--headless", "--race", "Duel", "--laps", "1", "--autopilot"},
         2,
         "cannot honour --laps 1 (it races 3 laps)"},
        {{"--headless", "--race", "Duel", "--opponents", "4", "--autopilot"},
         2,
         "cannot honour --opponents 4"},
        {{"--headless", "--championship", "0", "--team", "0", "--car", "NoSuchCar"}, 2, "no car named \"NoSuchCar\""},
        {{"--headless", "--championship", "0", "--team", "0", "--laps", "2"},
         2,
         "--laps and --opponents set up a single race"},
        {{"--headless", "--championship", "0", "--team", "0", "--opponents", "2"},
         2,
         "--laps and --opponents"},
        {{"--headless", "--race", "Harbour", "--opponents", "99"}, 2, "--opponents"},
        {{"--headless", "--frames", "1", "--prefs", folder.string()}, 2, "is a folder; it is left as it is"},
        {{"--headless", "--frames", "1", "--prefs", notes.string()}, 2, "not an SQLite database"},
        {{"--headless", "--frames", "1", "--prefs", store.string(), "--log", store.string()},
         2,
         "names the preference store"},
        {{"--headless", "--frames", "1", "--prefs", store.string(), "--log", store.string() + "-wal"},
         2,
         "names the preference store"},
        {{"--headless", "--race", "Harbour", "--prefs", store.string(), "--report", store.string()},
         2,
         "names the preference store"},
        {{"--headless", "--frames", "2", "--screenshot", (dir / "shot.png").string()},
         1,
         "no window, so no screenshot"},
    };
    for (const Case& c : cases) {
        std::string line;
        for (auto& a : c.args) line += a + " ";
        SCOPED_TRACE(line);
        ProgramResult r = RunGame(c.args);
        EXPECT_EQ(r.code, c.code) << r.out;
        EXPECT_NE(r.out.find(c.says), std::string::npos) << r.out;
    }
    EXPECT_TRUE(fs::is_directory(folder / "letters")) << "a refused store path is left as it was";
    EXPECT_EQ(Slurp(notes), "my notes, not a settings store\n");
    for (auto& e : fs::directory_iterator(dir.path))
        EXPECT_EQ(e.path().filename().string().find("unreadable"), std::string::npos) << e.path();
    ASSERT_TRUE(WriteStore(store, {}, error)) << "the store is still a store: " << error;
}

// Content the race command meets that cannot be raced ends the run at once with exit 1 (each run is capped
// at 2,000 frames: a run that would go on instead ends there with 0 and fails the case).
TEST(HostileRuns, ContentThatCannotBeRacedExitsOneAtOnce) {
    Json broken = ShippedScene("Track_Harbour");
    for (Json& o : broken["objects"])
        if (o.contains("components"))
            for (Json& c : o["components"])
                if (c.value("class", "") == "RaceTrack") c["trackFile"] = "Track_NoSuchFile";
    struct Case {
        std::string what;
        std::vector<std::string> args;
        std::map<std::string, std::string> scenes;
        std::string says;
    } cases[] = {
        {"a track whose file fails",
         {"--race", "Broken"},
         {{"Track_Broken", broken.dump()}},
         "the track of \"Track_Broken\" cannot be built"},
        {"a championship without tracks",
         {"--championship", "0", "--team", "0"},
         {{"Startup", StartupWith([](Json& c) { c["championshipTracks"] = Json::array(); })}},
         "(\"Coastal Cup\") has no tracks"},
        {"a championship track of -5 laps",
         {"--championship", "0", "--team", "0"},
         {{"Startup", StartupWith([](Json& c) { c["championshipTracks"][1]["laps"] = -5; })}},
         "track 1 has laps -5"},
        {"a stored current track of INT_MAX",
         {"--championship", "0", "--team", "0"},
         {{"Startup", StartupWith([](Json& c) { c["currentTrack"] = INT_MAX; })}},
         "currentTrack 2147483647 is not one of its 3"},
        {"a stored current track of -2",
         {"--championship", "0", "--team", "0"},
         {{"Startup", StartupWith([](Json& c) { c["currentTrack"] = -2; })}},
         "currentTrack -2 is not one of its 3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> args = {"--headless", "--autopilot", "--frames", "2000"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        ProgramResult r = RunGameWithScenes(args, c.scenes);
        EXPECT_EQ(r.code, 1) << r.out;
        EXPECT_NE(r.out.find(c.says), std::string::npos) << r.out;
    }
}

// A report is complete or not there: a failed write says so and exits non-zero, and never leaves a cut-off
// file in place of a good one. A stored name in invalid UTF-8 is written with the same replacement
// characters the results table shows.
TEST(HostileRuns, AReportIsWholeOrNotWrittenAndSaysWhy) {
    ScratchDir dir("hostile-report");
    const fs::path store = dir / "prefs.sqlite", report = dir / "report.json";
    std::string error;
    ASSERT_TRUE(WriteStore(store, {{"PlayerName", 3, "CAST(X'416EFF61C0AF' AS TEXT)"}}, error)) << error;
    const std::vector<std::string> race = {"--headless", "--race",      "Harbour", "--laps",
                                           "1",          "--opponents", "0",       "--autopilot",
                                           "--seed",     "3",           "--prefs", store.string()};
    auto with = [&](std::vector<std::string> extra) {
        std::vector<std::string> a = race;
        a.insert(a.end(), extra.begin(), extra.end());
        return a;
    };
    ProgramResult ok = RunGame(with({"--report", report.string()}));
    ASSERT_EQ(ok.code, 0) << ok.out;
    const std::string replaced =
        "An\xEF\xBF\xBD"
        "a\xEF\xBF\xBD\xEF\xBF\xBD";
    Json j = Json::parse(Slurp(report), nullptr, false);
    ASSERT_TRUE(j.is_object()) << Slurp(report);
    EXPECT_EQ(j["cars"][0]["driver"], replaced);
    EXPECT_NE(ok.out.find(replaced + " *"), std::string::npos) << "the table shows the same name: " << ok.out;
    for (auto& e : fs::directory_iterator(dir.path))
        EXPECT_EQ(e.path().filename().string().find(".partial"), std::string::npos)
            << "no temporary file is left";

    ProgramResult full = RunGame(with({"--report", "/dev/full"}));
    EXPECT_EQ(full.code, 1) << full.out;
    EXPECT_NE(full.out.find("cannot write the report \"/dev/full\""), std::string::npos) << full.out;

    ProgramResult folder = RunGame(with({"--report", dir.path.string()}));
    EXPECT_EQ(folder.code, 1) << folder.out;
    EXPECT_NE(folder.out.find("it is a folder"), std::string::npos) << folder.out;

    // A disk that fills up: the report from before stays whole.
    if (geteuid() != 0) GTEST_SKIP() << "needs root to mount a small, full file system";
    const fs::path mnt = dir / "mnt";
    fs::create_directories(mnt);
    ASSERT_EQ(std::system(("mount -t tmpfs -o size=64k tmpfs " + mnt.string()).c_str()), 0);
    const std::string before = Slurp(report);
    fs::copy_file(report, mnt / "report.json");
    std::system(("dd if=/dev/zero of=" + (mnt / "filler").string() + " bs=4k 2>/dev/null").c_str());
    ProgramResult filled = RunGame(with({"--report", (mnt / "report.json").string()}));
    EXPECT_EQ(filled.code, 1) << filled.out;
    EXPECT_TRUE(Slurp(mnt / "report.json") == before) << "the old report is untouched";
    size_t files = 0;
    for ([[maybe_unused]] auto& e : fs::directory_iterator(mnt)) ++files;
    EXPECT_EQ(files, 2u) << "no cut-off temporary file is left";
    std::system(("umount " + mnt.string()).c_str());
}

// A picture asked for is taken at the end of the run, whichever limit ends it, or the run fails.
TEST(HostileRuns, AScreenshotIsTakenAtTheEndOfTheRunOrTheRunFails) {
    if (!HaveDisplay()) GTEST_SKIP() << "needs a display";
    ScratchDir dir("hostile-shot");
    const fs::path shot = dir / "end.png";
    // Under the sanitizers, the GL driver's own leaks are not the game's (as in the fallback tests).
    const std::vector<std::string> env = {"ASAN_OPTIONS=detect_leaks=0:abort_on_error=1"};
    ProgramResult seconds =
        RunGame({"--scene", "Blank", "--seconds", "1", "--window", "320x240", "--screenshot", shot.string()}, env);
    EXPECT_EQ(seconds.code, 0) << seconds.out;
    EXPECT_TRUE(fs::exists(shot) && fs::file_size(shot) > 0) << seconds.out;
    ProgramResult unwritable = RunGame({"--scene", "Blank", "--frames", "3", "--window", "320x240",
                                        "--screenshot", (dir / "no" / "such" / "dir.png").string()},
                                       env);
    EXPECT_EQ(unwritable.code, 1) << unwritable.out;
    EXPECT_NE(unwritable.out.find("was not written"), std::string::npos) << unwritable.out;
}

}  // namespace chicane::reliability
