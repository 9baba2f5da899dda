// A page that the host levelled by a small rotation, and the copies that the library makes of it, inverted, mirrored or
// turned: a region carried onto a copy lies there as on the page, and a block found on a copy comes back onto the page
// as it lay there, neither grown by the bounding rectangles of its turned corners nor frayed at its edges; a table
// keeps its grid.
#include "elements/grid/SplitPoint.h"
#include "found/FoundTableBlock.h"
#include "models/transformed/TransformedDocumentModel.h"
#include "output/FoundLayoutConverter.h"
#include "support/HostObjects.h"
#include "support/TestPage.h"
#include "toolset/imaging/RegionOperations.h"
#include "toolset/ranges/Selection.h"

namespace Paginax {
namespace {

using namespace testing;
using namespace Folimar;

struct CCopy {
    const char* name;
    CPageTransformation transformation;
    // Whether the copy's sides are the page's exchanged.
    bool isTurned = false;
};

const CCopy copies[]{
    { "inverted", { .Invert = true } },
    { "mirrored", { .Mirror = true } },
    { "turned clockwise", { .Rotation = RT_Clockwise }, true },
};

constexpr CSize pageSize(1700, 2200);
// Rectangles of the page's objects, across the page and at its edges.
constexpr CSRect bodyRect(200, 300, 1500, 1000);
constexpr CSRect tableRect(200, 1100, 1500, 1500);
constexpr CSRect narrowRect(1480, 600, 1490, 1900);

// The upright page's objects, with the scan that the host levelled by the angle.
CPtr<const IPageObjects> levelledPage(double degrees)
{
    CTestPage drawing({ .width = pageSize.cx, .height = pageSize.cy });
    drawing.Column(bodyRect);
    drawing.RuledTable(tableRect, { .rows = 4, .columns = 3 });
    CPageContent upright = DynamicCast<const CPageObjects>(drawing.PageObjects())->Content();
    upright.BlackWhiteImage = drawing.DrawnImage();
    return HostLevelledPage(upright, degrees);
}

CSize sizeOn(const CCopy& copy, const CRect& rect)
{
    return copy.isTurned ? rect.Size().Transposed() : rect.Size();
}

// Rectangles and regions go onto the copy and back unchanged, and keep their size and shape on it.
TEST(LevelledCopies, CarryRectanglesAndRegionsOverAndBackAsTheyWere)
{
    for (const double degrees : { 0.4, -1.5, 4.0 }) {
        const auto page = levelledPage(degrees);
        for (const CCopy& copy : copies) {
            SCOPED_TRACE(std::to_string(degrees) + " degrees, " + copy.name);
            const auto copied = page->CreateTransformed(*page->RegionInImage(), copy.transformation);
            for (const CSRect rect : { bodyRect, tableRect, narrowRect }) {
                const CSRect onCopy = CFoundLayoutConverter::ConvertRect(rect, page, copied);
                EXPECT_EQ(CRect(onCopy).Size(), sizeOn(copy, rect));
                EXPECT_EQ(CFoundLayoutConverter::ConvertRect(onCopy, copied, page), rect);

                const auto region = ImageWrapper::CreateRegion(rect);
                const auto regionOnCopy = CFoundLayoutConverter::ConvertRegion(region, page, copied);
                EXPECT_EQ(regionOnCopy->Area(), region->Area());
                EXPECT_TRUE(CFoundLayoutConverter::ConvertRegion(regionOnCopy, copied, page)->IsEqualTo(region));
                // As the inverted, right-to-left and vertical-text models hand it to their competition on the copy.
                const auto carried = CarryRegionOver(*region, *page, *copied);
                EXPECT_TRUE(carried->IsEqualTo(regionOnCopy));
                EXPECT_EQ(carried->GetRects().size(), 1U);
            }
        }
    }
}

// A table found on the inverted copy comes back with its rectangle, its boundaries and its cells where they lie on
// the page.
TEST(LevelledCopies, GiveATableFoundOnACopyItsGridOnThePage)
{
    const auto page = levelledPage(4);
    const auto copied = page->CreateTransformed(*page->RegionInImage(), { .Invert = true });
    const CSRect onCopy = CFoundLayoutConverter::ConvertRect(tableRect, page, copied);
    const auto moved = [&](const CSRect& rect) {
        return rect.Shifted(onCopy.left - tableRect.left, onCopy.top - tableRect.top);
    };

    const CSRect upper(tableRect.left, tableRect.top, tableRect.right, 1300);
    const CSRect lower(tableRect.left, 1300, tableRect.right, tableRect.bottom);
    const auto table = MakeObject<CFoundTableBlock>(moved(tableRect));
    const CPtr<const CSplitPoint> rule =
        MakeObject<CSplitPoint>(false, moved({ 200, 1298, 1500, 1302 }), SC_BlackSeparator);
    table->SetHorzSplitPoints({ rule });
    constexpr int outer = CFoundTableCell::OuterBorderId;
    table->AddCell(MakeObject<CFoundTableCell>(moved(upper.Inflated(-20)), outer, outer, outer, 0));
    table->AddCell(MakeObject<CFoundTableCell>(moved(lower.Inflated(-20)), outer, 0, outer, outer));
    table->CreateSplitMap();
    const auto found = MakeObject<CFoundLayout>();
    found->GetBlock()->AddChild(table);

    CStrictConversionCallback callback;
    const auto converted =
        CFoundLayoutConverter(copied, page)
            .Convert(ImageWrapper::CreateRegion(copied->ExtractedObjects()->PageRect()), found, callback);
    ASSERT_NE(converted, nullptr);
    ASSERT_THAT(converted->GetBlock()->Children(), SizeIs(1));
    const auto& back = CheckCast<CFoundTableBlock>(*converted->GetBlock()->Children()[0]);
    EXPECT_EQ(back.GetSurroundingRect(), tableRect);
    ASSERT_THAT(back.SplitPointsAlong(AX_Vertical), SizeIs(1));
    EXPECT_EQ(back.SplitPointsAlong(AX_Vertical)[0]->GetPosition(), rule->GetPosition() - (onCopy.top - tableRect.top));
    EXPECT_THAT(Mapped(back.GetCells(), [](const auto& cell) { return cell->GetKernelRect(); }),
        ElementsAre(upper.Inflated(-20), lower.Inflated(-20)));
}

} // namespace
} // namespace Paginax
