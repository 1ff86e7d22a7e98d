/*
 * Keeps a bounded list of recent lines and copies each line to an optional file and to stderr. One
 * mutex guards the list, the file handle and the echo flag, so lines from several threads do not
 * interleave.
 */
#include "platform/engine/Log.h"

#include <cstdio>
#include <mutex>

namespace chicane {
namespace {
struct LogState {
    std::mutex mutex;
    std::deque<std::string> lines;
    bool echo = true;
    FILE* file = nullptr;
};
LogState& State() {
    static LogState s;
    return s;
}
}  // namespace

void Log::Write(Level level, std::string_view line) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.lines.emplace_back(line);
    if (s.lines.size() > kKeep) s.lines.pop_front();
    const char* prefix = level == Level::Error ? "error: " : (level == Level::Warning ? "warning: " : "");
    if (s.file) {
        std::fprintf(s.file, "%s%.*s\n", prefix, static_cast<int>(line.size()), line.data());
        // Flushed per line so that the text survives a crash.
        std::fflush(s.file);
    }
    if (s.echo) std::fprintf(stderr, "%s%.*s\n", prefix, static_cast<int>(line.size()), line.data());
}

std::vector<std::string> Log::Lines() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    return {s.lines.begin(), s.lines.end()};
}

// Takes no lock itself: Count does, and std::mutex must not be locked twice by one thread.
bool Log::Contains(std::string_view fragment) { return Count(fragment) > 0; }

// Counts matching lines, not occurrences within a line.
size_t Log::Count(std::string_view fragment) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    size_t n = 0;
    for (auto& l : s.lines)
        if (l.find(fragment) != std::string::npos) ++n;
    return n;
}

void Log::Clear() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.lines.clear();
}

// Appends to an existing file. The old file is closed first, so a failed open returns false and
// leaves no log file; an empty path just stops file logging.
bool Log::SetFile(const std::string& path) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    if (s.file) std::fclose(s.file);
    s.file = path.empty() ? nullptr : std::fopen(path.c_str(), "a");
    return path.empty() || s.file != nullptr;
}

void Log::SetEcho(bool echo) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.echo = echo;
}

}  // namespace chicane
