#include "support/ImageArt.h"

#include <paginax/platform/image/ImageFile.h>
#include <paginax/platform/image/MemoryImage.h>

#include <gmock/gmock.h>

#include <fstream>
#include <random>

#include <unistd.h>

namespace Image {
namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;

class ImageFile : public testing::Test {
protected:
    const fs::path folder = fs::temp_directory_path() / ("paginax-image-" + std::to_string(getpid()));

    void SetUp() override { fs::create_directories(folder); }
    void TearDown() override { fs::remove_all(folder); }

    fs::path fileWith(const std::string& content) const
    {
        std::ofstream(folder / "file", std::ios::binary) << content;
        return folder / "file";
    }

    static CArt noise()
    {
        std::mt19937 random(3);
        CArt art(120, std::string(131, '.'));
        for (std::string& row : art)
            std::ranges::generate(row, [&] { return random() % 3 == 0 ? '#' : '.'; });
        return art;
    }

    // The error's text. Nothing may be printed on the way.
    static std::string refusal(const fs::path& path)
    {
        std::string text = "accepted";
        testing::internal::CaptureStderr();
        try {
            ReadImageFile(path);
        } catch (const CImageFileError& error) {
            text = error.what();
        }
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        return text;
    }
};

TEST_F(ImageFile, ReadsWhatItWroteAndRefusesItOnceTruncated)
{
    for (const TColorType type : { CT_BlackWhite, CT_Gray, CT_Color }) {
        for (const std::string name : { "a.png", "a.TIF", "a.pnm", "a.jpg" }) {
            SCOPED_TRACE(name + " of type " + std::to_string(type));
            const fs::path path = folder / name;
            WriteImageFile(*FromArt(noise(), type, 200), path);
            const auto image = ReadImageFile(path);
            EXPECT_TRUE(ToArt(image) == noise());
            EXPECT_EQ(image->GetColorType(), name == "a.jpg" && type == CT_BlackWhite ? CT_Gray : type);
            EXPECT_EQ(image->GetResolution(), name == "a.pnm" ? DefaultResolution : 200);

            fs::resize_file(path, fs::file_size(path) / 2);
            EXPECT_THAT(refusal(path), HasSubstr("damaged"));
        }
    }
}

TEST_F(ImageFile, KeepsTheOrderOfColors)
{
    const auto image = ReadImageFile(fileWith("P6 1 1 255\n\x10\x20\x30"));
    const auto reader = image->GetImageReader<IPixelImageReader>();
    const uint8_t* pixel = reader->GetPixels().Row(0);
    EXPECT_THAT(std::vector(pixel, pixel + 3), testing::ElementsAre(0x10, 0x20, 0x30));
}

TEST_F(ImageFile, TakesOnlyAPlausibleResolution)
{
    const auto resolutionsRead = [&](int x, int y, std::optional<int> given) {
        CImageFormat format(8, 8, x);
        format.YResolution = y;
        WriteImageFile(*CreateImage(CT_Gray, format), folder / "a.png");
        const auto image = ReadImageFile(folder / "a.png", given);
        return std::pair(image->GetInfo()->GetXResolution(), image->GetInfo()->GetYResolution());
    };
    EXPECT_EQ(resolutionsRead(204, 98, {}), std::pair(204, 98));
    EXPECT_EQ(resolutionsRead(72, 72, {}), std::pair(300, 300));
    EXPECT_EQ(resolutionsRead(600, 1, {}), std::pair(300, 300));
    EXPECT_EQ(resolutionsRead(600, 600, 72), std::pair(72, 72));
}

TEST_F(ImageFile, SaysWhyAFileCannotBeUsed)
{
    EXPECT_THAT(refusal(folder / "missing.png"), HasSubstr("missing.png: No such file"));
    EXPECT_THAT(refusal(folder), HasSubstr("not a regular file"));
    EXPECT_THAT(refusal(fileWith("")), HasSubstr("not a PNG"));
    EXPECT_THAT(refusal(fileWith("Just a few words of text")), HasSubstr("not a PNG"));
    EXPECT_THAT(refusal(fileWith("P5\n40000 10\n255\n")), HasSubstr("too large (40000 x 10)"));
    EXPECT_THAT(refusal(fileWith("P5\n30000 30000\n255\n")), HasSubstr("too large"));
    EXPECT_THROW(WriteImageFile(*FromArt({ "#" }), folder / "none" / "a.png"), CImageFileError);
}

} // namespace
} // namespace Image
