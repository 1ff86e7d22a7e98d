/*
 * Takes memory figures from a fresh scan of /proc/self/status per call and CPU time from the
 * process clock; a missing field or failed clock gives 0.
 */
#include "platform/app/RunStats.h"

#include <time.h>

#include <fstream>
#include <string>

namespace chicane {
namespace {
double StatusField(const char* key) {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line)) {
        // stod skips the padding after the colon and stops at the unit, so "VmRSS:   2048 kB"
        // gives 2.0.
        if (line.rfind(key, 0) == 0) return std::stod(line.substr(line.find(':') + 1)) / 1024.0;  // kB -> MB
    }
    return 0;
}
}  // namespace
double PeakMemoryMB() { return StatusField("VmHWM:"); }
double CurrentMemoryMB() { return StatusField("VmRSS:"); }
double ProcessCpuSeconds() {
    timespec t{};
    if (clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t) != 0) return 0;
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

}  // namespace chicane
