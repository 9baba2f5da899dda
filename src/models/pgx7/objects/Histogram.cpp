/*
 * Stores integer counts for a closed range of positions and answers questions about their
 * distribution. Sums, moments and fills go through `clipped`, which cuts the asked range to the
 * stored one, and the mean and dispersion are built on those moments. The searches for extrema and
 * the scans share the helper `scan`, which walks left or right while a condition holds. The
 * filters, the integration and the scaling overwrite the cells.
 */
#include "models/pgx7/objects/Histogram.h"

#include <paginax/platform/base/Geometry.h>

#include <cmath>
#include <numeric>

namespace Pgx7 {
namespace {

// The first position from `position` on, in the direction of `step`, that does not pass; `stop` at the latest.
int scan(int position, int stop, int step, const auto& passes)
{
    // The product with the step lets one test serve both directions. The stop itself is never
    // tested, and a start at or beyond it is returned unchanged.
    while ((stop - position) * step > 0 && passes(position))
        position += step;
    return position;
}

} // namespace

CHistogram::CHistogram(int min, int max)
    : lowest(min)
{
    VEXO_ASSUME(min <= max);
    // Both ends are included: 5 to 9 makes five cells. There is always at least one.
    cells.resize(max - min + 1);
}

std::span<const int> CHistogram::clipped(int from, int to) const
{
    from = std::max(from, lowest);
    to = std::min(to, Highest());
    // Ranges that miss the histogram give an empty span, so sums over them are 0 and fills do
    // nothing.
    return from > to ? std::span<const int>() : std::span(cells).subspan(from - lowest, to - from + 1);
}

std::span<int> CHistogram::clipped(int from, int to)
{
    // Casting const away is allowed because this overload is called on an object that is not
    // const.
    const auto range = std::as_const(*this).clipped(from, to);
    return { const_cast<int*>(range.data()), range.size() };
}

void CHistogram::Add(const CHistogram& other)
{
    // Only positions that both histograms have are added; the rest of the other one is ignored.
    for (int position = std::max(lowest, other.lowest); position <= std::min(Highest(), other.Highest()); ++position)
        Cell(position) += other[position];
}

void CHistogram::Set(int from, int to, int value)
{
    std::ranges::fill(clipped(from, to), value);
}

void CHistogram::Reset()
{
    std::ranges::fill(cells, 0);
}

// Sums and moments

int64_t CHistogram::moment(int power, int origin, int from, int to) const
{
    int64_t sum = 0;
    // Starts at the first cell that `clipped` keeps, so that distance and cell advance together.
    // Counts 2 and 3 at positions 10 and 11 with origin 10 have the first moment 0 * 2 + 1 * 3 =
    // 3.
    int64_t distance = std::max(from, lowest) - origin;
    for (const int count : clipped(from, to)) {
        sum += count * (power == 0 ? 1 : power == 1 ? distance : Square(distance));
        ++distance;
    }
    return sum;
}

int64_t CHistogram::Sum(int from, int to) const
{
    return moment(0, 0, from, to);
}

double CHistogram::DoubleMean(int from, int to) const
{
    const int64_t count = Sum(from, to);
    // Without counts the middle of the asked range, not clipped, stands in for the mean: 10 to 13
    // gives 12.
    if (count == 0)
        return RoundDivHalfAway(from + to, 2);
    return static_cast<double>(moment(1, 0, from, to)) / static_cast<double>(count);
}

int CHistogram::Mean(int from, int to) const
{
    return static_cast<int>(std::lround(DoubleMean(from, to)));
}

double CHistogram::DoubleDisp(int from, int to) const
{
    if (Sum(from, to) == 0)
        return 0;
    const auto count = static_cast<double>(Sum(from, to));
    const auto first = static_cast<double>(moment(1, 0, from, to));
    const auto second = static_cast<double>(moment(2, 0, from, to));
    // Mean of the squares less the square of the mean. One count at 0 and one at 2 give 4 / 2 - 4
    // / 4 = 1.
    return second / count - first * first / (count * count);
}

int CHistogram::Disp(int from, int to) const
{
    return static_cast<int>(std::ceil(DoubleDisp(from, to)));
}

void CHistogram::CalcMoments(int& m0, int& m1, int origin, int from, int to) const
{
    // The sums are 64-bit and narrowed here, so the caller must keep them within int.
    m0 = static_cast<int>(moment(0, origin, from, to));
    m1 = static_cast<int>(moment(1, origin, from, to));
}

void CHistogram::CalcMoments(int& m0, int& m1, int& m2, int origin, int from, int to) const
{
    CalcMoments(m0, m1, origin, from, to);
    m2 = static_cast<int>(moment(2, origin, from, to));
}

double CHistogram::Entropy() const
{
    const auto total = static_cast<double>(Sum(lowest, Highest()));
    double entropy = 0;
    for (const int count : cells) {
        // Empty cells are skipped because their logarithm is not finite. This also avoids dividing
        // by a total of 0 when all cells are empty.
        if (count > 0)
            entropy += count / total * std::log2(count / total);
    }
    return entropy;
}

// Extrema

template<class Better>
int CHistogram::findBest(int from, int to, Better isBetter) const
{
    int best = std::max(from, lowest);
    for (int position = best + 1; position <= std::min(to, Highest()); ++position) {
        // A strict comparison keeps the leftmost of equal cells, one that accepts equality moves
        // on to the rightmost. That is the whole difference between the Left and Right functions
        // below.
        if (isBetter(Value(position), Value(best)))
            best = position;
    }
    return best;
}

int CHistogram::LeftMin(int from, int to) const
{
    return findBest(from, to, std::less());
}

int CHistogram::LeftMax(int from, int to) const
{
    return findBest(from, to, std::greater());
}

int CHistogram::RightMin(int from, int to) const
{
    return findBest(from, to, std::less_equal());
}

int CHistogram::RightMax(int from, int to) const
{
    return findBest(from, to, std::greater_equal());
}

int CHistogram::FastMax(int from, int to) const
{
    const int start = LeftMax(from, to);
    // Scan answers the position behind the run of maxima, so this is the middle of the first run.
    // Values 1 5 5 5 2 from position 0 give 1 + (4 - 1) / 2 = 2.
    return start + (Scan(start, std::min(to, Highest()), Value(start)) - start) / 2;
}

int CHistogram::FastMin(int from, int to) const
{
    const int last = std::min(to, Highest());
    const int first = LeftMin(from, to);
    CInterval longest(first, first);
    for (int start = first; start <= last;) {
        const CInterval plateau(start, Scan(start, last, Value(first)));
        // Strict, so that the leftmost of equally long runs wins.
        if (plateau.Length() > longest.Length())
            longest = plateau;
        // The position that ended the run does not hold the minimum and can be skipped; this also
        // moves the walk on when the run is empty.
        start = plateau.end + 1;
    }
    return longest.start + longest.Length() / 2;
}

template<class Beyond>
bool CHistogram::findLocal(int& left, int& right, int from, int to, Beyond isBeyond) const
{
    const int first = std::max(from, lowest);
    const int last = std::min(to, Highest());
    if (first > last) {
        left = right = first;
        return true;
    }
    // First passes over everything until the values start to move the wanted way, then follows
    // them until they turn back. For LocalMax over 2 1 3 3 0 from position 0, the foot is 1 and
    // the summit 3.
    const int foot = scan(first, last, 1, [&](int at) { return !isBeyond(Value(at + 1), Value(at)); });
    const int summit = scan(foot, last, 1, [&](int at) { return !isBeyond(Value(at), Value(at + 1)); });
    // The values never turned back within the range, so there is no local extremum, and `left` and
    // `right` keep what they had.
    if (summit == last)
        return false;
    right = summit;
    // Goes back over the cells equal to the summit to find where its plateau begins; in the
    // example above that is 2.
    left = ReverseScan(foot, summit, Value(summit)) + 1;
    return true;
}

bool CHistogram::LocalMin(int& left, int& right, int from, int to) const
{
    return findLocal(left, right, from, to, std::less());
}

bool CHistogram::LocalMax(int& left, int& right, int from, int to) const
{
    return findLocal(left, right, from, to, std::greater());
}

// Scans

int CHistogram::Scan(int from, int to, int value) const
{
    // The stop lies one behind `to`, so `to` is tested as well, and to + 1 means that every cell
    // passed. The scans do not clip their range.
    return scan(from, to + 1, 1, [&](int at) { return Value(at) == value; });
}

int CHistogram::ScanLE(int from, int to, int value) const
{
    return scan(from, to + 1, 1, [&](int at) { return Value(at) <= value; });
}

int CHistogram::ScanGE(int from, int to, int value) const
{
    return scan(from, to + 1, 1, [&](int at) { return Value(at) >= value; });
}

int CHistogram::ReverseScan(int from, int to, int value) const
{
    // Mirrors Scan: from - 1 means that every cell passed.
    return scan(to, from - 1, -1, [&](int at) { return Value(at) == value; });
}

int CHistogram::ReverseScanLE(int from, int to, int value) const
{
    return scan(to, from - 1, -1, [&](int at) { return Value(at) <= value; });
}

int CHistogram::ReverseScanGE(int from, int to, int value) const
{
    return scan(to, from - 1, -1, [&](int at) { return Value(at) >= value; });
}

int CHistogram::ScanSlopeLE(int from, int to, int value) const
{
    // A slope needs the next cell, so the scan stops at `to` and does not read beyond it.
    return scan(from, to, 1, [&](int at) { return Value(at + 1) - Value(at) <= value; });
}

int CHistogram::ScanSlopeGE(int from, int to, int value) const
{
    return scan(from, to, 1, [&](int at) { return Value(at + 1) - Value(at) >= value; });
}

int CHistogram::ReverseScanSlopeLE(int from, int to, int value) const
{
    // Here the slope needs the previous cell, so `from` is the last position that can be answered.
    return scan(to, from, -1, [&](int at) { return Value(at) - Value(at - 1) <= value; });
}

int CHistogram::ReverseScanSlopeGE(int from, int to, int value) const
{
    return scan(to, from, -1, [&](int at) { return Value(at) - Value(at - 1) >= value; });
}

// Changes in place

void CHistogram::Integrate(int from, int to)
{
    const auto range = clipped(from, to);
    // The running sum starts anew at the first cell of the range: 1 2 3 becomes 1 3 6, whatever
    // lies before.
    std::partial_sum(range.begin(), range.end(), range.begin());
}

void CHistogram::MedianFilter()
{
    // The neighbours must be the unfiltered ones, hence the copy.
    const CArray<int> before = cells;
    for (int i = 1; i + 1 < SizeOf(cells); ++i) {
        const auto [low, high] = std::minmax(before[i - 1], before[i + 1]);
        // Clamping between the neighbours gives the median of the three: 9 between 1 and 3 becomes
        // 3. The two end cells stay as they are.
        cells[i] = std::clamp(before[i], low, high);
    }
}

void CHistogram::CosinusFilter()
{
    int left = cells.front();
    // The exchange stores the smoothed value and hands the old one on as the next left neighbour,
    // so no copy is needed. The first cell serves as its own left neighbour and the last is not
    // changed: 4 8 0 becomes 5 5 0.
    for (int i = 0; i + 1 < SizeOf(cells); ++i)
        left = std::exchange(cells[i], (left + 2 * cells[i] + cells[i + 1]) / 4);
}

void CHistogram::Scale(rational factor)
{
    for (int& count : cells)
        count = (factor * count).Round();
}

} // namespace Pgx7
