#include <paginax/platform/image/ImageFile.h>
#include <paginax/platform/image/MemoryImage.h>

#include <gmock/gmock.h>

#include <array>
#include <filesystem>
#include <fstream>

#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace Image {
namespace {

namespace fs = std::filesystem;

// The sanitizers' allocators end the program rather than return nothing, and reserve more than any limit set here.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool isAddressSpaceLimited = false;
#else
constexpr bool isAddressSpaceLimited = true;
#endif

// A grey page of 36 MB, and room for far less than a second copy of it.
constexpr int pageSide = 6000;
constexpr rlim_t spareMemory = rlim_t{ 12 } << 20;

rlim_t addressSpace()
{
    std::ifstream status("/proc/self/statm");
    rlim_t pages = 0;
    status >> pages;
    return pages * static_cast<rlim_t>(sysconf(_SC_PAGESIZE));
}

std::string readAll(int descriptor)
{
    std::string text;
    std::array<char, 4096> buffer{};
    for (ssize_t size = 0; (size = read(descriptor, buffer.data(), buffer.size())) > 0;)
        text.append(buffer.data(), static_cast<size_t>(size));
    close(descriptor);
    return text;
}

struct CChildWrite {
    std::string Verdict;
    std::string StandardError;
    // Whether the limit refuses a second copy of the page, as it must for the verdict to mean anything.
    bool IsLimited = false;
};

// A write of the page in a child whose address space allows only `spareMemory` more than the page.
CChildWrite writeWithLittleMemory(const IImage& page, const fs::path& path)
{
    std::array<int, 2> verdict{};
    std::array<int, 2> standardError{};
    if (pipe(verdict.data()) != 0 || pipe(standardError.data()) != 0)
        return { "no pipe" };
    const pid_t child = fork();
    if (child == 0) {
        close(verdict[0]);
        close(standardError[0]);
        dup2(standardError[1], STDERR_FILENO);
        // Measured once: reading the measure takes memory, and a soft limit above the hard one is refused.
        const rlim_t allowed = addressSpace() + spareMemory;
        const rlimit limit{ allowed, allowed };
        if (setrlimit(RLIMIT_AS, &limit) != 0)
            _exit(1);
        std::string text = "written";
        try {
            WriteImageFile(page, path);
        } catch (const std::exception& error) {
            text = error.what();
        }
        // Mapped, not allocated, so that the limit alone answers.
        const size_t pageBytes = size_t{ pageSide } * pageSide;
        void* copy = mmap(nullptr, pageBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        text += copy == MAP_FAILED ? '1' : '0';
        const ssize_t written = write(verdict[1], text.data(), text.size());
        _exit(written == static_cast<ssize_t>(text.size()) ? 0 : 1);
    }
    close(verdict[1]);
    close(standardError[1]);
    CChildWrite write;
    write.StandardError = readAll(standardError[0]);
    write.Verdict = readAll(verdict[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || write.Verdict.empty())
        return { "the child ended with status " + std::to_string(status) };
    write.IsLimited = write.Verdict.back() == '1';
    write.Verdict.pop_back();
    return write;
}

// The pixels of a write are a second copy of the page; where they do not fit, the write is refused as the others
// are, and nothing is printed.
TEST(ImageFileMemory, AWriteThatRunsOutOfMemoryIsRefusedAsNotEncodedAndPrintsNothing)
{
    if (!isAddressSpaceLimited)
        GTEST_SKIP() << "the sanitizers cannot run with a limited address space";
    const fs::path folder = fs::temp_directory_path() / ("paginax-memory-" + std::to_string(getpid()));
    fs::create_directories(folder);
    const auto page = CreateImage(CT_Gray, CImageFormat(pageSide, pageSide, 300));
    for (const char* name : { "page.png", "page.jpg", "page.tif", "page.pnm" }) {
        const CChildWrite write = writeWithLittleMemory(*page, folder / name);
        EXPECT_TRUE(write.IsLimited) << name;
        EXPECT_EQ(write.Verdict, (folder / name).string() + ": the image cannot be encoded") << name;
        EXPECT_EQ(write.StandardError, "") << name;
        EXPECT_FALSE(fs::exists(folder / name)) << name;
    }
    fs::remove_all(folder);
}

} // namespace
} // namespace Image
