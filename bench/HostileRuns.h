// Runs the example host on files, several at a time, each in a process group of its own under a time limit and, where
// its request sets one, a limit on the memory that it holds, and tells how each run ended, how long it took and how
// much memory it held at most. Whatever the host starts, in its group, ends with the run: stopped with the host at a
// limit, and stopped when the host ends, before the run is told.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Paginax {

enum class TRunOutcome {
    Layout, // the host printed a layout
    Refused, // the host refused the input, with a message
    InternalError,
    Crash, // ended by a signal
    Sanitizer, // a sanitizer reported a fault
    Timeout, // stopped at the time limit
    OutOfMemory, // an allocation failed at the limit of the address space
    NoLayout, // ended well but printed no layout
    OverMemory, // stopped when it held more memory than the run may
};

const char* NameOf(TRunOutcome outcome);

struct CRunResult {
    TRunOutcome Outcome = TRunOutcome::Layout;
    double Seconds = 0;
    long PeakMegabytes = 0;
    // The host's first line on its standard error, or the signal.
    std::string Message;
    // The lines that the host wrote on its standard error: a refusal is one, a layout none.
    int ErrorLines = 0;
};

struct CRunLimits {
    std::chrono::milliseconds Time{ 30'000 };
    // Of the address space of the host; none when 0. The sanitizers need far more address space than memory.
    long AddressSpaceMegabytes = 0;
};

struct CRunRequest {
    std::vector<std::string> Arguments; // the program first
    // Called when the run has ended, in the order the runs end.
    std::function<void(const CRunResult&)> Done;
    // The memory that the run may hold, in megabytes; it is stopped when it holds more. None when 0.
    long MemoryMegabytes = 0;
    // The size to which the run may write a file, in bytes; a write beyond it fails. None when 0.
    long FileSizeBytes = 0;
    // Whether a write beyond that size meets the signal that the system sends, which ends the run, rather than fails.
    bool KeepsFileSizeSignal = false;
};

// Runs at most `jobs` at once. `next` gives the next request, or nothing when there are no more; it is called
// whenever a place is free, so that what it needs is made only just before the run.
void RunAll(const std::function<std::optional<CRunRequest>()>& next, int jobs, const CRunLimits& limits,
    const std::filesystem::path& folder);

} // namespace Paginax
