/*
 * Forks a child to run a body and reads its exit code, and caps a process's address space just
 * above its present size.
 */
#include "support/ChildRuns.h"

#include <fstream>

#include <sys/wait.h>
#include <unistd.h>

namespace Image {

int ExitCodeInChild(const std::function<int()>& body)
{
    const pid_t child = fork();
    // _exit skips the exit handlers and the buffered output copied from the parent.
    if (child == 0)
        _exit(body());
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

bool LimitAddressSpace(rlim_t spare)
{
    std::ifstream statm("/proc/self/statm");
    rlim_t pages = 0;
    statm >> pages;
    const rlim_t limit = pages * sysconf(_SC_PAGESIZE) + spare;
    const rlimit addressSpace{ limit, limit };
    return pages > 0 && setrlimit(RLIMIT_AS, &addressSpace) == 0;
}

} // namespace Image
