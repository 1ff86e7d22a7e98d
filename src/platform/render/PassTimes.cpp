/*
 * Times a frame as a chain of intervals from one shared mark: BeginFrame sets it, then End charges
 * the time since it to a pass and moves it on. Passes must therefore be ended in the order they
 * run.
 */
#include "platform/render/PassTimes.h"

#include "platform/render/GLApi.h"

#include <chrono>

#include "platform/render/RenderDevice.h"

namespace chicane {

namespace {
bool gTiming = false;
std::chrono::steady_clock::time_point gMark;
std::array<double, PassTimes::kCount> gTimes{};
}  // namespace

const char* PassTimes::Name(int pass) {
    static const char* const kNames[kCount] = {"game", "shadow", "opaque", "sky", "transparent", "effects", "GUI", "present"};
    return pass >= 0 && pass < kCount ? kNames[pass] : "?";
}

void PassTimes::BeginFrame(bool timed) {
    gTiming = timed;
    // Returning before the reset keeps the last timed frame's figures readable.
    if (!timed) return;
    gTimes.fill(0);
    if (RenderDevice::IsAvailable()) glFinish();  // the previous frame's work is not this frame's
    gMark = std::chrono::steady_clock::now();
}

void PassTimes::End(Pass p) {
    if (!gTiming || p < 0 || p >= kCount) return;
    if (RenderDevice::IsAvailable()) glFinish();
    const auto now = std::chrono::steady_clock::now();
    gTimes[static_cast<size_t>(p)] += std::chrono::duration<double, std::milli>(now - gMark).count();
    // One reading closes this pass and opens the next: marks at 10, 12 and 17 ms charge 2, then 5.
    gMark = now;
}

bool PassTimes::timing() { return gTiming; }

const std::array<double, PassTimes::kCount>& PassTimes::LastFrame() { return gTimes; }

}  // namespace chicane
