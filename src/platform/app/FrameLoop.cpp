#include "platform/app/FrameLoop.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace chicane {

#ifdef __EMSCRIPTEN__
namespace {
void PacedFrame(void* arg) {
    if (!(*static_cast<std::function<bool()>*>(arg))()) emscripten_cancel_main_loop();
}
}  // namespace
#endif

void FrameLoop::Run(const std::function<bool()>& frame, bool paced) {
#ifdef __EMSCRIPTEN__
    if (paced) {
        // Kept for the page's life: the callbacks run after this call has been left.
        auto* kept = new std::function<bool()>(frame);
        // 0 frames a second: one frame per animation frame. `true`: this call never returns, and the
        // stack below it stays in place for the frames.
        emscripten_set_main_loop_arg(PacedFrame, kept, 0, true);
        return;
    }
#else
    (void)paced;
#endif
    while (frame()) {
    }
}

}  // namespace chicane
