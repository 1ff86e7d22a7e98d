#pragma once
// What the fuzz targets that run the game share: a quiet log and an in-memory preference store for the
// whole run, and clean class-wide state and clock for every input.
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/engine/Log.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/StaticState.h"
#include "platform/engine/Time.h"

namespace chicane::fuzz {

// Call at the start of each input.
inline void BeginCase() {
    static const bool once = [] {
        Log::SetEcho(false);
        Prefs::OpenInMemory();
        return true;
    }();
    (void)once;
    ResetAllStaticState();
    Time::Reset();
    Log::Clear();
}

// Call when the input's engine is gone.
inline void EndCase() { ResetAllStaticState(); }

// A folder of this process's own for the files an input needs, under shared memory where there is some.
inline std::filesystem::path ScratchDir(const std::string& what) {
    std::error_code ec;
    const std::filesystem::path base =
        std::filesystem::exists("/dev/shm", ec) ? std::filesystem::path("/dev/shm") : std::filesystem::temp_directory_path();
    std::filesystem::path dir = base / ("chicane-fuzz-" + what + "-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir, ec);
    return dir;
}

// A refusal must say why: an input that fails without a log line is a finding.
inline void RequireLogLine() {
    if (Log::Lines().empty()) __builtin_trap();
}

}  // namespace chicane::fuzz
