// The command line's option parsing and checks: any words (one per line of the input) are refused with
// exit 2, or end in a run that exits 0 or 1, and never crash. Every run starts on the blank scene and stops
// after its first frame; the words may not name files outside the folder the fuzzer runs in (a word with a
// '/' is left out) and the long soak runs are left out, so that a run stays short and harmless.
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

// Output files the words name land here, a folder of this process's own, emptied after every input. The
// run goes there and comes back: the fuzzer reads its corpus from where it was started.
const fs::path& WorkDir() {
    static const fs::path dir = chicane::fuzz::ScratchDir("cli");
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
    std::vector<std::string> words = {
        "chicane", "--headless", "--prefs", ":memory:", "--scene", "Blank", "--frames", "1"};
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
    std::error_code ec;
    const fs::path home = fs::current_path(ec);
    fs::current_path(dir, ec);
    const int code = RunChicane(static_cast<int>(words.size()), argv.data());
    fs::current_path(home, ec);
    std::cout.rdbuf(out);
    std::cerr.rdbuf(err);
    if (code < 0 || code > 2) __builtin_trap();
    Log::SetFile("");  // a --log of this input ends with it
    fuzz::EndCase();
    for (const auto& entry : fs::directory_iterator(dir, ec)) fs::remove_all(entry.path(), ec);
    return 0;
}
