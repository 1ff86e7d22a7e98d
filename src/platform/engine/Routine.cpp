#include "platform/engine/Routine.h"

#include "platform/engine/Time.h"

namespace chicane {

void WaitForSeconds::await_suspend(Routine::Handle h) {
    h.promise().wait = Routine::promise_type::Wait::Scaled;
    h.promise().until = Time::state().time + seconds;
}

void WaitRealtime::await_suspend(Routine::Handle h) {
    h.promise().wait = Routine::promise_type::Wait::Realtime;
    h.promise().until = Time::state().unscaledTime + seconds;
}

bool Routine::Step(Handle h, double scaledNow, double realNow, bool frameBoundary) {
    using W = promise_type::Wait;
    for (;;) {
        if (h.done()) return true;
        auto& p = h.promise();
        switch (p.wait) {
            case W::Scaled:
                if (scaledNow + 1e-9 < p.until) return false;
                break;
            case W::Realtime:
                if (realNow + 1e-9 < p.until) return false;
                break;
            case W::NextFrame:
                if (!frameBoundary) return false;
                break;
            case W::Child:
                if (!Step(p.child, scaledNow, realNow, frameBoundary)) return false;
                p.child.destroy();
                p.child = {};
                break;
            case W::None:
                break;
        }
        p.wait = W::None;
        h.resume();
        // A routine that waits for the next frame after resuming waits for a real frame boundary.
        frameBoundary = false;
        if (h.done()) return true;
        if (h.promise().wait == W::None) continue;
        // Waits of zero length or a finished child resume within this same step.
        if (h.promise().wait == W::NextFrame) return false;
    }
}

}  // namespace chicane
