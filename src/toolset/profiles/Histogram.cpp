/*
 * Scans, measures and filters integer profiles, and finds their peaks and valleys. Most functions
 * cut the range out with slice, work on indexes relative to it, and add the offset back to answer
 * in absolute ones. The named scans differ just in the comparison they pass to four shared
 * templates, two for values and two for steps between neighbours. FindExtremums is built on the
 * step scans, while FindSaddle searches both sides of the highest peak with findDeepestValley.
 */
#include "toolset/profiles/Histogram.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numeric>
#include <utility>

using Vexo::SizeOf;

namespace Histogram {
namespace {

template<class T>
std::span<T> slice(std::span<T> profile, int from, int to)
{
    // An empty or reversed range becomes an empty span before the bounds are checked, so its ends
    // may lie outside the profile.
    if (from >= to)
        return {};
    VEXO_ASSUME(0 <= from && to <= SizeOf(profile));
    return profile.subspan(from, to - from);
}

template<class Iterator, class Test>
int countWhile(Iterator begin, Iterator end, Test test, int value)
{
    // The element is the left operand of the test, so std::less passes elements below the value.
    return static_cast<int>(std::find_if_not(begin, end, [&](int current) { return test(current, value); }) - begin);
}

template<class Test>
int scan(TProfile profile, int from, int to, Test test, int value)
{
    const TProfile range = slice(profile, from, to);
    return from + countWhile(range.begin(), range.end(), test, value);
}

template<class Test>
int reverseScan(TProfile profile, int from, int to, Test test, int value)
{
    const TProfile range = slice(profile, from, to);
    // Counting runs from the last element down. For the range 2 to 8 with 7, 6 and 5 passing, the
    // result is 7 - 3 = 4, the first failure met from the right.
    return to - 1 - countWhile(range.rbegin(), range.rend(), test, value);
}

template<class Test>
int scanSlope(TProfile profile, int from, int to, Test test, int step)
{
    const TProfile range = slice(profile, from, to);
    // A first value has no step inside the range, so it belongs to the run untested. For 1, 3, 6,
    // 5 and steps greater than 0 the run ends at offset 3, one past the peak.
    int end = 1;
    while (end < SizeOf(range) && test(range[end] - range[end - 1], step))
        ++end;
    return from + end;
}

template<class Test>
int reverseScanSlope(TProfile profile, int from, int to, Test test, int step)
{
    const TProfile range = slice(profile, from, to);
    if (range.empty())
        return to - 1;
    int start = SizeOf(range) - 1;
    // The step tested is the one leading into start. For 1, 3, 6, 5 and steps less than 0, start
    // moves from 3 to 2 and stops at the peak, because the step into it is +3.
    while (start > 0 && test(range[start] - range[start - 1], step))
        --start;
    return from + start;
}

// The sums of the values weighted by the powers of their index.
struct CMoments {
    std::int64_t Total = 0;
    std::int64_t First = 0;
    std::int64_t Second = 0;
};

CMoments calculateMoments(TProfile profile, int from, int to)
{
    CMoments moments;
    // Positions are absolute, so the mean comes out as an index of the whole profile. The 64-bit
    // type also makes the products below 64-bit.
    std::int64_t position = from;
    for (const int value : slice(profile, from, to)) {
        moments.Total += value;
        moments.First += position * value;
        moments.Second += position * position * value;
        ++position;
    }
    return moments;
}

// Replaces each inner value by a function of the unfiltered value and its two neighbours.
template<class Filter>
void filterTriples(std::span<int> range, Filter filter)
{
    if (range.empty())
        return;
    int previous = range.front();
    // std::exchange stores the filtered value and hands back the old one for the next triple. With
    // a median filter 0, 9, 0, 9 becomes 0, 0, 9, 9; using the new value as a neighbour would turn
    // the third element into 0. Ranges of one or two values are left alone.
    for (int i = 1; i + 1 < SizeOf(range); ++i)
        previous = std::exchange(range[i], filter(previous, range[i], range[i + 1]));
}

// The defaults describe the absence of a valley: depth 0 and positions of -1. Bottom is the middle
// of the flat stretch, and OuterPeak is the peak on the side away from the highest one.
struct CValley {
    int Depth = 0;
    int FlatLength = 0;
    int Bottom = -1;
    int OuterPeak = -1;
};

// The deepest valley met on the way from one end of the range to its highest peak.
CValley findDeepestValley(TProfile profile, int end, int highestPeak)
{
    // Walking toward the highest peak from either end lets one loop serve both sides. If the end
    // is itself the highest peak, the loop does not run and no valley is returned.
    const int step = end < highestPeak ? 1 : -1;
    CValley best;
    int outerPeak = end;
    int flatLength = 0;
    for (int i = end; i != highestPeak; i += step) {
        // Equal height also moves the peak, so it ends up at the last of equal tops on the way.
        // The flat count restarts, since the bottom before a new peak belongs to another valley.
        if (profile[i] >= profile[outerPeak]) {
            outerPeak = i;
            flatLength = 0;
            continue;
        }
        VEXO_ASSUME(std::min(outerPeak, highestPeak) < i && i < std::max(outerPeak, highestPeak));
        // Depth is measured from the lower of the two peaks. Since i lies below the running outer
        // peak, it is positive here.
        const int depth = std::min(profile[outerPeak], profile[highestPeak]) - profile[i];
        if (depth < best.Depth) {
            flatLength = 0;
            continue;
        }
        // A deeper point starts a new flat run, an equal one extends it, and the shallower ones
        // above have reset it. Thus separate bottoms of equal depth are not added together.
        flatLength = depth > best.Depth ? 1 : flatLength + 1;
        // On 5, 2, 2, 2, 7 the walk from the left reaches depth 3 and flat length 3 at index 3, so
        // the bottom is 3 - 3 / 2 = 2. For an even length the middle nearer the outer end is
        // taken.
        if (depth > best.Depth || flatLength > best.FlatLength)
            best = { depth, flatLength, i - step * (flatLength / 2), outerPeak };
    }
    return best;
}

} // namespace

int Min(TProfile profile, int from, int to)
{
    const TProfile range = slice(profile, from, to);
    return from + static_cast<int>(std::ranges::min_element(range) - range.begin());
}

int Max(TProfile profile, int from, int to)
{
    const TProfile range = slice(profile, from, to);
    return from + static_cast<int>(std::ranges::max_element(range) - range.begin());
}

int ReverseMin(TProfile profile, int from, int to)
{
    const TProfile range = slice(profile, from, to);
    // Searching backward turns the first minimum met into the last one of the range. For 3, 1, 1,
    // 4 Min gives 1 and this gives 2.
    return to - 1 - static_cast<int>(std::min_element(range.rbegin(), range.rend()) - range.rbegin());
}

int ReverseMax(TProfile profile, int from, int to)
{
    const TProfile range = slice(profile, from, to);
    return to - 1 - static_cast<int>(std::max_element(range.rbegin(), range.rend()) - range.rbegin());
}

int ScanWhileE(TProfile profile, int from, int to, int value)
{
    return scan(profile, from, to, std::equal_to(), value);
}

int ScanWhileNE(TProfile profile, int from, int to, int value)
{
    return scan(profile, from, to, std::not_equal_to(), value);
}

int ScanWhileL(TProfile profile, int from, int to, int value)
{
    return scan(profile, from, to, std::less(), value);
}

int ScanWhileG(TProfile profile, int from, int to, int value)
{
    return scan(profile, from, to, std::greater(), value);
}

int ReverseScanWhileE(TProfile profile, int from, int to, int value)
{
    return reverseScan(profile, from, to, std::equal_to(), value);
}

int ReverseScanWhileNE(TProfile profile, int from, int to, int value)
{
    return reverseScan(profile, from, to, std::not_equal_to(), value);
}

int ReverseScanWhileL(TProfile profile, int from, int to, int value)
{
    return reverseScan(profile, from, to, std::less(), value);
}

int ReverseScanWhileG(TProfile profile, int from, int to, int value)
{
    return reverseScan(profile, from, to, std::greater(), value);
}

int ScanWhileSlopeE(TProfile profile, int from, int to, int step)
{
    return scanSlope(profile, from, to, std::equal_to(), step);
}

int ScanWhileSlopeNE(TProfile profile, int from, int to, int step)
{
    return scanSlope(profile, from, to, std::not_equal_to(), step);
}

int ScanWhileSlopeL(TProfile profile, int from, int to, int step)
{
    return scanSlope(profile, from, to, std::less(), step);
}

int ScanWhileSlopeG(TProfile profile, int from, int to, int step)
{
    return scanSlope(profile, from, to, std::greater(), step);
}

int ReverseScanWhileSlopeE(TProfile profile, int from, int to, int step)
{
    return reverseScanSlope(profile, from, to, std::equal_to(), step);
}

int ReverseScanWhileSlopeNE(TProfile profile, int from, int to, int step)
{
    return reverseScanSlope(profile, from, to, std::not_equal_to(), step);
}

int ReverseScanWhileSlopeL(TProfile profile, int from, int to, int step)
{
    return reverseScanSlope(profile, from, to, std::less(), step);
}

int ReverseScanWhileSlopeG(TProfile profile, int from, int to, int step)
{
    return reverseScanSlope(profile, from, to, std::greater(), step);
}

int ScanWhileSumLE(TProfile profile, int from, int to, int limit)
{
    const TProfile range = slice(profile, from, to);
    std::int64_t sum = 0;
    for (int i = 0; i < SizeOf(range); ++i) {
        sum += range[i];
        // A sum equal to the limit still passes: 3, 4, 5 with limit 7 stops at the third value.
        if (sum > limit)
            return from + i;
    }
    return to;
}

std::int64_t Sum64(TProfile profile, int from, int to)
{
    return Sum64(slice(profile, from, to));
}

double DoubleExpectation(TProfile profile, int from, int to)
{
    const CMoments moments = calculateMoments(profile, from, to);
    // A zero total would make the division below meaningless.
    if (moments.Total == 0)
        return (from + to) * 0.5;
    return static_cast<double>(moments.First) / static_cast<double>(moments.Total);
}

double DoubleDisp(TProfile profile, int from, int to)
{
    const CMoments moments = calculateMoments(profile, from, to);
    if (moments.Total == 0)
        return 0;
    // The conversion comes before squaring because first * first could overflow 64 bits. Weights 1
    // and 3 at indexes 0 and 1 give 3 / 4 - 9 / 16 = 0.1875.
    const auto total = static_cast<double>(moments.Total);
    const auto first = static_cast<double>(moments.First);
    return static_cast<double>(moments.Second) / total - first * first / (total * total);
}

double DoubleEntropy(TProfile profile, int from, int to)
{
    const TProfile range = slice(profile, from, to);
    const auto total = static_cast<double>(Sum64(range));
    double sum = 0;
    for (const int value : range) {
        // Zeros are skipped because their logarithm is not finite. Two equal values give 0.5 * -1
        // twice, so the sum is -1.
        if (value > 0)
            sum += value / total * std::log2(value / total);
    }
    return sum;
}

void Integrate(std::span<int> profile, int from, int to)
{
    Integrate(slice(profile, from, to));
}

void Differentiate(std::span<int> profile, int from, int to)
{
    const std::span<int> range = slice(profile, from, to);
    std::adjacent_difference(range.begin(), range.end(), range.begin());
}

void CosinusFilter(std::span<int> profile, int from, int to)
{
    filterTriples(slice(profile, from, to),
        [](int previous, int current, int next) { return (previous + 2 * current + next) / 4; });
}

void MedianFilter(std::span<int> profile, int from, int to)
{
    MedianFilter(slice(profile, from, to));
}

void FrameFilter(std::span<int> profile, int count, int halfWidth)
{
    FrameFilter(slice(profile, 0, count), halfWidth);
}

int Min(TProfile profile)
{
    return Min(profile, 0, SizeOf(profile));
}

int Max(TProfile profile)
{
    return Max(profile, 0, SizeOf(profile));
}

std::int64_t Sum64(TProfile profile)
{
    // The 64-bit seed sets the type of the running sum; a plain 0 would add up in int.
    return std::accumulate(profile.begin(), profile.end(), std::int64_t{ 0 });
}

void Integrate(std::span<int> profile)
{
    // std::partial_sum accumulates in the element type, so each running sum must fit an int.
    std::partial_sum(profile.begin(), profile.end(), profile.begin());
}

void MedianFilter(std::span<int> profile)
{
    filterTriples(profile, [](int previous, int current, int next) {
        // Clamping the middle value between its neighbours gives the median of the three.
        return std::clamp(current, std::min(previous, next), std::max(previous, next));
    });
}

void FrameFilter(std::span<int> profile, int halfWidth)
{
    VEXO_ASSUME(halfWidth >= 0);
    const int count = SizeOf(profile);
    // The prefix sums are taken before the profile is overwritten, so each mean uses the old
    // values. They also make the cost independent of halfWidth.
    std::vector<std::int64_t> sumBefore(count + 1);
    for (int i = 0; i < count; ++i)
        sumBefore[i + 1] = sumBefore[i] + profile[i];
    for (int i = 0; i < count; ++i) {
        // Near the ends the window shrinks and the divisor with it. For 9, 0, 0, 3 and halfWidth 1
        // the result is 9 / 2, 9 / 3, 3 / 3, 3 / 2, that is 4, 3, 1, 1.
        const int start = std::max(0, i - halfWidth);
        const int end = std::min(count, i + halfWidth + 1);
        profile[i] = static_cast<int>((sumBefore[end] - sumBefore[start]) / (end - start));
    }
}

std::vector<CExtremumInfo> FindExtremums(TProfile profile, int from, int to, bool isFirstMax, bool isLastMax)
{
    const auto findTurn = [&](int start, bool isMax) {
        // For integers, a step greater than -1 means not falling and one less than 1 not rising,
        // so flat stretches are passed over. The scans return one past the run, hence the final -
        // 1.
        return (isMax ? ScanWhileSlopeG(profile, start, to, -1) : ScanWhileSlopeL(profile, start, to, 1)) - 1;
    };
    const int last = to - 1;
    std::vector<CExtremumInfo> extremums;
    bool isMax = isFirstMax;
    // Each turn is followed by a step the other way, so the next scan moves on by at least one
    // index and the loop ends. For 1, 3, 3, 2, 4 starting and ending with a maximum, it finds a
    // maximum at 2 and a minimum at 3; index 4 is then added below as the closing maximum.
    for (int turn = findTurn(from, isMax); turn < last; turn = findTurn(turn, isMax)) {
        extremums.push_back({ turn, isMax });
        isMax = !isMax;
    }
    // Kinds alternate, so a list with the wrong last kind is just one entry off.
    if (extremums.empty() || extremums.back().IsMax == isLastMax)
        return extremums;

    const int finalRise = profile[last] - profile[extremums.back().Position];
    if (isLastMax ? finalRise > 0 : finalRise < 0)
        extremums.push_back({ last, isLastMax });
    else
        extremums.pop_back();
    return extremums;
}

bool FindSaddle(TProfile profile, int from, int to, int& leftPeak, int& saddle, int& rightPeak)
{
    constexpr int minSaddleLength = 3;
    if (to - from < minSaddleLength)
        return false;

    const int highestPeak = Max(profile, from, to);
    const CValley left = findDeepestValley(profile, from, highestPeak);
    const CValley right = findDeepestValley(profile, to - 1, highestPeak);
    // Depth decides first and flat length breaks ties. If both are equal, the left valley is kept.
    const bool isRightBetter = std::pair(right.Depth, right.FlatLength) > std::pair(left.Depth, left.FlatLength);
    const CValley& best = isRightBetter ? right : left;
    // The highest peak bounds the valley on its inner side. For 6, 2, 9, 3, 5 the left depth 4
    // beats the right depth 2, giving 0, 1, 2.
    leftPeak = isRightBetter ? highestPeak : best.OuterPeak;
    saddle = best.Bottom;
    rightPeak = isRightBetter ? best.OuterPeak : highestPeak;
    return best.Depth > 0;
}

} // namespace Histogram
