/*
 * Keeps at most one listener of its own on the restart event, remembering in stats_ and owner_
 * where it was added.
 */
#include "race/RaceRestartHook.h"

#include "platform/racing/RaceStats.h"

namespace chicane {

namespace {
constexpr const char* kOperation = "OnRaceRestart";
}

RaceRestartHook::~RaceRestartHook() {
    if (RaceStats* s = stats_.get()) s->restartedEvent().Remove(owner_, kOperation);
}

void RaceRestartHook::Subscribe(const void* owner, std::function<void()> onRestart) {
    // Must run before the two members change, since removal needs the old statistics and owner.
    if (RaceStats* s = stats_.get()) s->restartedEvent().Remove(owner_, kOperation);
    owner_ = owner;
    stats_ = RaceStats::Instance();
    if (RaceStats* s = stats_.get()) s->restartedEvent().Add(owner_, kOperation, std::move(onRestart));
}

}  // namespace chicane
