#include "platform/engine/Prefs.h"

#include <sqlite3.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <set>
#include <thread>
#include <vector>

#include "platform/engine/Log.h"
#include "platform/engine/PrefsFile.h"

namespace chicane {
namespace fs = std::filesystem;
namespace {

using Kind = PrefsFile::ValueKind;
constexpr auto kInt = PrefsFile::kInt, kFloat = PrefsFile::kFloat, kString = PrefsFile::kString;
constexpr int kBusyTimeoutMs = 2000;  // how long a save waits for another program that holds the store

struct Store {
    sqlite3* db = nullptr;
    std::string path;
    bool opened = false;
    bool readOnly = false;
    bool writeFailed = false;  // said once per run of failures, not once per write
    std::set<std::string> wrongKindReported;  // keys whose value of another kind was logged
    // The three statements every read and write uses, prepared once per open store.
    sqlite3_stmt* select = nullptr;
    sqlite3_stmt* insert = nullptr;
    sqlite3_stmt* erase = nullptr;
};
Store g;

void CloseDb() {
    for (sqlite3_stmt** st : {&g.select, &g.insert, &g.erase}) {
        if (*st) sqlite3_finalize(*st);
        *st = nullptr;
    }
    if (g.db) sqlite3_close(g.db);
    g.db = nullptr;
}

// One of the cached statements, prepared on first use and reset for this one; null when it cannot be.
sqlite3_stmt* Statement(sqlite3* db, sqlite3_stmt*& slot, const char* sql) {
    if (!slot && sqlite3_prepare_v2(db, sql, -1, &slot, nullptr) != SQLITE_OK) {
        if (slot) sqlite3_finalize(slot);
        slot = nullptr;
        return nullptr;
    }
    sqlite3_reset(slot);
    sqlite3_clear_bindings(slot);
    return slot;
}

// Waits for another connection in steps of a millisecond, up to the timeout. SQLite's own timeout sleeps
// ever longer (up to 100 ms at a time): a saver polling that slowly can miss every moment the store is
// free while other programs save, and give up although nobody held the store for long.
int WaitWhileBusy(void*, int count) {
    if (count >= kBusyTimeoutMs) return 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return 1;
}

bool Busy(int rc) { return (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED; }

// Steps a statement, waiting while another connection holds the store. The busy handler waits too, but
// SQLite skips it where waiting could deadlock (and while another process rebuilds the log's index):
// those cases are retried here, until the same timeout.
int Step(sqlite3_stmt* st) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kBusyTimeoutMs);
    int rc = sqlite3_step(st);
    while (Busy(rc) && std::chrono::steady_clock::now() < deadline) {
        sqlite3_reset(st);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        rc = sqlite3_step(st);
    }
    return rc;
}

// Runs one statement to its end. The result code of the first failing step, or SQLITE_OK.
int Exec(const char* sql) {
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(g.db, sql, -1, &st, nullptr);
    if (rc == SQLITE_OK && st) {
        while ((rc = Step(st)) == SQLITE_ROW) {
        }
        if (rc == SQLITE_DONE) rc = SQLITE_OK;
    }
    if (st) sqlite3_finalize(st);
    return rc;
}

enum class OpenResult { Ok, Unusable, Busy, Failed };

// Whether the open store's table is the game's own (or not there yet).
bool TableIsOurs(bool& present) {
    sqlite3_stmt* st = nullptr;
    std::vector<PrefsFile::Column> columns;
    if (sqlite3_prepare_v2(g.db, "PRAGMA table_info(prefs)", -1, &st, nullptr) != SQLITE_OK) return false;
    int rc;
    while ((rc = Step(st)) == SQLITE_ROW) {
        const unsigned char* name = sqlite3_column_text(st, 1);
        columns.push_back({name ? reinterpret_cast<const char*>(name) : "", sqlite3_column_int(st, 5)});
    }
    sqlite3_finalize(st);
    present = !columns.empty();
    return rc == SQLITE_DONE && (!present || PrefsFile::SchemaMatches(columns));
}

// Opens the store at `path` (":memory:" for one in memory; with `image`, one in memory holding a copy of
// those bytes of a store file) and checks it is one the game can use.
OpenResult TryOpen(const std::string& path, std::string& why, bool readOnly = false, const std::string* image = nullptr) {
    int flags = readOnly ? (SQLITE_OPEN_READONLY | SQLITE_OPEN_URI) : (SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    // A read-only store is opened as immutable: no journal or lock files need to be made beside it.
    std::string name = path;
    if (readOnly) {
        std::string escaped;
        for (char c : path) {
            if (c == '%') escaped += "%25";
            else if (c == '?') escaped += "%3f";
            else if (c == '#') escaped += "%23";
            else escaped += c;
        }
        name = "file:" + escaped + "?immutable=1";
    }
    if (sqlite3_open_v2(name.c_str(), &g.db, flags, nullptr) != SQLITE_OK) {
        why = g.db ? sqlite3_errmsg(g.db) : "cannot open";
        CloseDb();
        return OpenResult::Failed;
    }
    sqlite3_busy_handler(g.db, WaitWhileBusy, nullptr);
    auto fail = [&](OpenResult r, std::string reason) {
        why = std::move(reason);
        CloseDb();
        return r;
    };
    if (image && !image->empty()) {
        auto* copy = static_cast<unsigned char*>(sqlite3_malloc64(image->size()));
        if (!copy) return fail(OpenResult::Failed, "out of memory");
        std::memcpy(copy, image->data(), image->size());
        const auto n = static_cast<sqlite3_int64>(image->size());
        if (sqlite3_deserialize(g.db, "main", copy, n, n, SQLITE_DESERIALIZE_FREEONCLOSE | SQLITE_DESERIALIZE_RESIZEABLE) !=
            SQLITE_OK)
            return fail(OpenResult::Unusable, sqlite3_errmsg(g.db));
    }
    if (path == ":memory:" && !image) {  // a new, empty store: nothing to check
        if (Exec(PrefsFile::kCreateTable) == SQLITE_OK) return OpenResult::Ok;
        return fail(OpenResult::Failed, sqlite3_errmsg(g.db));
    }
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(g.db, "PRAGMA quick_check", -1, &st, nullptr);
    if (rc == SQLITE_OK) rc = Step(st);
    const bool ok = rc == SQLITE_ROW && sqlite3_column_text(st, 0) &&
                    std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))) == "ok";
    if (st) sqlite3_finalize(st);
    if (Busy(rc)) return fail(OpenResult::Busy, sqlite3_errmsg(g.db));
    // A damaged database is unusable; any other failure (a read-only disk, a permission) is not the
    // file's fault and never has it moved aside.
    const bool damaged = rc == SQLITE_ROW || (rc & 0xff) == SQLITE_CORRUPT || (rc & 0xff) == SQLITE_NOTADB;
    if (!ok) return fail(damaged ? OpenResult::Unusable : OpenResult::Failed, sqlite3_errmsg(g.db));
    bool present = false;
    if (!TableIsOurs(present))
        return fail(OpenResult::Unusable, "its table \"prefs\" does not have the columns key, kind and value");
    // Only a store found fit is changed: WAL with full sync, so each statement commits durably on its
    // own and a crash mid-write rolls back.
    if (!readOnly) {
        if (int rc = Exec("PRAGMA journal_mode=WAL"); Busy(rc)) return fail(OpenResult::Busy, sqlite3_errmsg(g.db));
        Exec("PRAGMA synchronous=FULL");
    }
    if (!readOnly && !present) {
        rc = Exec(PrefsFile::kCreateTable);
        if (rc != SQLITE_OK) return fail(Busy(rc) ? OpenResult::Busy : OpenResult::Failed, sqlite3_errmsg(g.db));
    }
    return OpenResult::Ok;
}

