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

} // namespace
} // namespace Paginax
