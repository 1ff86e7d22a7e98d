#pragma once
// A race component's subscription to the race statistics' restart: every restart of the race, full or in
// place, calls the given function, so what the component measured starts over with the race. Subscribed
// from the component's Start (the statistics of the loaded scenes, if any), unsubscribed when the hook
// is destroyed with its component; a statistics service that goes first takes its listeners with it.
#include <functional>

#include "platform/engine/Ref.h"

namespace chicane {

class RaceStats;

class RaceRestartHook {
public:
    RaceRestartHook() = default;
    ~RaceRestartHook();
    RaceRestartHook(const RaceRestartHook&) = delete;
    RaceRestartHook& operator=(const RaceRestartHook&) = delete;

    // Subscribes `onRestart` under `owner` to the race statistics' restart (once: a second call moves
    // the subscription to the present statistics).
    void Subscribe(const void* owner, std::function<void()> onRestart);

private:
    Ref<RaceStats> stats_;
    const void* owner_ = nullptr;
};

}  // namespace chicane