void OpenMemory() {
    std::string why;
    TryOpen(":memory:", why);
}

bool OpenAt(const std::string& path, std::string* refusal) {
    CloseDb();
    g.path = path;
    g.opened = true;
    g.readOnly = false;
    g.writeFailed = false;
    g.wrongKindReported.clear();
    if (path == ":memory:") {
        OpenMemory();
        return true;
    }
    // Only the game's own kind of file is ever opened, and so only it can be moved aside.
    const PrefsFile::Kind kind = PrefsFile::Classify(path);
    if (const std::string no = PrefsFile::Refusal(kind); !no.empty()) {
        const std::string message = "\"" + path + "\" cannot be the settings store: " + no + "; it is left as it is";
        if (refusal) *refusal = message;  // the caller says it
        else Log::Warning("Preferences: " + message + ", and settings will not be kept this run");
        OpenMemory();
        return false;
    }
    std::error_code ec;
    fs::path p(path);
    if (p.has_parent_path()) fs::create_directories(p.parent_path(), ec);
    std::string why;
    OpenResult r = TryOpen(path, why);
    if (r == OpenResult::Ok) return true;
    if (r == OpenResult::Busy) {
        Log::Warning("Preferences: \"" + path + "\" is held by another program (" + why +
                     "); settings will not be kept this run");
        OpenMemory();
        return true;
    }
    // A store on a read-only disk or in a read-only folder is still read; changes are not kept.
    std::string whyReadOnly;
    if (r == OpenResult::Failed && fs::exists(p, ec) && TryOpen(path, whyReadOnly, true) == OpenResult::Ok) {
        g.readOnly = true;
        Log::Warning("Preferences: \"" + path + "\" cannot be written (" + why +
                     "); the stored settings are read, changes made this run will not be kept");
        return true;
    }
    if (r == OpenResult::Failed) {
        Log::Warning("Preferences: cannot use \"" + path + "\" (" + why + "); settings will not be kept this run");
        OpenMemory();
        return true;
    }
    // A database the game cannot use: keep it for inspection under another name, start afresh.
    std::string moveWhy;
    if (const std::string aside = PrefsFile::MoveAside(path, moveWhy); !aside.empty()) {
        Log::Warning("Preferences: \"" + path + "\" could not be read (" + why + "); moved it to \"" + aside +
                     "\" and started with empty settings");
        if (TryOpen(path, why) == OpenResult::Ok) return true;
    } else {
        why += "; it could not be moved aside: " + moveWhy;
    }
    Log::Warning("Preferences: cannot use \"" + path + "\" (" + why + "); settings will not be kept this run");
    OpenMemory();
    return true;
}

