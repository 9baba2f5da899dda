// What the tests of page files share: a folder of their own for the files that they make, and the verdict of a read.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace Image {

// The folder is made before each test and removed, with all that it holds, after it.
class CFileTest : public testing::Test {
protected:
    const std::filesystem::path folder;

    CFileTest();
    void SetUp() override;
    void TearDown() override;

    // The file of the folder, under the name, that holds the content.
    std::filesystem::path fileWith(const std::string& content, const std::string& name = "file") const;
};

// The text of the error by which reading the file is refused, or "accepted". A read prints nothing: whatever it
// prints fails the test.
std::string VerdictOf(const std::filesystem::path& path);

} // namespace Image
