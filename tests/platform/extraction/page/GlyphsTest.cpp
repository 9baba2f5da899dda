#include "platform/extraction/page/Glyphs.h"

#include <gtest/gtest.h>

namespace Paginax::Extraction {
namespace {

// A tall blob of two-pixel strokes, at 300 dpi.
CBlob tallBlob(int width, int height)
{
    return { .rect = CRect::FromSize({ width, height }), .statistics = { .blackPixels = 2 * height } };
}

TEST(Glyphs, TellsABracketFromALeaningRuleByTheWholeLean)
{
    const CPrintScale scale{ .resolution = 300 };
    // Over 149 pixels a rule may lean by almost three, so a blob of two strokes and that lean is no wider than one.
    EXPECT_FALSE(IsBracket(tallBlob(7, 149), scale));
    EXPECT_TRUE(IsBracket(tallBlob(8, 149), scale));
}

} // namespace
} // namespace Paginax::Extraction
