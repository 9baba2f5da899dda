// The blocks that cut each other are found through an index of their rectangles; the pairs must be those of the walk
// over every earlier block for each block, kept here as it was written before the index, and in its order.
#include "elements/free_text/builder/ExactRegions.h"
#include "support/RandomNumbers.h"

#include <gtest/gtest.h>

namespace Paginax {
namespace {

using namespace FreeText;

CArray<std::pair<int, int>> walkedPairs(const CTextBlocks& blocks)
{
    CArray<std::pair<int, int>> pairs;
    for (int later = 0; later < SizeOf(blocks); ++later) {
        for (int earlier = 0; earlier < later; ++earlier) {
            if (blocks[earlier]->Overlaps(*blocks[later]))
                pairs.emplace_back(later, earlier);
        }
    }
    return pairs;
}

TEST(ExactRegions, BlocksThatOverlapPairAsTheWalkOverAllEarlierBlocksPairedThem)
{
    int pairsCount = 0;
    for (unsigned seed = 1; seed <= 300; ++seed) {
        CRandomNumbers random(seed);
        // Mostly small, now and then long or the same as another; a block is never empty.
        const auto rect = [&]() -> CSRect {
            const int left = random.Between(0, 400);
            const int top = random.Between(0, 400);
            const int longest = random.OneIn(8) ? 400 : 40;
            return { left, top, left + random.Between(1, longest), top + random.Between(1, longest) };
        };
        CArray<CPtr<const CLineFragment>> fragments;
        CTextBlocks blocks;
        for (int count = random.Between(0, 150); count > 0; --count) {
            const CSRect place =
                !blocks.empty() && random.OneIn(10) ? blocks[random.Between(0, SizeOf(blocks) - 1)]->Rect() : rect();
            fragments.push_back(MakeObject<CLineFragment>(MakeObject<CWordFragment>(place)));
            blocks.push_back(std::make_unique<CTextBlock>(fragments.back().Ptr()));
        }
        const auto walked = walkedPairs(blocks);
        ASSERT_EQ(OverlappingPairs(blocks), walked) << "seed " << seed;
        pairsCount += SizeOf(walked);
    }
    // The cases hold many pairs.
    EXPECT_GT(pairsCount, 3000);
}

} // namespace
} // namespace Paginax
