/*
 * Forks a child, caps its address space, runs the body there and reports how the child ended. The
 * parent waits, so the call returns only after the child is gone. Changes the body makes to memory
 * stay in the child; only the exit code or signal comes back.
 */
#include "support/MemoryLimit.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <exception>

namespace chicane {
namespace {
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

size_t AddressSpaceNow() {
    unsigned long pages = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%lu", &pages) != 1) pages = 0;
        std::fclose(f);
    }
    return static_cast<size_t>(pages) * static_cast<size_t>(sysconf(_SC_PAGESIZE));
}
}  // namespace

LimitedRun RunWithMemoryLimit(size_t megabytes, const std::function<int()>& body) {
    // The limit counts what the child inherits as well: a process holding 300 MB with 64 allowed
    // gets 364.
    const size_t cap = AddressSpaceNow() + megabytes * 1024 * 1024;
    pid_t pid = fork();
    if (pid == 0) {
        if (!kSanitized) {
            rlimit limit{cap, cap};
            setrlimit(RLIMIT_AS, &limit);
        }
        int code = 3;
        try {
            code = body();
        } catch (const std::exception&) {
            code = 4;  // std::bad_alloc and friends: the cap was reached
        }
        // _exit skips the inherited exit handlers and static destructors, but also the flushing of
        // output, so that is done first.
        std::fflush(nullptr);
        _exit(code);
    }
    LimitedRun r;
    int status = 0;
    waitpid(pid, &status, 0);
    if (WIFEXITED(status)) r.exitCode = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) r.signal = WTERMSIG(status);
    return r;
}

}  // namespace chicane
