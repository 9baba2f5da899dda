/*
 * Moves, smooths and repairs borders stored as one 16-bit value for each index. Each operation
 * that exists for both directions is written once with a TDirection, and the public functions in
 * RegionBorders only choose the direction. Pushing and moving respect a second border as the
 * limit, while straightening and correcting look at runs of values within the border itself.
 * Operations on two or more borders need them to cover suitable indexes, which they assert before
 * touching any point.
 */
#include "toolset/regions/RegionFormer.Border.h"

#include <paginax/platform/base/Errors.h>

#include <algorithm>
#include <numeric>

namespace Paginax {
namespace {

using CBorder = CRegionFormer::CBorder;

// The direction in which an operation moves values. Multiplied by it, "farther" is always "greater".
enum TDirection { D_Down = -1, D_Up = 1 };

// Strict, so a value equal to the bound is not beyond it. With D_Down, 3 is beyond 5 because -3 >
// -5.
bool isBeyond(TDirection direction, int value, int bound)
{
    return direction * value > direction * bound;
}

int farther(TDirection direction, int first, int second)
{
    return isBeyond(direction, first, second) ? first : second;
}

void pushStretch(TDirection direction, int from, int to, int value, bool whole, const CBorder& limit, CBorder& border)
{
    from = std::max(from, border.GetStart());
    to = std::min(to, border.GetEnd());
    if (from >= to)
        return;
    VEXO_ASSUME(limit.GetStart() <= from && to <= limit.GetEnd());
    // The tightest limit of the stretch decides for all of it: the smallest when moving up, the
    // greatest when moving down.
    if (whole
        && isBeyond(direction, value, direction == D_Up ? limit.GetMinPoint(from, to) : limit.GetMaxPoint(from, to)))
        return;
    for (int index = from; index < to; ++index) {
        // Points already at the value or past it are never pulled back, and a point whose limit is
        // too near stays where it was instead of stopping at the limit. Pushing 5, 5 up to 10
        // under limits 12, 8 gives 10, 5.
        if (isBeyond(direction, value, border.GetPoint(index)) && !isBeyond(direction, value, limit.GetPoint(index)))
            border.SetPoint(value, index);
    }
}

void moveBorder(TDirection direction, const CBorder& base, const CBorder& limit, int distance, CBorder& result)
{
    VEXO_ASSUME(base.HasSameIndexes(limit) && base.HasSameIndexes(result));
    const int start = base.GetStart();
    const int end = base.GetEnd();

    // Starting from the limit makes a point stop there when the full distance would carry it past:
    // base 5 moved up by 3 under limit 7 becomes 7.
    CBorder moved = limit;
    for (int index = start; index < end; ++index) {
        const int value = base.GetPoint(index) + direction * distance;
        if (!isBeyond(direction, value, limit.GetPoint(index)))
            moved.SetPoint(value, index);
    }

    // Spreading reads from moved and writes to result, so a bulge cannot travel on from points it
    // has just reached. The base is no longer read, so result may be the same border.
    for (int index = start; index < end; ++index) {
        int value = moved.GetPoint(index);
        for (int near = std::max(index - distance, start); near < std::min(index + distance, end); ++near) {
            // A neighbour's value is taken only if this index's own limit admits it, and is
            // otherwise passed over, not cut down to the limit.
            if (!isBeyond(direction, moved.GetPoint(near), limit.GetPoint(index)))
                value = farther(direction, value, moved.GetPoint(near));
        }
        result.SetPoint(value, index);
    }
}

// Where the notch that opens at `start` comes back from `depth`; none if it is no notch, too wide or never closes.
std::optional<int> findNotchEnd(TDirection direction, const CBorder& border, int start, int depth, int maxWidth)
{
    // Steps from run to run, since the depth test can change only where the value does. The first
    // point that falls short of the depth closes the notch; if that is the start itself, the notch
    // was too shallow.
    for (std::optional<int> index = start; index && *index <= start + maxWidth;
         index = border.GetNextNonEqualIndex(*index)) {
        if (isBeyond(direction, depth, border.GetPoint(*index)))
            return *index == start ? std::nullopt : index;
    }
    return std::nullopt;
}

void fillNotches(TDirection direction, int maxWidth, int maxDepth, CBorder& border)
{
    int index = border.GetStart();
    // After a fill the index stays, because the level's run has grown and the next search goes
    // past it. With maxWidth 2 and maxDepth 5, upward, 10, 18, 18, 11 has depth 15, closes at the
    // 11 and becomes 10, 10, 10, 11.
    while (const std::optional<int> next = border.GetNextNonEqualIndex(index)) {
        const int level = border.GetPoint(index);
        if (const auto end = findNotchEnd(direction, border, *next, level + direction * maxDepth, maxWidth))
            border.SetPoints(level, *next, *end);
        else
            index = *next;
    }
}

// Calls visit(start, end) for every maximal run of the border's indexes that pass the test.
template<class Test, class Visit>
void forEachRun(const CBorder& border, Test test, Visit visit)
{
    for (int index = border.GetStart(); index < border.GetEnd(); ++index) {
        const int start = index;
        // The index that ends a run has already failed the test, so the outer increment may skip
        // it. By the time of the visit the whole run has been scanned, which lets the visitor
        // rewrite its points.
        while (index < border.GetEnd() && test(index))
            ++index;
        if (index > start)
            visit(start, index);
    }
}

// Replaces the runs that fall short of the bound.
void raiseShortRuns(TDirection direction, int bound, CBorder& border)
{
    const auto isShort = [&](int index) { return isBeyond(direction, bound, border.GetPoint(index)); };
    forEachRun(border, isShort, [&](int start, int end) {
        const bool hasBefore = start > border.GetStart();
        const bool hasAfter = end < border.GetEnd();
        // A run that fills the whole border has no neighbour to take a value from and stays as it
        // is.
        if (!hasBefore && !hasAfter)
            return;
        // At either end of the border the only neighbour stands in for both. Runs are maximal, so
        // neighbours meet the bound and so does the replacement: with minimum 10, 12, 4, 15
        // becomes 12, 15, 15.
        const int before = border.GetPoint(hasBefore ? start - 1 : end);
        const int after = border.GetPoint(hasAfter ? end : start - 1);
        border.SetPoints(farther(direction, before, after), start, end);
    });
}

} // namespace

// Values are narrowed to 16 bits here and in SetPoint, so they must fit that range to be read back
// unchanged.
CRegionFormer::CBorder::CBorder(int start, int end, int value)
    : Start(start)
{
    VEXO_ASSUME(start < end);
    Points.assign(end - start, static_cast<int16_t>(value));
}

void CRegionFormer::CBorder::SetPoints(int value, int from, int to)
{
    for (int index = from; index < to; ++index)
        SetPoint(value, index);
}

int CRegionFormer::CBorder::GetMinPoint(int from, int to) const
{
    return std::ranges::min(stretch(from, to));
}

int CRegionFormer::CBorder::GetMaxPoint(int from, int to) const
{
    return std::ranges::max(stretch(from, to));
}

std::optional<int> CRegionFormer::CBorder::GetNextNonEqualIndex(int index) const
{
    const int position = getNextNonEqualPosition(indexToPosition(index));
    // Positions count from 0, so -1 can mean none among them; indexes depend on Start, hence the
    // optional.
    return position < 0 ? std::nullopt : std::optional(positionToIndex(position));
}

std::optional<int> CRegionFormer::CBorder::GetPrevNonEqualIndex(int index) const
{
    const int position = getPrevNonEqualPosition(indexToPosition(index));
    return position < 0 ? std::nullopt : std::optional(positionToIndex(position));
}

void CRegionFormer::CBorder::GetData(std::vector<int16_t>& values, std::vector<int>& lengths) const
{
    values.clear();
    lengths.clear();
    // The step uses the length just pushed, which is at least 1. The last run has no next value
    // and is measured to the end: 3, 3, 7 gives values 3, 7 and lengths 2, 1.
    for (int index = GetStart(); index < GetEnd(); index += lengths.back()) {
        values.push_back(Points[indexToPosition(index)]);
        lengths.push_back(GetNextNonEqualIndex(index).value_or(GetEnd()) - index);
    }
    VEXO_ASSUME(std::reduce(lengths.begin(), lengths.end()) == std::ssize(Points));
}

int CRegionFormer::CBorder::getNextNonEqualPosition(int position) const
{
    for (int next = position + 1; next < std::ssize(Points); ++next) {
        if (Points[next] != Points[position])
            return next;
    }
    return -1;
}

int CRegionFormer::CBorder::getPrevNonEqualPosition(int position) const
{
    for (int previous = position - 1; previous >= 0; --previous) {
        if (Points[previous] != Points[position])
            return previous;
    }
    return -1;
}

std::span<const int16_t> CRegionFormer::CBorder::stretch(int from, int to) const
{
    VEXO_ASSUME(GetStart() <= from && from < to && to <= GetEnd());
    return std::span(Points).subspan(indexToPosition(from), to - from);
}

namespace RegionBorders {

void increaseBorder(int from, int to, int value, bool whole, const CBorder& limit, CBorder& border)
{
    pushStretch(D_Up, from, to, value, whole, limit, border);
}

void decreaseBorder(int from, int to, int value, bool whole, const CBorder& limit, CBorder& border)
{
    pushStretch(D_Down, from, to, value, whole, limit, border);
}

void increaseBorder(const CBorder& base, const CBorder& limit, int distance, CBorder& result)
{
    moveBorder(D_Up, base, limit, distance, result);
}

void decreaseBorder(const CBorder& base, const CBorder& limit, int distance, CBorder& result)
{
    moveBorder(D_Down, base, limit, distance, result);
}

void straightenBorderLower(int maxWidth, int maxDepth, CBorder& border)
{
    fillNotches(D_Up, maxWidth, maxDepth, border);
}

void straightenBorderUpper(int maxWidth, int maxDepth, CBorder& border)
{
    fillNotches(D_Down, maxWidth, maxDepth, border);
}

void correctBorderByMin(int minValue, CBorder& border)
{
    raiseShortRuns(D_Up, minValue, border);
}

void correctBorderByMax(int maxValue, CBorder& border)
{
    // Downward, values above maxValue count as short and the smaller neighbour wins: with maximum
    // 20, 18, 25, 15 becomes 18, 15, 15.
    raiseShortRuns(D_Down, maxValue, border);
}

bool areBordersIntersect(const CBorder& first, const CBorder& second)
{
    VEXO_ASSUME(first.HasSameIndexes(second));
    for (int index = first.GetStart(); index < first.GetEnd(); ++index) {
        if (second.GetPoint(index) < first.GetPoint(index))
            return true;
    }
    return false;
}

void correctBorders(CBorder& first, CBorder& second)
{
    VEXO_ASSUME(first.HasSameIndexes(second));
    const auto isCrossed = [&](int index) { return second.GetPoint(index) < first.GetPoint(index); };
    forEachRun(first, isCrossed, [&](int start, int end) {
        // The repair needs the first uncrossed index after the run, and here there is none to
        // read.
        if (end == first.GetEnd())
            return;
        // At end the borders are not crossed, so a minimum and a maximum that include their values
        // there cannot cross either. First 5, 9, 5 and second 8, 6, 8 become 5, 5, 5 and 8, 8, 8.
        first.SetPoints(std::min(first.GetPoint(start), first.GetPoint(end)), start, end);
        second.SetPoints(std::max(second.GetPoint(start), second.GetPoint(end)), start, end);
    });
}

} // namespace RegionBorders
} // namespace Paginax
