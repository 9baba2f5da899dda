// Runs of test code in a child process, for what a test cannot undo in its own: a limit on the address space, or
// another standard error.
#pragma once

#include <functional>

#include <sys/resource.h>

namespace Image {

// The sanitizers reserve far more address space than any limit that a test sets.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool IsAddressSpaceLimited = false;
#else
inline constexpr bool IsAddressSpaceLimited = true;
#endif

// The exit code of the body run in a child process; -1 where the child did not exit.
int ExitCodeInChild(const std::function<int()>& body);

// Limits the address space of this process to what it takes now and so many bytes more.
bool LimitAddressSpace(rlim_t spare);

} // namespace Image
