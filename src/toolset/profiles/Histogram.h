// Integer profiles (black pixels per row, objects per coordinate) and lists of measured values.
//
// A function of a profile works on the indexes from <= i < to and answers with absolute indexes. A range that is not
// empty must lie inside the profile. See also Profiles.h for building profiles and Statistics.h for medians of objects.
#pragma once

#include <paginax/platform/base/Containers.h>
#include <paginax/platform/base/Rational.h>

#include <compare>
#include <cstdint>
#include <span>
#include <vector>

namespace Histogram {

using TProfile = std::span<const int>;

// Extremes

// The index of the first smallest or largest value; `from` for an empty range.
int Min(TProfile profile, int from, int to);
int Max(TProfile profile, int from, int to);
// The index of the last smallest or largest value; `to - 1` for an empty range.
int ReverseMin(TProfile profile, int from, int to);
int ReverseMax(TProfile profile, int from, int to);

// Scans while the values are equal to (E), not equal to (NE), less than (L) or greater than (G) the given one

// The first index that fails the test; `to` when all pass, `from` for an empty range.
int ScanWhileE(TProfile profile, int from, int to, int value);
int ScanWhileNE(TProfile profile, int from, int to, int value);
int ScanWhileL(TProfile profile, int from, int to, int value);
int ScanWhileG(TProfile profile, int from, int to, int value);
// The last index that fails the test; `from - 1` when all pass, `to - 1` for an empty range.
int ReverseScanWhileE(TProfile profile, int from, int to, int value);
int ReverseScanWhileNE(TProfile profile, int from, int to, int value);
int ReverseScanWhileL(TProfile profile, int from, int to, int value);
int ReverseScanWhileG(TProfile profile, int from, int to, int value);

// The same tests on the steps profile[i] - profile[i - 1]

// One past the end of the run of passing steps that starts at `from`; at least `from + 1`.
int ScanWhileSlopeE(TProfile profile, int from, int to, int step);
int ScanWhileSlopeNE(TProfile profile, int from, int to, int step);
int ScanWhileSlopeL(TProfile profile, int from, int to, int step);
int ScanWhileSlopeG(TProfile profile, int from, int to, int step);
// The first index of the run of passing steps that ends at `to - 1`; at most `to - 1`.
int ReverseScanWhileSlopeE(TProfile profile, int from, int to, int step);
int ReverseScanWhileSlopeNE(TProfile profile, int from, int to, int step);
int ReverseScanWhileSlopeL(TProfile profile, int from, int to, int step);
int ReverseScanWhileSlopeG(TProfile profile, int from, int to, int step);

// The first index at which the running sum exceeds the limit; `to` when it never does.
int ScanWhileSumLE(TProfile profile, int from, int to, int limit);

// Sums and moments

std::int64_t Sum64(TProfile profile, int from, int to);
// The mean index weighted by the values; the middle of the range when they sum to 0.
double DoubleExpectation(TProfile profile, int from, int to);
// The variance of the index weighted by the values; 0 when they sum to 0.
double DoubleDisp(TProfile profile, int from, int to);
// The sum of p * log2(p) over the shares p of the positive values: the entropy in bits, with a minus sign.
double DoubleEntropy(TProfile profile, int from, int to);

// Changes in place

// Running sums, and their inverse; the first value stays.
void Integrate(std::span<int> profile, int from, int to);
void Differentiate(std::span<int> profile, int from, int to);
// Smooths with the weights 1, 2, 1, truncating; both ends stay.
void CosinusFilter(std::span<int> profile, int from, int to);
// The median of three; both ends stay.
void MedianFilter(std::span<int> profile, int from, int to);
// Each of the first `count` values becomes the truncated mean of those of them at most `halfWidth` away.
void FrameFilter(std::span<int> profile, int count, int halfWidth);

// The commonest calls, over a whole profile

int Min(TProfile profile);
int Max(TProfile profile);
std::int64_t Sum64(TProfile profile);
void Integrate(std::span<int> profile);
void MedianFilter(std::span<int> profile);
void FrameFilter(std::span<int> profile, int halfWidth);

// Medians, quantiles and ranks. The list must not be empty, and a quantile lies strictly between 0 and 1.
// The functions that take a vector sort it; the others expect a sorted list.

// The element size / 2: the upper of two middle ones.
int FindMedian(std::vector<int>& values);
int FindMedianSorted(std::span<const int> values);
// The element floor(size * quantile).
int FindSyMedian(std::vector<int>& values, Vexo::rational quantile);
int FindSyMedianSorted(std::span<const int> values, Vexo::rational quantile);
// The share of the list that lies below the value; equal elements count half.
Vexo::rational FindSyMedianReverse(std::span<const int> values, int value);

// A value that occurs Count times. The count is never negative, and is wide enough for an area.
struct CPackOfInts {
    int Value = 0;
    std::int64_t Count = 0;

    auto operator<=>(const CPackOfInts&) const = default;
};

// By value, then by count.
struct CPackOfIntComparer {
    bool Predicate(const CPackOfInts& first, const CPackOfInts& second) const { return first < second; }
    bool operator()(const CPackOfInts& first, const CPackOfInts& second) const { return Predicate(first, second); }
};

// The first value at which the running count reaches total / 2, truncated. This is one place lower than the median of
// the same values written out: (a, 2), (b, 2) gives a.
int FindMedian(std::vector<CPackOfInts>& packs);
int FindMedianSorted(std::span<const CPackOfInts> packs);
// The first value at which the running count reaches total * quantile, rounded with halves upward.
int FindSyMedian(std::vector<CPackOfInts>& packs, Vexo::rational quantile);
// The share of the total count that lies below the value; equal values count half. The total must be positive.
Vexo::rational FindSyMedianReverse(std::span<const CPackOfInts> packs, int value);

// Peaks and valleys

struct CExtremumInfo {
    int Position = 0;
    bool IsMax = false;

    bool operator==(const CExtremumInfo&) const = default;
};

// Maxima and minima in turn, beginning and ending with the kinds asked for. A flat top or bottom is reported at its
// last index. The end of the range is reported only to close a list that would end with the wrong kind.
std::vector<CExtremumInfo> FindExtremums(TProfile profile, int from, int to, bool isFirstMax, bool isLastMax);

// The deepest valley between the highest peak and another one, with its two peaks. Of equally deep valleys the one with
// the longer flat bottom wins. Without a valley the result is false and the indexes are -1, -1 and the highest peak;
// for fewer than three values they are left as they were.
bool FindSaddle(TProfile profile, int from, int to, int& leftPeak, int& saddle, int& rightPeak);

} // namespace Histogram
