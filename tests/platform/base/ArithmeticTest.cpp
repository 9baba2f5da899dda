/*
 * Pins down the integer division helpers, the rational type and the rectangle arithmetic at their
 * limits: mixed signs, values beyond 32 bits, empty rectangles and clamped coordinates. Small
 * cases are compared with floating-point results, large ones with values worked out beforehand.
 * The tests share no state, and the random one has a fixed seed.
 */
#include <paginax/platform/base/Geometry.h>
#include <paginax/platform/base/Rational.h>

#include <gmock/gmock.h>

#include <cmath>
#include <random>

namespace Vexo {
namespace {

using namespace testing;

// Matches a callable that throws CCheckException with exactly this message, so the tests pass
// lambdas instead of values.
auto raises(const CMessage& message)
{
    return Throws<CCheckException>(Property(&CCheckException::Message, message));
}

TEST(Rounding, AgreesWithRealArithmeticForEverySign)
{
    for (int numerator = -13; numerator <= 13; ++numerator) {
        for (const int denominator : { -6, -5, -2, -1, 1, 2, 3, 4 }) {
            SCOPED_TRACE(Message() << numerator << '/' << denominator);
            const double exact = static_cast<double>(numerator) / denominator;
            EXPECT_EQ(FloorDiv(numerator, denominator), std::floor(exact));
            EXPECT_EQ(CeilDiv(numerator, denominator), std::ceil(exact));
            // The two roundings part at negative halves: -3/2 is -1.5, which goes up to -1 here
            // but away from zero to -2 below.
            EXPECT_EQ(RoundDivHalfUp(numerator, denominator), std::floor(exact + 0.5));
            EXPECT_EQ(RoundDivHalfAway(numerator, denominator), std::round(exact));
            EXPECT_EQ(rational(numerator, denominator).Round(), std::floor(exact + 0.5));
        }
    }
    // The product is 6'000'000'000, beyond 32 bits, though the quotient fits again.
    EXPECT_EQ(MulDivHalfUp(2'000'000'000, 3, 4), 1'500'000'000);
    EXPECT_THROW(FloorDiv(1, 0), CInternalError);
}

TEST(Rational, IsExactWhileTheReducedValueFits)
{
    EXPECT_EQ(rational(1, 3) + rational(1, 6), rational(1, 2));
    EXPECT_EQ(rational(1'000'000, 999'983) * rational(-999'983, 3'000'000), rational(-1, 3));
    EXPECT_EQ(rational(1, 2) / -2 - 1, rational(-5, 4));
    // The cross products, 3'999'999'996'000'000'000 and 3'999'999'996'000'000'001, differ by one,
    // which a double cannot tell apart.
    EXPECT_LT(rational(1'999'999'998, 1'999'999'999), rational(1'999'999'999, 2'000'000'000));
    EXPECT_LT(rational(2'000'000'000, 1'999'999'999), std::int64_t{ 1 } << 62);
}

TEST(Rational, ApproximatesTermsThatDoNotFit)
{
    std::mt19937_64 random(1);
    for (int round = 0; round < 1000; ++round) {
        const auto numerator = static_cast<std::int64_t>(random()) >> 4;
        const auto denominator = static_cast<std::int64_t>(random() >> (4 + round % 12)) + 1;
        const double exact = static_cast<double>(numerator) / static_cast<double>(denominator);
        // The tolerance is relative for quotients above 1 and absolute below.
        EXPECT_NEAR(rational(numerator, denominator).ToDouble(), exact, 1e-9 * std::max(1.0, std::abs(exact)));
    }
}

TEST(Rational, RaisesOnlyForAValueBeyondItsRangeOrAZeroDivisor)
{
    EXPECT_THAT([] { return rational(2'000'000'000) * 2; }, raises(ERR_RATIONAL_OVERFLOW));
    EXPECT_THAT([] { return rational(1) / 0; }, raises(ERR_DIVIDE_ZERO));
    EXPECT_EQ(rational(1, std::int64_t{ 1 } << 40), 0);
}

TEST(Geometry, UnionIgnoresEmptyRectanglesAndADisjointIntersectionIsZero)
{
    const CSRect rect(10, 20, 30, 60);
    const CSRect empty(100, 100, 100, 200);
    EXPECT_EQ(rect | empty, rect);
    EXPECT_EQ(empty | rect, rect);
    EXPECT_EQ(empty | empty, CSRect());
    EXPECT_EQ(rect | CSRect(0, 30, 5, 70), CSRect(0, 20, 30, 70));
    EXPECT_EQ(rect & CSRect(20, 0, 50, 30), CSRect(20, 20, 30, 30));
    // Shifted by its own width, the rectangle starts at 30, where the other ends; sides that
    // merely touch share no area.
    EXPECT_EQ(rect & rect.Shifted(20, 0), CSRect());
    EXPECT_FALSE(rect.Intersects(rect.Shifted(20, 0)));
}

TEST(Geometry, ShortRectanglesMeasureWideAndClampInsteadOfWrapping)
{
    // -30000 less 5000 does not fit in 16 bits, so it stops at -32768. The area, 65535 squared,
    // exceeds a 32-bit int.
    const CSRect huge = CSRect(-30000, -30000, 30000, 30000).Inflated(5000);
    EXPECT_EQ(huge, CSRect(-32768, -32768, 32767, 32767));
    EXPECT_EQ(huge.Area(), 65535LL * 65535);
}

TEST(Geometry, EverySideBehavesAlike)
{
    const CSRect rect(10, 20, 30, 60);
    EXPECT_EQ(rect.OuterStrip(SD_Left, 4), CSRect(6, 20, 10, 60));
    EXPECT_EQ(rect.InnerStrip(SD_Bottom, 4), CSRect(10, 56, 30, 60));
    for (const TSide side : AllSides) {
        // On the left the neighbour spans 2 to 7: it is 3 away from the side at 10, and its far
        // side is 8 away, hence the inset of -8.
        const CSRect neighbour = rect.Extended(side, 3).OuterStrip(side, 5);
        EXPECT_EQ(GapBeyond(rect, side, neighbour), 3);
        EXPECT_EQ(Gap(neighbour, rect, AxisOf(side)), 3);
        EXPECT_EQ(Inset(rect, side, neighbour), -8);
        EXPECT_EQ(rect.Transposed().Side(TransposedSide(side)), rect.Side(side));
    }
}

} // namespace
} // namespace Vexo
