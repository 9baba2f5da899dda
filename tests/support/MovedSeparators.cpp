/*
 * Checks that the separators found on a moved page are the upright page's, carried through a
 * transform. The upright layout is the reference: its points and regions go through the transform
 * first, and only the results are compared with the moved layout. Separators are paired by index,
 * first those that stand as blocks of their own, then those inside each box, so both layouts must
 * list them in the same order.
 */
#include "support/MovedSeparators.h"

#include "support/Analysis.h"

#include <paginax/platform/image/Region.h>

namespace Paginax {
namespace {

using namespace Folimar;
using namespace testing;

// Each region lies within the tolerance of the other: a moved pixel may land one beside where it lands for the other.
void expectRegionNear(const Image::IRegion& actual, const Image::IRegion& expected, int tolerance)
{
    // Containment is tested both ways, since this test alone would also pass for a region far
    // smaller than the expected one.
    EXPECT_TRUE(expected.Inflated(tolerance, tolerance)->Contains(&actual))
        << actual.SurroundingRect() << " reaches beyond " << expected.SurroundingRect();
    EXPECT_TRUE(actual.Inflated(tolerance, tolerance)->Contains(&expected))
        << actual.SurroundingRect() << " leaves out part of " << expected.SurroundingRect();
}

void expectPointNear(CPoint actual, CPoint expected, int tolerance, const char* what)
{
    // The axes are judged apart: with a tolerance of 3, a point that is off by 3 in both x and y
    // still passes.
    EXPECT_LE(std::abs(actual.x - expected.x), tolerance) << what << ' ' << actual << " for " << expected;
    EXPECT_LE(std::abs(actual.y - expected.y), tolerance) << what << ' ' << actual << " for " << expected;
}

void expectSeparatorMoved(
    const ISeparatorBlock& upright, const ISeparatorBlock& moved, const CPageTransform& uprightToScan, int tolerance)
{
    SCOPED_TRACE(upright.Region()->SurroundingRect());
    expectPointNear(moved.StartPoint(), uprightToScan.Apply(upright.StartPoint()), tolerance, "start");
    expectPointNear(moved.EndPoint(), uprightToScan.Apply(upright.EndPoint()), tolerance, "end");
    expectRegionNear(*moved.Region(), *uprightToScan.Apply(*upright.Region()), tolerance);
    // Type and thickness allow no tolerance, as a motion must leave them as they were.
    EXPECT_EQ(moved.SeparatorType(), upright.SeparatorType());
    EXPECT_EQ(moved.Thickness(), upright.Thickness());
}

using CSeparators = CArray<const ISeparatorBlock*>;

void expectSeparatorsMoved(
    const CSeparators& upright, const CSeparators& moved, const CPageTransform& uprightToScan, int tolerance)
{
    // The loop below indexes both arrays by the upright count, so unequal counts must stop here.
    // The assertion leaves this function only, and the caller goes on.
    ASSERT_EQ(moved.size(), upright.size());
    for (size_t index = 0; index < upright.size(); ++index)
        expectSeparatorMoved(*upright[index], *moved[index], uprightToScan, tolerance);
}

template<class Block>
CArray<const Block*> blocksOf(const ILayout& layout, TBlockType type)
{
    // The pointers are borrowed from the layout, which must outlive the array.
    CArray<const Block*> blocks;
    for (const IBlock* block : BlocksOf(layout, type))
        blocks.push_back(&CheckCast<Block>(*block));
    return blocks;
}

CSeparators separatorsOf(const ISeparatorsBoxBlock& box)
{
    CSeparators separators;
    for (const auto& separator : box.Separators())
        separators.push_back(separator.Ptr());
    return separators;
}

} // namespace

void DrawRules(CTestPage& page)
{
    page.Line({ 200, 200, 1100, 276 });
    page.Rule({ 200, 320, 1500, 324 });
    page.Paragraph({ 200, 380, 1500, 800 });
    page.Paragraph({ 200, 900, 800, 1400 });
    // Stands in the middle of the 100 pixels between the two paragraphs, with 48 pixels free on
    // either side.
    page.Rule({ 848, 900, 852, 1400 });
    page.Paragraph({ 900, 900, 1500, 1400 });
    page.Frame({ 200, 1500, 1500, 1950 });
    page.Paragraph({ 260, 1560, 1440, 1890 });
    page.Leader({ 200, 2020, 1500, 2028 });
}

void ExpectUprightSeparatorsMoved(
    const ILayout& upright, const ILayout& layout, const CPageTransform& uprightToScan, int tolerance)
{
    {
        // The enclosing braces end this trace before the boxes are compared, so that their
        // failures don't carry it.
        SCOPED_TRACE("separators on their own");
        expectSeparatorsMoved(blocksOf<ISeparatorBlock>(upright, BLT_Separator),
            blocksOf<ISeparatorBlock>(layout, BLT_Separator), uprightToScan, tolerance);
    }
    const auto uprightBoxes = blocksOf<ISeparatorsBoxBlock>(upright, BLT_SeparatorsBox);
    const auto boxes = blocksOf<ISeparatorsBoxBlock>(layout, BLT_SeparatorsBox);
    ASSERT_EQ(boxes.size(), uprightBoxes.size());
    for (size_t index = 0; index < boxes.size(); ++index) {
        SCOPED_TRACE(uprightBoxes[index]->Region()->SurroundingRect());
        expectRegionNear(*boxes[index]->Region(), *uprightToScan.Apply(*uprightBoxes[index]->Region()), tolerance);
        expectSeparatorsMoved(
            separatorsOf(*uprightBoxes[index]), separatorsOf(*boxes[index]), uprightToScan, tolerance);
    }
}

} // namespace Paginax
