#include "HostileRuns.h"

#include <algorithm>
#include <csignal>
#include <cstring>
#include <fstream>
#include <list>
#include <thread>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace Paginax {
namespace {

namespace fs = std::filesystem;
using CClock = std::chrono::steady_clock;

// The exit code by which the sanitizers tell that they found a fault; the host uses 0, 1 and 2.
constexpr int sanitizerExitCode = 97;
constexpr auto pollInterval = std::chrono::milliseconds(20);
// The host's exit codes.
constexpr int badInputExitCode = 2;
constexpr int internalErrorExitCode = 1;
constexpr const char* sanitizerMarks[]{ "ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:" };

struct CRunning {
    pid_t process = 0;
    CClock::time_point start;
    fs::path output;
    fs::path errors;
    std::function<void(const CRunResult&)> done;
    bool isStopped = false;
};

std::string withOption(const char* variable, const std::string& option)
{
    const char* value = std::getenv(variable);
    return value == nullptr || *value == '\0' ? option : std::string(value) + ":" + option;
}

// In the child: never returns.
[[noreturn]] void runChild(const CRunRequest& request, const CRunning& running, const CRunLimits& limits)
{
    const int output = open(running.output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int errors = open(running.errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (output < 0 || errors < 0 || dup2(output, STDOUT_FILENO) < 0 || dup2(errors, STDERR_FILENO) < 0)
        _exit(127);
    if (limits.AddressSpaceMegabytes > 0) {
        const rlim_t bytes = static_cast<rlim_t>(limits.AddressSpaceMegabytes) << 20;
        const rlimit limit{ bytes, bytes };
        setrlimit(RLIMIT_AS, &limit);
    }
    std::vector<char*> arguments;
    for (const std::string& argument : request.Arguments)
        arguments.push_back(const_cast<char*>(argument.c_str()));
    arguments.push_back(nullptr);
    execv(arguments.front(), arguments.data());
    std::fprintf(stderr, "cannot run %s: %s\n", arguments.front(), std::strerror(errno));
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

CRunResult resultOf(const CRunning& running, int status, const rusage& usage)
{
    CRunResult result;
    result.Seconds = std::chrono::duration<double>(CClock::now() - running.start).count();
    result.PeakMegabytes = usage.ru_maxrss / 1024;
    const std::string errors = readText(running.errors);
    result.Message = firstLine(errors);
    const bool hasSanitizerReport =
        std::ranges::any_of(sanitizerMarks, [&](const char* mark) { return errors.find(mark) != std::string::npos; });

    if (running.isStopped) {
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
        result.Outcome = TRunOutcome::Refused;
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

// Whether the run has ended; it is stopped at the time limit.
bool poll(CRunning& running, const CRunLimits& limits)
{
    int status = 0;
    rusage usage{};
    const pid_t ended = wait4(running.process, &status, WNOHANG, &usage);
    if (ended == 0) {
        if (!running.isStopped && CClock::now() - running.start > limits.Time) {
            kill(running.process, SIGKILL);
            running.isStopped = true;
        }
        return false;
    }
    running.done(resultOf(running, status, usage));
    std::error_code ignored;
    fs::remove(running.output, ignored);
    fs::remove(running.errors, ignored);
    return true;
}

} // namespace

const char* NameOf(TRunOutcome outcome)
{
    switch (outcome) {
    case TRunOutcome::Layout:
        return "layout";
    case TRunOutcome::Refused:
        return "refused";
    case TRunOutcome::InternalError:
        return "internal";
    case TRunOutcome::Crash:
        return "crash";
    case TRunOutcome::Sanitizer:
        return "sanitizer";
    case TRunOutcome::Timeout:
        return "timeout";
    case TRunOutcome::NoLayout:
        return "no-layout";
    }
    return "?";
}

void RunAll(
    const std::function<std::optional<CRunRequest>()>& next, int jobs, const CRunLimits& limits, const fs::path& folder)
{
    // Under the sanitizers a report ends the run with an exit code of its own.
    const std::string sanitizerOptions = "exitcode=" + std::to_string(sanitizerExitCode);
    setenv("ASAN_OPTIONS", withOption("ASAN_OPTIONS", sanitizerOptions).c_str(), 1);
    setenv("UBSAN_OPTIONS", withOption("UBSAN_OPTIONS", sanitizerOptions + ":print_stacktrace=1").c_str(), 1);

    std::list<CRunning> running;
    bool hasMore = true;
    int count = 0;
    while (hasMore || !running.empty()) {
        while (hasMore && static_cast<int>(running.size()) < jobs) {
            std::optional<CRunRequest> request = next();
            if (!request) {
                hasMore = false;
                break;
            }
            ++count;
            CRunning& run = running.emplace_back();
            run.output = folder / ("run-" + std::to_string(count) + ".out");
            run.errors = folder / ("run-" + std::to_string(count) + ".err");
            run.done = std::move(request->Done);
            std::fflush(nullptr);
            run.start = CClock::now();
            run.process = fork();
            if (run.process < 0)
                throw std::runtime_error(std::string("cannot start a run: ") + std::strerror(errno));
            if (run.process == 0)
                runChild(*request, run, limits);
        }
        std::this_thread::sleep_for(pollInterval);
        running.remove_if([&](CRunning& run) { return poll(run, limits); });
    }
}

} // namespace Paginax
