// A host's own page objects, written against the members that page objects had in the first release, get the layouts
// that the library's page objects of the same content get: those that pass every member to the library's page
// objects, and those that state their motion only by converting, on drawn pages that the host turned, mirrored, shifted
// into a larger scan or levelled by a small rotation.
#include "support/Analysis.h"
#include "support/HostObjects.h"
#include "support/TestPage.h"

#include <paginax/platform/image/Region.h>

#include <sstream>

namespace Paginax {
namespace {

using namespace Folimar;
using namespace testing;

constexpr CSize pageSize(1700, 2200);

// Text, a ruled table, a photograph, a tint behind text and an inverted band: the picture's tones and the tint's
// colour are read from the images on the objects' page, the band from a transformed copy of the page.
CPtr<const IPageObjects> drawnPage()
{
    CTestPage page({ .width = pageSize.Width(), .height = pageSize.Height() });
    page.Line({ 200, 150, 1100, 226 });
    page.Paragraph({ 200, 300, 1500, 600 });
    page.Photo({ 900, 650, 1500, 1050 });
    page.Paragraph({ 200, 650, 800, 1050 });
    page.RuledTable({ 200, 1100, 1500, 1500 }, { .rows = 4, .columns = 3 });
    page.Tint({ 180, 1550, 1520, 1800 }, 190);
    page.Paragraph({ 200, 1570, 1500, 1780 });
    page.InvertedBand({ 200, 1850, 1500, 2050 });
    return page.PageObjects();
}

// Every block, depth first, with all that a host reads of it.
std::string described(const IBlock& block)
{
    std::ostringstream text;
    text << block.Type();
    for (const CRect& rect : block.Region()->GetRects())
        text << ' ' << rect;
    if (const auto* textBlock = DynamicCast<const ITextBlock>(&block)) {
        const IOrientation& orientation = textBlock->TextOrientation().Orientation();
        text << " turned " << orientation.Rotation() << (orientation.IsMirrored() ? " mirrored" : "");
    }
    if (const auto* table = DynamicCast<const ITableBlock>(&block)) {
        for (const auto& lines : { table->HorizontalLines(), table->VerticalLines() }) {
            text << " |";
            for (const int line : lines)
                text << ' ' << line;
        }
    }
    if (const auto* separator = DynamicCast<const ISeparatorBlock>(&block))
        text << " from " << separator->StartPoint() << " to " << separator->EndPoint();
    text << '\n';
    if (block.Children() != nullptr) {
        for (const IBlock* child : *block.Children())
            text << described(*child);
    }
    return text.str();
}

std::string layoutOf(const IPageObjects& page)
{
    const CTestAnalysis analysis(&page);
    return described(analysis.AnalyzePage()->TopBlock()) + "region:\n"
        + described(analysis.AnalyzeRegion(page.ImageRect().Inflated(-pageSize.Width() / 8))->TopBlock());
}

struct CMotion {
    const char* name;
    std::function<CPtr<const IPageObjects>(const IPageObjects& upright)> scanOf;
};

CMotion moved(const char* name, const CPageTransform& uprightToScan, CSize canvas, TRotationType rotation)
{
    return { name,
        [=](const IPageObjects& upright) { return HostMovedPage(upright, uprightToScan, canvas, rotation); } };
}

const CMotion motions[]{
    moved("turned clockwise", CPageTransform::Turn(RT_Clockwise, pageSize), pageSize.Transposed(), RT_Counterclockwise),
    moved("mirrored", CPageTransform::Mirror(pageSize), pageSize, RT_NoRotation),
    moved("shifted into a larger scan", CPageTransform::Shift(37, 21), CSize(1780, 2250), RT_NoRotation),
    { "levelled by 0.6 degrees",
        [](const IPageObjects& upright) {
            return HostLevelledPage(CheckCast<const CPageObjects>(&upright)->Content(), 0.6);
        } },
};

TEST(HostPageObjects, GetTheLayoutsOfThePageObjectsTheyStandFor)
{
    const auto upright = drawnPage();
    for (const CMotion& motion : motions) {
        SCOPED_TRACE(motion.name);
        const auto scan = CheckCast<const CPageObjects>(motion.scanOf(*upright));
        const std::string expected = layoutOf(*scan);
        ASSERT_THAT(expected, HasSubstr("\n3 ")) << "a picture";
        EXPECT_EQ(layoutOf(*ForwardingPageObjects(scan)), expected) << "forwarding";
        EXPECT_EQ(layoutOf(*ConvertingPageObjects(scan)), expected) << "converting";
    }
}

} // namespace
} // namespace Paginax
