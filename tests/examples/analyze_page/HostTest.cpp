// The example host as a user runs it: the program itself, in a process of its own, on a page file made here.
#include "support/ChildProcess.h"
#include "support/FileTest.h"
#include "support/TestPage.h"

#include <paginax/platform/image/ImageFile.h>
#include <paginax/platform/image/Transformations.h>

#include <gmock/gmock.h>

#include <cstdio>
#include <fstream>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

constexpr const char* hostPath = PAGINAX_ANALYZE_PAGE;
constexpr int kilobyteShift = 10;
// The exit code of a program that the system could not start, here for want of memory to load its libraries.
constexpr int notStartedCode = 127;
constexpr int badInputCode = 2;
// Far more than the host needs for the page, and less than a machine gives a process.
constexpr rlim_t ampleKilobytes = 4096 * 1024;
// Memory that runs out a step later than the one before, from where the analysis fits down to where the read no longer
// does, is tried for so many kilobytes at most. A step of the analysis that fails where it should refuse fails within
// a few hundred kilobytes of the limits, and a step of a megabyte passes over it.
constexpr rlim_t limitStepKilobytes = 128;
constexpr rlim_t maxKilobytesTried = 100 * 1024;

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

class AnalyzePageHost : public Image::CFileTest {
protected:
    // The host run on the page with its address space limited to so many kilobytes in all, its output discarded.
    CHostRun run(const fs::path& page, rlim_t kilobytes) const
    {
        const fs::path errors = folder / "errors.txt";
        std::fflush(nullptr);
        const pid_t child = fork();
        if (child == 0) {
            const int errorFile = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            const int nothing = open("/dev/null", O_WRONLY);
            const rlimit limit{ kilobytes << kilobyteShift, kilobytes << kilobyteShift };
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
    static Vexo::CPtr<const Image::IImage> textImage()
    {
        Paginax::CTestPage page;
        page.Line({ 300, 200, 1500, 276 });
        page.Columns({ 300, 400, 2250, 3000 }, 2);
        return page.DrawnImage();
    }

    fs::path written(const Image::IImage& image) const
    {
        const fs::path path = folder / "page.png";
        Image::WriteImageFile(image, path);
        return path;
    }

    // The host straightens a page that lies turned by the degrees before it analyses it.
    fs::path textPage(const Vexo::rational& degrees) const
    {
        return written(*Image::RotateImage(textImage(), degrees, Image::CColorValue::White()));
    }

    // In grey, with half the resolution down the page as across it: the host evens it out by smoothing.
    fs::path unevenGreyTextPage() const
    {
        const auto grey = Image::ConvertToGrayImage(textImage().Ptr());
        const int resolution = grey->GetInfo()->GetXResolution();
        return written(*Image::StretchImage(
            grey.Ptr(), { grey->GetWidth(), grey->GetHeight() / 2 }, resolution, resolution / 2, Image::SM_Nearest));
    }

    void expectRefusedWhereTheAnalysisDoesNotFit(const fs::path& page) const;
};

// A page that the host reads but whose analysis runs out of memory ends as every refusal does: exit 2 and one line
// that names the file, and nothing else on the standard error. The page is analysed under ever less memory, from the
// least that its analysis needs down to where the read no longer fits; level, turned, which the host straightens, and
// of uneven resolution, which it evens out.
TEST_F(AnalyzePageHost, RefusesAPageWhoseAnalysisRunsOutOfMemoryAsItRefusesAFile)
{
    if (!Paginax::CanLimitAddressSpace)
        GTEST_SKIP() << "the sanitizers cannot run with a limited address space";
    for (const Vexo::rational degrees : { Vexo::rational(0), Vexo::rational(-3, 2) }) {
        SCOPED_TRACE(degrees.ToDouble());
        expectRefusedWhereTheAnalysisDoesNotFit(textPage(degrees));
    }
    SCOPED_TRACE("uneven resolution");
    expectRefusedWhereTheAnalysisDoesNotFit(unevenGreyTextPage());
}

void AnalyzePageHost::expectRefusedWhereTheAnalysisDoesNotFit(const fs::path& page) const
{
    ASSERT_EQ(run(page, ampleKilobytes).ExitCode, 0);

    rlim_t failing = 1;
    rlim_t fitting = ampleKilobytes;
    while (fitting - failing > limitStepKilobytes) {
        const rlim_t kilobytes = (failing + fitting) / 2;
        (run(page, kilobytes).ExitCode == 0 ? fitting : failing) = kilobytes;
    }
    const std::string readRefusal = "analyze-page: " + page.string() + ": the image is too large";
    const std::string analysisRefusal =
        "analyze-page: " + page.string() + ": there is not enough memory to analyse the page";
    int analysesRefused = 0;
    for (rlim_t kilobytes = fitting - limitStepKilobytes;
         kilobytes > limitStepKilobytes && kilobytes + maxKilobytesTried >= fitting; kilobytes -= limitStepKilobytes) {
        SCOPED_TRACE(std::to_string(kilobytes) + " KB");
        const CHostRun host = run(page, kilobytes);
        if (host.ExitCode == notStartedCode || host.StandardError == readRefusal + "\n")
            break;
        EXPECT_EQ(host.ExitCode, badInputCode);
        EXPECT_EQ(host.StandardError, analysisRefusal + "\n");
        ++analysesRefused;
    }
    EXPECT_GT(analysesRefused, 0) << "no limit that the read fits and the analysis does not, below " << fitting
                                  << " KB";
}

} // namespace
