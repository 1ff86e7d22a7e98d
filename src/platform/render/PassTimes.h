#pragma once
// Where a rendered frame's time goes, pass by pass, for `--bench-frames`. Off unless a frame is timed,
// and then it costs that frame its overlap: at every pass boundary it waits until the GPU (or a software
// renderer's threads) has finished everything sent so far (glFinish) and charges the wall time since the
// last boundary to the pass that just ended, so each figure is the pass's whole cost, CPU and GPU. The
// frame-time figures leave timed frames out.
//
// A pass that runs more than once a frame (several cameras) adds up. A new kind of pass gets its own
// entry in Pass and a name in Name(); a pass nobody marks reads 0.
#include <array>

namespace chicane {

class PassTimes {
public:
    enum Pass {
        kGame,         // the frame up to the cameras: input, physics, the game's components
        kShadow,       // the sun's shadow map
        kOpaque,       // the opaque geometry
        kSky,          // the sky dome
        kTransparent,  // transparent geometry (glass, particles), far to near
        kEffects,      // screen effects and the stretch of the 3D image onto the screen
        kGui,          // the GUI pass, drawn over the frame
        kPresent,      // the swap to the window
        kCount
    };
    static const char* Name(int pass);

    // Starts a frame; `timed` turns the clock on for it (and off for an untimed one).
    static void BeginFrame(bool timed);
    // The pass `p` has just been sent: waits for the device, then charges the time since the last mark.
    static void End(Pass p);
    static bool timing();
    // The last timed frame's figures, milliseconds per pass.
    static const std::array<double, kCount>& LastFrame();
};

}  // namespace chicane
