#pragma once
// The preference store: int, float and string values by key that persist between runs, in an SQLite file
// under the user's data directory ($XDG_DATA_HOME/chicane/prefs.sqlite, or ~/.local/share/chicane/).
// Every write is its own transaction, so there is nothing to flush and a killed game never leaves a
// half-written store. A store that cannot be read is moved aside with a log line and the game starts
// with an empty one (see PrefsFile for which files are refused instead). A key that holds a value of
// another kind reads as absent (the default applies), and the store logs that once per key. A save waits
// up to 2 s for another program holding the store.
#include <optional>
#include <string>

namespace chicane {

class Prefs {
public:
    static void SetInt(const std::string& key, int value);
    static int GetInt(const std::string& key, int defaultValue = 0);
    static void SetFloat(const std::string& key, float value);
    static float GetFloat(const std::string& key, float defaultValue = 0.0f);
    static void SetString(const std::string& key, const std::string& value);
    static std::string GetString(const std::string& key, const std::string& defaultValue = "");
    static bool HasKey(const std::string& key);
    // The value when the key holds one of that kind; none when the key is absent or holds another kind
    // (the second logs one line per key while the store is open). The Get* operations read through these.
    static std::optional<int> FindInt(const std::string& key);
    static std::optional<float> FindFloat(const std::string& key);
    static std::optional<std::string> FindString(const std::string& key);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();

    // Opens the store at a path (the command line's --prefs). Closes the one open before. A path that
    // cannot be the store (a folder, a device, a file that is not an SQLite database) is left untouched:
    // false, with the reason in `refusal`, and this run keeps its settings in memory. A database the game
    // cannot use (damaged, or another table layout) is moved aside with a log line and a new one made.
    static bool Open(const std::string& path, std::string* refusal = nullptr);
    // A store that lives only in memory (tests that must not touch the player's files).
    static void OpenInMemory();
    // A store in memory holding a copy of the bytes of a store file (a backend that keeps the file
    // elsewhere, fuzzing). Bytes that are not a store the game can use give an empty store with one log
    // line, and false.
    static bool OpenImage(const std::string& bytes);
    static void Close();
    static std::string DefaultPath();
    static const std::string& path();
};

}  // namespace chicane
