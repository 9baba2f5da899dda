// How the runner ends a run: a host that is a script which starts processes of its own, stopped at the time limit or
// ending by itself, leaves none of them running, wherever they hang in its tree.
#include "HostileRuns.h"

#include <gmock/gmock.h>

#include <csignal>
#include <fstream>

#include <unistd.h>

namespace Paginax {
namespace {

namespace fs = std::filesystem;
using namespace testing;

// A folder of its own for each test, removed afterwards.
class CFolder {
public:
    CFolder()
    {
        std::string pattern = (fs::temp_directory_path() / "hostile-runs-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("cannot make a temporary folder");
        path = pattern;
    }
    ~CFolder()
    {
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
    CFolder(const CFolder&) = delete;
    CFolder& operator=(const CFolder&) = delete;

    const fs::path& Path() const { return path; }

private:
    fs::path path;
};

// A host of the given script's lines, which writes the numbers of the processes it starts to the file of its first
// argument.
fs::path writeHost(const fs::path& folder, const std::string& body)
{
    const fs::path host = folder / "host";
    std::ofstream(host) << "#!/bin/sh\n" << body;
    fs::permissions(host, fs::perms::owner_all);
    return host;
}

std::vector<pid_t> processesNamedIn(const fs::path& file)
{
    std::vector<pid_t> processes;
    std::ifstream numbers(file);
    for (pid_t process = 0; numbers >> process;)
        processes.push_back(process);
    return processes;
}

bool isThere(pid_t process)
{
    return kill(process, 0) == 0;
}

struct CScriptCase {
    const char* Name;
    const char* Body;
    TRunOutcome Outcome;
    size_t ProcessesCount;
};

const CScriptCase scriptCases[]{
    { "a child waited for past the limit", "echo $$ >> \"$1\"\nsleep 60 &\necho $! >> \"$1\"\nwait\n",
        TRunOutcome::Timeout, 2 },
    { "a grandchild under a shell of its own",
        "echo $$ >> \"$1\"\nsh -c 'echo $$ >> \"$1\"; sleep 60 & echo $! >> \"$1\"; wait' inner \"$1\" &\nwait\n",
        TRunOutcome::Timeout, 3 },
    { "a child left running by a host that ends well",
        "echo $$ >> \"$1\"\nsleep 60 > /dev/null &\necho $! >> \"$1\"\n"
        "echo '{}'\n",
        TRunOutcome::Layout, 2 },
    { "an orphan of a shell that ended at once",
        "echo $$ >> \"$1\"\nsh -c 'sleep 60 > /dev/null & echo $! >> \"$1\"' inner \"$1\"\necho '{}'\n",
        TRunOutcome::Layout, 2 },
};

TEST(HostileRuns, LeaveNoProcessOfTheRunBehind)
{
    for (const CScriptCase& script : scriptCases) {
        SCOPED_TRACE(script.Name);
        const CFolder folder;
        const fs::path host = writeHost(folder.Path(), script.Body);
        const fs::path numbers = folder.Path() / "processes";
        std::vector<CRunResult> results;
        bool isAsked = false;
        const auto next = [&]() -> std::optional<CRunRequest> {
            if (std::exchange(isAsked, true))
                return std::nullopt;
            return CRunRequest{ { host.string(), numbers.string() },
                [&](const CRunResult& result) { results.push_back(result); } };
        };
        RunAll(next, 1, { std::chrono::milliseconds(1000) }, folder.Path());

        ASSERT_THAT(results, SizeIs(1));
        EXPECT_EQ(results.front().Outcome, script.Outcome) << NameOf(results.front().Outcome);
        EXPECT_LT(results.front().Seconds, 10);
        const std::vector<pid_t> processes = processesNamedIn(numbers);
        ASSERT_THAT(processes, SizeIs(script.ProcessesCount));
        for (const pid_t process : processes) {
            EXPECT_FALSE(isThere(process)) << "process " << process << " of the run is still there";
            // Not to leave them to the next case, should the runner have.
            kill(process, SIGKILL);
        }
    }
}

} // namespace
} // namespace Paginax
