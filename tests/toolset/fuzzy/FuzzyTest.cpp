/*
 * Pins down the integer arithmetic of fuzzy grades, which run from 0 to 1024. Thresholds turn a
 * measure into a grade along a linear ramp, intervals join two ramps into a trapezoid, and
 * qualities combine several grades into one. The expected numbers are exact, so rounding instead
 * of truncating, or truncating at another point, fails here. The last test covers the step from
 * points to pixels, whose truncation also shows in bounds scaled by InPixels.
 */
#include "toolset/fuzzy/FuzzyInterval.h"
#include "toolset/fuzzy/Qualities.h"

#include <gmock/gmock.h>

namespace Paginax {
namespace {

using testing::ElementsAre;

// T has to be named at the call, as in grades<int>, because a braced list gives the compiler
// nothing to deduce it from.
template<class T, class Grade>
std::vector<int> grades(std::vector<T> measures, Grade grade)
{
    return Mapped(measures, [&](const T& measure) { return grade(measure).Value(); });
}

TEST(FuzzyThreshold, TruncatesBothRamps)
{
    // At 11 the rising ramp gives 1024 * 1 / 10 = 102.4 and the falling one 921.6. Both are cut,
    // so the two grades of one measure may add up to 1023.
    constexpr CFuzzyThreshold threshold{ 10, 20 };
    EXPECT_THAT(grades<int>({ 10, 11, 15, 19, 20, 25 }, [&](int x) { return threshold.Above(x); }),
        ElementsAre(0, 102, 512, 921, 1024, 1024));
    EXPECT_THAT(grades<int>({ 10, 11, 15, 19, 20, 25 }, [&](int x) { return threshold.Below(x); }),
        ElementsAre(1024, 921, 512, 102, 0, 0));
}

TEST(FuzzyThreshold, TakesEveryKindOfMeasure)
{
    constexpr CFuzzyThreshold ratios{ rational(1, 2), rational(3, 2) };
    // The threshold is the subject here: LessThan(x) rises with x and GreaterThan(x) falls. For
    // 5/4 between 1/2 and 3/2 a quarter of the ramp is left, hence 256.
    static_assert(ratios.LessThan(1) == CQuality(512));
    EXPECT_EQ(ratios.GreaterThan(rational(5, 4)).Value(), 256);
    EXPECT_EQ(ratios.LessThan(rational(1, 2)).Value(), 0);

    constexpr CFuzzyThreshold qualities{ CQuality(512), CQuality(768) };
    EXPECT_EQ(qualities.GreaterThan(CQuality(640)).Value(), 512);
    EXPECT_EQ(qualities.LessThan(CQuality(700)).Value(), 752);

    EXPECT_EQ(RisingRamp(rational(5, 4), 1, 2).Value(), 256);
    EXPECT_EQ(RisingRamp(1.25, 1, 2).Value(), 256);
    EXPECT_EQ(RisingRamp(std::int64_t{ 1 } << 40, 0, std::int64_t{ 1 } << 42).Value(), 256);
    // The span from INT_MIN to INT_MAX is 2^32 - 1, so the differences do not fit an int.
    EXPECT_EQ(RisingRamp(0, INT_MIN, INT_MAX).Value(), 512);
    EXPECT_EQ(RisingRamp(rational(1'000'000'006, 1'000'000'007), rational(1, 999'999'937), 1).Value(), 1023);
}

TEST(FuzzyThreshold, AcceptsNegativeEqualAndReversedBounds)
{
    EXPECT_EQ(RisingRamp(0, -30, 30).Value(), 512);
    EXPECT_EQ(FallingRamp(-3, -4, 0).Value(), 768);
    // Equal and reversed bounds both become a step just after the lower bound: 5 still counts as
    // not above, 6 counts in full.
    for (const int upper : { 5, 2 }) {
        EXPECT_THAT(grades<int>({ 4, 5, 6 }, [&](int x) { return RisingRamp(x, 5, upper); }), ElementsAre(0, 0, 1024));
        EXPECT_THAT(
            grades<int>({ 4, 5, 6 }, [&](int x) { return FallingRamp(x, 5, upper); }), ElementsAre(1024, 1024, 0));
    }
}

TEST(FuzzyThreshold, ScalesItsBounds)
{
    // At 300 dpi the bounds 1 and 2 become 4 and 8 whole pixels before grading, so 5 gets 1/4.
    // Times, in the next case, keeps 2.5 as it is: 0.5 / 2.5 * 1024 is cut to 204.
    EXPECT_EQ(CFuzzyThreshold(1, 2).InPixels(300).Above(5).Value(), 256);
    EXPECT_EQ(CFuzzyThreshold(rational(1, 2), 1).Times(5).Above(3).Value(), 204);
    EXPECT_EQ(CFuzzyInterval(1, 2, 3, 4).InPixels(300).Contains(15).Value(), 256);
    EXPECT_EQ(CFuzzyInterval(1, 2, 3, 4).Times(10).Contains(15).Value(), 512);
}

TEST(FuzzyInterval, IsATrapezoid)
{
    EXPECT_THAT(
        grades<int>({ -3, 0, 5, 10, 20, 25, 30, 40 }, [](int x) { return CFuzzyInterval(0, 10, 20, 30).Contains(x); }),
        ElementsAre(0, 0, 512, 1024, 1024, 512, 0, 0));
    EXPECT_THAT(grades<int>({ 5, 6, 8, 9 }, [](int x) { return CFuzzyInterval(5, 5, 8, 8).Contains(x); }),
        ElementsAre(0, 1024, 1024, 0));
    EXPECT_THROW(CFuzzyInterval(0, 20, 10, 30), CInternalError);
}

TEST(Qualities, CombineOverARange)
{
    const std::vector qualities{ CQuality(512), CQuality(768), CQuality(100) };
    // Grades multiply as fractions, cut after each step: 512 * 768 / 1024 = 384, then 384 * 100 /
    // 1024 = 37. For any, the complements multiply: 128, then 115, and 1024 - 115 = 909.
    EXPECT_EQ(QualityOfAll(qualities).Value(), 37);
    EXPECT_EQ(QualityOfAny(qualities).Value(), 909);
    EXPECT_EQ(QualityPiecesOf(qualities, std::identity(), &CQuality::Value)[1].weight, 768);
}

TEST(Qualities, CompareTwoMeasuresEitherWay)
{
    EXPECT_EQ(Likeness(3, 1).Value(), 341);
    EXPECT_EQ(Likeness(0, 0), BestQuality);
    EXPECT_TRUE(AreWithinRatio(2, 3, rational(3, 2)));
    EXPECT_FALSE(AreWithinRatio(31, 20, rational(3, 2)));
}

TEST(Points, TruncateTowardZeroOnce)
{
    EXPECT_EQ(FromPunctsToPixels(2, 300), 8);
    EXPECT_EQ(FromPunctsToPixels(-1, 300), -4);
    EXPECT_EQ(FromPunctsToPixels(1, 71), 0);
    EXPECT_EQ(FromPunctsToPixels(rational(1, 2), 300), 2);
    // Cutting 3/2 or 200/72 beforehand would give 2 or 3; only the full product 4.17 may be cut.
    EXPECT_EQ(FromPunctsToPixels(rational(3, 2), 200), 4);
}

} // namespace
} // namespace Paginax
