/*
 * Holds the cells as nodes of an ordered list, each with neighbours and a boundary per side, and
 * rewires these links as cells are cut and merged. A split first cuts the rectangle and the links,
 * then deals the fragments out by the parts' inner rectangles, which depend on the boundaries just
 * set. SplitAll can postpone the dealing until all cuts are made. In a merge the surviving cell
 * takes over the links before the absorbed cell is deleted. A relation is kept on both of its
 * cells, as IsValid checks.
 */
#include "elements/grid/TableCellsStructure.h"

#include "toolset/geometry/Rects.h"
#include "toolset/runtime/AnalysisCancellation.h"

#include <paginax/platform/objects/LineFragment.h>

#include <unordered_map>
#include <unordered_set>

namespace Paginax {
namespace {

// A fragment belongs to a cell that it enters by more than a third of its size, or by half its other size.
bool belongsTo(const CSRect& fragment, const CSRect& cellRect)
{
    // Shrunk by these margins, the fragment still meets the cell only if it reaches in by more
    // than them. A fragment 90 wide and 20 high has margins of min(31, 10) = 10 and min(7, 45) =
    // 7, so entering a cell by 8 at its left end is not enough.
    const int horizontalMargin = std::min(fragment.Width() / 3 + 1, fragment.Height() / 2);
    const int verticalMargin = std::min(fragment.Height() / 3 + 1, fragment.Width() / 2);
    return fragment.Intersects(cellRect) && fragment.Inflated(-horizontalMargin, -verticalMargin).Intersects(cellRect);
}

bool isCutBy(const CTableCell& cell, const CTableSplitPoint& splitPoint)
{
    return cell.Rect().Interval(splitPoint.SplitPoint->PositionAxis()).Contains(splitPoint.GetPosition());
}

} // namespace

CTableCellsStructure::CTableCellsStructure(const CSRect& rect, const CLineFragments* lineFragments,
    const CTableSplitPoint* left, const CTableSplitPoint* top, const CTableSplitPoint* right,
    const CTableSplitPoint* bottom)
    : rect(rect)
{
    VEXO_ASSUME(!rect.IsEmpty() && lineFragments != nullptr);
    CCell* cell = cells.EmplaceLast();
    cell->SetRect(rect);
    for (const CLineFragment* lineFragment : *lineFragments)
        cell->AddLineFragment(lineFragment);

    // The array is indexed by TSide, so its order must be that of the enumeration: left, top,
    // right, bottom.
    const std::array borders{ left, top, right, bottom };
    for (const TSide side : AllSides)
        cell->Sides[side].SplitPoint = borders[side];
    VEXO_ASSUME(IsValid());
}

// Reading the graph

CTableCells CTableCellsStructure::Cells() const
{
    return Mapped(cells, [](const CTableCell& cell) { return &cell; });
}

CArray<CTableCell*> CTableCellsStructure::Cells()
{
    return Mapped(cells, [](CTableCell& cell) { return &cell; });
}

std::span<const CTableCell* const> CTableCellsStructure::GetNeighbours(const CTableCell* cell, TSide side) const
{
    return At(nodeOf(cell).Sides, side).Neighbours;
}

int CTableCellsStructure::GetNeighboursCount(const CTableCell* cell, TSide side) const
{
    return SizeOf(GetNeighbours(cell, side));
}

const CTableCell* CTableCellsStructure::GetSingleNeighbour(const CTableCell* cell, TSide side) const
{
    VEXO_ASSUME(GetNeighboursCount(cell, side) == 1);
    return GetNeighbours(cell, side).front();
}

const CTableSplitPoint* CTableCellsStructure::GetSplitPoint(const CTableCell* cell, TSide side) const
{
    return At(nodeOf(cell).Sides, side).SplitPoint;
}

bool CTableCellsStructure::IsValid() const
{
    for (const CCell& cell : cells) {
        if (!std::ranges::all_of(AllSides, [&](TSide side) { return isValid(cell, side); }))
            return false;
    }
    return TotalArea(cells) == rect.Area();
}

bool CTableCellsStructure::isValid(const CCell& cell, TSide side) const
{
    const auto neighbours = GetNeighbours(&cell, side);
    if (IsBorderCell(&cell, side))
        return neighbours.empty();

    const TSide opposite = OppositeSide(side);
    // Both cells must name the same boundary object, share the edge coordinate and list each
    // other; a link entered on one side only fails here.
    return !neighbours.empty() && std::ranges::all_of(neighbours, [&](const CTableCell* neighbour) {
        return neighbour != &cell && GetSplitPoint(neighbour, opposite) == GetSplitPoint(&cell, side)
            && neighbour->Rect().Side(opposite) == cell.Rect().Side(side)
            && HasItem(GetNeighbours(neighbour, opposite), &cell);
    });
}

// Relations

// The structure owns its cells, so whoever may change it may change them.
CTableCellsStructure::CCell& CTableCellsStructure::changeableNodeOf(const CTableCell* cell)
{
    VEXO_ASSUME(nodeOf(cell).List() == &cells);
    return const_cast<CCell&>(nodeOf(cell));
}

void CTableCellsStructure::addRelation(CCell& cell, TSide side, const CTableCell* neighbour)
{
    // A merge can offer the same neighbour more than once, for instance a tall cell beside two
    // rows that are merged, so duplicates are filtered on both ends.
    const auto addOnce = [](CCell::CInfo& info, CTableCell* added) {
        if (!HasItem(info.Neighbours, added))
            info.Neighbours.push_back(added);
    };
    CCell& other = changeableNodeOf(neighbour);
    addOnce(cell.Sides[side], &other);
    addOnce(other.Sides[OppositeSide(side)], &cell);
}

void CTableCellsStructure::deleteRelation(CCell& cell, TSide side, const CTableCell* neighbour)
{
    std::erase(cell.Sides[side].Neighbours, neighbour);
    std::erase(changeableNodeOf(neighbour).Sides[OppositeSide(side)].Neighbours, &cell);
}

// Cells that are merged one by one hand each other over as neighbours, so the target may be among them.
void CTableCellsStructure::takeNeighbours(CCell& target, const CCell& source, TSide side)
{
    // addRelation changes the lists of the target and of the neighbour, not the source's list that
    // is being walked. The source keeps its own links until deleteCell removes them.
    for (const CTableCell* neighbour : source.Sides[side].Neighbours) {
        if (neighbour != &target)
            addRelation(target, side, neighbour);
    }
}

void CTableCellsStructure::deleteCell(CCell& cell)
{
    for (const TSide side : AllSides) {
        // deleteRelation shortens this very list, so the loop takes the last entry until none is
        // left instead of iterating.
        while (!cell.Sides[side].Neighbours.empty())
            deleteRelation(cell, side, cell.Sides[side].Neighbours.back());
    }
    cell.Delete();
}

// Merging

void CTableCellsStructure::absorb(CCell& target, CCell& source)
{
    // The callers take over the source's neighbours before this, since deleteCell drops every link
    // of the source. Pointers to the source must not be used afterwards.
    target.SetRect(target.Rect() | source.Rect());
    for (const CLineFragment* lineFragment : source.GetLineFragments())
        target.AddLineFragment(lineFragment);
    deleteCell(source);
}

bool CTableCellsStructure::IsMergePossible(const CTableCell* cell, TSide side) const
{
    const auto neighbours = GetNeighbours(cell, side);
    if (neighbours.empty())
        return false;

    const TAxis across = AxisOf(side);
    const TAxis along = CrossAxis(across);
    // The neighbours must be equally deep and together span exactly the cell's extent. For a cell
    // at 0..100, neighbours at 0..40 and 40..100 of the same depth pass; a single one at 0..120
    // does not.
    const CSInterval depth = neighbours.front()->Rect().Interval(across);
    return std::ranges::all_of(neighbours, [&](const CTableCell* other) {
        return other->Rect().Interval(across) == depth;
    }) && GetBoundingRect(neighbours).Interval(along) == cell->Rect().Interval(along);
}

void CTableCellsStructure::Merge(const CTableCell* cell, TSide side)
{
    CCell& target = changeableNodeOf(cell);
    // A copy, because absorbing each neighbour removes it from the target's own list.
    const auto neighbours = At(target.Sides, side).Neighbours;
    const CTableSplitPoint* farSplitPoint = neighbours.empty() ? nullptr : GetSplitPoint(neighbours.front(), side);
    for (const CTableCell* neighbour : neighbours)
        VEXO_ASSUME(GetSplitPoint(neighbour, side) == farSplitPoint);
    target.Sides[side].SplitPoint = farSplitPoint;

    const TAxis along = CrossAxis(AxisOf(side));
    for (const CTableCell* neighbour : neighbours | std::views::reverse) {
        CCell& source = changeableNodeOf(neighbour);
        // The near side is left out, since in a merge that makes a rectangle only the target lies
        // there. Along the edge a source also hands over its fellow sources; those links go when
        // the fellows are absorbed in their turn.
        for (const TSide outerSide : { side, StartSide(along), EndSide(along) })
            takeNeighbours(target, source, outerSide);
        absorb(target, source);
    }
}

bool CTableCellsStructure::IsMergePossible(const CSRect& box) const
{
    return std::ranges::all_of(cells, [&](const CCell& cell) { return !cell.Overlaps(box) || cell.IsInsideRect(box); });
}

CTableCell* CTableCellsStructure::Merge(const CSRect& box)
{
    const CTableCells inside = ItemsOverlapping(std::as_const(*this).Cells(), box);
    VEXO_ASSUME(!inside.empty() && IsMergePossible(box));
    return Merge(box, inside);
}

CTableCell* CTableCellsStructure::Merge(const CSRect& box, std::span<const CTableCell* const> inside)
{
    VEXO_ASSUME(!inside.empty());
    int64_t coveredArea = 0;
    for (const CTableCell* cell : inside) {
        VEXO_ASSUME(cell->IsInsideRect(box));
        coveredArea += cell->Rect().Area();
    }
    VEXO_ASSUME(coveredArea == (box & rect).Area());

    CCell& target = *cells.InsertBefore(&nodeOf(inside.front()), std::make_unique<CCell>());
    target.SetRect(box);
    for (const CTableCell* cell : inside) {
        CCell& source = changeableNodeOf(cell);
        for (const TSide side : AllSides) {
            takeNeighbours(target, source, side);
            // Only a cell at the edge of the box knows the boundary there, and all cells along one
            // edge must name the same one. Boundaries inside the box are not taken over.
            if (source.Rect().Side(side) == box.Side(side)) {
                const CTableSplitPoint*& splitPoint = target.Sides[side].SplitPoint;
                VEXO_ASSUME(splitPoint == nullptr || splitPoint == source.Sides[side].SplitPoint);
                splitPoint = source.Sides[side].SplitPoint;
            }
        }
        absorb(target, source);
    }
    return &target;
}

// Splitting

bool CTableCellsStructure::IsSplitVerticallyPossible(const CTableCell* cell, const CTableSplitPoint* splitPoint) const
{
    VEXO_ASSUME(splitPoint->IsVertical());
    return isCutBy(*cell, *splitPoint);
}

bool CTableCellsStructure::IsSplitHorizontallyPossible(const CTableCell* cell, const CTableSplitPoint* splitPoint) const
{
    VEXO_ASSUME(!splitPoint->IsVertical());
    return isCutBy(*cell, *splitPoint);
}

void CTableCellsStructure::SplitVertically(
    const CTableCell* cell, const CTableSplitPoint* splitPoint, bool areFragmentsSorted)
{
    VEXO_ASSUME(IsSplitVerticallyPossible(cell, splitPoint));
    split(changeableNodeOf(cell), splitPoint, areFragmentsSorted);
}

void CTableCellsStructure::SplitHorizontally(
    const CTableCell* cell, const CTableSplitPoint* splitPoint, bool areFragmentsSorted)
{
    VEXO_ASSUME(IsSplitHorizontallyPossible(cell, splitPoint));
    split(changeableNodeOf(cell), splitPoint, areFragmentsSorted);
}

void CTableCellsStructure::split(CCell& cell, const CTableSplitPoint* splitPoint, bool areFragmentsSorted)
{
    // The cut comes first because splitObjects measures both parts by their new boundaries.
    // Sorting happens while the first part still holds all the fragments, so that both parts
    // receive them in order.
    CCell& newCell = cut(cell, splitPoint);
    if (!areFragmentsSorted)
        cell.SortLineFragments(StartSide(splitPoint->SplitPoint->PositionAxis()));
    splitObjects(cell, newCell);
}

CTableCellsStructure::CCell& CTableCellsStructure::cut(CCell& cell, const CTableSplitPoint* splitPoint)
{
    const TAxis axis = splitPoint->SplitPoint->PositionAxis();
    const TSide start = StartSide(axis);
    const TSide end = EndSide(axis);

    CCell& newCell = *cells.InsertAfter(&cell, std::make_unique<CCell>());
    // Computed from the uncut rectangle, hence before the old cell is shrunk. A cell at 0..100 cut
    // at 40 becomes 0..40, and the new cell is 40..100.
    newCell.SetRect(cell.Rect().WithSide(start, splitPoint->GetPosition()));
    cell.SetRect(cell.Rect().WithSide(end, splitPoint->GetPosition()));
    for (const TSide side : AllSides)
        newCell.Sides[side].SplitPoint = cell.Sides[side].SplitPoint;
    newCell.Sides[start].SplitPoint = splitPoint;
    cell.Sides[end].SplitPoint = splitPoint;

    // Beyond the far side the new cell takes the old one's place, so that the neighbours there keep their order.
    newCell.Sides[end].Neighbours = std::exchange(cell.Sides[end].Neighbours, {});
    for (const CTableCell* neighbour : newCell.Sides[end].Neighbours)
        std::ranges::replace(changeableNodeOf(neighbour).Sides[start].Neighbours, &cell, &newCell);
    addRelation(cell, end, &newCell);

    for (const TSide side : { TransposedSide(start), TransposedSide(end) }) {
        // The list is copied because deleteRelation shortens it. A neighbour may end up with one
        // part or with both: with a cut at 40, one at 30..70 stays with the old cell and is added
        // to the new one.
        const auto neighbours = cell.Sides[side].Neighbours;
        for (const CTableCell* neighbour : neighbours | std::views::reverse) {
            const CSInterval extent = neighbour->Rect().Interval(axis);
            if (!extent.Intersects(cell.Rect().Interval(axis)))
                deleteRelation(cell, side, neighbour);
            if (extent.Intersects(newCell.Rect().Interval(axis)))
                addRelation(newCell, side, neighbour);
        }
    }
    return newCell;
}

// The cuts of one cell along one axis, one after another, each of the last part. Each cut leaves its first part as
// it is for good and goes on with the second; a fragment goes to a part while it belongs to each second part before it.
struct CTableCellsStructure::CCuts {
    struct CCut {
        CCell* First = nullptr;
        CCell* Second = nullptr;
        // The parts' rectangles without their rules, as they are when the cut is made.
        CSRect FirstInner;
        CSRect SecondInner;
    };

