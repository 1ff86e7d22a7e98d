#pragma once
// Runs the game's frames. On desktops, and for headless runs anywhere, a plain loop that returns after
// the last frame. In a browser page nothing may block, so a windowed run there takes its frames from the
// browser's animation-frame callback instead: Run never returns, and the caller's stack stays as it is
// (its objects live on for the callbacks). When such a run ends the page keeps its last picture.
#include <functional>

namespace chicane {

class FrameLoop {
public:
    // `frame` runs one frame and returns false once there are no more. `paced` asks for the browser's
    // pacing where there is one (windowed runs); elsewhere it changes nothing.
    static void Run(const std::function<bool()>& frame, bool paced);
};

}  // namespace chicane
