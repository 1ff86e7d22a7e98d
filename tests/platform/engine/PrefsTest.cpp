// The preference store: types, presence, persistence across processes, and survival of a kill mid-burst.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <cstdlib>
#include <fstream>

#include "platform/engine/Log.h"
#include "platform/engine/Prefs.h"

using namespace chicane;
namespace fs = std::filesystem;

namespace {
struct TempDir {
    fs::path path;
    TempDir() {
        path = fs::temp_directory_path() / ("chicane-prefs-" + std::to_string(getpid()) + "-" + std::to_string(rand()));
        fs::create_directories(path);
    }
    ~TempDir() {
        Prefs::Close();
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};
}  // namespace

TEST(Prefs, TypesPresenceAndDefaults) {
    Log::SetEcho(false);
    Prefs::OpenInMemory();
    EXPECT_FALSE(Prefs::HasKey("PlayerName"));
    EXPECT_EQ(Prefs::GetString("PlayerName", "Driver"), "Driver");
    Prefs::SetString("PlayerName", "Ana");
    Prefs::SetInt("Control", 2);
    Prefs::SetFloat("FXVolume", 0.25f);
    EXPECT_TRUE(Prefs::HasKey("PlayerName"));
    EXPECT_EQ(Prefs::GetString("PlayerName"), "Ana");
    EXPECT_EQ(Prefs::GetInt("Control"), 2);
    EXPECT_EQ(Prefs::GetFloat("FXVolume"), 0.25f);
    // A key stored with another type reads as absent: the asked type's default, and none from Find*,
    // with one log line per key however often it is read.
    const size_t logged = Log::Count("it is read as absent");
    EXPECT_EQ(Prefs::GetInt("PlayerName", 7), 7);
    EXPECT_EQ(Prefs::GetFloat("Control", 0.5f), 0.5f);
    EXPECT_EQ(Prefs::GetString("FXVolume", "d"), "d");
    EXPECT_EQ(Prefs::FindFloat("Control"), std::nullopt);
    EXPECT_EQ(Prefs::FindInt("PlayerName"), std::nullopt);
    EXPECT_EQ(Prefs::FindString("FXVolume"), std::nullopt);
    EXPECT_EQ(Log::Count("it is read as absent"), logged + 3);
    EXPECT_TRUE(Prefs::HasKey("FXVolume"));
    Prefs::SetInt("PlayerName", 3);  // a write replaces the type too
    EXPECT_EQ(Prefs::GetInt("PlayerName"), 3);
    Prefs::DeleteKey("Control");
    EXPECT_FALSE(Prefs::HasKey("Control"));
}

TEST(Prefs, ValuesWrittenByOneProcessAreReadByTheNext) {
    TempDir dir;
    std::string file = (dir.path / "prefs.sqlite").string();
    pid_t pid = fork();
    if (pid == 0) {
        Prefs::Open(file);
        Prefs::SetString("PlayerName", "Björn");
        Prefs::SetFloat("MusicVolume", 0.75f);
        _exit(0);  // no close, no flush: each write must already be durable
    }
    int status = 0;
    waitpid(pid, &status, 0);
    Prefs::Open(file);
    EXPECT_EQ(Prefs::GetString("PlayerName"), "Björn");
    EXPECT_EQ(Prefs::GetFloat("MusicVolume"), 0.75f);
}

TEST(Prefs, AKillInTheMiddleOfABurstLeavesOldOrNewValues) {
    TempDir dir;
    std::string file = (dir.path / "prefs.sqlite").string();
    const char* keys[] = {"Control", "PlayerName", "DefaultCar", "FXVolume", "MusicVolume", "mapSelected"};
    for (int round = 0; round < 20; ++round) {
        pid_t pid = fork();
        if (pid == 0) {
            Prefs::Open(file);
            for (int i = 0;; ++i)
                for (const char* k : keys) Prefs::SetString(k, std::to_string(round) + ":" + std::to_string(i));
        }
        usleep(static_cast<useconds_t>(2000 + round * 700));
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        Prefs::Open(file);
        for (const char* k : keys) {
            if (!Prefs::HasKey(k)) continue;  // not written yet in the first round
            std::string v = Prefs::GetString(k);
            ASSERT_FALSE(v.empty()) << k;
            EXPECT_NE(v.find(':'), std::string::npos) << "torn value " << v;
        }
        Prefs::Close();
    }
}

TEST(Prefs, AnUnreadableStoreIsMovedAsideAndTheGameStartsEmpty) {
    TempDir dir;
    Log::SetEcho(false);
    std::string file = (dir.path / "prefs.sqlite").string();
    {
        std::ofstream out(file, std::ios::binary);
        out << std::string(4096, 'x');  // not a database
    }
    Log::Clear();
    Prefs::Open(file);
    EXPECT_FALSE(Prefs::HasKey("PlayerName"));
    Prefs::SetInt("Control", 1);
    EXPECT_EQ(Prefs::GetInt("Control"), 1);
    EXPECT_TRUE(Log::Contains("could not be read"));
    int aside = 0;
    for (auto& e : fs::directory_iterator(dir.path)) aside += e.path().filename().string().find("unreadable") != std::string::npos;
    EXPECT_EQ(aside, 1) << "the old file is kept for inspection";
}

TEST(Prefs, AnEmptyFileIsAnEmptyStore) {
    TempDir dir;
    Log::SetEcho(false);
    std::string file = (dir.path / "prefs.sqlite").string();
    std::ofstream(file).close();  // 0 bytes
    Log::Clear();
    Prefs::Open(file);
    EXPECT_FALSE(Prefs::HasKey("PlayerName"));
    Prefs::SetString("PlayerName", "Ana");
    Prefs::Open(file);
    EXPECT_EQ(Prefs::GetString("PlayerName"), "Ana");
}

namespace {
// A small file system of our own (root only): a read-only one, or a full one.
struct Mount {
    fs::path dir;
    bool ok = false;
    explicit Mount(const char* size) {
        dir = fs::temp_directory_path() / ("chicane-mnt-" + std::to_string(getpid()) + "-" + std::to_string(rand()));
        fs::create_directories(dir);
        ok = geteuid() == 0 && std::system(("mount -t tmpfs -o size=" + std::string(size) + " tmpfs " + dir.string() +
                                            " 2>/dev/null").c_str()) == 0;
    }
    bool Run(const std::string& cmd) { return std::system(cmd.c_str()) == 0; }
    ~Mount() {
        Prefs::Close();
        if (ok) Run("umount " + dir.string());
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};
}  // namespace

TEST(Prefs, AReadOnlyDiskKeepsTheStoredSettingsReadable) {
    Mount m("1m");
    if (!m.ok) GTEST_SKIP() << "needs root to mount a small file system";
    Log::SetEcho(false);
    std::string file = (m.dir / "prefs.sqlite").string();
    Prefs::Open(file);
    Prefs::SetString("PlayerName", "Ana");
    Prefs::SetFloat("FXVolume", 0.5f);
    Prefs::Close();
    ASSERT_TRUE(m.Run("mount -o remount,ro " + m.dir.string()));
    Log::Clear();
    Prefs::Open(file);
    EXPECT_EQ(Prefs::GetString("PlayerName"), "Ana");
    EXPECT_EQ(Prefs::GetFloat("FXVolume"), 0.5f);
    Prefs::SetString("PlayerName", "Bo");  // cannot be kept; nothing breaks
    Prefs::SetInt("Control", 1);
    EXPECT_EQ(Log::Count("Preferences:"), 1u) << "one line says what happened";
    EXPECT_TRUE(fs::exists(file)) << "the store is not moved aside";
}

TEST(Prefs, AFullDiskLosesNothingStoredBefore) {
    Mount m("160k");
    if (!m.ok) GTEST_SKIP() << "needs root to mount a small file system";
    Log::SetEcho(false);
    std::string file = (m.dir / "prefs.sqlite").string();
    Prefs::Open(file);
    Prefs::SetString("PlayerName", "Ana");
    Prefs::SetInt("Control", 2);
    // Fill the disk, then keep writing.
    m.Run("dd if=/dev/zero of=" + (m.dir / "filler").string() + " bs=4k 2>/dev/null");
    Log::Clear();
    for (int i = 0; i < 200; ++i) Prefs::SetString("Big" + std::to_string(i), std::string(4000, 'x'));
    EXPECT_EQ(Log::Count("Preferences:"), 1u) << "the full disk is said once";
    Prefs::Close();
    Prefs::Open(file);
    EXPECT_EQ(Prefs::GetString("PlayerName"), "Ana");
    EXPECT_EQ(Prefs::GetInt("Control"), 2);
}
