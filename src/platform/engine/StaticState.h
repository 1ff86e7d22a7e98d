#pragma once
// Class-wide state (singleton instances, class-wide events, the championship in play) lives in its class.
// Each such class registers a reset here, in its own source file, so tests can start every case afresh:
//
//   static const bool kReset = chicane::RegisterStaticReset([] { ChampionShipSystem::ResetStatics(); });
#include <functional>

namespace chicane {
bool RegisterStaticReset(std::function<void()> reset);
void ResetAllStaticState();
}  // namespace chicane
