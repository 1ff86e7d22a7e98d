// The preference store: types, presence, persistence across processes, and survival of a kill mid-burst.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <vector>

#include "platform/engine/Log.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/PrefsFile.h"

using namespace chicane;
namespace fs = std::filesystem;

namespace {
// A folder for one test. The process id and a random number form its name, so test processes
// running side by side do not share one.
struct TempDir {
    fs::path path;
    TempDir() {
        path = fs::temp_directory_path() / ("chicane-prefs-" + std::to_string(getpid()) + "-" + std::to_string(rand()));
        fs::create_directories(path);
    }
    ~TempDir() {
        // The store's file lies in this folder, so it is closed before the folder is removed. The
        // error_code form of remove_all reports failure without throwing out of the destructor.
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
    // An int is not converted on reading: the stored 2 does not come back as 2.0.
    EXPECT_EQ(Prefs::FindFloat("Control"), std::nullopt);
    EXPECT_EQ(Prefs::FindInt("PlayerName"), std::nullopt);
    EXPECT_EQ(Prefs::FindString("FXVolume"), std::nullopt);
    // Three keys are each read twice with the wrong type, once through Get and once through Find,
    // yet add three lines and not six.
    EXPECT_EQ(Log::Count("it is read as absent"), logged + 3);
    // HasKey asks only whether the key is there, whatever type it was stored with.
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
    // The child has to leave through _exit. Returning from here would run TempDir's destructor and
    // delete the folder the parent still needs.
    if (pid == 0) {
        Prefs::Open(file);
        Prefs::SetString("PlayerName", "Björn");
        Prefs::SetFloat("MusicVolume", 0.75f);
        _exit(0);  // no close, no flush: each write must already be durable
    }
    int status = 0;
    // Waiting first makes sure that both writes are over before the parent reads the file.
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
            // Has no end of its own; only the parent's SIGKILL stops it, so the kill can land at
            // any point of a write.
            for (int i = 0;; ++i)
                for (const char* k : keys) Prefs::SetString(k, std::to_string(round) + ":" + std::to_string(i));
        }
        // The delay grows from 2 ms in round 0 to 15.3 ms in round 19, so the kills hit different
        // moments, from opening the file to well into the burst.
        usleep(static_cast<useconds_t>(2000 + round * 700));
        kill(pid, SIGKILL);
        int status = 0;
        // The killed process must be gone, and its file locks with it, before the store is opened
        // again.
        waitpid(pid, &status, 0);
        Prefs::Open(file);
        for (const char* k : keys) {
            if (!Prefs::HasKey(k)) continue;  // not written yet in the first round
            std::string v = Prefs::GetString(k);
            // Every value written has the form "round:i", such as "3:17", so an empty one or one
            // without a colon was never written whole.
            ASSERT_FALSE(v.empty()) << k;
            EXPECT_NE(v.find(':'), std::string::npos) << "torn value " << v;
        }
        // Closed before the next fork, because an SQLite connection must not be carried into a
        // child process.
        Prefs::Close();
    }
}

namespace {
// Runs SQL on a database file of its own, outside the store's calls.
void MakeDatabase(const std::string& file, const std::string& sql) {
    // ASSERT_* needs a function that returns void, and a failure leaves only this helper; the
    // calling test goes on.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    // Closed so that no connection of this helper is left on the file when the store opens it.
    sqlite3_close(db);
}
// Reads in binary, so two results are equal only if the files match byte for byte. A file that
// cannot be opened gives an empty string.
std::string Slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}
// Finds moved-aside databases by the ".unreadable-" in their names. A write-ahead log beside one
// ("-wal") is left out, so that it does not count as a second copy.
std::vector<fs::path> KeptCopies(const fs::path& dir) {
    std::vector<fs::path> out;
    for (auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().find(".unreadable-") != std::string::npos &&
            e.path().filename().string().find("-wal") == std::string::npos)
            out.push_back(e.path());
    return out;
}
}  // namespace

