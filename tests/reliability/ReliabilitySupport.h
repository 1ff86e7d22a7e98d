#pragma once
// What the reliability tests share: running the game program itself as a player or a script would, a
// scratch folder per test, and a preference store file written row by row, wrong kinds included.
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace chicane::reliability {

struct ProgramResult {
    int code = -1;    // exit status; -1 when the program did not exit by itself (a signal)
    std::string out;  // standard output and standard error together
};

// Runs the game program with `args` (one shell word each, quoted here) and `env` ("NAME=value" to set,
// "-NAME" to unset). Waits for it.
ProgramResult RunGame(const std::vector<std::string>& args, const std::vector<std::string>& env = {});

// Runs the game's command line in a child of this process, with scene texts of the test's own looked up
// before the game's scene files (a hostile start-up scene, a broken track scene). Waits for it.
ProgramResult RunGameWithScenes(const std::vector<std::string>& args, const std::map<std::string, std::string>& scenes);

// A folder of its own under the system's temporary folder, removed with everything in it at the end.
struct ScratchDir {
    std::filesystem::path path;
    explicit ScratchDir(const std::string& what);
    ~ScratchDir();
    std::filesystem::path operator/(const std::string& name) const { return path / name; }
};

// One row of the store as it lies in the file: the kind the game wrote (1 int, 2 float, 3 string; other
// numbers are kinds the game never writes) and the value as SQL text ("NULL", "'text'", "1e30",
// "X'00ff'", "zeroblob(9)").
struct StoredRow {
    std::string key;
    int kind;
    std::string valueSql;
};
// Writes the rows into a store file in the layout the game uses. False with a message on failure.
bool WriteStore(const std::filesystem::path& file, const std::vector<StoredRow>& rows, std::string& error);

// The engine's kept log lines as one text, a line each.
std::string LogText();

// True when a display is there for windowed runs (the tests run under a virtual display in CI).
bool HaveDisplay();

}  // namespace chicane::reliability
