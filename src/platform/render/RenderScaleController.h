#pragma once
// Keeps the frame rate by adapting the 3D image's scale to the frame time. A quality level gives the range:
// its render scale is the most, its lowest render scale the least. A machine that cannot afford the full
// scale (a software renderer, a busy phone) gets a softer picture instead of a slower one; one that can
// stays at the level's own scale. Only the window's frames feed it: headless runs and tests that drive
// the engine themselves keep the level's scale.
#include <vector>

namespace chicane {

class RenderScaleController {
public:
    struct Tuning {
        double targetSeconds = 1.0 / 60;  // the frame time to hold
        int windowFrames = 30;            // frames judged together (their median)
        float step = 0.05f;               // change of scale per decision
        double lowerAbove = 0.93;         // of the target: a slower median lowers the scale
        double vsyncLowerAbove = 1.1;     // the same with vsync, where on-time frames last the target
        double raiseBelow = 0.78;         // of the target: a faster median raises it
        double ignoreAbove = 0.25;        // seconds: stalls (loading, a dragged window) say nothing
        int settleFrames = 4;             // frames left out after a change (new images are made)
        int probeWindows = 10;            // with vsync: steady windows before trying one step up
        int maxProbeWindows = 80;         // the wait after failed tries doubles up to this
    };

    RenderScaleController() = default;
    explicit RenderScaleController(const Tuning& t) : tuning_(t) {}

    // Off: scale() is the range's most. Turning it on or off starts again from the most.
    void SetEnabled(bool on);
    bool enabled() const { return enabled_; }
    // With vsync the frame time cannot fall below the refresh interval, so faster frames cannot show
    // headroom: the controller then lowers the scale when frames miss the refresh, raises it by trying a
    // step after a steady while, and takes the step back if the frames get slower.
    void SetVsync(bool on);
    // The range of the current level; a new range starts from its most. A least at or above the most
    // (or 0) means a fixed scale.
    void SetRange(float least, float most);
    // Feeds one frame's wall time.
    void AddFrame(double seconds);

    float scale() const { return enabled_ ? scale_ : most_; }
    // On, with a range to move in.
    bool adapting() const { return enabled_ && least_ < most_; }
    float least() const { return least_; }
    float most() const { return most_; }

private:
    void Restart();
    void Judge(double median);
    void Change(float to);

    Tuning tuning_;
    bool enabled_ = false;
    bool vsync_ = false;
    float least_ = 1, most_ = 1, scale_ = 1;
    std::vector<double> window_;
    int settle_ = 0;
    int steadyWindows_ = 0;
    int probeWait_ = 0;
    bool probing_ = false;
};

}  // namespace chicane
