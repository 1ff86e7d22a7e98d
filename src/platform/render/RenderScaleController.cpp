#include "platform/render/RenderScaleController.h"

#include <algorithm>
#include <cmath>

namespace chicane {

void RenderScaleController::SetEnabled(bool on) {
    if (on == enabled_) return;
    enabled_ = on;
    Restart();
}

void RenderScaleController::SetVsync(bool on) {
    if (on == vsync_) return;
    vsync_ = on;
    Restart();
}

void RenderScaleController::SetRange(float least, float most) {
    if (!std::isfinite(most) || most <= 0) most = 1;
    if (!std::isfinite(least) || least <= 0 || least > most) least = most;
    if (least == least_ && most == most_) return;
    least_ = least;
    most_ = most;
    Restart();
}

void RenderScaleController::Restart() {
    scale_ = most_;
    window_.clear();
    settle_ = tuning_.settleFrames;
    steadyWindows_ = 0;
    probeWait_ = tuning_.probeWindows;
    probing_ = false;
}

void RenderScaleController::AddFrame(double seconds) {
    if (!adapting()) return;
    if (!std::isfinite(seconds) || seconds < 0 || seconds > tuning_.ignoreAbove) return;
    if (settle_ > 0) {
        --settle_;
        return;
    }
    window_.push_back(seconds);
    if (int(window_.size()) < tuning_.windowFrames) return;
    std::nth_element(window_.begin(), window_.begin() + long(window_.size() / 2), window_.end());
    double median = window_[window_.size() / 2];
    window_.clear();
    Judge(median);
}

void RenderScaleController::Judge(double median) {
    double target = tuning_.targetSeconds;
    // With vsync a frame that keeps up lasts one refresh interval, one that misses it two; a median past
    // a tenth over the interval says the scale is too high (also where the driver accepted vsync but
    // does not wait).
    double slow = target * (vsync_ ? tuning_.vsyncLowerAbove : tuning_.lowerAbove);
    if (median > slow) {
        if (probing_) probeWait_ = std::min(probeWait_ * 2, tuning_.maxProbeWindows);  // the try failed
        probing_ = false;
        steadyWindows_ = 0;
        Change(scale_ - tuning_.step);
        return;
    }
    if (!vsync_) {
        if (median < target * tuning_.raiseBelow) Change(scale_ + tuning_.step);
        return;
    }
    if (probing_) {  // the step up held: keep it, and try again after the usual wait
        probing_ = false;
        probeWait_ = tuning_.probeWindows;
    }
    if (scale_ < most_ && ++steadyWindows_ >= probeWait_) {
        steadyWindows_ = 0;
        probing_ = true;
        Change(scale_ + tuning_.step);
    }
}

void RenderScaleController::Change(float to) {
    // Whole steps from the most, so the sizes repeat and the images made for them can be reused.
    float steps = std::round((most_ - to) / tuning_.step);
    float next = std::clamp(most_ - steps * tuning_.step, least_, most_);
    if (next == scale_) return;
    scale_ = next;
    settle_ = tuning_.settleFrames;
    window_.clear();
}

}  // namespace chicane
