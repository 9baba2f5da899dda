/*
 * Draws the borders of full-width incuts across columns. The segments of a column's wrappings are
 * first sorted into breaks and pieces of gutter path, and the breaks are paired into seeds. For
 * the closed ends of a seed's break, upper before lower, a path is sought between the pieces that
 * lie beside the break, and the wrappings are then cut back to where that path meets them. Seeds
 * refer to segments by index, so a later search works on the edges that earlier trimming has left.
 * The first failure ends the work and leaves the columns partly changed.
 */
#include "elements/division/structure/FullIncuts.h"

#include "elements/division/paths/FullIncutsPathFinder.h"
#include "elements/division/structure/WhiteSpace.h"
#include "toolset/ranges/Selection.h"
#include "toolset/runtime/AnalysisCancellation.h"

#include <paginax/platform/objects/ExtractedObjects.h>

namespace Paginax {
namespace {

using TSegment = CColumnWrapping::CWrappingSegment;

// The rows between two nodes. A null node leaves that end open.
struct CNodeRange {
    const CDivisionGraphNode* Top;
    const CDivisionGraphNode* Bottom;

    bool IsClosed() const { return Top != nullptr && Bottom != nullptr; }
    // An open end becomes the extreme int value, so intervals can be compared without asking about
    // null nodes again.
    CInterval Rows() const
    {
        return { Top != nullptr ? Top->Y() : std::numeric_limits<int>::min(),
            Bottom != nullptr ? Bottom->Y() : std::numeric_limits<int>::max() };
    }
};

// A place in a wrapping.
struct CSegmentRef {
    // Not owned. The wrapping must stay at its address while references to it are in use, because
    // seeds tell the two sides apart by comparing this pointer.
    CColumnWrapping* Wrapping;
    int Index;

    const TSegment& Segment() const { return Wrapping->Segment(Index); }
    // The upper or the lower end, and the segment beyond it.
    const CDivisionGraphNode* End(bool isUpper) const { return isUpper ? Segment().StartNode : Segment().EndNode; }
    CSegmentRef Neighbour(bool isUpper) const { return { Wrapping, Index + (isUpper ? -1 : 1) }; }
    bool IsOutermost(bool isUpper) const { return Index == (isUpper ? 0 : Wrapping->SegmentCount() - 1); }
    CNodeRange Range() const { return { End(true), End(false) }; }

    bool operator==(const CSegmentRef&) const = default;
};

using TSegmentRefs = CArray<CSegmentRef>;

// A break, and in the column's other wrapping, if there is one, the matching break or the piece that runs past it.
struct CFullIncutSeed {
    CSegmentRef Break;
    std::optional<CSegmentRef> Opposite;