    TAxis Axis = AX_Horizontal;
    CArray<const CLineFragment*> LineFragments;
    CArray<CCut> Cuts;
};

void CTableCellsStructure::SplitAll(const CTableSplitPoints& splitPoints)
{
    // Cut at ascending positions, only the last part of a cell can be cut again.
    const bool isAscending = std::ranges::is_sorted(
        splitPoints, {}, [](const std::unique_ptr<CTableSplitPoint>& splitPoint) { return splitPoint->GetPosition(); });
    CArray<CCuts> allCuts;
    std::unordered_map<const CTableCell*, int> cutsOfLastPart;
    std::unordered_set<const CTableCell*> firstParts;
    for (const auto& splitPoint : splitPoints) {
        PollAnalysisCancellation();
        // Cells returns a copy of the pointers, so the cells that this round inserts are first
        // seen by the next split point.
        for (const CTableCell* tableCell : Cells()) {
            const bool isPossible = splitPoint->IsVertical() ? IsSplitVerticallyPossible(tableCell, splitPoint.get())
                                                             : IsSplitHorizontallyPossible(tableCell, splitPoint.get());
            if (!isPossible)
                continue;
            CCell& cell = changeableNodeOf(tableCell);
            // Out of order, a later position may fall into a part already left behind, so each cut
            // deals out its fragments at once. The flag rests on the precondition that the
            // fragments are sorted.
            if (!isAscending) {
                split(cell, splitPoint.get(), true);
                continue;
            }
            VEXO_ASSUME(!firstParts.contains(&cell));
            auto found = cutsOfLastPart.find(&cell);
            if (found == cutsOfLastPart.end()) {
                // The map holds an index rather than a pointer, since allCuts may move its records
                // when it grows.
                found = cutsOfLastPart.emplace(&cell, SizeOf(allCuts)).first;
                CCuts& cuts = allCuts.emplace_back();
                cuts.Axis = splitPoint->SplitPoint->PositionAxis();
                cell.MoveLineFragmentsTo(cuts.LineFragments);
            }
            const int index = found->second;
            cutsOfLastPart.erase(found);
            CCell& newCell = cut(cell, splitPoint.get());
            // Both inner rectangles are taken now: the next cut shrinks this second part and gives
            // it another end boundary, whereas split would have judged the fragments before that.
            allCuts[index].Cuts.push_back({ &cell, &newCell, CalculateRectWithoutExplicitBorders(&cell),
                CalculateRectWithoutExplicitBorders(&newCell) });
            firstParts.insert(&cell);
            cutsOfLastPart.emplace(&newCell, index);
        }
    }
    for (const CCuts& cuts : allCuts)
        handOut(cuts);
}

// Gives the result of dealing out after each cut: first part i is offered a fragment only if that
// belongs to the second parts 0 to i - 1. Take a cell at 0..100 without rules, cut at 40 and 70,
// and a fragment at 45..60 that is 10 high and lies inside the cell. It belongs to 40..100 but not
// to 70..100, so kept is 1; the search passes over 0..40, and 40..70 receives it.
void CTableCellsStructure::handOut(const CCuts& cuts)
{
    const TSide start = StartSide(cuts.Axis);
    const auto& steps = cuts.Cuts;
    const int count = SizeOf(steps);
    VEXO_ASSUME(count > 0);
    // A part's inner rectangle lies within the part, and the parts follow each other along the axis, so a fragment can
    // belong only to the parts that its extent meets.
    const auto part = [&](int index) { return index < count ? steps[index].First : steps[count - 1].Second; };

    // Belonging to a rectangle only gets harder as its start side moves in. When the second parts differ by their
    // start sides alone, belonging to each of the first j is belonging to the one that starts furthest in.
    const CSRect& firstSecond = steps.front().SecondInner;
    const bool isStartOnly = std::ranges::all_of(steps, [&](const CCuts::CCut& step) {
        return step.SecondInner.WithSide(start, firstSecond.Side(start)) == firstSecond;
    });
    CArray<CSRect> furthestSeconds;
    if (isStartOnly) {
        furthestSeconds.reserve(count);
        int furthest = firstSecond.Side(start);
        for (const CCuts::CCut& step : steps) {
            // The running maximum puts the rectangles in the order that partition_point needs:
            // starts at 42, 41 and 75 become 42, 42 and 75. The test then holds for a first
            // stretch and fails from there on.
            furthest = std::max(furthest, step.SecondInner.Side(start));
            furthestSeconds.push_back(firstSecond.WithSide(start, furthest));
        }
    }

    for (const CLineFragment* lineFragment : cuts.LineFragments) {
        const CSRect& rect = lineFragment->Rect();
        // The number of second parts that the fragment belongs to, each and all before it.
        int kept = 0;
        if (isStartOnly) {
            kept = static_cast<int>(std::ranges::partition_point(furthestSeconds, [&](const CSRect& second) {
                return belongsTo(rect, second);
            }) - furthestSeconds.begin());
        } else {
            while (kept < count && belongsTo(rect, steps[kept].SecondInner))
                ++kept;
        }

        // The first parts that it may belong to: those it has reached, from the first whose extent it meets or touches.
        const CSInterval extent = rect.Interval(cuts.Axis);
        // The count of second parts is also the index of the first part that the next cut makes.
        // After the last cut there is no such part, hence the cap.
        const int last = std::min(kept, count - 1);
        int low = 0;
        // The ends of the parts ascend, which allows a binary search. If none ends late enough,
        // low stops at last, and the loop below decides on that one.
        for (int high = last; low < high;) {
            const int middle = (low + high) / 2;
            if (part(middle)->Rect().Interval(cuts.Axis).End() < extent.Start())
                low = middle + 1;
            else
                high = middle;
        }
        for (int index = low; index <= last && part(index)->Rect().Interval(cuts.Axis).Start() <= extent.End();
             ++index) {
            if (belongsTo(rect, steps[index].FirstInner))
                steps[index].First->AddLineFragment(lineFragment);
        }
        // The last second part is not cut again, so a fragment that belongs to all second parts
        // ends up there.
        if (kept == count)
            steps[count - 1].Second->AddLineFragment(lineFragment);
    }
}

// Each fragment of the first cell goes to one of the two, to both or to neither.
void CTableCellsStructure::splitObjects(CCell& first, CCell& second) const
{
    CArray<const CLineFragment*> lineFragments;
    // The first cell is emptied before it is refilled with its own share, or it would hold
    // fragments twice. Without rules, a fragment at 20..60 that is 10 high shrinks to 25..55, and
    // so goes to both sides of a cut at 40.
    first.MoveLineFragmentsTo(lineFragments);
    for (CCell* cell : { &first, &second }) {
        const CSRect inner = CalculateRectWithoutExplicitBorders(cell);
        for (const CLineFragment* lineFragment : lineFragments) {
            if (belongsTo(lineFragment->Rect(), inner))
                cell->AddLineFragment(lineFragment);
        }
    }
}

// Rules at the sides of a cell

bool CTableCellsStructure::HasExplicitSeparatorSplit(const CTableCell* cell, TSide side, rational share) const
{
    VEXO_ASSUME(share > 0 && share <= 1);
    const CTableSplitPoint* boundary = GetSplitPoint(cell, side);
    if (boundary == nullptr)
        return false;

    const CSplitPoint& splitPoint = *boundary->SplitPoint;
    const auto drawnLength = [&](const CSplitRect& piece) {
        return piece.IsExplicit() ? Overlap(piece.Rect, cell->Rect(), splitPoint.Axis()) : 0;
    };
    // For a side 100 long and a share of 1/2, rules of 30 and 25 add up to 55 and pass at the left
    // or right; at the top or bottom only the longest counts, and 30 fails.
    const int drawn = splitPoint.IsVertical() ? SumOf(splitPoint.GetSplitRects(), drawnLength)
                                              : MaxOf(splitPoint.GetSplitRects(), drawnLength, 0);
    // At least 1, so that a side without rules fails even when its share rounds to 0.
    return drawn >= std::max(1, share.RoundedOf(cell->Rect().Length(splitPoint.Axis())));
}

// One edge of the band that the rules along a side of the cell have in common; nothing when there are none.
std::optional<int> CTableCellsStructure::findExplicitBound(const CTableCell* cell, TSide side, TSide pieceSide) const
{
    const CTableSplitPoint* boundary = GetSplitPoint(cell, side);
    if (boundary == nullptr)
        return std::nullopt;
    const CSplitPoint& splitPoint = *boundary->SplitPoint;
    VEXO_ASSUME(splitPoint.PositionAxis() == AxisOf(side));

    std::optional<int> bound;
    const CSInterval extent = cell->Rect().Interval(splitPoint.Axis());
    for (const CSplitRect& piece : splitPoint.GetSplitRects()) {
        if (!piece.IsExplicit() || !piece.Rect.Interval(splitPoint.Axis()).Intersects(extent))
            continue;
        const int edge = piece.Rect.Side(pieceSide);
        // The largest start edge or the smallest end edge narrows the result to the common band:
        // rules at 48..52 and 49..55 give 49 for their left edges and 52 for their right ones.
        if (!bound || (IsStartSide(pieceSide) ? edge > *bound : edge < *bound))
            bound = edge;
    }
    return bound;
}

CSRect CTableCellsStructure::CalculateRectWithoutExplicitBorders(const CTableCell* cell) const
{
    CSRect inner = cell->Rect();
    for (const TSide side : AllSides) {
        // This is the band's edge towards the inside of the cell, used only if it lies past the
        // cell's own side. With a left side at 50 and a band of 49..52, the inner rectangle starts
        // at 52.
        const auto bound = findExplicitBound(cell, side, OppositeSide(side));
        if (bound && Inset(inner, side, inner.WithSide(side, *bound)) > 0)
            inner.SetSide(side, *bound);
    }
    return inner.IsEmpty() ? cell->Rect() : inner;
}

CSRect CTableCellsStructure::CalculateRectWithExplicitBorders(const CTableCell* cell) const
{
    CSRect outer = cell->Rect();
    for (const TSide side : AllSides) {
        // Here the band's outer edge counts, and only if it lies beyond the cell's side. With the
        // left side at 50 and a band of 49..52, the outer rectangle starts at 49.
        const auto bound = findExplicitBound(cell, side, side);
        if (bound && Inset(outer, side, outer.WithSide(side, *bound)) < 0)
            outer.SetSide(side, *bound);
    }
    return outer.IsEmpty() ? cell->Rect() : outer;
}

CSRect CTableCellsStructure::CalculateObjectsRect() const
{
    return UnionOfRects(cells, &CTableCell::GetObjectsRect);
}

} // namespace Paginax