bool OpenImageAt(const std::string& bytes) {
    CloseDb();
    g.path = ":memory:";
    g.opened = true;
    g.readOnly = false;
    g.writeFailed = false;
    g.wrongKindReported.clear();
    std::string why = PrefsFile::RefusalOfBytes(bytes);
    if (why.empty() && TryOpen(":memory:", why, false, &bytes) == OpenResult::Ok) return true;
    Log::Warning("Preferences: the stored settings could not be read (" + why + "); started with empty settings");
    OpenMemory();
    return false;
}

sqlite3* Db() {
    if (!g.opened) OpenAt(Prefs::DefaultPath(), nullptr);
    return g.db;
}

// Reads one row; returns its kind (0 when absent) and leaves the statement positioned on it.
struct Row {
    sqlite3_stmt* st = nullptr;
    int kind = 0;
    explicit Row(const std::string& key) {
        sqlite3* db = Db();
        if (!db) return;
        st = Statement(db, g.select, "SELECT kind, value FROM prefs WHERE key = ?1");
        if (!st) return;
        sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        if (Step(st) == SQLITE_ROW) kind = sqlite3_column_int(st, 0);
    }
    ~Row() {
        if (st) sqlite3_reset(st);  // ends the read; the statement stays for the next
    }
    // True when the row holds a value of `wanted` kind. A value of another kind counts as absent: a
    // setting read as the wrong type would otherwise come back as 0 (a muted volume, say).
    bool Is(const std::string& key, int wanted) const {
        if (kind == wanted) return true;
        if (kind != 0 && g.wrongKindReported.insert(key).second)
            Log::Warning("Preferences: \"" + key + "\" holds " + KindName(kind) + ", not " +
                         KindName(wanted) + "; it is read as absent and the default applies");
        return false;
    }
    static const char* KindName(int k) {
        return k == kInt      ? "an int"
               : k == kFloat  ? "a float"
               : k == kString ? "a string"
                              : "a value of unknown kind";
    }
};

