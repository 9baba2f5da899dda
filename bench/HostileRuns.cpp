#include "HostileRuns.h"

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <csignal>
#include <cstring>
#include <fstream>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace Paginax {
namespace {

namespace fs = std::filesystem;
using CClock = std::chrono::steady_clock;

// The exit code by which the sanitizers tell that they found a fault; the host uses 0, 1 and 2.
constexpr int sanitizerExitCode = 97;
// Short at first, so that a short run's memory is seen too.
constexpr auto firstPollInterval = std::chrono::milliseconds(1);
constexpr auto pollInterval = std::chrono::milliseconds(20);
constexpr auto firstPollsTime = std::chrono::milliseconds(200);
// How long the processes of a stopped run may take to end.
constexpr auto groupEndTime = std::chrono::seconds(60);
// The host's exit codes.
constexpr int badInputExitCode = 2;
constexpr int internalErrorExitCode = 1;
// The host's words for a page whose analysis ran out of memory, which it refuses as it refuses a file.
constexpr const char* analysisOutOfMemory = "there is not enough memory to analyse the page";
constexpr const char* sanitizerMarks[]{ "ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:" };

struct CRunning {
    pid_t process = 0;
    CClock::time_point start;
    CClock::time_point end;
    fs::path output;
    fs::path errors;
    long memoryMegabytes = 0;
    bool isStopped = false;
    bool isOverMemory = false;
};

std::string withOption(const char* variable, const std::string& option)
{
    const char* value = std::getenv(variable);
    return value == nullptr || *value == '\0' ? option : std::string(value) + ":" + option;
}

// What the child needs, made before the fork: a child of a process with threads may not allocate.
struct CChildSetup {
    std::vector<std::string> texts;
    std::vector<char*> arguments;
    std::string output;
    std::string errors;
    long addressSpaceMegabytes = 0;
    long fileSizeBytes = 0;
    bool keepsFileSizeSignal = false;
};

// In the child: never returns.
[[noreturn]] void runChild(const CChildSetup& setup)
{
    // A group of its own, so that whatever the host starts is stopped with it.
    if (setpgid(0, 0) < 0) {
        constexpr char failure[] = "hostile-pages: the run cannot have a process group of its own\n";
        [[maybe_unused]] const auto written = write(STDERR_FILENO, failure, sizeof failure - 1);
        _exit(127);
    }
    const int output = open(setup.output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int errors = open(setup.errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (output < 0 || errors < 0 || dup2(output, STDOUT_FILENO) < 0 || dup2(errors, STDERR_FILENO) < 0)
        _exit(127);
    if (setup.addressSpaceMegabytes > 0) {
        const rlim_t bytes = static_cast<rlim_t>(setup.addressSpaceMegabytes) << 20;
        const rlimit limit{ bytes, bytes };
        setrlimit(RLIMIT_AS, &limit);
    }
    if (setup.fileSizeBytes > 0) {
        // A write beyond the limit fails rather than ending the process, unless the run is to meet the signal.
        signal(SIGXFSZ, setup.keepsFileSizeSignal ? SIG_DFL : SIG_IGN);
        const auto bytes = static_cast<rlim_t>(setup.fileSizeBytes);
        const rlimit limit{ bytes, bytes };
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    execv(setup.arguments.front(), setup.arguments.data());
    constexpr char failure[] = "hostile-pages: the host cannot be run\n";
    [[maybe_unused]] const auto written = write(STDERR_FILENO, failure, sizeof failure - 1);
    _exit(127);
}

std::string readText(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return { std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>() };
}

std::string firstLine(const std::string& text)
{
    return text.substr(0, text.find('\n'));
}

CRunResult resultOf(const CRunning& running, int status)
{
    CRunResult result;
    result.Seconds = std::chrono::duration<double>(running.end - running.start).count();
    const std::string errors = readText(running.errors);
    result.Message = firstLine(errors);
    result.ErrorLines =
        static_cast<int>(std::ranges::count(errors, '\n')) + (errors.empty() || errors.ends_with('\n') ? 0 : 1);
    const bool hasSanitizerReport =
        std::ranges::any_of(sanitizerMarks, [&](const char* mark) { return errors.find(mark) != std::string::npos; });

    if (running.isOverMemory) {
        result.Outcome = TRunOutcome::OverMemory;
        result.Message.clear();
    } else if (running.isStopped) {
        result.Outcome = TRunOutcome::Timeout;
        result.Message.clear();
    } else if (hasSanitizerReport || (WIFEXITED(status) && WEXITSTATUS(status) == sanitizerExitCode)) {
        result.Outcome = TRunOutcome::Sanitizer;
        const size_t mark =
            errors.find("ERROR: ") != std::string::npos ? errors.find("ERROR: ") : errors.find("runtime error:");
        if (mark != std::string::npos)
            result.Message = firstLine(errors.substr(errors.rfind('\n', mark) + 1));
    } else if (WIFSIGNALED(status)) {
        result.Outcome = TRunOutcome::Crash;
        result.Message =
            std::string("signal ") + strsignal(WTERMSIG(status)) + (errors.empty() ? "" : ": " + result.Message);
    } else if (WEXITSTATUS(status) == badInputExitCode) {
        result.Outcome =
            errors.find(analysisOutOfMemory) != std::string::npos ? TRunOutcome::OutOfMemory : TRunOutcome::Refused;
    } else if (WEXITSTATUS(status) == internalErrorExitCode) {
        result.Outcome = TRunOutcome::InternalError;
    } else if (WEXITSTATUS(status) == 0) {
        const std::string output = readText(running.output);
        result.Outcome = output.starts_with('{') ? TRunOutcome::Layout : TRunOutcome::NoLayout;
    } else {
        result.Outcome = TRunOutcome::Crash;
        result.Message =
            "exit code " + std::to_string(WEXITSTATUS(status)) + (errors.empty() ? "" : ": " + result.Message);
    }
    return result;
}

// The most memory the host has held so far, in kilobytes. The resource usage of a child cannot tell it: that counts
// the copy of this process that the child was before it became the host.
long peakKilobytesOf(pid_t process, const std::string& hostName)
{
    std::ifstream status("/proc/" + std::to_string(process) + "/status");
    bool isHost = false;
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with("Name:"))
            isHost = hostName.starts_with(line.substr(line.find_first_not_of(" \t", 5)));
        else if (isHost && line.starts_with("VmHWM:"))
            return std::stol(line.substr(6));
    }
    return 0;
}

// Stops every process of the run's group. While the run's first process is not yet reaped, the group's number cannot
// have passed to another group.
void stopGroup(pid_t group)
{
    if (kill(-group, SIGKILL) < 0 && errno != ESRCH)
        throw std::runtime_error(std::string("cannot stop a run: ") + std::strerror(errno));
}

// Waits until no process of the stopped group is left. Those whose parents have gone have become this process's
// children, as it takes in orphans, and are reaped here.
void waitForGroup(pid_t group)
{
    const auto start = CClock::now();
    while (kill(-group, 0) == 0) {
        while (waitpid(-group, nullptr, WNOHANG) > 0) { }
        if (CClock::now() - start > groupEndTime)
            throw std::runtime_error("a run left processes that do not end");
        std::this_thread::sleep_for(firstPollInterval);
    }
}

// Waits for the run to end, and stops it, with all that it started, at the time limit or at its memory limit.
CRunResult watch(CRunning& running, const std::string& hostName, const CRunLimits& limits)
{
    long peakKilobytes = 0;
    for (;;) {
        siginfo_t ending{};
        if (waitid(P_PID, static_cast<id_t>(running.process), &ending, WEXITED | WNOHANG | WNOWAIT) < 0)
            throw std::runtime_error(std::string("cannot watch a run: ") + std::strerror(errno));
        if (ending.si_pid != 0)
            break;
        peakKilobytes = std::max(peakKilobytes, peakKilobytesOf(running.process, hostName));
        const bool isOverMemory = running.memoryMegabytes > 0 && peakKilobytes > running.memoryMegabytes * 1024;
        if (!running.isStopped && (isOverMemory || CClock::now() - running.start > limits.Time)) {
            stopGroup(running.process);
            running.isStopped = true;
            running.isOverMemory = isOverMemory;
        }
        std::this_thread::sleep_for(CClock::now() - running.start < firstPollsTime ? firstPollInterval : pollInterval);
    }
    running.end = CClock::now();
    // What the host left running when it ended goes with it.
    stopGroup(running.process);
    int status = 0;
    if (waitpid(running.process, &status, 0) < 0)
        throw std::runtime_error(std::string("cannot watch a run: ") + std::strerror(errno));
    waitForGroup(running.process);
    CRunResult result = resultOf(running, status);
    result.PeakMegabytes = peakKilobytes / 1024;
    std::error_code ignored;
    fs::remove(running.output, ignored);
    fs::remove(running.errors, ignored);
    return result;
}

} // namespace

const char* NameOf(TRunOutcome outcome)
{
    // In the order of the outcomes.
    constexpr const char* names[]{ "layout", "refused", "internal", "crash", "sanitizer", "timeout", "memory",
        "no-layout", "over-memory" };
    return names[static_cast<int>(outcome)];
}

void RunAll(
    const std::function<std::optional<CRunRequest>()>& next, int jobs, const CRunLimits& limits, const fs::path& folder)
{
    // Under the sanitizers a report ends the run with an exit code of its own.
    const std::string sanitizerOptions = "exitcode=" + std::to_string(sanitizerExitCode);
    setenv("ASAN_OPTIONS", withOption("ASAN_OPTIONS", sanitizerOptions).c_str(), 1);
    setenv("UBSAN_OPTIONS", withOption("UBSAN_OPTIONS", sanitizerOptions + ":print_stacktrace=1").c_str(), 1);

    // The processes that a run's host leaves behind when its parent ends come here, so that they can be waited for.
    if (prctl(PR_SET_CHILD_SUBREAPER, 1) < 0)
        throw std::runtime_error(std::string("cannot take in the runs' processes: ") + std::strerror(errno));

    // A thread watches each run, so that its time is taken when it ends even while the next variant is made.
    std::mutex mutex;
    std::condition_variable ended;
    int runningCount = 0;
    std::vector<std::thread> watchers;
    for (int count = 1;; ++count) {
        {
            std::unique_lock lock(mutex);
            ended.wait(lock, [&] { return runningCount < jobs; });
        }
        std::optional<CRunRequest> request = next();
        if (!request)
            break;
        const std::string hostName = fs::path(request->Arguments.front()).filename().string();
        CChildSetup setup{ request->Arguments, {}, (folder / ("run-" + std::to_string(count) + ".out")).string(),
            (folder / ("run-" + std::to_string(count) + ".err")).string(), limits.AddressSpaceMegabytes,
            request->FileSizeBytes, request->KeepsFileSizeSignal };
        for (std::string& text : setup.texts)
            setup.arguments.push_back(text.data());
        setup.arguments.push_back(nullptr);

        std::fflush(nullptr);
        CRunning running{ 0, CClock::now(), {}, setup.output, setup.errors, request->MemoryMegabytes };
        running.process = fork();
        if (running.process < 0)
            throw std::runtime_error(std::string("cannot start a run: ") + std::strerror(errno));
        if (running.process == 0)
            runChild(setup);
        // Also here, so that the group is there before the run can be stopped; once the child has started the host
        // it has made the group itself.
        if (setpgid(running.process, running.process) < 0 && errno != EACCES)
            throw std::runtime_error(std::string("cannot start a run: ") + std::strerror(errno));
        {
            const std::lock_guard lock(mutex);
            ++runningCount;
        }
        watchers.emplace_back([&, running, hostName, done = std::move(request->Done)]() mutable {
            const CRunResult result = watch(running, hostName, limits);
            const std::lock_guard lock(mutex);
            done(result);
            --runningCount;
            ended.notify_all();
        });
    }
    for (std::thread& watcher : watchers)
        watcher.join();
}

} // namespace Paginax
