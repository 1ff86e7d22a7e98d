// The resource store keeps every path inside itself, whatever content or settings ask for.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/engine/Resources.h"

using namespace chicane;
namespace fs = std::filesystem;

namespace {
// Builds a scratch store and a folder beside it, and points the global resource roots at the store
// for as long as the object lives. Each test makes its own; two alive at once in a process would
// share the same folders, because only the process id sets the name apart.
struct Store {
    fs::path root, outside;
    Store() {
        auto base = fs::temp_directory_path() / ("chicane-res-" + std::to_string(getpid()));
        root = base / "store";
        outside = base / "outside";
        fs::create_directories(root / "Cars" / "Sport");
        fs::create_directories(outside);
        Write(root / "Cars" / "Zeta.json", R"({"name": "Zeta"})");
        Write(root / "Cars" / "Alpha.json", R"({"name": "Alpha"})");
        Write(root / "Cars" / "Sport" / "Mid.json", R"({"name": "Mid"})");
        Write(outside / "Secret.json", R"({"name": "Secret"})");
        // The link's own path has no ".." and lies inside the store, so only following it to its
        // target shows that it leads out.
        fs::create_symlink(outside / "Secret.json", root / "Cars" / "Link.json");
        Resources::SetRoots({root});
    }
    ~Store() {
        Resources::SetRoots({fs::path(CHICANE_ASSET_DIR) / "resources", fs::path(CHICANE_GENERATED_DIR) / "resources"});
        // With an error code, remove_all reports a failure without throwing; an exception leaving
        // a destructor would end the program. The parent path is the base folder, so the store and
        // the outside folder go together.
        std::error_code ec;
        fs::remove_all(root.parent_path(), ec);
    }
    // The temporary stream closes at the end of the statement, so the text is on disk before a
    // later line loads it.
    static void Write(const fs::path& p, const std::string& s) { std::ofstream(p) << s; }
};
}  // namespace

TEST(Resources, FolderLoadsAreSortedByPathAndBackslashesWork) {
    Store s;
    auto all = Resources::LoadAll<Template>("Cars");
    std::vector<std::string> names;
    for (auto& t : all) names.push_back(t->path());
    // The link that leads out of the store is not offered.
    EXPECT_EQ(names, (std::vector<std::string>{"Cars/Alpha", "Cars/Sport/Mid", "Cars/Zeta"}));
    auto mid = Resources::Load<Template>("Cars\\Sport\\Mid");
    ASSERT_NE(mid, nullptr);
    EXPECT_EQ(mid->name(), "Mid");
    // This compares pointers, so both spellings of the path have to reach the same cached object.
    EXPECT_EQ(mid, Resources::Load<Template>("Cars/Sport/Mid")) << "one cached copy";
}

TEST(Resources, PathsThatLeaveTheStoreAreRefused) {
    Store s;
    std::string rel = fs::relative(s.outside / "Secret", s.root).string();  // ../outside/Secret
    struct Case {
        std::string path;
        std::string reason;
    } cases[] = {
        {rel, "\"..\""},
        {"Cars/../../outside/Secret", "\"..\""},
        {"..\\outside\\Secret", "\"..\""},  // backslashes turned into '/' open no way out
        {(s.outside / "Secret").string(), "absolute"},
        {"C:\\outside\\Secret", "absolute"},
        {"Cars/Link", "leads out of the resource store"},
        {"", "empty"},
    };
    for (auto& c : cases) {
        std::string error;
        EXPECT_EQ(Resources::Load<Template>(c.path, &error), nullptr) << c.path;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.path << " -> " << error;
    }
}

TEST(Resources, BrokenTemplatesSayWhereTheFaultIs) {
    Store s;
    // Places count from 1. In "Huge" the second line is a space, "mass" in quotes at columns 2 to
    // 7, a colon, a space, then the minus sign at column 10.
    struct Case {
        const char* name;
        const char* text;
        const char* place;
        const char* reason;
    } cases[] = {
        {"Syntax", "{\"name\":\n  }", "line 2, column 3", "invalid JSON"},
        // The parser reports a number too large for a double apart from syntax faults, and with no place.
        {"Huge", "{\"name\": \"Huge\",\n \"mass\": -2e999}", "line 2, column 10", "a number too large"},
    };
    for (auto& c : cases) {
        Store::Write(s.root / "Cars" / (std::string(c.name) + ".json"), c.text);
        std::string error;
        EXPECT_EQ(Resources::Load<Template>(std::string("Cars/") + c.name, &error), nullptr) << c.name;
        EXPECT_NE(error.find(std::string(c.name) + ".json: " + c.place), std::string::npos) << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}