void WriteFailed(const std::string& key, const char* why) {
    if (g.writeFailed) return;  // said at the first failure; a write that works again ends the run of them
    g.writeFailed = true;
    Log::Warning("Preferences: cannot write \"" + key + "\" to \"" + g.path + "\" (" + why +
                 "); what was stored before is kept, changes made now may be lost");
}

void Write(const std::string& key, int kind, const std::function<void(sqlite3_stmt*)>& bind) {
    sqlite3* db = Db();
    if (!db) return;
    if (g.readOnly) return;  // said once when the store was opened
    sqlite3_stmt* st = Statement(db, g.insert, "INSERT OR REPLACE INTO prefs (key, kind, value) VALUES (?1, ?2, ?3)");
    if (!st) {
        WriteFailed(key, sqlite3_errmsg(db));
        return;
    }
    sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int(st, 2, kind);
    bind(st);
    if (Step(st) != SQLITE_DONE) WriteFailed(key, sqlite3_errmsg(db));
    else g.writeFailed = false;
    sqlite3_reset(st);
}

}  // namespace

void Prefs::SetInt(const std::string& key, int v) {
    Write(key, kInt, [v](sqlite3_stmt* st) { sqlite3_bind_int(st, 3, v); });
}
int Prefs::GetInt(const std::string& key, int def) { return FindInt(key).value_or(def); }
void Prefs::SetFloat(const std::string& key, float v) {
    Write(key, kFloat, [v](sqlite3_stmt* st) { sqlite3_bind_double(st, 3, static_cast<double>(v)); });
}
float Prefs::GetFloat(const std::string& key, float def) { return FindFloat(key).value_or(def); }
void Prefs::SetString(const std::string& key, const std::string& v) {
    Write(key, kString, [&v](sqlite3_stmt* st) {
        sqlite3_bind_text(st, 3, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
    });
}
std::string Prefs::GetString(const std::string& key, const std::string& def) {
    return FindString(key).value_or(def);
}
std::optional<int> Prefs::FindInt(const std::string& key) {
    Row r(key);
    if (!r.Is(key, kInt)) return std::nullopt;
    return sqlite3_column_int(r.st, 1);
}
std::optional<float> Prefs::FindFloat(const std::string& key) {
    Row r(key);
    if (!r.Is(key, kFloat)) return std::nullopt;
    return static_cast<float>(sqlite3_column_double(r.st, 1));
}
std::optional<std::string> Prefs::FindString(const std::string& key) {
    Row r(key);
    if (!r.Is(key, kString)) return std::nullopt;
    const unsigned char* t = sqlite3_column_text(r.st, 1);
    int n = sqlite3_column_bytes(r.st, 1);
    if (!t) return std::string();
    return std::string(reinterpret_cast<const char*>(t), static_cast<size_t>(n));
}
bool Prefs::HasKey(const std::string& key) { return Row(key).kind != 0; }
void Prefs::DeleteKey(const std::string& key) {
    sqlite3* db = Db();
    if (!db) return;
    if (sqlite3_stmt* st = Statement(db, g.erase, "DELETE FROM prefs WHERE key = ?1")) {
        sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        Step(st);
        sqlite3_reset(st);
    }
}
void Prefs::DeleteAll() {
    if (Db()) Exec("DELETE FROM prefs");
}
bool Prefs::Open(const std::string& path, std::string* refusal) { return OpenAt(path, refusal); }
void Prefs::OpenInMemory() { OpenAt(":memory:", nullptr); }
bool Prefs::OpenImage(const std::string& bytes) { return OpenImageAt(bytes); }
void Prefs::Close() {
    CloseDb();
    g.opened = false;
}
std::string Prefs::DefaultPath() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    fs::path base;
    if (xdg && *xdg) base = xdg;
    else if (const char* home = std::getenv("HOME"); home && *home) base = fs::path(home) / ".local" / "share";
    else base = ".";
    return (base / "chicane" / "prefs.sqlite").string();
}
const std::string& Prefs::path() { return g.path; }

}  // namespace chicane
