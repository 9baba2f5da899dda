#include "elements/columns/incuts/TextColumnIncutsFinder.Cuts.h"

#include "support/TestPage.h"
#include "toolset/geometry/RegionPredicates.h"
#include "toolset/imaging/RegionOperations.h"

#include <gtest/gtest.h>

#include <random>

namespace Paginax {
namespace {

// The fragments beside a separator as they were found before: every fragment of the page's rows, then those inside
// the region.
CArray<const CWordFragment*> inRowsOfThePage(
    CSInterval rows, const Image::IRegion* region, const CWordFragments& fragments)
{
    CArray<const CWordFragment*> found = fragments.GetHorzStripObjects(rows.start, rows.end + 1);
    std::erase_if(found, [&](const CWordFragment* fragment) {
        return fragment->Top() < rows.start || !IsObjectInsideRegion(fragment->Rect(), region);
    });
    return found;
}

TEST(TextColumnIncutsSeparators, FragmentsBesideASeparatorAreThoseOfThePagesRowsInsideTheRegion)
{
    for (unsigned seed = 0; seed < 200; ++seed) {
        std::mt19937 random(seed);
        const auto between = [&](int min, int max) { return std::uniform_int_distribution<int>(min, max)(random); };
        CTestPage page;
        // Words on a coarse grid, so that many touch the region's edges and each other.
        for (int count = between(0, 60); count > 0; --count) {
            const int left = 10 * between(0, 40);
            const int top = 10 * between(0, 40);
            page.Word({ left, top, left + 10 * between(1, 6), top + 10 * between(1, 4) });
        }
        CArray<CRect> parts;
        for (int count = between(1, 3); count > 0; --count) {
            const int left = 10 * between(0, 30);
            const int top = 10 * between(0, 30);
            parts.emplace_back(left, top, left + 10 * between(1, 20), top + 10 * between(1, 20));
        }
        const auto region = ImageWrapper::CreateRegion(parts);
        const CWordFragments& words = page.Objects()->WordFragments();
        for (int question = 0; question < 10; ++question) {
            const int top = 10 * between(0, 40) + between(-1, 1);
            const CSInterval rows(top, top + between(0, 150));
            EXPECT_EQ(FragmentsInRows(rows, region.get(), words), inRowsOfThePage(rows, region.get(), words))
                << "seed " << seed << ", rows " << rows.start << "-" << rows.end;
        }
    }
}

// Whether a large left-over within the separator's rows reaches past it from the side, as it was found before: by
// filtering all the left-overs for each separator and asking each that is large.
bool hasLargeFragmentFromSideOfAll(
    const CArray<CPtr<const CWordFragment>>& leftOver, int lineHeight, const CSRect& separator, TSide side)
{
    return std::ranges::any_of(leftOver, [&](const auto& fragment) {
        const bool isLarge =
            fragment->Area() >= Square(lineHeight) && fragment->Rect().MinDimension() >= lineHeight / 2;
        return isLarge && separator.VertInterval().Contains(fragment->Rect().VertInterval())
            && GapBeyond(fragment->Rect(), side, separator) < 0;
    });
}

// Fragments and separators on a coarse grid, so that rows begin and end together, some of them reversed or without
// width or height, and line heights up to more than most fragments.
TEST(TextColumnIncutsSeparators, LargeFragmentsBesideASeparatorAreThoseThatFilteringAllFinds)
{
    int foundCount = 0;
    int askedCount = 0;
    for (unsigned seed = 0; seed < 300; ++seed) {
        std::mt19937 random(seed);
        const auto between = [&](int min, int max) { return std::uniform_int_distribution<int>(min, max)(random); };
        const auto drawRect = [&](int maxWidth, int maxHeight) {
            const int left = 5 * between(0, 40);
            const int top = 5 * between(0, 40);
            return CSRect(left, top, left + 5 * between(-1, maxWidth), top + 5 * between(-1, maxHeight));
        };
        CArray<CPtr<const CWordFragment>> leftOver;
        for (int count = between(0, 80); count > 0; --count)
            leftOver.push_back(MakeObject<CWordFragment>(drawRect(6, 4)));
        const int lineHeight = between(0, 30);
        const CLargeFragments large(leftOver, lineHeight);
        for (int count = 0; count < 20; ++count) {
            const CSRect rect = drawRect(2, 30);
            const auto separator = MakeObject<CBlackSeparator>(rect, true, BestQuality);
            for (const TSide side : { SD_Left, SD_Right }) {
                const bool expected = hasLargeFragmentFromSideOfAll(leftOver, lineHeight, rect, side);
                ASSERT_EQ(large.HasFromSide(CSeparatorVariant(separator.get()), side), expected)
                    << seed << " " << count;
                foundCount += expected;
                ++askedCount;
            }
        }
    }
    EXPECT_GT(foundCount, askedCount / 10);
    EXPECT_LT(foundCount, askedCount * 9 / 10);
}

} // namespace
} // namespace Paginax
