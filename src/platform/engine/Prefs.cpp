#include "platform/engine/Prefs.h"

#include <sqlite3.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <set>

#include "platform/engine/Log.h"

namespace chicane {
namespace fs = std::filesystem;
namespace {

enum Kind { kInt = 1, kFloat = 2, kString = 3 };

struct Store {
    sqlite3* db = nullptr;
    std::string path;
    bool opened = false;
    bool readOnly = false;
    bool writeFailed = false;  // said once per store, not once per write
    std::set<std::string> wrongKindReported;  // keys whose value of another kind was logged
};
Store g;

void CloseDb() {
    if (g.db) sqlite3_close(g.db);
    g.db = nullptr;
}

bool Exec(const char* sql) {
    char* err = nullptr;
    int rc = sqlite3_exec(g.db, sql, nullptr, nullptr, &err);
    if (err) sqlite3_free(err);
    return rc == SQLITE_OK;
}

bool TryOpen(const std::string& path, std::string& why, bool readOnly = false) {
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
        return false;
    }
    sqlite3_busy_timeout(g.db, 2000);
    if (!readOnly) {
        // WAL with full sync: each statement commits durably on its own, and a crash mid-write rolls back.
        Exec("PRAGMA journal_mode=WAL");
        Exec("PRAGMA synchronous=FULL");
    }
    sqlite3_stmt* st = nullptr;
    bool ok = sqlite3_prepare_v2(g.db, "PRAGMA quick_check", -1, &st, nullptr) == SQLITE_OK &&
              sqlite3_step(st) == SQLITE_ROW &&
              std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))) == "ok";
    if (st) sqlite3_finalize(st);
    if (!ok) {
        why = sqlite3_errmsg(g.db);
        CloseDb();
        return false;
    }
    if (!readOnly && !Exec("CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY, kind INTEGER NOT NULL, value)")) {
        why = sqlite3_errmsg(g.db);
        CloseDb();
        return false;
    }
    return true;
}

void OpenAt(const std::string& path) {
    CloseDb();
    g.path = path;
    g.opened = true;
    g.readOnly = false;
    g.writeFailed = false;
    g.wrongKindReported.clear();
    if (path == ":memory:") {
        std::string why;
        TryOpen(path, why);
        return;
    }
    std::error_code ec;
    fs::path p(path);
    if (p.has_parent_path()) fs::create_directories(p.parent_path(), ec);
    std::string why;
    if (TryOpen(path, why)) return;
    // A store on a read-only disk or in a read-only folder is still read; changes are not kept.
    std::string whyReadOnly;
    if (fs::exists(p, ec) && TryOpen(path, whyReadOnly, true)) {
        g.readOnly = true;
        Log::Warning("Preferences: \"" + path + "\" cannot be written (" + why +
                     "); the stored settings are read, changes made this run will not be kept");
        return;
    }
    // The store is unreadable: keep it for inspection under another name, start afresh.
    std::string aside = path + ".unreadable-" + std::to_string(std::time(nullptr));
    fs::rename(p, aside, ec);
    if (!ec) {
        fs::remove(path + "-wal", ec);
        fs::remove(path + "-shm", ec);
        Log::Warning("Preferences: \"" + path + "\" could not be read (" + why + "); moved it to \"" + aside +
                     "\" and started with empty settings");
        if (TryOpen(path, why)) return;
    }
    Log::Warning("Preferences: cannot use \"" + path + "\" (" + why + "); settings will not be kept this run");
    TryOpen(":memory:", why);
}

sqlite3* Db() {
    if (!g.opened) OpenAt(Prefs::DefaultPath());
    return g.db;
}

// Reads one row; returns its kind (0 when absent) and leaves the statement positioned on it.
struct Row {
    sqlite3_stmt* st = nullptr;
    int kind = 0;
    explicit Row(const std::string& key) {
        sqlite3* db = Db();
        if (!db) return;
        if (sqlite3_prepare_v2(db, "SELECT kind, value FROM prefs WHERE key = ?1", -1, &st, nullptr) != SQLITE_OK) return;
        sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        if (sqlite3_step(st) == SQLITE_ROW) kind = sqlite3_column_int(st, 0);
    }
    ~Row() {
        if (st) sqlite3_finalize(st);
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
    if (g.writeFailed) return;
    g.writeFailed = true;
    Log::Warning("Preferences: cannot write \"" + key + "\" to \"" + g.path + "\" (" + why +
                 "); what was stored before is kept, changes made now may be lost");
}

void Write(const std::string& key, int kind, const std::function<void(sqlite3_stmt*)>& bind) {
    sqlite3* db = Db();
    if (!db) return;
    if (g.readOnly) return;  // said once when the store was opened
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO prefs (key, kind, value) VALUES (?1, ?2, ?3)", -1, &st,
                           nullptr) != SQLITE_OK) {
        WriteFailed(key, sqlite3_errmsg(db));
        return;
    }
    sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int(st, 2, kind);
    bind(st);
    if (sqlite3_step(st) != SQLITE_DONE) WriteFailed(key, sqlite3_errmsg(db));
    sqlite3_finalize(st);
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
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "DELETE FROM prefs WHERE key = ?1", -1, &st, nullptr) == SQLITE_OK) {
        sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        sqlite3_step(st);
    }
    if (st) sqlite3_finalize(st);
}
void Prefs::DeleteAll() {
    if (Db()) Exec("DELETE FROM prefs");
}
void Prefs::Open(const std::string& path) { OpenAt(path); }
void Prefs::OpenInMemory() { OpenAt(":memory:"); }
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
