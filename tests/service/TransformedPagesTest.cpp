// A page mirrored and read from right to left, inverted, or scanned at another resolution gives the blocks of the
// original, near enough.
#include "support/Analysis.h"
#include "support/TestPage.h"

#include <paginax/platform/extraction/PageExtractor.h>
#include <paginax/platform/image/Transformations.h>

namespace Paginax {
namespace {

using namespace Folimar;
using CImage = CPtr<const Image::IImage>;

// A block may move by less than a line of body text.
constexpr int toleranceAt300Dpi = 50;

// A change to the image together with the way back for coordinates, so that blocks found on the
// changed page are compared where the original has them. The script is that of the changed page
// alone, since the original is analysed as Latin.
struct CTransform {
    const char* name;
    TTextGraphicsType script;
    std::function<CImage(const Image::IImage&)> apply;
    // From the transformed page back to the original.
    std::function<CRect(const CRect&, const Image::IImage& original)> mapBack;
};

CImage rescaled(const Image::IImage& image, int resolution)
{
    // An exact ratio, so rounding happens once for each side: from 300 to 200 dpi it is 2/3, and a
    // width of 2550 becomes 1700. The new resolution is also stated to the stretched image, so its
    // size on paper stays the same.
    const rational scale(resolution, image.GetResolution());
    return Image::StretchImage(
        &image, { scale.RoundedOf(image.GetWidth()), scale.RoundedOf(image.GetHeight()) }, resolution, resolution, {});
}

// Undoes rescaled by the inverse ratio: from 200 back to 300 dpi, an edge at 200 returns to 300.
// Each edge is rounded on its own, an error far below the tolerance.
CRect scaledBack(const CRect& rect, int resolution, const Image::IImage& original)
{
    const rational scale(original.GetResolution(), resolution);
    return { scale.RoundedOf(rect.left), scale.RoundedOf(rect.top), scale.RoundedOf(rect.right),
        scale.RoundedOf(rect.bottom) };
}

const CTransform transforms[]{
    { "mirrored, right to left", TGT_Hebrew,
        [](const Image::IImage& image) { return Image::MirrorImage(&image, Image::MT_LeftRight); },
        [](const CRect& rect, const Image::IImage& original) {
            // Left and right change places, or the rectangle would come out with its left edge
            // beyond its right. On a page 2550 wide, 300 to 1200 becomes 1350 to 2250.
            return CRect(original.GetWidth() - rect.right, rect.top, original.GetWidth() - rect.left, rect.bottom);
        } },
    { "inverted", TGT_Latin, [](const Image::IImage& image) { return Image::InvertImage(&image, nullptr); },
        [](const CRect& rect, const Image::IImage&) { return rect; } },
    { "at 200 dpi", TGT_Latin, [](const Image::IImage& image) { return rescaled(image, 200); },
        [](const CRect& rect, const Image::IImage& original) { return scaledBack(rect, 200, original); } },
    { "at 600 dpi", TGT_Latin, [](const Image::IImage& image) { return rescaled(image, 600); },
        [](const CRect& rect, const Image::IImage& original) { return scaledBack(rect, 600, original); } },
};

// Text must stay first: the test takes the front list of blocksOf as the text blocks, and pairs
// the others with their types by index.
constexpr TBlockType comparedTypes[]{ BLT_Text, BLT_Table, BLT_RasterPicture };

// The rectangles of the blocks of each compared type.
CArray<CArray<CRect>> blocksOf(const Image::IImage& image, TTextGraphicsType script)
{
    const auto page =
        CreateObject<IPageExtractor>(PageExtractorName)->ExtractPage(image, *CreateObjectsExtractionParams(script));
    const auto layout = CTestAnalysis(page).AnalyzePage();
    CArray<CArray<CRect>> blocks;
    for (const TBlockType type : comparedTypes)
        blocks.push_back(RectsOf(*layout, type));
    return blocks;
}

// A heading over three columns, and two stories beside a photo.
CImage threeColumnsPage()
{
    CTestPage page;
    page.Line({ 300, 200, 2250, 300 });
    page.Columns({ 300, 400, 2250, 1900 }, 3);
    page.Photo({ 300, 2000, 1200, 3000 });
    page.Column({ 1300, 2000, 2250, 3000 });
    return page.DrawnImage();
}

// A heading and two texts with a ruled table between them: three pieces of text, just what the
// test demands at the least.
CImage reportPage()
{
    CTestPage page;
    page.Line({ 300, 200, 1500, 276 });
    page.Column({ 300, 350, 2250, 1400 });
    page.RuledTable({ 300, 1500, 2250, 2300 }, { .rows = 6, .columns = 4 });
    page.Column({ 300, 2400, 2250, 3000 });
    return page.DrawnImage();
}

TEST(TransformedPages, GiveTheBlocksOfTheOriginal)
{
    for (const auto& [pageName, original] :
        { std::pair{ "three columns and a photo", threeColumnsPage() }, std::pair{ "report", reportPage() } }) {
        const auto expected = blocksOf(*original, TGT_Latin);
        // Without this, an analysis that finds no text on either page would pass, since two empty
        // lists match.
        ASSERT_GE(expected.front().size(), 3U) << pageName;
        for (const CTransform& transform : transforms) {
            const auto found = blocksOf(*transform.apply(*original), transform.script);
            for (int index = 0; index < SizeOf(comparedTypes); ++index) {
                SCOPED_TRACE(std::string(pageName) + ", " + transform.name + ", blocks of type "
                    + std::to_string(comparedTypes[index]));
                // One matcher for each expected block, each to be paired with a different found
                // one, so a missing, extra or split block fails. Order is left out, and a type
                // absent from the original must be absent here too.
                std::vector<CNearMatcher> nearExpected;
                for (const CRect& rect : expected[index])
                    nearExpected.push_back(Near(rect, toleranceAt300Dpi));
                CArray<CRect> mappedBack;
                for (const CRect& rect : found[index])
                    mappedBack.push_back(transform.mapBack(rect, *original));
                EXPECT_THAT(mappedBack, testing::UnorderedElementsAreArray(nearExpected));
            }
        }
    }
}

} // namespace
} // namespace Paginax
