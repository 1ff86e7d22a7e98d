#pragma once
// A hidden window with a GL context for the tests that draw. Made once per test program; tests call
// Require() first, which skips them (GTEST_SKIP) when no context can be had (machines without a display
// or GL driver), so headless CI still passes.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/Math.h"

namespace chicane::testing {

class GLTestContext {
public:
    // True when a GL 3.3 core context is current and the render device is on.
    static bool Acquire();
    static const std::string& whyMissing();
    // Runs `body` with a GLES 3.0 context current instead (and the device on it); false if none exists.
    // The core context is current again afterwards.
    static bool WithES(const std::function<void()>& body);
    // Switches the render device off (the context stays), for headless tests in the same program.
    static void Release();
    // Starts ShaderWarmup with a second context on the test window, as the game's window does on a
    // software renderer (false if none can be made); Stop ends it and deletes that context.
    static bool StartShaderWarmup();
    static void StopShaderWarmup();
};

// Writes read-back pixels as a PNG when CHICANE_TEST_IMAGES names a folder (for looking at what a test saw).
void MaybeSave(const std::vector<Color32>& px, int width, int height, const std::string& name);

// Average colour of a block of pixels (rows bottom-up, as read back).
Color Average(const std::vector<Color32>& px, int width, int x0, int y0, int x1, int y1);

}  // namespace chicane::testing

#define CHICANE_REQUIRE_GL()                                                                           \
    do {                                                                                               \
        if (!::chicane::testing::GLTestContext::Acquire())                                             \
            GTEST_SKIP() << "no GL context here: " << ::chicane::testing::GLTestContext::whyMissing(); \
    } while (0)
