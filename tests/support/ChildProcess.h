// Runs a piece of a test in a child process: to see what it writes to the standard error while nothing else of the
// test program does, and to hold it to an address space that it cannot leave, so that memory that it should not take
// makes it fail rather than the machine slow down.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

namespace Paginax {

// The sanitizers' allocators end the program rather than return nothing, and reserve more than any limit a test sets.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
inline constexpr bool CanLimitAddressSpace = false;
#else
inline constexpr bool CanLimitAddressSpace = true;
#endif

struct CAddressSpaceLimit {
    // How much the child may take above what it holds when it starts.
    int SpareMegabytes = 0;
    // A block that the limit must still refuse once the work is done, for a run under it to mean anything; none for 0.
    size_t RefusedBytes = 0;
};

struct CChildRun {
    // What the work gave back, or the text of the exception that it threw.
    std::string Verdict;
    // All that the child wrote to its file descriptor 2.
    std::string StandardError;
    // Whether the child ran the work to its end and exited normally.
    bool IsFinished = false;
    // Whether the limit refused the block that it must refuse.
    bool IsLimited = false;
    double Seconds = 0;
};

// Runs the work in a forked child whose standard error is a pipe to this process, its address space limited where a
// limit is given; the use that the limit is set above is measured once. A limit that cannot be set fails the test, as
// the run would then hold nothing.
CChildRun RunInChild(const std::function<std::string()>& work, std::optional<CAddressSpaceLimit> limit = std::nullopt);

} // namespace Paginax
