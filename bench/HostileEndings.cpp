// Files of the hostile corpus whose every pixel is whole, after which they begin something more that they do not end:
// a PNG's chunk of every type that the corpus writes, cut at every byte, after its data, and a TIFF's directory, cut
// at every byte, after its last. Each is read as the same page written soundly, or refused as damaged, and the
// libraries print nothing.

#include "HostileKinds.h"
#include "HostileVariants.h"
#include "support/FileTest.h"

#include <paginax/platform/image/ImageFile.h>
#include <paginax/platform/image/Transformations.h>

#include <gmock/gmock.h>

namespace Paginax {
namespace {

using namespace Image;

// Small pages, so that every cut is quick to make and to read: black and white, which the files hold as grey, and
// colour.
const std::vector<std::string> tinyPages{ "drawn/table+size16x16", "drawn/table+colour+size16x16" };
// The corpus's chunk types after a PNG's data, and the most bytes of such a chunk that a file keeps: its start, the
// 14 bytes of its text and all but the last byte of its check sum.
constexpr int chunkTypes = 8;
constexpr int mostChunkBytes = 25;

// The page's size, resolutions and pixels, as colours.
struct CShownPage {
    int Width = 0;
    int Height = 0;
    int XResolution = 0;
    int YResolution = 0;
    std::vector<uint8_t> Samples;

    bool operator==(const CShownPage&) const = default;
};

CShownPage shownPageOf(const std::filesystem::path& path)
{
    const Vexo::CPtr<IImage> image = ReadImageFile(path);
    const Vexo::CPtr<const IImage> colour =
        image->GetColorType() == CT_Color ? Vexo::CPtr<const IImage>(image.Ptr()) : ConvertToColorImage(image.Ptr());
    const auto reader = colour->GetImageReader<IPixelImageReader>();
    const CConstPixels pixels = reader->GetPixels();
    CShownPage page{ pixels.Width, pixels.Height, image->GetInfo()->GetXResolution(),
        image->GetInfo()->GetYResolution(), {} };
    for (int y = 0; y < pixels.Height; ++y) {
        const uint8_t* row = pixels.Row(y);
        page.Samples.insert(page.Samples.end(), row, row + static_cast<ptrdiff_t>(pixels.Width) * pixels.BytesPerPixel);
    }
    return page;
}

class HostileEndings : public CFileTest {
protected:
    // Holds the file of the kind, made of the page, to be read as the sound page or refused as damaged; false where
    // it cannot be made.
    bool holdsReadOrDamaged(
        const IImage& page, const CKindMutation& kind, const std::string& extension, const CShownPage& sound) const
    {
        const std::filesystem::path path = folder / ("kind" + extension);
        SCOPED_TRACE(kind.Kind + " " + std::to_string(kind.Values.front()) + " " + std::to_string(kind.Values.back()));
        CKindFile file;
        try {
            file = WriteKindOfFile(page, path, kind, 1, kind.Kind);
        } catch (const CUnmadeVariant&) {
            return false;
        }
        EXPECT_EQ(file.Verdict, TKindVerdict::ReadOrRefused);
        const std::string verdict = VerdictOf(path);
        if (verdict == "accepted") {
            EXPECT_EQ(shownPageOf(path), sound);
        } else {
            EXPECT_THAT(verdict,
                testing::AnyOf(
                    testing::HasSubstr("truncated or damaged"), testing::HasSubstr("the image's header is damaged")));
        }
        return true;
    }

    // The page as the corpus makes it, and as its file of the extension shows it.
    std::pair<Vexo::CPtr<IImage>, CShownPage> soundPage(const std::string& page, const std::string& extension) const
    {
        static const std::vector<CSourcePage> sources = DrawnSourcePages();
        const CVariantFile file = MakeVariant(page + extension, sources, folder);
        return { ReadImageFile(file.Path), shownPageOf(file.Path) };
    }
};

// The corpus holds a variant of the kinds to be read or refused for what is wrong with the file.
TEST_F(HostileEndings, HoldsTheFilesToBeReadOrRefusedAsDamaged)
{
    static const std::vector<CSourcePage> sources = DrawnSourcePages();
    for (const char* kind : { "+chunkafter1.12.png", "+directoryafter40.tif", "+othermarker194.5.jpg" }) {
        SCOPED_TRACE(kind);
        const CVariantFile file = MakeVariant(tinyPages.front() + kind, sources, folder);
        EXPECT_TRUE(file.IsDamaged);
        EXPECT_FALSE(file.MustBeRefused);
        EXPECT_TRUE(file.MustGiveReason);
        EXPECT_FALSE(file.MustSayNotRead);
    }
}

TEST_F(HostileEndings, ReadsOrRefusesAsDamagedEveryChunkBegunAfterAPngsData)
{
    for (const std::string& name : tinyPages) {
        SCOPED_TRACE(name);
        const auto [page, sound] = soundPage(name, ".png");
        for (int type = 0; type < chunkTypes; ++type) {
            for (int bytes = 1; bytes <= mostChunkBytes; ++bytes)
                EXPECT_TRUE(holdsReadOrDamaged(*page, { "chunkafter", { type, bytes } }, ".png", sound));
        }
    }
}

TEST_F(HostileEndings, ReadsOrRefusesAsDamagedEveryDirectoryBegunAfterATiffsLast)
{
    for (const std::string& name : tinyPages) {
        SCOPED_TRACE(name);
        const auto [page, sound] = soundPage(name, ".tif");
        // Every cut of the directory, from none of it to all but its last byte, after which none is made.
        int bytes = 0;
        while (holdsReadOrDamaged(*page, { "directoryafter", { bytes } }, ".tif", sound))
            ++bytes;
        EXPECT_GT(bytes, 0);
    }
}

} // namespace
} // namespace Paginax
