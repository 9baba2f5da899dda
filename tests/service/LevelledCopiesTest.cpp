// A page that the host levelled by a small rotation, with a table printed white on black, which the library reads on an
// inverted copy of its own: the scan gives the layout that the same pixels give when they are brought back onto the
// objects' page and analysed there, where no motion is stated.
#include "support/Analysis.h"
#include "support/HostObjects.h"
#include "support/Matchers.h"
#include "support/TestPage.h"

#include <paginax/platform/extraction/PageExtractor.h>

#include <map>

namespace Paginax {
namespace {

using namespace Folimar;
using namespace testing;

constexpr CSize pageSize(1700, 2200);
constexpr CSRect bandRect(200, 900, 1500, 1700);
// The text is found within its black ground.
constexpr int bandTolerance = 50;
// Where the motion rounds, a block may lie a pixel or two from where the pixels brought back put it.
constexpr int tolerance = 4;

// A heading, a story, and white text on a black ground.
CPageContent uprightContent()
{
    CTestPage drawing({ .width = pageSize.cx, .height = pageSize.cy });
    drawing.Line({ 200, 200, 1000, 276 });
    drawing.Column({ 200, 350, 1500, 800 });
    drawing.InvertedBand(bandRect);
    drawing.Column({ 200, 1800, 1500, 2000 });
    const auto page = CreateObject<IPageExtractor>(PageExtractorName)
                          ->ExtractPage(*drawing.DrawnImage(), *CreateObjectsExtractionParams());
    return DynamicCast<const CPageObjects>(page.Ptr())->Content();
}

// The blocks of the layout by kind: the rectangles around their regions as they lie on the scan.
std::map<TBlockType, CArray<CRect>> blocksOf(
    const ILayout& layout, const std::function<CPtr<Image::IRegion>(const Image::IRegion&)>& onScan)
{
    std::map<TBlockType, CArray<CRect>> blocks;
    for (const TBlockType type : { BLT_Text, BLT_Table, BLT_RasterPicture, BLT_Container }) {
        CArray<CRect>& rects = blocks[type];
        for (const IBlock* block : BlocksOf(layout, type))
            rects.push_back(onScan(*block->Region())->SurroundingRect());
    }
    return blocks;
}

TEST(LevelledCopies, GiveTheLayoutOfTheirPixelsOnTheObjectsPage)
{
    const CPageContent upright = uprightContent();
    for (const double degrees : { 0.4, -1.5, 4.0 }) {
        SCOPED_TRACE(std::to_string(degrees) + " degrees");
        const auto scanPage = HostLevelledPage(upright, degrees);

        // The scan's own pixels on the objects' page, within the part of the page that the scan's region shows.
        CPageContent back = upright;
        back.BlackWhiteImage = scanPage->ImagesOnObjectsPage().BlackWhite;
        back.OriginalImage = nullptr;
        back.ColorImage = nullptr;
        back.Region = scanPage->RegionInObjects();
        const auto backPage = MakeObject<CPageObjects>(back);
        const auto covered = scanPage->FromImage(*Image::MakeRegion(scanPage->ImageRect()))
                                 ->Intersected(upright.ExtractedObjects->PageRect());
        const auto backLayout = CreateEmptyLayout();
        CTestAnalysis(backPage).Session->AnalyzeRegion(covered, nullptr, backLayout, nullptr);
        const auto expected =
            blocksOf(*backLayout, [&](const Image::IRegion& region) { return scanPage->ToImage(region); });
        ASSERT_THAT(expected.at(BLT_Text), Contains(Near(scanPage->ToImage(CRect(bandRect)), bandTolerance)));

        const auto found = blocksOf(
            *CTestAnalysis(scanPage).AnalyzePage(), [](const Image::IRegion& region) { return region.Copy(); });
        for (const auto& [type, rects] : expected) {
            SCOPED_TRACE("block type " + std::to_string(type));
            CArray<Matcher<CRect>> near;
            for (const CRect& rect : rects)
                near.push_back(Near(rect, tolerance));
            EXPECT_THAT(found.at(type), UnorderedElementsAreArray(near));
        }
    }
}

} // namespace
} // namespace Paginax
