/*
 * Collects reset callbacks and runs them in the order of registration.
 */
#include "platform/engine/StaticState.h"

#include <vector>

namespace chicane {
namespace {
std::vector<std::function<void()>>& Resets() {
    // Built on first use, because registrations run during static initialisation.
    static std::vector<std::function<void()>> r;
    return r;
}
}  // namespace
bool RegisterStaticReset(std::function<void()> reset) {
    Resets().push_back(std::move(reset));
    return true;
}
void ResetAllStaticState() {
    for (auto& r : Resets()) r();
}
}  // namespace chicane
