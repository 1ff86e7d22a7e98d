// The program's command line, run as a separate process the way a player or a script runs it.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>

namespace {
// Runs the built program through the shell and judges it by its exit code and printed text. The
// cases expect 0 for success, 2 for arguments that are refused and 1 for a scene that cannot be
// loaded. RunChicane returns both figures in a Result, and the tests search the text for
// fragments.
struct Result {
    int code;
    std::string out;
};
Result RunChicane(const std::string& args) {
    // Error output is merged into the pipe so that messages on either stream can be found. The
    // shell splits args at spaces.
    std::string cmd = std::string(CHICANE_BINARY) + " --prefs /tmp/chicane-cli-test.sqlite " + args + " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    std::string out;
    std::array<char, 4096> buf{};
    while (size_t n = fread(buf.data(), 1, buf.size(), p)) out.append(buf.data(), n);
    // The loop has read to the end of the output first; waiting earlier could block on a full
    // pipe.
    int status = pclose(p);
    // A run ended by a signal has no exit code and becomes -1, which matches no expected value.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}
}  // namespace

TEST(CommandLine, HelpVersionAndBadArguments) {
    struct Case {
        std::string args;
        int code;
        std::string says;
    } cases[] = {
        {"--help", 0, "--headless"},
        {"--version", 0, "chicane "},
        {"--frobnicate", 2, "Usage:"},
        {"--frames -3", 2, "Usage:"},
        {"--dt 0", 2, "Usage:"},
        {"--window 12xq", 2, "Usage:"},
        {"--headless --bench-toggle effects", 2, "needs --bench-frames"},
        {"--headless --bench-toggle copy", 2, "needs --bench-frames"},
        {"--bench-frames 10 --bench-toggle shadows", 2, "Usage:"},
        {"--headless --render-scale 2", 2, "Usage:"},
        {"--headless --scene NoSuchScene --frames 1", 1, "no scene named \"NoSuchScene\""},
        {"--headless --scene ../../etc/passwd --frames 1", 1, "not a plain scene name"},
    };
    for (auto& c : cases) {
        Result r = RunChicane(c.args);
        EXPECT_EQ(r.code, c.code) << c.args << "\n" << r.out;
        EXPECT_NE(r.out.find(c.says), std::string::npos) << c.args << "\n" << r.out;
    }
}

TEST(CommandLine, HeadlessRunStopsAfterItsFramesAndReportsFigures) {
    // 600 frames in 10 seconds means a default step of 1/60 s.
    Result r = RunChicane("--headless --scene Blank --frames 600");
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_NE(r.out.find("Ran 600 frames, 10.000 simulated seconds"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("wall time"), std::string::npos);
    // A length in seconds becomes frames through the step: 2 / 0.02 = 100.
    Result s = RunChicane("--headless --scene Blank --seconds 2 --dt 0.02");
    EXPECT_NE(s.out.find("Ran 100 frames, 2.000 simulated seconds"), std::string::npos) << s.out;
}
