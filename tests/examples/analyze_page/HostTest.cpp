// The example host as a user runs it: the program itself, in a process of its own, on a page file made here.
#include "support/ChildProcess.h"
#include "support/FileTest.h"
#include "support/TestPage.h"

#include <paginax/platform/image/ImageFile.h>

#include <gmock/gmock.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

constexpr const char* hostPath = PAGINAX_ANALYZE_PAGE;
constexpr int megabyteShift = 20;
// The exit code of a program that the system could not start, here for want of memory to load its libraries.
constexpr int notStartedCode = 127;
constexpr int badInputCode = 2;
// Far more than the host needs for the page, and less than a machine gives a process.
constexpr rlim_t ampleMegabytes = 4096;
// Memory that runs out one megabyte later than the one before, from where the analysis fits down to where the read no
// longer does, is tried for so many megabytes at most.
constexpr rlim_t maxMegabytesTried = 100;

struct CHostRun {
    // None where the host did not exit, as when a signal ended it.
    std::optional<int> ExitCode;
    std::string StandardError;
};

std::string contentOf(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return { std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>() };
}

// The lines that the host wrote itself, each a message under its name.
std::vector<std::string> hostLinesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) {
        if (line.starts_with("analyze-page"))
            lines.push_back(line);
    }
    return lines;
}

class AnalyzePageHost : public Image::CFileTest {
protected:
    // The host run on the page with its address space limited to so many megabytes in all, its output discarded.
    CHostRun run(const fs::path& page, rlim_t megabytes) const
    {
        const fs::path errors = folder / "errors.txt";
        std::fflush(nullptr);
        const pid_t child = fork();
        if (child == 0) {
            const int errorFile = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            const int nothing = open("/dev/null", O_WRONLY);
            const rlimit limit{ megabytes << megabyteShift, megabytes << megabyteShift };
            if (errorFile < 0 || nothing < 0 || dup2(nothing, STDOUT_FILENO) < 0 || dup2(errorFile, STDERR_FILENO) < 0
                || setrlimit(RLIMIT_AS, &limit) != 0)
                _exit(notStartedCode);
            execl(hostPath, hostPath, page.c_str(), nullptr);
            _exit(notStartedCode);
        }
        int status = 0;
        if (child < 0 || waitpid(child, &status, 0) != child)
            return {};
        return { WIFEXITED(status) ? std::optional(WEXITSTATUS(status)) : std::nullopt, contentOf(errors) };
    }

    // A page of two columns of text: it takes the analysis many times the memory that its file takes to read.
    fs::path textPage() const
    {
        Paginax::CTestPage page;
        page.Line({ 300, 200, 1500, 276 });
        page.Columns({ 300, 400, 2250, 3000 }, 2);
        const fs::path path = folder / "page.png";
        Image::WriteImageFile(*page.DrawnImage(), path);
        return path;
    }
};

// A page that the host reads but whose analysis runs out of memory ends as every refusal does: exit 2 and one line
// that names the file. The page is analysed under ever less memory, from the least that its analysis needs down to
// where the read no longer fits.
TEST_F(AnalyzePageHost, RefusesAPageWhoseAnalysisRunsOutOfMemoryAsItRefusesAFile)
{
    if (!Paginax::CanLimitAddressSpace)
        GTEST_SKIP() << "the sanitizers cannot run with a limited address space";
    const fs::path page = textPage();
    ASSERT_EQ(run(page, ampleMegabytes).ExitCode, 0);

    rlim_t failing = 1;
    rlim_t fitting = ampleMegabytes;
    while (fitting - failing > 1) {
        const rlim_t megabytes = (failing + fitting) / 2;
        (run(page, megabytes).ExitCode == 0 ? fitting : failing) = megabytes;
    }
    const std::string readRefusal = "analyze-page: " + page.string() + ": the image is too large";
    const std::string analysisRefusal =
        "analyze-page: " + page.string() + ": there is not enough memory to analyse the page";
    int analysesRefused = 0;
    for (rlim_t megabytes = fitting - 1; megabytes > 0 && megabytes + maxMegabytesTried >= fitting; --megabytes) {
        SCOPED_TRACE(std::to_string(megabytes) + " MB");
        const CHostRun host = run(page, megabytes);
        if (host.ExitCode == notStartedCode || host.StandardError == readRefusal + "\n")
            break;
        EXPECT_EQ(host.ExitCode, badInputCode);
        EXPECT_THAT(hostLinesOf(host.StandardError), testing::ElementsAre(analysisRefusal));
        EXPECT_TRUE(host.StandardError.ends_with(analysisRefusal + "\n")) << host.StandardError;
        ++analysesRefused;
    }
    EXPECT_GT(analysesRefused, 0) << "no limit that the read fits and the analysis does not, below " << fitting
                                  << " MB";
}

} // namespace
