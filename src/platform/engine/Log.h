#pragma once
// The engine's text log: plain lines, echoed to stderr (or a file) and the last lines kept in memory so
// tests can read what the game said.
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace chicane {

class Log {
public:
    enum class Level { Info, Warning, Error };
    static void Info(std::string_view line) { Write(Level::Info, line); }
    static void Warning(std::string_view line) { Write(Level::Warning, line); }
    static void Error(std::string_view line) { Write(Level::Error, line); }
    static void Write(Level level, std::string_view line);

    // The kept lines, oldest first (at most kKeep of them). Only the text, no level prefix.
    static std::vector<std::string> Lines();
    static bool Contains(std::string_view fragment);
    static size_t Count(std::string_view fragment);
    static void Clear();

    // Where lines are echoed: stderr by default; a file path; or nowhere (quiet tests).
    static bool SetFile(const std::string& path);
    static void SetEcho(bool echoToStderr);
    static constexpr size_t kKeep = 4000;
};

}  // namespace chicane
