/*
 * Writes test files to a temporary folder and reads images with the standard error captured.
 */
#include "support/FileTest.h"

#include <paginax/platform/image/ImageFile.h>

#include <fstream>

#include <unistd.h>

namespace Image {

namespace fs = std::filesystem;

// The process id keeps test programs running at once apart.
CFileTest::CFileTest()
    : folder(fs::temp_directory_path() / ("paginax-files-" + std::to_string(getpid())))
{
}

void CFileTest::SetUp()
{
    fs::create_directories(folder);
}

void CFileTest::TearDown()
{
    fs::remove_all(folder);
}

fs::path CFileTest::fileWith(const std::string& content, const std::string& name) const
{
    // The temporary stream closes with this statement, so the content is written out before the
    // path returns.
    std::ofstream(folder / name, std::ios::binary) << content;
    return folder / name;
}

std::string VerdictOf(const fs::path& path)
{
    std::string verdict = "accepted";
    testing::internal::CaptureStderr();
    try {
        ReadImageFile(path);
    } catch (const CImageFileError& error) {
        verdict = error.what();
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    return verdict;
}

} // namespace Image