    // The wrapping must be one of the two that the seed was made from. The break itself may lie in
    // either, since leftover breaks of the right wrapping make seeds as well.
    CSegmentRef In(const CColumnWrapping& wrapping) const
    {
        if (Break.Wrapping == &wrapping)
            return Break;
        VEXO_ASSUME(Opposite && Opposite->Wrapping == &wrapping);
        return *Opposite;
    }
};

using TSeeds = CArray<CFullIncutSeed>;

struct CWrappingIndices {
    TSegmentRefs Breaks;
    TSegmentRefs Pieces;
};

// Segments that are neither breaks nor gutter paths are passed over. Both lists keep the order of
// the wrapping, so the searches below take the first match in that order.
CWrappingIndices fillWrappingIndices(CColumnWrapping& wrapping)
{
    CWrappingIndices indices;
    for (int index = 0; index < wrapping.SegmentCount(); ++index) {
        if (wrapping.Segment(index).IsBreak())
            indices.Breaks.push_back({ &wrapping, index });
        else if (wrapping.Segment(index).IsIntercolumnPath())
            indices.Pieces.push_back({ &wrapping, index });
    }
    return indices;
}

bool hasVerticalOverlap(const CNodeRange& first, const CNodeRange& second)
{
    // A closed range without rows matches no closed one. With an open range this check is left off
    // and the extreme values decide: a range open at the top and ending at 120 overlaps one from
    // 100 to 140.
    if (first.IsClosed() && second.IsClosed() && (first.Rows().IsEmpty() || second.Rows().IsEmpty()))
        return false;
    return first.Rows().Intersects(second.Rows());
}

// An open end of the inner range fits only into an outer range that is open at the same end. So a
// break that runs to the region's border can be matched only by a piece that is outermost there.
bool includesVertically(const CNodeRange& outer, const CNodeRange& inner)
{
    return outer.Rows().Contains(inner.Rows());
}

const CSegmentRef* findBreakSegmentsMatching(const CSegmentRef& gap, const TSegmentRefs& breaks)
{
    return FirstThat(breaks, [&](const CSegmentRef& other) { return hasVerticalOverlap(gap.Range(), other.Range()); });
}

// A piece at the end of its wrapping reaches the region's border, and so runs past anything on that side.
const CSegmentRef* findIntercolumnSegmentsMatching(const CSegmentRef& gap, const TSegmentRefs& pieces)
{
    return FirstThat(pieces, [&](const CSegmentRef& piece) {
        const auto reach = [&](bool isUpper) { return piece.IsOutermost(isUpper) ? nullptr : piece.End(isUpper); };
        return includesVertically({ reach(true), reach(false) }, gap.Range());
    });
}

// Both breaks are open at that end, or the shorter is continued by a piece that gets as far as the longer.
bool checkBreakMatching(const CSegmentRef& first, const CSegmentRef& second, bool atStart)
{
    VEXO_ASSUME(first.Segment().IsBreak() && second.Segment().IsBreak());
    if (first.End(atStart) == nullptr || second.End(atStart) == nullptr)
        return first.End(atStart) == second.End(atStart);

    // The sign makes a larger value mean farther out at either end. At the start, breaks beginning
    // at 100 and 120 give -100 and -120, so the second is the shorter. The piece above it must
    // then begin at 100 or higher up, or the pair is refused.
    const auto reachOf = [&](const CSegmentRef& segment) { return (atStart ? -1 : 1) * segment.End(atStart)->Y(); };
    const bool isFirstShorter = reachOf(first) < reachOf(second);
    const CSegmentRef continuation = (isFirstShorter ? first : second).Neighbour(atStart);
    VEXO_ASSUME(continuation.Segment().IsIntercolumnPath());
    return reachOf(continuation) >= reachOf(isFirstShorter ? second : first);
}

bool checkBreakMatching(const CSegmentRef& first, const CSegmentRef& second)
{
    return checkBreakMatching(first, second, true) && checkBreakMatching(first, second, false);
}

// Pairs every break with something in the other wrapping, whose breaks are used up by that.
bool fillFullIncutSeeds(const TSegmentRefs& breaks, CWrappingIndices& other, TSeeds& seeds)
{
    for (const CSegmentRef& gap : breaks) {
        if (const CSegmentRef* otherGap = findBreakSegmentsMatching(gap, other.Breaks)) {
            if (!checkBreakMatching(gap, *otherGap))
                return false;
            seeds.push_back({ gap, *otherGap });
            // Erased by the copy in the seed, because otherGap points into the very list that is
            // being changed. Pieces are not used up, as one piece may run past several breaks.
            std::erase(other.Breaks, *seeds.back().Opposite);
        } else if (const CSegmentRef* piece = findIntercolumnSegmentsMatching(gap, other.Pieces)) {
            seeds.push_back({ gap, *piece });
        } else {
            return false;
        }
    }
    return true;
}

std::optional<TSeeds> fillFullIncutSeeds(CColumnStructure& column)
{
    VEXO_ASSUME(column.LeftWrapping || column.RightWrapping);
    // With a single wrapping there is nothing to pair, so its breaks become seeds without an
    // opposite and this step cannot fail.
    if (!column.LeftWrapping || !column.RightWrapping) {
        CColumnWrapping& wrapping = column.LeftWrapping ? *column.LeftWrapping : *column.RightWrapping;
        return Mapped(fillWrappingIndices(wrapping).Breaks, [](const CSegmentRef& gap) {
            return CFullIncutSeed{ gap, {} };
        });
    }

    CWrappingIndices left = fillWrappingIndices(*column.LeftWrapping);
    CWrappingIndices right = fillWrappingIndices(*column.RightWrapping);
    TSeeds seeds;
    // The left breaks are moved out before the first pass, which also strikes the right breaks it
    // matches off their list. The second pass therefore sees just the unmatched right breaks and
    // an empty list of left ones, and can pair them with left pieces alone. No break gets into two
    // seeds.
    if (!fillFullIncutSeeds(std::exchange(left.Breaks, {}), right, seeds)
        || !fillFullIncutSeeds(right.Breaks, left, seeds))
        return std::nullopt;
    return seeds;
}

// The piece of the gutter that the incut's upper, or lower, border meets.
CSegmentRef getIntercolumnSegment(const CSegmentRef& segment, bool isUpper)
{
    // For a break this is the piece above it for the upper border and the one below it for the
    // lower. A piece that runs past the break serves both borders itself.
    const CSegmentRef piece = segment.Segment().IsBreak() ? segment.Neighbour(isUpper) : segment;
    VEXO_ASSUME(piece.Segment().IsIntercolumnPath());
    return piece;
}

std::optional<TDivisionPath> findFullIncutPath(
    const CWhiteSpace& space, const CColumnStructure& column, const CFullIncutSeed& seed, bool isUpper)
{
    // Region edge terminals are switched on when the break is open at the end opposite to this
    // border, that is, when the incut has no second border.
    CFullIncutsPathFinder finder(*space.Graph,
        { .KernelHeight = space.KernelHeight(),
            .InterlineDistance = space.InterlineDistance,
            .TextGraphicsType = space.TextGraphicsType,
            .Resolution = space.Objects.Resolution(),
            .IsUpperPath = isUpper,
            .UseRegionEdgeTerminals = seed.Break.End(!isUpper) == nullptr,
            .EdgeInterval = column.Interval });
    if (column.LeftWrapping) {
        const CSegmentRef piece = getIntercolumnSegment(seed.In(*column.LeftWrapping), isUpper);
        // A piece next to a break has that break on the far side and so is not outermost there.
        // The flag can be true only for a piece that runs past the break and on to the end of its
        // wrapping.
        finder.SetLeftBoundPath(piece.Segment().Edges, piece.IsOutermost(!isUpper));
    }
    if (column.RightWrapping) {
        const CSegmentRef piece = getIntercolumnSegment(seed.In(*column.RightWrapping), isUpper);
        finder.SetRightBoundPath(piece.Segment().Edges, piece.IsOutermost(!isUpper));
    }
    return finder.FindPath();
}

// Widens a break up to the node where the incut's border meets the gutter. False when nothing of the piece would be
// left.
bool correctWrapping(const CSegmentRef& segment, bool isUpper, const CDivisionGraphNode* node)
{
    // A piece that runs past the break keeps its full length, since the gutter goes on beside the
    // incut.
    if (!segment.Segment().IsBreak())
        return true;
    const CSegmentRef piece = getIntercolumnSegment(segment, isUpper);
    const int edgeIndex = DivisionGraphTools::FindEdgeIndex(piece.Segment().Edges, node, isUpper);
    // Without an edge to cut at, the piece stays as it is. If the node is the piece's outer end,
    // the border would take the whole piece, and that is a failure.
    if (edgeIndex < 0)
        return piece.End(isUpper) != node;
    // The piece above a break loses its lower end and the piece below it loses its upper one, so
    // in both cases the break grows outwards.
    if (isUpper)
        piece.Wrapping->TrimIntercolumnPathFromEnd(piece.Index, edgeIndex);
    else
        piece.Wrapping->TrimIntercolumnPathFromStart(piece.Index, edgeIndex);
    return true;
}

// The border must not be empty. It runs from left to right: its first node lies on the left gutter
// and its last on the right one.
bool correctWrappingsByIncutPath(
    CColumnStructure& column, const CFullIncutSeed& seed, bool isUpper, const TDivisionPath& border)
{
    return (!column.LeftWrapping || correctWrapping(seed.In(*column.LeftWrapping), isUpper, border.front()->Source()))
        && (!column.RightWrapping || correctWrapping(seed.In(*column.RightWrapping), isUpper, border.back()->Target()));
}

bool findFullIncutPathes(const CWhiteSpace& space, CColumnStructure& column)
{
    // Pairing changes nothing in the column, so a failure here leaves it as it was.
    const auto seeds = fillFullIncutSeeds(column);
    if (!seeds)
        return false;
    for (const CFullIncutSeed& seed : *seeds) {
        PollAnalysisCancellation();
        for (const bool isUpper : { true, false }) {
            // A break open at this end reaches the end of the wrapping, so there is no piece of
            // gutter beyond it for a border to meet.
            if (seed.Break.End(isUpper) == nullptr)
                continue;
            const auto border = findFullIncutPath(space, column, seed, isUpper);
            if (!border || !correctWrappingsByIncutPath(column, seed, isUpper, *border))
                return false;
            (isUpper ? column.UpperIncutPathes : column.LowerIncutPathes).push_back(*border);
        }
    }
    return true;
}

} // namespace

// Stops at the first column that fails. Columns before it already have their paths and trimmed
// wrappings, so after false the whole set is not fit for use.
bool FindFullIncutPathes(const CWhiteSpace& space, TColumnStructures& columns)
{
    return std::ranges::all_of(columns, [&](CColumnStructure& column) { return findFullIncutPathes(space, column); });
}

} // namespace Paginax
