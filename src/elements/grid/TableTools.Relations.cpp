/*
 * Answers how split points relate: which cause is surer, which candidates overlap or cross a given
 * one, and which of two sets stand for the same boundary. Small factories build a predicate from a
 * split point and a margin; a Find function and its Calculate counterpart run the same predicate
 * through findOnlyMatch and countMatches, so they agree on what a match is. The correlation
 * functions share axis-neutral helpers, where vertical split points are compared over x and
 * horizontal ones over y.
 */
#include "elements/grid/TableTools.h"

#include "toolset/profiles/IntervalTools.h"
#include "toolset/ranges/Selection.h"

namespace Paginax::TableTools {
namespace {

// The order is the ranking: surenessPlace returns an index into this array, so moving an entry
// changes which cause wins.
constexpr std::array causesBySureness{ SC_Inversion, SC_BlackSeparator, SC_DottedSeparator, SC_GradientSeparator,
    SC_WhiteGap };

// 0 for the surest.
auto surenessPlace(unsigned causes)
{
    // The first entry that shares a bit with the mask decides, so a mask of several causes ranks
    // by its surest. A mask that matches none, such as 0, gets the array's size, 5, and ranks
    // last.
    const auto found =
        std::ranges::find_if(causesBySureness, [&](unsigned cause) { return IsSameSplitCause(causes, cause); });
    return found - causesBySureness.begin();
}

template<class Test>
int countMatches(const CSplitPoints& candidates, Test matches)
{
    return CountIf(candidates, [&](const auto& candidate) { return matches(*candidate); });
}

template<class Test>
const CSplitPoint* findOnlyMatch(const CSplitPoints& candidates, Test matches)
{
    const CSplitPoint* found = nullptr;
    for (const auto& candidate : candidates) {
        // The exchange runs just for a match and yields the previous one. A non-null previous
        // match means that this is the second, so the search ends with null. Callers that must
        // tell none from several need the count.
        if (matches(*candidate) && std::exchange(found, candidate.Ptr()) != nullptr)
            return nullptr;
    }
    return found;
}

auto overlapsAlong(TAxis axis, const CSplitPoint& splitPoint, int margin)
{
    CSInterval extent = splitPoint.Rect().Interval(axis).Inflated(margin);
    // A negative margin can turn a short extent inside out: 10 to 14 with -3 becomes 13 to 11.
    // Raising the end to 13 keeps the interval valid. The lambda copies the extent, so it does not
    // depend on the split point's lifetime.
    extent.end = std::max(extent.start, extent.end);
    return [=](const CSplitPoint& candidate) { return candidate.Rect().Interval(axis).Intersects(extent); };
}

auto overlapsRect(const CSplitPoint& splitPoint, int margin)
{
    return [horizontally = overlapsAlong(AX_Horizontal, splitPoint, margin),
               vertically = overlapsAlong(AX_Vertical, splitPoint, margin)](
               const CSplitPoint& candidate) { return horizontally(candidate) && vertically(candidate); };
}

// One-sided: it tests the extent of the first against the position of the other, and ignores how
// far the other extends. A vertical split point from y 100 to 200 with margin 5 reaches a
// horizontal one at y 203, wherever that one lies in x.
bool reaches(const CSplitPoint& splitPoint, const CSplitPoint& other, int margin)
{
    VEXO_ASSUME(splitPoint.IsVertical() != other.IsVertical());
    return CInterval(splitPoint.Along()).Inflated(margin).Contains(other.GetPosition());
}

auto isReachedAlong(TAxis axis, const CSplitPoint& splitPoint, int margin)
{
    // Checked once, when the predicate is built, so it holds for an empty candidate list too. The
    // predicate keeps a reference and must not outlive the split point.
    VEXO_ASSUME(splitPoint.Axis() == axis);
    return [&splitPoint, margin](const CSplitPoint& candidate) { return reaches(splitPoint, candidate, margin); };
}

auto crosses(const CSplitPoint& splitPoint, int margin)
{
    return [&splitPoint, margin](
               const CSplitPoint& other) { return HasSplitPointsIntersection(splitPoint, other, margin); };
}

// The axis is that of the positions.
bool areCorrelated(TAxis axis, const CTableSplitPoint& first, const CTableSplitPoint& second)
{
    // Both tests are needed. With extents 10 to 30 and 28 to 30 and positions 20 and 29, the first
    // contains 29 but the second does not contain 20, so they are not correlated.
    return first.Rect().Interval(axis).Contains(second.GetPosition())
        && second.Rect().Interval(axis).Contains(first.GetPosition());
}

bool areCorrelated(TAxis axis, CTableSplitPointsView first, CTableSplitPointsView second,
    const CDynamicBitSet& firstSelection, const CDynamicBitSet& secondSelection)
{
    // Pairs the k-th selected index of one side with the k-th of the other. Selections of
    // different sizes give false, and two empty ones give true.
    return std::ranges::equal(firstSelection, secondSelection, [&](int firstIndex, int secondIndex) {
        return areCorrelated(axis, *At(first, firstIndex), *At(second, secondIndex));
    });
}

CDynamicBitSet correlate(TAxis axis, CTableSplitPointsView first, CTableSplitPointsView second)
{
    // The bits are indexes into first. Partners are not used up, so several of the first may match
    // the same one of the second; swap the arguments to get the second's side.
    CDynamicBitSet correlated;
    for (int i = 0; i < SizeOf(first); ++i) {
        if (std::ranges::any_of(
                second, [&](const CTableSplitPoint* other) { return areCorrelated(axis, *first[i], *other); }))
            correlated.Set(i);
    }
    return correlated;
}

} // namespace

// Causes

bool IsFirstSplitCauseMoreSure(unsigned first, unsigned second)
{
    // Equal places give true in both argument orders, so this is no strict ordering and cannot
    // serve as a sort comparator.
    return surenessPlace(first) <= surenessPlace(second);
}

int GetSeparatorOfTypeLength(const CSplitPoint& splitPoint, unsigned causes)
{
    CArray<CSInterval> stretches;
    for (const CSplitRect& piece : splitPoint.GetSplitRects()) {
        if (piece.HasCause(causes))
            stretches.push_back(piece.Rect.Interval(splitPoint.Axis()));
    }
    // Pieces at 0 to 40 and 30 to 60 give 60 and not 70, which a plain sum of lengths would give.
    return IntervalTools::CoveredLength(stretches);
}

// Returns two sums and no ratio, so long split points weigh more than short ones. Total stays 0
// for an empty view; check it before dividing.
CCauseCoverage GetSeparatorsOfCausePercentage(CTableSplitPointsView splitPoints, unsigned causes)
{
    CCauseCoverage coverage;
    for (const CTableSplitPoint* boundary : splitPoints) {
        coverage.Covered += GetSeparatorOfTypeLength(*boundary->SplitPoint, causes);
        coverage.Total += boundary->SplitPoint->Length();
    }
    return coverage;
}

// Overlaps and crossings

const CSplitPoint* FindVertIntersectionByRectSplitPoint(
    const CSplitPoint& splitPoint, const CSplitPoints& candidates, int margin)
{
    // Only the y extents are compared, so a candidate far off to the side still matches.
    return findOnlyMatch(candidates, overlapsAlong(AX_Vertical, splitPoint, margin));
}

int CalculateVertIntersectionByRectCount(const CSplitPoint& splitPoint, const CSplitPoints& candidates, int margin)
{
    return countMatches(candidates, overlapsAlong(AX_Vertical, splitPoint, margin));
}

const CSplitPoint* FindHorzIntersectionByRectSplitPoint(
    const CSplitPoint& splitPoint, const CSplitPoints& candidates, int margin)
{
    return findOnlyMatch(candidates, overlapsAlong(AX_Horizontal, splitPoint, margin));
}

int CalculateHorzIntersectionByRectCount(const CSplitPoint& splitPoint, const CSplitPoints& candidates, int margin)
{
    return countMatches(candidates, overlapsAlong(AX_Horizontal, splitPoint, margin));
}

const CSplitPoint* FindIntersectionByRectSplitPoint(
    const CSplitPoint& splitPoint, const CSplitPoints& candidates, int margin)
{
    return findOnlyMatch(candidates, overlapsRect(splitPoint, margin));
}

int CalculateIntersectionByRectCount(const CSplitPoint& splitPoint, const CSplitPoints& candidates, int margin)
{
    return countMatches(candidates, overlapsRect(splitPoint, margin));
}

const CSplitPoint* FindVertIntersectionSplitPoint(
    const CSplitPoint& vertical, const CSplitPoints& candidates, int margin)
{
    // Unlike the ByRect variants, this compares the candidate's position and not its rectangle,
    // and needs candidates of the other direction.
    return findOnlyMatch(candidates, isReachedAlong(AX_Vertical, vertical, margin));
}

int CalculateVertIntersectionCount(const CSplitPoint& vertical, const CSplitPoints& candidates, int margin)
{
    return countMatches(candidates, isReachedAlong(AX_Vertical, vertical, margin));
}

const CSplitPoint* FindHorzIntersectionSplitPoint(
    const CSplitPoint& horizontal, const CSplitPoints& candidates, int margin)
{
    return findOnlyMatch(candidates, isReachedAlong(AX_Horizontal, horizontal, margin));
}

int CalculateHorzIntersectionCount(const CSplitPoint& horizontal, const CSplitPoints& candidates, int margin)
{
    return countMatches(candidates, isReachedAlong(AX_Horizontal, horizontal, margin));
}

bool HasSplitPointsIntersection(const CSplitPoint& first, const CSplitPoint& second, int margin)
{
    // A vertical at x 50 from y 0 to 100 reaches a horizontal at y 104 with margin 5. If that one
    // spans x 60 to 200, it gets only to 55, so they do not cross.
    return reaches(first, second, margin) && reaches(second, first, margin);
}

const CSplitPoint* FindIntersectionSplitPoint(const CSplitPoint& splitPoint, const CSplitPoints& candidates, int margin)
{
    return findOnlyMatch(candidates, crosses(splitPoint, margin));
}

int CalculateIntersectionCount(const CSplitPoint& splitPoint, const CSplitPoints& candidates, int margin)
{
    return countMatches(candidates, crosses(splitPoint, margin));
}

// Correlation

bool AreCorrelatedVertSplitPoints(const CTableSplitPoint& first, const CTableSplitPoint& second)
{
    return areCorrelated(AX_Horizontal, first, second);
}

bool AreCorrelatedVertSplitPoints(CTableSplitPointsView first, CTableSplitPointsView second,
    const CDynamicBitSet& firstSelection, const CDynamicBitSet& secondSelection)
{
    return areCorrelated(AX_Horizontal, first, second, firstSelection, secondSelection);
}

CDynamicBitSet CorrelateVertTableSplitPoints(CTableSplitPointsView first, CTableSplitPointsView second)
{
    return correlate(AX_Horizontal, first, second);
}

bool AreCorrelatedHorzSplitPoints(const CTableSplitPoint& first, const CTableSplitPoint& second)
{
    return areCorrelated(AX_Vertical, first, second);
}

bool AreCorrelatedHorzSplitPoints(CTableSplitPointsView first, CTableSplitPointsView second,
    const CDynamicBitSet& firstSelection, const CDynamicBitSet& secondSelection)
{
    return areCorrelated(AX_Vertical, first, second, firstSelection, secondSelection);
}

CDynamicBitSet CorrelateHorzTableSplitPoints(CTableSplitPointsView first, CTableSplitPointsView second)
{
    return correlate(AX_Vertical, first, second);
}

// Walks both arrays like a merge, and each step moves past at least one entry. Unsorted input
// would miss partners, since a passed entry is not looked at again. If first holds 10 and 50,
// second 12 and 80, and only 10 and 12 correlate, the result is (0, 0), (1, NotFound), (NotFound,
// 1).
CArray<CSplitPointIndicesCorrespondence> FindIndicesCorrespondence(
    CTableSplitPointsView first, CTableSplitPointsView second)
{
    CArray<CSplitPointIndicesCorrespondence> pairs;
    int i = 0;
    int j = 0;
    while (i < SizeOf(first) && j < SizeOf(second)) {
        VEXO_ASSUME(first[i]->IsVertical() == second[j]->IsVertical());
        if (AreCorrelatedVertSplitPoints(*first[i], *second[j]))
            pairs.push_back({ i++, j++ });
        else if (first[i]->GetPosition() < second[j]->GetPosition())
            pairs.push_back({ i++, NotFound });
        else
            pairs.push_back({ NotFound, j++ });
    }
    // At most one of these two loops runs, for the array that still has entries; with one array
    // empty it lists the whole other one.
    while (i < SizeOf(first))
        pairs.push_back({ i++, NotFound });
    while (j < SizeOf(second))
        pairs.push_back({ NotFound, j++ });
    return pairs;
}

} // namespace Paginax::TableTools
