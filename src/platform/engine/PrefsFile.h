#pragma once
// The rules of the file a preference store lives in, shared by every backend of the store: which files
// may be used or moved aside, the one table and its columns, the kinds of value, and the name a store the
// game cannot use is kept under.
//
// A path that names a folder, a device or a file that is not an SQLite database is never the game's
// store: it is refused and left untouched. Only an SQLite database the game cannot use (damaged, or with
// another table layout) is moved aside, under a name no kept copy has.
#include <string>
#include <vector>

namespace chicane {

class PrefsFile {
public:
    // The kind numbers stored beside each value.
    enum ValueKind { kInt = 1, kFloat = 2, kString = 3 };

    enum class Kind {
        Missing,    // nothing there yet: a new store is made
        Empty,      // a 0-byte file: an empty store
        Database,   // an SQLite database (usable or not: opening it tells)
        NotAStore,  // a file of other content: refused
        Folder,     // refused
        Special,    // a device, pipe or socket: refused
    };
    static Kind Classify(const std::string& path);
    // The same rule for the bytes of a file: "" for a database or no bytes, else why they are refused.
    static std::string RefusalOfBytes(const std::string& bytes);
    // Why a refused kind is refused, for the message ("is a folder").
    static std::string Refusal(Kind kind);

    // The store's table.
    static constexpr const char* kCreateTable =
        "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY, kind INTEGER NOT NULL, value)";
    struct Column {
        std::string name;
        int primaryKey = 0;  // position in the primary key, 0 when not part of it
    };
    // True when the columns (as PRAGMA table_info lists them) are the store's own: key (the primary
    // key), kind and value.
    static bool SchemaMatches(const std::vector<Column>& columns);

    // Renames the store file to "<path>.unreadable-<seconds>" (with "-2", "-3" ... added when that name
    // is taken), never over an existing file; its write-ahead log goes along. The new name, or "" with
    // `why` set.
    static std::string MoveAside(const std::string& path, std::string& why);

    // Whether `file` is the store at `storePath` or one of the files the database keeps beside it (-wal,
    // -shm, -journal): an output file there would destroy the player's settings.
    static bool NamesStore(const std::string& file, const std::string& storePath);
};

}  // namespace chicane
