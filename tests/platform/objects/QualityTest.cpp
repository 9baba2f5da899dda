/*
 * Pins down the fixed-point arithmetic of CQuality, where 1024 stands for one, by exact values at
 * the points where truncation, rounding or overflow would show. Construction from fractions comes
 * first, then operators, conversion to an integer range and weighted means.
 */
#include "support/Matchers.h"

namespace Paginax {
namespace {

TEST(Quality, FractionsAreTruncatedAndChecked)
{
    EXPECT_EQ(CQuality(), UndefinedQuality);
    EXPECT_EQ(CQuality(1, 3).Value(), 341);
    EXPECT_EQ(CQuality(2, 3).Value(), 682);
    EXPECT_EQ(CQuality(1, 1000).Value(), 1);
    // Scaling by 1024 needs more than 32 bits here: 3 * 2^40 * 1024 is 3 * 2^50.
    EXPECT_EQ(CQuality(int64_t{ 3 } << 40, int64_t{ 4 } << 40).Value(), 768);
    EXPECT_EQ(CQuality(rational(1, 3), rational(2, 3)).Value(), 512);
    EXPECT_EQ(CQuality(rational(100001, 300000), rational(200002, 300000)).Value(), 512);
    EXPECT_EQ(CQuality(CQuality{ 188 }, CQuality{ 256 }).Value(), 752);

    // A fraction above one, below zero or over zero is refused, not clamped.
    EXPECT_THROW(CQuality(3, 2), CInternalError);
    EXPECT_THROW(CQuality(0, 0), CInternalError);
    EXPECT_THROW(CQuality(-1, 2), CInternalError);
    EXPECT_THROW(CQuality(rational(2, 3), rational(1, 3)), CInternalError);
}

TEST(Quality, ArithmeticTruncatesAtEveryStep)
{
    EXPECT_EQ((CQuality{ 1023 } * CQuality{ 1023 }).Value(), 1022);
    // Combines as 1 - (1 - a)(1 - b): half and half give three quarters.
    EXPECT_EQ((CQuality{ 512 } | CQuality{ 512 }).Value(), 768);
    EXPECT_EQ(CQuality{ 512 }.Softened(CQuality{ 682 }).Value(), 853);
    // The difference has no sign.
    EXPECT_EQ(CQuality{ 100 } - CQuality{ 300 }, CQuality{ 200 });
    EXPECT_EQ(CQuality{ 512 }.PartOf(5), 2);
    EXPECT_EQ(CQuality{ 512 }.RoundedPartOf(5), 3);
    // Halves round away from zero, so -2.5 gives -3.
    EXPECT_EQ(CQuality{ 512 }.RoundedPartOf(-5), -3);
    EXPECT_EQ(UnicodeStr(CQuality{ 51 }), L"0.050");
}

TEST(Quality, ConvertsToARangeWithHalvesUpward)
{
    // Each pair straddles a half: 127 * 4 / 1024 is just under 0.5, and 128 gives exactly 0.5.
    const std::pair<int, int> cases[] = { { 127, 0 }, { 128, 1 }, { 383, 1 }, { 384, 2 }, { 895, 3 }, { 896, 4 } };
    for (const auto& [quality, expected] : cases)
        EXPECT_EQ(CQuality(quality).ConvertToInt(0, 4), expected) << quality;
    EXPECT_EQ(WorstQuality.ConvertToInt(-5, 5), -5);
    EXPECT_THROW(UndefinedQuality.ConvertToInt(0, 4), CInternalError);
    EXPECT_THROW(BestQuality.ConvertToInt(5, 4), CInternalError);
}

TEST(Quality, CombinesByWeight)
{
    constexpr int64_t hugeArea = int64_t{ 1 } << 40;
    EXPECT_EQ(CQuality::CombineQualities(BestQuality, 3 * hugeArea, WorstQuality, hugeArea), CQuality{ 768 });
    // A weight of zero drops its quality, even an undefined one. When both weights are zero, the
    // plain mean is taken.
    EXPECT_EQ(CQuality::CombineQualities(CQuality{ 300 }, 7, UndefinedQuality, 0), CQuality{ 300 });
    EXPECT_EQ(CQuality::CombineQualities(CQuality{ 300 }, 0, CQuality{ 500 }, 0), CQuality{ 400 });
    EXPECT_EQ(CQuality::CombineQualities({}), WorstQuality);

    // 16 / 1024 is 1 / 64, and its sixth root is 1 / 2, hence 512.
    EXPECT_EQ(CQuality::CombineGeometricQualities(BestQuality, 5, CQuality{ 16 }, 1), CQuality{ 512 });
    EXPECT_EQ(CQuality::CombineGeometricQualities(BestQuality, hugeArea, BestQuality, 3), BestQuality);
    // One factor of zero makes the whole product zero, however small its weight.
    EXPECT_EQ(CQuality::CombineGeometricQualities(BestQuality, hugeArea, WorstQuality, 1), WorstQuality);
    EXPECT_EQ(CQuality::CombineGeometricQualities(CQuality{ 333 }, 1, WorstQuality, 0), CQuality{ 333 });
}

} // namespace
} // namespace Paginax
