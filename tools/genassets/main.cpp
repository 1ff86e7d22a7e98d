// chicane_genassets: makes the game's generated images and sounds at build time.
//   chicane_genassets --out <resources folder> [--font <file.ttf>] [--stamp <file>] [--list]
// Output is the same on every run (fixed seeds, no clock, no machine-specific input but the font).
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "Generators.h"
#include "Synth.h"

namespace genassets {
namespace {
// A function-local static is built on first use and lives until exit. WriteOutput adds to this
// list, and main reads it through Written() after the generators have run.
std::vector<std::string>& WrittenList() {
    static std::vector<std::string> v;
    return v;
}
std::vector<std::string>& FailureList() {
    static std::vector<std::string> v;
    return v;
}
bool Prepare(const std::string& outDir, const std::string& path, std::string& full) {
    const std::filesystem::path p = std::filesystem::path(outDir) / path;
    std::error_code ec;
    // The error code is tested rather than the return value, which is also false when the folder
    // already exists.
    std::filesystem::create_directories(p.parent_path(), ec);
    // Set before the error check, because the failure message uses it too.
    full = p.string();
    if (ec) {
        FailureList().push_back(full + ": cannot create its folder (" + ec.message() + ")");
        return false;
    }
    return true;
}
}  // namespace

// A failure is recorded rather than returned, so the caller carries on with its next file and main
// reports the failures together. Successes are kept as the path relative to outDir, failures as
// the full path.
void WriteOutput(const std::string& outDir, const std::string& path, const Canvas& image) {
    std::string full;
    if (!Prepare(outDir, path, full)) return;
    if (image.SavePng(full)) {
        WrittenList().push_back(path);
    } else {
        FailureList().push_back(full + ": PNG write failed");
    }
}

void WriteOutput(const std::string& outDir, const std::string& path, const std::vector<float>& mono) {
    std::string full;
    if (!Prepare(outDir, path, full)) return;
    // No rate is passed, so the header carries the default kRate; samples made at another rate
    // would play at the wrong pitch.
    if (WriteWav(full, mono)) {
        WrittenList().push_back(path);
    } else {
        FailureList().push_back(full + ": WAV write failed");
    }
}

const std::vector<std::string>& Written() { return WrittenList(); }
const std::vector<std::string>& Failures() { return FailureList(); }

}  // namespace genassets

int main(int argc, char** argv) {
    std::string out, fontPath, stamp;
    bool list = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Takes the next argument as the option's value and moves i past it, so the loop does not
        // read it as an option. With --out last on the line there is nothing to take, and the
        // program exits with 2.
        auto value = [&](std::string& dst) {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "chicane_genassets: %s needs a value\n", a.c_str());
                std::exit(2);
            }
            dst = argv[++i];
        };
        if (a == "--out")
            value(out);
        else if (a == "--font")
            value(fontPath);
        else if (a == "--stamp")
            value(stamp);
        else if (a == "--list")
            list = true;
        else {
            std::fprintf(
                stderr,
                "chicane_genassets: unknown argument %s\n"
                "usage: chicane_genassets --out <dir> [--font <file.ttf>] [--stamp <file>] [--list]\n",
                a.c_str());
            return 2;
        }
    }
    if (out.empty()) {
        std::fprintf(stderr, "chicane_genassets: --out <dir> is required\n");
        return 2;
    }
    const auto start = std::chrono::steady_clock::now();
    genassets::Font font;
    // Without --font the load is skipped and no warning appears. A failed load only warns, and the
    // run goes on.
    if (!fontPath.empty() && !font.Load(fontPath))
        std::fprintf(stderr, "chicane_genassets: cannot load font %s; using the block font\n",
                     fontPath.c_str());

    using namespace genassets;
    GenerateLogo(out, font);
    GenerateControls(out, font);
    GenerateRamps(out);
    GenerateTrackMaps(out, font);
    GenerateCrests(out, font);
    GenerateMusic(out);
    GenerateSounds(out);

    for (const auto& f : Failures()) std::fprintf(stderr, "chicane_genassets: %s\n", f.c_str());
    // Returning here skips both the list and the stamp, so a run with a recorded failure leaves
    // any earlier stamp file untouched.
    if (!Failures().empty()) return 1;
    if (list)
        for (const auto& w : Written()) std::printf("%s\n", w.c_str());
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("chicane_genassets: %zu files in %s (%.2f s)\n", Written().size(), out.c_str(), seconds);
    if (!stamp.empty()) {
        std::ofstream s(stamp);
        for (const auto& w : Written()) s << w << '\n';
        // If the file could not be opened, the stream is already in a failed state and the writes
        // above do nothing, so this one test covers that case as well.
        if (!s) {
            std::fprintf(stderr, "chicane_genassets: cannot write %s\n", stamp.c_str());
            return 1;
        }
    }
    return 0;
}
