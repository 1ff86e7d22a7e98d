#pragma once
// A hidden window with a GL context for the effect tests that draw. Made once per test program; tests
// start with CHICANE_EFFECTS_REQUIRE_GL(), which skips them when no context can be had (no display, no GL
// driver), so headless machines still pass. Run them under a virtual display:
//   xvfb-run -a -s "-screen 0 1280x720x24" build/<dir>/test_effects
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/Math.h"

namespace chicane::testing {

class EffectsGL {
public:
    // True when a GL 3.3 core context is current and the render device is on.
    static bool Acquire();
    static const std::string& whyMissing();
    // Runs `body` with a GLES 3.0 context current (and the device on it); false when none can be made.
    // The core context is current again afterwards.
    static bool WithES(const std::function<void()>& body);
};

// Read-back pixels (rows bottom-up) written as an upright PNG when CHICANE_TEST_IMAGES names a folder.
void SaveIfAsked(const std::vector<Color32>& px, int width, int height, const std::string& name);

}  // namespace chicane::testing

#define CHICANE_EFFECTS_REQUIRE_GL()                                                               \
    do {                                                                                           \
        if (!::chicane::testing::EffectsGL::Acquire())                                             \
            GTEST_SKIP() << "no GL context here: " << ::chicane::testing::EffectsGL::whyMissing(); \
    } while (0)
