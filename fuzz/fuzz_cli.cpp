// The command line's option parsing and checks: any words (one per line of the input) are refused with
// exit 2, or end in a run that exits 0 or 1, and never crash. Every run starts on the blank scene and stops
// after its first frame; the words may not name files outside the folder the fuzzer runs in (a word with a
// '/' is left out) and the long soak runs are left out, so that a run stays short and harmless.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzGame.h"
#include "platform/app/Runner.h"

namespace {
namespace fs = std::filesystem;

// Output files the words name land here, a folder of this process's own, emptied after every input.
const fs::path& WorkDir() {
    static const fs::path dir = [] {
        std::error_code ec;
        fs::path base = fs::exists("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
        fs::path d = base / ("chicane-fuzz-cli-" + std::to_string(::getpid()));
        fs::create_directories(d, ec);
        fs::current_path(d, ec);
        return d;
    }();
    return dir;
}

bool Allowed(std::string_view word) {
    return word.find('/') == std::string_view::npos && word.find('\0') == std::string_view::npos &&
           !word.starts_with("--soak");
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace chicane;
    const fs::path& dir = WorkDir();
    fuzz::BeginCase();
    std::vector<std::string> words = {"chicane", "--headless", "--prefs", ":memory:", "--scene", "Blank", "--frames", "1"};
    std::string_view text(reinterpret_cast<const char*>(data), size);
    while (!text.empty() && words.size() < 64) {
        const size_t end = text.find('\n');
        const std::string_view word = text.substr(0, end);
        if (Allowed(word)) words.emplace_back(word);
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    }
    std::vector<char*> argv;
    for (auto& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    // The usage text is printed for every refusal: kept out of the fuzzer's log.
    std::ostringstream quiet;
    std::streambuf* out = std::cout.rdbuf(quiet.rdbuf());
    std::streambuf* err = std::cerr.rdbuf(quiet.rdbuf());
    const int code = RunChicane(static_cast<int>(words.size()), argv.data());
    std::cout.rdbuf(out);
    std::cerr.rdbuf(err);
    if (code < 0 || code > 2) __builtin_trap();
    fuzz::EndCase();
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(dir, ec)) fs::remove_all(entry.path(), ec);
    return 0;
}
