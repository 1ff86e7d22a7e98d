#pragma once
// Runs a piece of a test in a child process whose address space is capped: a loader that regresses into
// using memory without limit then fails that test (the child runs out, or is killed) instead of taking the
// machine's memory. Under AddressSanitizer, which reserves its shadow memory up front, no cap is set.
#include <cstddef>
#include <functional>

namespace chicane {

struct LimitedRun {
    int exitCode = -1;  // the body's result, or -1 when the child did not exit by itself
    int signal = 0;     // the signal that ended the child, if one did
};

// `body` runs in a forked child with at most `megabytes` more address space than the test process holds
// now; its return value is the child's exit code (0 for "as expected").
LimitedRun RunWithMemoryLimit(size_t megabytes, const std::function<int()>& body);

}  // namespace chicane
