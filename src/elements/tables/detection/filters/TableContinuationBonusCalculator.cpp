#include "elements/tables/detection/filters/TableContinuationBonusCalculator.h"

#include "elements/tables/detection/GridQueries.h"
#include "toolset/ranges/ArrayExt.h"

namespace Paginax {
namespace {

// A row boundary that is lost by adding columns costs so much for each of them, up to a limit.
constexpr int lostRowPenalty = 3;
constexpr int maxLostRowPenalty = 12;
// For each line of text that the narrower table cuts through.
constexpr int cutLineBonus = 3;
// Tables whose ends differ by this share of a border's thickness end at the same rule.
constexpr rational borderAllowance{ 1, 8 };

// The number of the table's columns or rows that lie beyond the edge toward the side.
int countSplitsBeyond(const CTableStructure& table, int edge, TSide side)
{
    if (distanceBeyond(table.Rect().Side(side), edge, side) <= 0)
        return 0;
    const auto reach = [&](const CTableSplitPoint* split) {
        return distanceBeyond(split->Rect().Side(side), edge, side);
    };
    auto within = PointersOf(table.GetGridStructure().SplitPointsAlong(AxisOf(side)));
    const int count = SizeOf(ExtractIf(within, [&](const CTableSplitPoint* split) { return reach(split) >= 0; }));

    // The one that the edge runs through counts when all its contents lie beyond.
    const CTableSplitPoint* last = BestBy(within, reach);
    const TSide back = OppositeSide(side);
    const auto isBeyond = [&](const CSRect& contents) { return distanceBeyond(contents.Side(back), edge, side) >= 0; };
    return count + (last != nullptr && std::ranges::all_of(contentsOf(last->CellsBoundedOn(back)), isBeyond));
}

CTableCells outermostCells(const CTableStructure& table, TSide side)
{
    const CTableGridStructure& grid = table.GetGridStructure();
    const CTableSplitPoint* outermost = BestBy(grid.SplitPointsAlong(AxisOf(side)),
        [&](const auto& split) { return OutwardSign(side) * split->GetPosition(); });
    if (outermost == nullptr)
        return table.GetCellsStructure().Cells();
    if (const CTableSplitPoint* border = grid.GetBorder(side))
        return border->CellsBoundedOn(side);
    CTableCells cells = outermost->CellsBoundedOn(OppositeSide(side));
    AppendArray(outermost->SpanningCells, cells);
    return cells;
}

// The table's cells at that side, as far as they are level with the rectangle.
CTableCells getSplittedCells(const CTableStructure& table, const CSRect& rect, TSide side)
{
    const TAxis along = CrossAxis(AxisOf(side));
    return Filtered(outermostCells(table, side), [&](const CTableCell* cell) {
        const int center = cell->Rect().Center(along);
        return rect.Start(along) <= center && center <= rect.End(along);
    });
}

int penalizeSplittedByXCells(const CTableCells& cells, int x)
{
    const auto isCut = [&](const CLineFragment* line) { return line->Left() < x && x < line->Right(); };
    return cutLineBonus
        * SumOf(cells, [&](const CTableCell* cell) { return CountIf(cell->GetLineFragments(), isCut); });
}

int allowanceOf(const CTableStructure& table, TSide side)
{
    if (!hasExplicitBorder(table, side))
        return 0;
    return borderAllowance.TruncOf(table.GetGridStructure().GetBorder(side)->SplitPoint->GetKernelRect().Height() + 1);
}

} // namespace

CTableContinuationBonusCalculator::CTableContinuationBonusCalculator(
    const CTableStructure& first, const CTableStructure& second)
    : first(first)
    , second(second)
    , meanLineHeight((first.GetLineHeight() + second.GetLineHeight()) / 2)
{
}

int CTableContinuationBonusCalculator::EstimateHorizontalContinuation() const
{
    const int addedColumns =
        countSplitsBeyond(first, second.Left(), SD_Left) + countSplitsBeyond(first, second.Right(), SD_Right);
    return addedColumns > 0 ? estimateAddedColumns(addedColumns) : estimateCutText(SD_Left) + estimateCutText(SD_Right);
}

int CTableContinuationBonusCalculator::EstimateVerticalContinuation() const
{
    const auto isContinued = [&](TSide side) {
        return Inset(first.Rect(), side, second.Rect()) > std::max(allowanceOf(first, side), allowanceOf(second, side));
    };
    if (!isContinued(SD_Top) && !isContinued(SD_Bottom))
        return 0;
    return SumOf(buildCorrespondence(AX_Horizontal), [&](const CSplitPointCorrespondence& entry) {
        if (entry.firstSplit == nullptr)
            return -estimateVertSeparatorValue(*entry.secondSplit, second, first.Rect().VertInterval());
        if (entry.secondSplit == nullptr)
            return estimateVertSeparatorValue(*entry.firstSplit, first, second.Rect().VertInterval());
        return estimateVertSeparatorValue(*entry.firstSplit, first, { first.Top(), second.Top() }, SD_Bottom)
            + estimateVertSeparatorValue(*entry.firstSplit, first, { second.Bottom(), first.Bottom() }, SD_Top);
    });
}

int CTableContinuationBonusCalculator::estimateAddedColumns(int count) const
{
    // A mere space between two lines is never held against a table.
    const auto isFaint = [&](const CTableSplitPoint* split) {
        return !split->IsExplicit() && split->SplitPoint->GetKernelRect().Height() <= first.GetLineHeight() / 2;
    };
    return SumOf(buildCorrespondence(AX_Vertical), [&](const CSplitPointCorrespondence& entry) {
        if (entry.firstSplit == nullptr)
            return isFaint(entry.secondSplit) ? 0 : -std::min(lostRowPenalty * count, maxLostRowPenalty);
        if (entry.secondSplit == nullptr)
            return estimateHorzSeparatorValue(*entry.firstSplit, S_Inside);
        const int value = estimateHorzSeparatorValue(*entry.firstSplit, S_Outside);
        return isFaint(entry.firstSplit) ? std::max(value, 0) : value;
    });
}

// With the same columns, the wider table is better by the text that the other's side cuts through.
int CTableContinuationBonusCalculator::estimateCutText(TSide side) const
{
    if (Inset(first.Rect(), side, second.Rect()) <= first.GetLineHeight())
        return 0;
    return penalizeSplittedByXCells(getSplittedCells(first, second.Rect(), side), second.Rect().Side(side));
}

// Of the boundaries whose positions lie on the axis.
auto CTableContinuationBonusCalculator::buildCorrespondence(TAxis axis) const -> CCorrespondence
{
    CCorrespondence entries = pairOffBoundaries(axis);
    correctCorrespondence(entries);
    removeOutOfDiapasonCorrespondences(axis, entries);
    return entries;
}

auto CTableContinuationBonusCalculator::pairOffBoundaries(TAxis axis) const -> CCorrespondence
{
    const auto firstSplits = first.GetGridStructure().BoundariesAlong(axis);
    const auto secondSplits = second.GetGridStructure().BoundariesAlong(axis);
    const CTableSplitPoint* firstEnd = first.GetGridStructure().GetBorder(EndSide(axis));
    const CTableSplitPoint* secondEnd = second.GetGridStructure().GetBorder(EndSide(axis));

    CCorrespondence entries;
    auto one = firstSplits.begin();
    auto other = secondSplits.begin();
    while (one != firstSplits.end() && other != secondSplits.end()) {
        if (isContinuationOf(*one, *other)) {
            entries.push_back({ *one++, *other++ });
        } else if ((*one)->GetPosition() <= (*other)->GetPosition()) {
            entries.push_back({ *one, nullptr });
            if (*one++ == firstEnd)
                return entries;
        } else {
            entries.push_back({ nullptr, *other });
            if (*other++ == secondEnd)
                return entries;
        }
    }
    for (; one != firstSplits.end(); ++one) {
        if ((*one)->GetPosition() < second.Rect().End(axis) || isContinuationOf(*one, secondEnd))
            entries.push_back({ *one, nullptr });
    }
    for (; other != secondSplits.end(); ++other)
        entries.push_back({ nullptr, *other });
    return entries;
}

bool CTableContinuationBonusCalculator::isContinuationOf(
    const CTableSplitPoint* split, const CTableSplitPoint* other) const
{
    if (split == nullptr || other == nullptr)
        return false;
    VEXO_ASSUME(split->IsVertical() == other->IsVertical());
    return split->SplitPoint->Across().Inflated(meanLineHeight / 2).Intersects(other->SplitPoint->Across());
}

// The pairing took the first partner that fitted; a neighbour may be a nearer one.
void CTableContinuationBonusCalculator::correctCorrespondence(CCorrespondence& entries) const
{
    for (bool isChanged = true; isChanged;) {
        isChanged = false;
        for (int i = SizeOf(entries) - 2; i >= 0; --i) {
            if (correctNeighbours(entries[i], entries[i + 1])) {
                isChanged = true;
                std::erase_if(entries, std::mem_fn(&CSplitPointCorrespondence::IsEmpty));
            }
        }
    }
}

// True when anything changed. One of the two may be left empty.
bool CTableContinuationBonusCalculator::correctNeighbours(
    CSplitPointCorrespondence& earlier, CSplitPointCorrespondence& later) const
{
    bool isChanged = false;
    const auto trySwitchBothWays = [&](TTable own, TTable other) {
        isChanged |= trySwitchSplit(earlier, later, own, other);
        isChanged |= trySwitchSplit(later, earlier, own, other);
    };
    trySwitchBothWays(&CSplitPointCorrespondence::firstSplit, &CSplitPointCorrespondence::secondSplit);
    trySwitchBothWays(&CSplitPointCorrespondence::secondSplit, &CSplitPointCorrespondence::firstSplit);
    return isChanged;
}

// Pairs one table's boundary with the lone boundary of the other table in the next entry, if that is a better partner.
bool CTableContinuationBonusCalculator::trySwitchSplit(
    CSplitPointCorrespondence& from, CSplitPointCorrespondence& to, TTable own, TTable other) const
{
    if (to.*own != nullptr || !isContinuationOf(from.*own, to.*other))
        return false;
    if (!from.IsMatched()) {
        from.*other = std::exchange(to.*other, nullptr);
        return true;
    }
    const int position = (from.*own)->GetPosition();
    if (std::abs((to.*other)->GetPosition() - position) >= std::abs((from.*other)->GetPosition() - position))
        return false;
    to.*own = std::exchange(from.*own, nullptr);
    return true;
}

// A boundary outside the other table cannot be missing from it.
void CTableContinuationBonusCalculator::removeOutOfDiapasonCorrespondences(TAxis axis, CCorrespondence& entries) const
{
    const int start = std::max(first.Rect().Start(axis), second.Rect().Start(axis));
    const int end = std::min(first.Rect().End(axis), second.Rect().End(axis));
    std::erase_if(entries, [&](const CSplitPointCorrespondence& entry) {
        VEXO_ASSUME(!entry.IsEmpty());
        const int position = (entry.firstSplit != nullptr ? entry.firstSplit : entry.secondSplit)->GetPosition();
        return !entry.IsMatched() && (position < start || position > end);
    });
}

} // namespace Paginax