// What --prefs may point at: a folder or a file of other content is refused and left exactly as it was; a
// database the game cannot use (damaged, another table layout, no primary key) is moved aside with one log
// line and a new store made; a 0-byte file is an empty store.
TEST(Prefs, OnlyADatabaseTheGameCannotUseIsMovedAsideAndAnythingElseIsLeftAsItIs) {
    Log::SetEcho(false);
    // make puts something at the store's path before it is opened. opens is the result expected
    // from Prefs::Open, and says is a fragment looked for in both the log and the refusal text; an
    // empty one skips that check.
    struct Case {
        std::string what;
        std::function<void(const fs::path&)> make;
        bool opens, movedAside;
        std::string says;
    } cases[] = {
        {"a folder", [](const fs::path& p) { fs::create_directories(p / "letters"); }, false, false, "is a folder"},
        {"a text file", [](const fs::path& p) { std::ofstream(p) << std::string(4096, 'x'); }, false, false,
         "not an SQLite database"},
        {"a short file", [](const fs::path& p) { std::ofstream(p) << "SQLite"; }, false, false, "not an SQLite database"},
        {"a damaged database",
         [](const fs::path& p) { std::ofstream(p, std::ios::binary) << std::string("SQLite format 3\0", 16) << std::string(4080, '\x7f'); },
         true, true, "could not be read"},
        {"a table with other columns",
         [](const fs::path& p) { MakeDatabase(p, "CREATE TABLE prefs (a, b, c); INSERT INTO prefs VALUES (1, 2, 3)"); }, true,
         true, "does not have the columns"},
        {"a table without a primary key",
         [](const fs::path& p) {
             // Here the key column lacks PRIMARY KEY. Nothing in such a table would stop two rows
             // from holding the same key, and it is reported like a wrong set of columns.
             MakeDatabase(p, "CREATE TABLE prefs (key TEXT, kind INTEGER NOT NULL, value); "
                             "INSERT INTO prefs VALUES ('PlayerName', 3, 'Ana')");
         },
         true, true, "does not have the columns"},
        {"a 0-byte file", [](const fs::path& p) { std::ofstream{p}; }, true, false, ""},
        {"a store of another program with the game's table beside",
         [](const fs::path& p) { MakeDatabase(p, std::string(PrefsFile::kCreateTable) + "; CREATE TABLE other (x)"); }, true,
         false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const fs::path file = dir.path / "prefs.sqlite";
        c.make(file);
        // Taken before Open, which may move or replace the file. A folder has no bytes to compare,
        // so it gives an empty string.
        const std::string before = fs::is_regular_file(file) ? Slurp(file) : "";
        Log::Clear();
        std::string refusal;
        EXPECT_EQ(Prefs::Open(file.string(), &refusal), c.opens) << refusal;
        if (!c.says.empty()) {
            EXPECT_TRUE(Log::Contains(c.says) || refusal.find(c.says) != std::string::npos) << refusal;
        }
        const auto kept = KeptCopies(dir.path);
        // Stops the test on a wrong count, because kept[0] is read below.
        ASSERT_EQ(kept.size(), c.movedAside ? 1u : 0u);
        if (c.movedAside) {
            // Comparing inside EXPECT_TRUE keeps the 4 KB of raw bytes out of a failure message.
            EXPECT_TRUE(Slurp(kept[0]) == before) << "the kept copy is the old file";
            EXPECT_EQ(Log::Count("Preferences:"), 1u);
        }
        if (!c.opens && fs::is_regular_file(file)) {
            EXPECT_TRUE(Slurp(file) == before) << "a refused file is untouched";
        }
        if (c.what == "a folder") {
            EXPECT_TRUE(fs::is_directory(file / "letters"));
        }
        // Whatever happened, the run has a store to use; a new store keeps what is written to it.
        Prefs::SetString("PlayerName", "Bo");
        EXPECT_EQ(Prefs::GetString("PlayerName"), "Bo");
        // After a refusal the value is only read back within the run. After a successful open it
        // must also survive opening the file again.
        if (c.opens) {
            Prefs::Open(file.string());
            EXPECT_EQ(Prefs::GetString("PlayerName"), "Bo");
        }
    }
}

TEST(Prefs, TwoMoveAsidesInTheSameSecondKeepBothCopies) {
    TempDir dir;
    Log::SetEcho(false);
    const fs::path file = dir.path / "prefs.sqlite";
    for (char fill : {'\x01', '\x02', '\x03'}) {
        // Each pass overwrites the fresh store that the previous Open left at this path with
        // another damaged database. The explicit length 16 keeps the zero byte that ends the
        // SQLite header, which a plain literal would drop.
        std::ofstream(file, std::ios::binary | std::ios::trunc) << std::string("SQLite format 3\0", 16) << std::string(4080, fill);
        Prefs::Open(file.string());
        // Closed before the next pass writes raw bytes over the file.
        Prefs::Close();
    }
    auto kept = KeptCopies(dir.path);
    ASSERT_EQ(kept.size(), 3u);
    std::set<char> fills;
    // The last byte of each copy is its fill byte, which tells the three apart. Had one copy
    // replaced another, a value would be missing from the set.
    for (auto& k : kept) fills.insert(Slurp(k).back());
    EXPECT_EQ(fills, (std::set<char>{'\x01', '\x02', '\x03'})) << "no kept copy was written over";
}

// Writers in other processes saving in a tight loop, each opening the store again every few saves as a
// program started again and again does, while another program holds the store for a second at a time (less
// than the two seconds a save waits): no save fails, none is lost, nothing is logged.
TEST(Prefs, ConcurrentWritersNeverFailASave) {
    TempDir dir;
    const std::string file = (dir.path / "prefs.sqlite").string();
    // Creates the store before the writers start, and closes it so that no child inherits an open
    // connection.
    Prefs::Open(file);
    Prefs::Close();
    const int writers = 3, saves = 400;
    std::vector<pid_t> pids;
    pid_t holder = fork();
    if (holder == 0) {
        sqlite3* db = nullptr;
        sqlite3_open(file.c_str(), &db);
        // Lets the holder wait up to five seconds for the writers' locks instead of failing at
        // once.
        sqlite3_busy_timeout(db, 5000);
        for (int round = 0; round < 3; ++round) {
            // IMMEDIATE takes the write lock right away, without waiting for a first write, so the
            // pause below really blocks the writers. Exit code 2 tells the parent that the lock
            // was not obtained.
            if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) _exit(2);
            usleep(1000 * 1000);
            sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
            // A gap of 0.1 s between the one-second holds lets waiting saves through.
            usleep(100 * 1000);
        }
        sqlite3_close(db);
        _exit(0);
    }
    for (int w = 0; w < writers; ++w) {
        pid_t pid = fork();
        if (pid == 0) {
            Log::SetEcho(false);
            Log::Clear();
            for (int i = 0; i < saves; ++i) {
                // Also true for i = 0, so this is where each writer first opens the store.
                if (i % 10 == 0) Prefs::Open(file);
                Prefs::SetInt("Writer" + std::to_string(w), i);
                // All writers save to this key, so its final value depends on their order and is
                // not checked; the key above belongs to one writer and must end at 399.
                Prefs::SetString("Shared", std::to_string(w) + ":" + std::to_string(i));
                // Pauses at i = 0, 100, 200 and 300, together 1.2 s for each writer.
                if (i % 100 == 0) usleep(300 * 1000);  // spread the saves over the holder's rounds
            }
            // Test macros in a child do not report to the parent, so the exit code carries the
            // result: 0 only if the last save reads back and nothing was logged.
            _exit(Prefs::GetInt("Writer" + std::to_string(w), -1) == saves - 1 && Log::Count("Preferences:") == 0 ? 0 : 1);
        }
        pids.push_back(pid);
    }
    for (pid_t pid : pids) {
        int status = 0;
        waitpid(pid, &status, 0);
        // WIFEXITED is false for a child ended by a signal, so a crash fails here as well.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a writer saw a save fail";
    }
    int status = 0;
    waitpid(holder, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the holder could not take the store";
    Prefs::Open(file);
    // The default of -1 cannot equal 399, so a missing key fails too.
    for (int w = 0; w < writers; ++w) EXPECT_EQ(Prefs::GetInt("Writer" + std::to_string(w), -1), saves - 1);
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
    // Opening again shows that the value reached the file.
    Prefs::Open(file);
    EXPECT_EQ(Prefs::GetString("PlayerName"), "Ana");
}

namespace {
// A small file system of our own (root only): a read-only one, or a full one.
struct Mount {
    fs::path dir;
    bool ok = false;
    // Mounts a tmpfs of the given size on a new folder. ok stays false without root, in which case
    // mount is not even tried, or when mount fails; the tests then skip.
    explicit Mount(const char* size) {
        dir = fs::temp_directory_path() / ("chicane-mnt-" + std::to_string(getpid()) + "-" + std::to_string(rand()));
        fs::create_directories(dir);
        ok = geteuid() == 0 && std::system(("mount -t tmpfs -o size=" + std::string(size) + " tmpfs " + dir.string() +
                                            " 2>/dev/null").c_str()) == 0;
    }
    bool Run(const std::string& cmd) { return std::system(cmd.c_str()) == 0; }
    // The order matters: an open store would keep the file system busy and make umount fail, and
    // the folder can only be removed once nothing is mounted on it.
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
    // A file still open for writing would make the read-only remount below fail.
    Prefs::Close();
    ASSERT_TRUE(m.Run("mount -o remount,ro " + m.dir.string()));
    Log::Clear();
    Prefs::Open(file);
    EXPECT_EQ(Prefs::GetString("PlayerName"), "Ana");
    EXPECT_EQ(Prefs::GetFloat("FXVolume"), 0.5f);
    Prefs::SetString("PlayerName", "Bo");  // cannot be kept; nothing breaks
    Prefs::SetInt("Control", 1);
    // Covers the open and both failed writes together, so the later ones must not add lines of
    // their own.
    EXPECT_EQ(Log::Count("Preferences:"), 1u) << "one line says what happened";
    EXPECT_TRUE(fs::exists(file)) << "the store is not moved aside";
}

// Two small values are stored while there is room. The dd below writes until no space is left and
// so ends with an error, which is why its result is not checked.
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
    // Each key is new, so no write can reuse the room of an earlier one. The 200 values come to
    // 800,000 bytes, far beyond the 160 KB disk even without the filler.
    for (int i = 0; i < 200; ++i) Prefs::SetString("Big" + std::to_string(i), std::string(4000, 'x'));
    EXPECT_EQ(Log::Count("Preferences:"), 1u) << "the full disk is said once";
    Prefs::Close();
    // Closed and opened again so that the values are read from the full disk's file.
    Prefs::Open(file);
    EXPECT_EQ(Prefs::GetString("PlayerName"), "Ana");
    EXPECT_EQ(Prefs::GetInt("Control"), 2);
}
