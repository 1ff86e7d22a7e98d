/*
 * Runs the game for the reliability tests and prepares what those runs need. One route starts the
 * built program through a shell, the other forks the test process and calls the game's entry point
 * there, so scenes can be handed over in memory. Both gather standard output and error into one
 * text and wait for the exit code. The rest makes scratch folders, fills preference stores and
 * reads the log.
 */
#include "reliability/ReliabilitySupport.h"

#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>

#include "platform/app/Runner.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/StaticState.h"

namespace chicane::reliability {

namespace {
// Makes one shell word of any text: a quote inside closes the string, adds an escaped quote and
// reopens it, so it's becomes 'it'\''s'.
std::string Quote(const std::string& word) {
    std::string q = "'";
    for (char c : word) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}
}  // namespace

// An env entry with a leading dash removes a variable, so "-DISPLAY" turns into -u 'DISPLAY';
// others, such as "A=b", are set. An entry must not be empty, as its first character is read.
ProgramResult RunGame(const std::vector<std::string>& args, const std::vector<std::string>& env) {
    std::string cmd = "env";
    for (const auto& e : env)  // env takes its -u options before the settings
        if (e[0] == '-') cmd += " -u " + Quote(e.substr(1));
    for (const auto& e : env)
        if (e[0] != '-') cmd += " " + Quote(e);
    cmd += " " + Quote(CHICANE_BINARY);
    for (const auto& a : args) cmd += " " + Quote(a);
    cmd += " 2>&1 </dev/null";
    ProgramResult r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    std::array<char, 65536> buf{};
    while (size_t n = fread(buf.data(), 1, buf.size(), p)) r.out.append(buf.data(), n);
    int status = pclose(p);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

ProgramResult RunGameWithScenes(const std::vector<std::string>& args, const std::map<std::string, std::string>& scenes) {
    int out[2];
    ProgramResult r;
    if (pipe(out) != 0) return r;
    pid_t pid = fork();
    if (pid == 0) {
        close(out[0]);
        dup2(out[1], STDOUT_FILENO);
        dup2(out[1], STDERR_FILENO);
        ResetAllStaticState();
        Engine::AddStartupHook([scenes](Engine& engine) {
            for (const auto& [name, text] : scenes) engine.RegisterScene(name, text);
        });
        std::vector<std::string> words = {"chicane"};
        words.insert(words.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (auto& w : words) argv.push_back(w.data());
        argv.push_back(nullptr);
        const int code = RunChicane(static_cast<int>(words.size()), argv.data());
        // _exit skips the flushing of stdio buffers, so output still held there would be lost
        // without this.
        std::fflush(nullptr);
        _exit(code);
    }
    // The parent's copy of the write end must go, or the read loop would never see end of file.
    // Reading to the end before waitpid keeps the child from blocking on a full pipe.
    close(out[1]);
    std::array<char, 65536> buf{};
    ssize_t n;
    while ((n = read(out[0], buf.data(), buf.size())) > 0) r.out.append(buf.data(), static_cast<size_t>(n));
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

ScratchDir::ScratchDir(const std::string& what) {
    static int counter = 0;
    path = std::filesystem::temp_directory_path() /
           ("chicane-" + what + "-" + std::to_string(getpid()) + "-" + std::to_string(++counter));
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path);
}

ScratchDir::~ScratchDir() {
    std::error_code ec;
    // A test may have taken away write permission on the folder; the error codes keep this
    // destructor from throwing.
    std::filesystem::permissions(path, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(path, ec);
}

// valueSql goes in as an SQL expression, so text brings its own quotes. Rows with other keys stay,
// and an empty list still checks that the file is a database.
bool WriteStore(const std::filesystem::path& file, const std::vector<StoredRow>& rows, std::string& error) {
    sqlite3* db = nullptr;
    if (sqlite3_open(file.string().c_str(), &db) != SQLITE_OK) {
        error = "cannot open " + file.string();
        // SQLite usually hands back a handle even when opening fails, and it must be closed too.
        sqlite3_close(db);
        return false;
    }
    std::string sql = "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY, kind INTEGER NOT NULL, value);";
    for (const auto& r : rows)
        sql += "INSERT OR REPLACE INTO prefs (key, kind, value) VALUES ('" + r.key + "', " + std::to_string(r.kind) +
               ", " + r.valueSql + ");";
    char* message = nullptr;
    bool ok = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message) == SQLITE_OK;
    if (!ok) error = message ? message : "sqlite error";
    sqlite3_free(message);
    sqlite3_close(db);
    return ok;
}

std::string LogText() {
    std::string text;
    for (const auto& line : Log::Lines()) text += line + "\n";
    return text;
}

bool HaveDisplay() {
    const char* d = std::getenv("DISPLAY");
    return d && *d;
}

}  // namespace chicane::reliability
