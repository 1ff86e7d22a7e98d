// Running where the game's devices are missing: no display, a video driver without OpenGL, an OpenGL
// older than the game needs, no sound device. Each run says what is missing in one clear line and
// goes on (headless, or silent), instead of stopping.
#include <gtest/gtest.h>

#include "reliability/ReliabilitySupport.h"

namespace chicane::reliability {
namespace {

struct Case {
    const char* what;
    std::vector<std::string> env;
    bool needsDisplay;  // the fault is made on top of a working display
    const char* says;
    bool headless;      // whether the run goes on headless
};

TEST(Fallback, MissingDevicesGiveAClearLineAndTheRunGoesOn) {
    ScratchDir dir("fallback");
    const Case cases[] = {
        {"no display at all", {"-DISPLAY", "-WAYLAND_DISPLAY", "-SDL_VIDEODRIVER"}, false, "no display", true},
        {"a video driver without OpenGL", {"SDL_VIDEODRIVER=dummy"}, false, "no display", true},
        {"OpenGL older than 3.3", {"MESA_GL_VERSION_OVERRIDE=2.1", "-SDL_VIDEODRIVER"}, true, "cannot create an OpenGL 3.3 core context", true},
        {"no sound device", {"ALSOFT_DRIVERS=no-such-driver", "-SDL_VIDEODRIVER"}, true, "no sound device, playing silently", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.needsDisplay && !HaveDisplay()) {
            std::printf("skipped \"%s\": no display here (run the tests under xvfb-run)\n", c.what);
            continue;
        }
        // The system's display, GL and bus libraries leave blocks behind at exit, some from libraries
        // already unloaded, which the sanitizer build's leak check cannot trace to them: the leak check
        // is for the headless runs and the soak.
        std::vector<std::string> env = c.env;
        env.push_back("ASAN_OPTIONS=detect_leaks=0:abort_on_error=1");
        ProgramResult r = RunGame({"--frames", "5", "--prefs", (dir / "prefs.sqlite").string()}, env);
        EXPECT_EQ(r.code, 0) << r.out;
        EXPECT_NE(r.out.find(c.says), std::string::npos) << r.out;
        EXPECT_EQ(r.out.find("running headless instead") != std::string::npos, c.headless) << r.out;
        if (c.headless) {
            EXPECT_NE(r.out.find("Ran 5 frames"), std::string::npos) << r.out;
        }
    }
}

// A headless run never opens a sound device: it plays silently and says nothing of sound.
TEST(Fallback, HeadlessRunsNeedNoDevices) {
    ScratchDir dir("fallback-headless");
    ProgramResult r = RunGame({"--headless", "--frames", "5", "--prefs", (dir / "prefs.sqlite").string()},
                              {"-DISPLAY", "-WAYLAND_DISPLAY", "ALSOFT_DRIVERS=no-such-driver"});
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_NE(r.out.find("Ran 5 frames"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("error"), std::string::npos) << r.out;
}

}  // namespace
}  // namespace chicane::reliability
