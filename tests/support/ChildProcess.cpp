#include "support/ChildProcess.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <utility>

#include <poll.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace Paginax {
namespace {

// The child's exit codes besides 0: the verdict did not reach this process, or the limit was not set.
constexpr int verdictLostCode = 1;
constexpr int limitRefusedCode = 3;
constexpr int megabyteShift = 20;

class CPipe {
public:
    CPipe()
    {
        if (pipe(ends.data()) != 0)
            ends = { -1, -1 };
    }
    ~CPipe()
    {
        CloseReading();
        CloseWriting();
    }
    CPipe(const CPipe&) = delete;
    CPipe& operator=(const CPipe&) = delete;

    bool IsOpen() const { return ends[0] >= 0; }
    int Reading() const { return ends[0]; }
    int Writing() const { return ends[1]; }
    void CloseReading() { closeEnd(ends[0]); }
    void CloseWriting() { closeEnd(ends[1]); }

private:
    std::array<int, 2> ends{ -1, -1 };

    static void closeEnd(int& end)
    {
        if (end >= 0)
            close(std::exchange(end, -1));
    }
};

// The address space that the process holds now.
rlim_t addressSpace()
{
    std::ifstream status("/proc/self/statm");
    rlim_t pages = 0;
    status >> pages;
    return pages * static_cast<rlim_t>(sysconf(_SC_PAGESIZE));
}

bool writeAll(int descriptor, const std::string& text)
{
    for (size_t done = 0; done < text.size();) {
        const ssize_t written = write(descriptor, text.data() + done, text.size() - done);
        if (written <= 0)
            return false;
        done += static_cast<size_t>(written);
    }
    return true;
}

// Whether this many bytes can still be mapped. Mapped, not allocated, so that the limit alone answers.
bool canMap(size_t bytes)
{
    void* block = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED)
        return false;
    munmap(block, bytes);
    return true;
}

// The verdict goes after one byte that tells whether the limit refused the block that it must refuse.
[[noreturn]] void runChild(const std::function<std::string()>& work, std::optional<CAddressSpaceLimit> limit,
    CPipe& verdict, CPipe& standardError)
{
    verdict.CloseReading();
    standardError.CloseReading();
    if (dup2(standardError.Writing(), STDERR_FILENO) < 0)
        _exit(verdictLostCode);
    standardError.CloseWriting();
    if (limit) {
        // Measured once: the measure itself takes memory, and a soft limit above the hard one is refused.
        const rlim_t allowed = addressSpace() + (static_cast<rlim_t>(limit->SpareMegabytes) << megabyteShift);
        const rlimit addressLimit{ allowed, allowed };
        if (setrlimit(RLIMIT_AS, &addressLimit) != 0)
            _exit(limitRefusedCode);
    }
    std::string text;
    try {
        text = work();
    } catch (const std::exception& error) {
        text = error.what();
    }
    const bool isLimited = limit && limit->RefusedBytes > 0 && !canMap(limit->RefusedBytes);
    _exit(writeAll(verdict.Writing(), (isLimited ? "1" : "0") + text) ? 0 : verdictLostCode);
}

// Both pipes read at once, so that a child that fills one is never left waiting while the other is read.
void readBoth(int verdict, int standardError, CChildRun& run)
{
    std::array<pollfd, 2> ends{ { { verdict, POLLIN, 0 }, { standardError, POLLIN, 0 } } };
    std::array<std::string*, 2> texts{ &run.Verdict, &run.StandardError };
    std::array<char, 4096> buffer{};
    while (ends[0].fd >= 0 || ends[1].fd >= 0) {
        if (poll(ends.data(), ends.size(), -1) < 0)
            return;
        for (size_t index = 0; index < ends.size(); ++index) {
            if (ends[index].fd < 0 || ends[index].revents == 0)
                continue;
            const ssize_t size = read(ends[index].fd, buffer.data(), buffer.size());
            if (size > 0)
                texts[index]->append(buffer.data(), static_cast<size_t>(size));
            else
                ends[index].fd = -1;
        }
    }
}

} // namespace

CChildRun RunInChild(const std::function<std::string()>& work, std::optional<CAddressSpaceLimit> limit)
{
    CPipe verdict;
    CPipe standardError;
    CChildRun run;
    if (!verdict.IsOpen() || !standardError.IsOpen()) {
        ADD_FAILURE() << "no pipe to a child";
        return run;
    }
    // What this process has buffered would otherwise reach its output twice.
    std::fflush(nullptr);
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child < 0) {
        ADD_FAILURE() << "no child";
        return run;
    }
    if (child == 0)
        runChild(work, limit, verdict, standardError);
    verdict.CloseWriting();
    standardError.CloseWriting();
    readBoth(verdict.Reading(), standardError.Reading(), run);
    int status = 0;
    waitpid(child, &status, 0);
    run.Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (WIFEXITED(status) && WEXITSTATUS(status) == limitRefusedCode)
        ADD_FAILURE() << "the child's address space could not be limited";
    run.IsFinished = WIFEXITED(status) && WEXITSTATUS(status) == 0 && !run.Verdict.empty();
    if (run.IsFinished) {
        run.IsLimited = run.Verdict.front() == '1';
        run.Verdict.erase(0, 1);
    } else {
        run.Verdict += " (the child ended with status " + std::to_string(status) + ")";
    }
    return run;
}

} // namespace Paginax
