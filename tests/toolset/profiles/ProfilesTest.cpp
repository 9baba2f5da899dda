/*
 * Checks histogram searches, filters, medians and extremes, then interval lists and the profiles
 * built from them. Ranges exclude their end, and results are positions in the whole profile, not
 * offsets into the range. Several profiles carry values just outside the tested range, such as the
 * leading 9 or 50, so reading beyond it would change the answer.
 */
#include "toolset/profiles/Profiles.h"

#include "toolset/profiles/Histogram.h"
#include "toolset/profiles/IntervalTools.h"

#include <gmock/gmock.h>

namespace Paginax {
namespace {

using namespace Histogram;
using testing::ElementsAre;
using testing::IsEmpty;
using TInts = std::vector<int>;
using TPacks = std::vector<CPackOfInts>;
using TIntervals = std::vector<CSInterval>;

TEST(Histogram, FindsTheFirstOrLastExtreme)
{
    const TInts profile{ 9, 3, 1, 1, 3, 0 };
    EXPECT_EQ(Min(profile, 1, 5), 2);
    EXPECT_EQ(ReverseMin(profile, 1, 5), 3);
    EXPECT_EQ(Max(profile, 1, 5), 1);
    EXPECT_EQ(ReverseMax(profile, 1, 5), 4);
    EXPECT_EQ(Min(profile), 5);
    // An empty range is accepted even beyond the six values: the forward search returns its start,
    // 8, and the reverse one the position before its end, 6.
    EXPECT_EQ(Max(profile, 8, 7), 8);
    EXPECT_EQ(ReverseMax(profile, 8, 7), 6);
    EXPECT_THROW(Max(profile, 0, 7), CInternalError);
}

TEST(Histogram, ScansStopAtTheFirstFailure)
{
    using TScan = int (*)(TProfile, int, int, int);
    struct CCase {
        TScan Scan;
        int Argument;
        int Stop;
        int StopInEmptyRange; // from 4 to 2
    };
    const TInts profile{ 7, 1, 1, 2, 3, 5, 7, 0 };
    // A scan returns the first position that fails. If none does, a forward scan gives the end of
    // the range, and a reverse scan the position before its start. The slope at i is the value at
    // i less the one at i - 1, so slope scans leave the first position out. For example,
    // ScanWhileSlopeL with 2 passes 0, 1, 1 and stops at 5, where 5 - 3 = 2.
    const CCase cases[] = { { ScanWhileE, 1, 3, 4 }, { ScanWhileNE, 0, 7, 4 }, { ScanWhileL, 3, 4, 4 },
        { ScanWhileG, 1, 1, 4 }, { ReverseScanWhileE, 7, 5, 1 }, { ReverseScanWhileNE, 2, 3, 1 },
        { ReverseScanWhileL, 8, 0, 1 }, { ReverseScanWhileG, 3, 4, 1 }, { ScanWhileSlopeE, 0, 3, 5 },
        { ScanWhileSlopeNE, 0, 2, 5 }, { ScanWhileSlopeL, 2, 5, 5 }, { ScanWhileSlopeG, -1, 7, 5 },
        { ReverseScanWhileSlopeE, 2, 4, 1 }, { ReverseScanWhileSlopeNE, 0, 2, 1 }, { ReverseScanWhileSlopeL, 3, 1, 1 },
        { ReverseScanWhileSlopeG, 2, 6, 1 }, { ScanWhileSumLE, 4, 4, 2 } };
    for (const CCase& scan : cases) {
        SCOPED_TRACE(&scan - cases);
        EXPECT_EQ(scan.Scan(profile, 1, 7, scan.Argument), scan.Stop);
        EXPECT_EQ(scan.Scan(profile, 4, 2, scan.Argument), scan.StopInEmptyRange);
    }
}

TEST(Histogram, MomentsUseAbsolutePositions)
{
    const TInts profile{ 50, 0, 0, 4, 0, 4 };
    EXPECT_EQ(Sum64(profile, 1, 6), 8);
    EXPECT_EQ(DoubleExpectation(profile, 1, 6), 4.0);
    EXPECT_EQ(DoubleDisp(profile, 1, 6), 1.0);
    // Two equal shares of one half make the sum of p * log2(p) equal to -1; the sign is not
    // reversed.
    EXPECT_EQ(DoubleEntropy(profile, 1, 6), -1.0);
    // With no weight in the range, its middle, (1 + 3) / 2, stands in for the mean.
    EXPECT_EQ(DoubleExpectation(profile, 1, 3), 2.0);
    EXPECT_EQ(DoubleDisp(profile, 1, 3), 0.0);
}

TEST(Histogram, FiltersReadTheUnfilteredValues)
{
    const auto filtered = [](void (*filter)(std::span<int>, int, int), TInts profile, int first, int second) {
        filter(profile, first, second);
        return profile;
    };
    EXPECT_THAT(filtered(Integrate, { 5, 1, 2, 3, 5 }, 1, 4), ElementsAre(5, 1, 3, 6, 5));
    EXPECT_THAT(filtered(Differentiate, { 5, 1, 3, 6, 5 }, 1, 4), ElementsAre(5, 1, 2, 3, 5));
    // The weights are 1, 2, 1 over 4 and the ends are kept. The third value is 8 / 4 = 2; had it
    // read the already filtered 4, it would be 1.
    EXPECT_THAT(filtered(CosinusFilter, { 0, 8, 0, 0 }, 0, 4), ElementsAre(0, 4, 2, 0));
    EXPECT_THAT(filtered(CosinusFilter, { -1, -2, -1 }, 0, 3), ElementsAre(-1, -1, -1));
    EXPECT_THAT(filtered(MedianFilter, { 1, 9, 2, 8, 8 }, 0, 5), ElementsAre(1, 2, 8, 8, 8));
    EXPECT_THAT(filtered(MedianFilter, { 1, 9 }, 0, 2), ElementsAre(1, 9));
    // Here the numbers are a size and a reach: four values, each averaged with up to one neighbour
    // on either side. The fourth gives (3 + 4) / 2 = 3, and 99 lies outside.
    EXPECT_THAT(filtered(FrameFilter, { 1, 2, 3, 4, 99 }, 4, 1), ElementsAre(1, 2, 3, 3, 99));
}

TEST(Histogram, MediansOfValues)
{
    TInts values{ 5, 1, 3, 2 };
    EXPECT_EQ(FindMedian(values), 3);
    EXPECT_THAT(values, ElementsAre(1, 2, 3, 5));
    EXPECT_EQ(FindSyMedian(values, rational(1, 4)), 2);
    // One value lies below 2, and half of the equal one is added: 1.5 / 4 = 3 / 8.
    EXPECT_EQ(FindSyMedianReverse(values, 2), rational(3, 8));
    EXPECT_EQ(FindSyMedianReverse(values, 4), rational(3, 4));
    EXPECT_THROW(FindSyMedian(values, 1), CInternalError);
    EXPECT_THROW(FindMedianSorted(TInts()), CInternalError);
    EXPECT_THROW(FindSyMedianReverse(TInts(), 0), CInternalError);
}

TEST(Histogram, MediansOfPacksLeanLow)
{
    TPacks packs{ { 30, 3 }, { 10, 1 }, { 20, 1 } };
    // In order of value the counts are 1, 1, 3. Half of 5 is cut to 2, reached at 20; the exact
    // 2.5 in the next line is reached only at 30.
    EXPECT_EQ(FindMedian(packs), 20);
    EXPECT_EQ(FindSyMedian(packs, rational(1, 2)), 30);
    EXPECT_EQ(FindSyMedianReverse(packs, 30), rational(7, 10));
    EXPECT_EQ(FindMedianSorted(TPacks{ { 10, 2 }, { 30, 2 } }), 10);
    EXPECT_EQ(FindMedianSorted(TPacks{ { 10, 0 }, { 30, 1 } }), 10);
    EXPECT_THROW(FindMedianSorted(TPacks{ { 10, -1 } }), CInternalError);
    EXPECT_THROW(FindSyMedianReverse(TPacks{ { 10, 0 } }, 10), CInternalError);
}

TEST(Histogram, ExtremumsAlternateAndEndAsAsked)
{
    const auto max = [](int position) { return CExtremumInfo{ position, true }; };
    const auto min = [](int position) { return CExtremumInfo{ position, false }; };
    const TInts profile{ 1, 3, 3, 2, 4, 0 };
    // A plateau counts at its last position, so the two 3s give 2.
    EXPECT_THAT(FindExtremums(profile, 0, 6, true, true), ElementsAre(max(2), min(3), max(4)));
    EXPECT_THAT(FindExtremums(profile, 0, 6, false, false), ElementsAre(min(0), max(2), min(3), max(4), min(5)));
    EXPECT_THAT(FindExtremums(profile, 0, 3, true, true), IsEmpty());
    EXPECT_THAT(FindExtremums(profile, 3, 3, true, true), IsEmpty());
}

TEST(Histogram, SaddleIsTheMiddleOfTheDeepestValley)
{
    const auto saddleOf = [](const TInts& profile) {
        TInts found{ 99, 99, 99 };
        // The three outputs refer into found, and FindSaddle finishes before push_back can
        // reallocate it. A 99 left over shows an output that was not written.
        found.push_back(FindSaddle(profile, 0, SizeOf(profile), found[0], found[1], found[2]));
        return found;
    };
    // The valley between 9 and 7 is 4 deep, against 3 for the one between 5 and 9. Of its two
    // bottom positions, 4 and 5, the upper is taken.
    EXPECT_THAT(saddleOf({ 1, 5, 2, 9, 3, 3, 7, 1 }), ElementsAre(3, 5, 6, true));
    // At equal depth the wider bottom wins, and at equal width the first.
    EXPECT_THAT(saddleOf({ 5, 2, 2, 2, 9, 2, 5 }), ElementsAre(0, 2, 4, true));
    EXPECT_THAT(saddleOf({ 5, 2, 9, 2, 5 }), ElementsAre(0, 1, 2, true));
    EXPECT_THAT(saddleOf({ 5, 2, 9, 2, 2, 5 }), ElementsAre(2, 4, 5, true));
    EXPECT_THAT(saddleOf({ 1, 2, 3, 1 }), ElementsAre(-1, -1, 2, false));
    EXPECT_THAT(saddleOf({ 1, 2 }), ElementsAre(99, 99, 99, false));
}

TEST(IntervalTools, MergesWithinTheGap)
{
    const TIntervals intervals{ { 10, 12 }, { 0, 5 }, { 5, 8 }, { 1, 3 } };
    // A gap of -1 demands a real overlap: 0 to 5 absorbs 1 to 3 but only touches 5 to 8.
    EXPECT_EQ(IntervalTools::Merged(intervals, -1), (TIntervals{ { 0, 5 }, { 5, 8 }, { 10, 12 } }));
    EXPECT_EQ(IntervalTools::Merged(intervals, 0), (TIntervals{ { 0, 8 }, { 10, 12 } }));
    EXPECT_EQ(IntervalTools::Merged(intervals, 2), (TIntervals{ { 0, 12 } }));
    EXPECT_THAT(IntervalTools::Merged({}, 0), IsEmpty());
    EXPECT_THROW((void)IntervalTools::Merged({ { 0, 5 }, { 7, 7 } }, 0), CInternalError);
}

TEST(IntervalTools, MeasuresWhatIsCoveredAndWhatIsNot)
{
    const TIntervals intervals{ { 10, 14 }, { 0, 5 }, { 8, 8 }, { 3, 7 } };
    EXPECT_EQ(IntervalTools::CoveredLength(intervals), 11);
    EXPECT_EQ(IntervalTools::CoveredLength(intervals, { 2, 11 }), 6);
    EXPECT_EQ(IntervalTools::Uncovered(intervals, { 2, 20 }), (TIntervals{ { 7, 10 }, { 14, 20 } }));
    EXPECT_EQ(IntervalTools::GapsBetween(TIntervals{ { 0, 5 }, { 8, 9 } }), (TIntervals{ { 5, 8 } }));
}

TEST(Profiles, SumsClippedIntervalsAndFindsRuns)
{
    CProfileBuilder builder({ 10, 16 });
    builder.Add({ 0, 12 });
    builder.Add({ 11, 13 }, 5);
    builder.Add({ 15, 40 });
    builder.Add({ 20, 40 });
    const TInts profile = builder.Build();
    // Parts outside 10 to 16 are dropped, so the interval from 20 adds nothing. Position 11 gets 1
    // + 5 = 6.
    EXPECT_THAT(profile, ElementsAre(1, 6, 5, 0, 0, 1));
    EXPECT_EQ(FindRuns(profile, 10, [](int value) { return value > 0; }), (TIntervals{ { 10, 13 }, { 15, 16 } }));
}

} // namespace
} // namespace Paginax
