/*
 * Turns the bands between a table's horizontal boundaries into a chain of rows and lets a builder
 * merge adjacent ones by quality. For a pair of rows the calculator checks the boundary, then the
 * cells, then the text; a chosen pair goes to MergeObjects, which replaces both rows by one and
 * joins their cells. Container and calculator share one CTableRowCells, so a quality calculated
 * after a merge sees the joined cells. That index is filled before the builder starts, and from
 * then on the cells must change only through it.
 */
#include "elements/grid/merging/TableRowsMerger.h"

#include "elements/grid/TableStructure.h"
#include "elements/grid/merging/TableRowCells.h"
#include "toolset/fuzzy/FuzzyInterval.h"
#include "toolset/geometry/RectComparers.h"
#include "toolset/merging/BestFoundBuilder.h"
#include "toolset/ranges/Selection.h"

#include <list>
#include <unordered_map>

namespace Paginax {
namespace {

constexpr CTableStructureModels mergedModels{ TSM_General, TSM_ExplicitSeparators, TSM_SingleLine, TSM_DigitBody };
// In the body of these only an empty row joins the one above.
constexpr CTableStructureModels protectedBodyModels{ TSM_SingleLine, TSM_DigitBody };

// The lines of one text are of one size.
constexpr CFuzzyThreshold maxHeightsRatio{ rational(1), rational(2) };
// The gap between the two parts, in their own interlines.
constexpr CFuzzyThreshold maxGapInInterlines{ 1, 3 };
// A first line may be indented so far. In line heights.
constexpr int maxIndent = 4;
// Narrower text is a figure or a short word, which nobody wraps. In line heights.
constexpr CFuzzyThreshold minWrappedTextWidth{ 2, 4 };

// A band across the full width of the table. It reaches from one boundary to another, or to the
// table's own edge where a boundary is null; a merged row passes over the boundaries inside it.
class CTableRow : public CRectangularObject {
public:
    // Null at an edge of the table that has no border.
    const CTableSplitPoint* const TopSplitPoint;
    const CTableSplitPoint* const BottomSplitPoint;
    // Plain pointers set by linkRows, null above the first row and below the last; the container's
    // list holds the rows.
    CTableRow* UpperNeighbour = nullptr;
    CTableRow* LowerNeighbour = nullptr;

    CTableRow(const CSRect& tableRect, const CTableSplitPoint* top, const CTableSplitPoint* bottom)
        : CRectangularObject({ tableRect.left, top != nullptr ? top->GetPosition() : tableRect.top, tableRect.right,
            bottom != nullptr ? bottom->GetPosition() : tableRect.bottom })
        , TopSplitPoint(top)
        , BottomSplitPoint(bottom)
    {
    }

    // Those that span exactly this row.
    CTableCells Cells(const CTableRowCells& rowCells) const { return rowCells.Of(TopSplitPoint, BottomSplitPoint); }
};

// Either may be null.
void linkRows(CTableRow* upper, CTableRow* lower)
{
    if (upper == nullptr || lower == nullptr)
        return;
    VEXO_ASSUME(upper->Bottom() == lower->Top());
    upper->LowerNeighbour = lower;
    lower->UpperNeighbour = upper;
}

// Two adjacent rows, the upper one first.
std::pair<const CTableRow*, const CTableRow*> orderRows(
    const CRectangularObject* first, const CRectangularObject* second)
{
    const CTableRow* upper = CheckCast<CTableRow>(first);
    const CTableRow* lower = CheckCast<CTableRow>(second);
    // The pair may arrive in either order, and the links tell which row is above.
    if (upper->UpperNeighbour == lower)
        std::swap(upper, lower);
    VEXO_ASSUME(upper->LowerNeighbour == lower && lower->UpperNeighbour == upper);
    return { upper, lower };
}

// List iterators stay valid while other rows come and go, so index can store them. New rows go to
// the end of the list: after a merge First and Next need not run from top to bottom, and the links
// between neighbours are what gives that order.
class CTableRowsContainer final : public IMergeableObjectsContainer {
public:
    CTableRowsContainer(CTableStructure& table, CTableRowCells& rowCells);

    const CRectangularObject* First() const override { return rowAt(rows.begin()); }
    const CRectangularObject* Next(const CRectangularObject* row) const override { return rowAt(std::next(find(row))); }
    void GetNeighbours(
        const CRectangularObject* object, CArray<CPtr<const CRectangularObject>>& neighbours) const override;
    const CRectangularObject* MergeObjects(const CRectangularObject* first, const CRectangularObject* second) override;

private:
    using CRows = std::list<CPtr<CTableRow>>;

    CTableStructure& table;
    CTableRowCells& rowCells;
    CRows rows;
    std::unordered_map<const CRectangularObject*, CRows::const_iterator> index;

    const CTableRow* rowAt(CRows::const_iterator place) const { return place == rows.end() ? nullptr : place->Ptr(); }
    CRows::const_iterator find(const CRectangularObject* row) const;
    CTableRow* addRow(const CTableSplitPoint* top, const CTableSplitPoint* bottom, CTableRow* upperNeighbour);
};

CTableRowsContainer::CTableRowsContainer(CTableStructure& table, CTableRowCells& rowCells)
    : table(table)
    , rowCells(rowCells)
{
    const CTableGridStructure& grid = table.GetGridStructure();
    // Each inner boundary is the bottom of one row and the top of the next, so two of them give
    // three rows, and a table with none gives one.
    const CTableSplitPoint* top = grid.GetTopBorder();
    CTableRow* previous = nullptr;
    for (const auto& bottom : grid.GetHorzSplitPoints()) {
        previous = addRow(top, bottom.get(), previous);
        top = bottom.get();
    }
    addRow(top, grid.GetBottomBorder(), previous);
}

CTableRowsContainer::CRows::const_iterator CTableRowsContainer::find(const CRectangularObject* row) const
{
    const auto found = index.find(row);
    VEXO_ASSUME(found != index.end());
    return found->second;
}

CTableRow* CTableRowsContainer::addRow(
    const CTableSplitPoint* top, const CTableSplitPoint* bottom, CTableRow* upperNeighbour)
{
    const auto row = MakeObject<CTableRow>(table.Rect(), top, bottom);
    index.emplace(row.Ptr(), rows.insert(rows.end(), row));
    linkRows(upperNeighbour, row);
    return row;
}

void CTableRowsContainer::GetNeighbours(
    const CRectangularObject* object, CArray<CPtr<const CRectangularObject>>& neighbours) const
{
    const CTableRow& row = **find(object);
    for (const CTableRow* neighbour : { row.UpperNeighbour, row.LowerNeighbour }) {
        if (neighbour != nullptr)
            neighbours.emplace_back(neighbour);
    }
}

const CRectangularObject* CTableRowsContainer::MergeObjects(
    const CRectangularObject* first, const CRectangularObject* second)
{
    const auto [upper, lower] = orderRows(first, second);
    // Adding the row and linking it on both sides makes the outer neighbours point to it, so they
    // hold no link to the two old rows when those are dropped below. Of rows 0..20, 20..40 and
    // 40..60, merging the last two leaves 0..20 and 20..60.
    CTableRow* merged = addRow(upper->TopSplitPoint, lower->BottomSplitPoint, upper->UpperNeighbour);
    linkRows(merged, lower->LowerNeighbour);

    // Needs the boundaries of the upper row, so it comes before the rows are erased.
    rowCells.MergeDown(table.GetCellsStructureRW(), upper->TopSplitPoint, upper->BottomSplitPoint);

    for (const CRectangularObject* row : { first, second }) {
        const auto place = find(row);
        index.erase(row);
        rows.erase(place);
    }
    return merged;
}

CQuality gapQuality(int gap, int lineHeight, int firstInterline, int secondInterline)
{
    // A negative interline counts as unknown. With both unknown and a line height of 20 the
    // quality falls from a gap of 10 to one of 30; with interlines 8 and 12 it falls from 8 to 24,
    // with -1 and 12 from 12 to 36.
    if (firstInterline < 0 && secondInterline < 0)
        return FallingRamp(gap, lineHeight / 2, 3 * lineHeight / 2);
    const auto [smaller, larger] = std::minmax(firstInterline, secondInterline);
    return maxGapInInterlines.Times(smaller >= 0 ? smaller : larger).Below(gap);
}

// How surely the text of the lower cell continues that of the upper one.
CQuality continuationQuality(const CTableCell& upperCell, const CTableCell& lowerCell)
{
    const CTableCellProperties& upper = upperCell.GetProperties();
    const CTableCellProperties& lower = lowerCell.GetProperties();
    if (upper.LinesCount == 0 || lower.LinesCount == 0)
        return BestQuality;

    // The cells' own objects rectangles are set only after the analysis, so their text is measured by its lines.
    const CSRect& upperText = upperCell.GetLineFragmentsRect();
    const CSRect& lowerText = lowerCell.GetLineFragmentsRect();
    const auto [lineHeight, largerHeight] = std::minmax(upper.MedianLineHeight, lower.MedianLineHeight);

    // Positive when the upper text begins further right, as an indented first line does. With line
    // height 20 and an indent of 30 the plain ramp is already at its worst, but a single upper
    // line still gets credit from the second ramp, which ends at 80.
    const int indent = upperText.left - lowerText.left;
    CQuality alignment = FallingRamp(std::abs(indent), 0, lineHeight);
    if (upper.LinesCount == 1 && indent > 0)
        alignment |= FallingRamp(indent, 0, maxIndent * lineHeight);

    // The factors multiply, so one at its worst rejects the pair. The wider of the two texts is
    // tested for wrapping, so a short last line does not count against the merge; at line height
    // 20 the quality rises between widths 40 and 80.
    return maxHeightsRatio.Below(rational(largerHeight, lineHeight))
        * gapQuality(VerticalGap(upperText, lowerText), lineHeight, upper.MedianInterline, lower.MedianInterline)
        * alignment * minWrappedTextWidth.Times(lineHeight).Above(std::max(upperText.Width(), lowerText.Width()));
}

class CTableRowsMergeQualityCalculator final : public IMergeQualityCalculator {
public:
    CTableRowsMergeQualityCalculator(const CTableStructure& table, const CTableRowCells& rowCells)
        : table(table)
        , cells(table.GetCellsStructure())
        , rowCells(rowCells)
    {
    }

    CQuality CalculateMergeQuality(
        const CRectangularObject* first, const CRectangularObject* second, CQuality minQuality) const override;

private:
    const CTableStructure& table;
    const CTableCellsStructure& cells;
    const CTableRowCells& rowCells;

    const CTableCell* cellAbove(const CTableCell* cell) const { return cells.GetSingleNeighbour(cell, SD_Top); }
    bool canAllMerge(const CTableCells& row, TSide side) const;
    bool touchesProtectedBody(const CTableCells& lowerRow) const;
    CQuality textQuality(const CTableCells& lowerRow) const;
};

CQuality CTableRowsMergeQualityCalculator::CalculateMergeQuality(
    const CRectangularObject* first, const CRectangularObject* second, CQuality /*minQuality*/) const
{
    const auto [upper, lower] = orderRows(first, second);
    // Two adjacent rows meet at an inner boundary of the grid, so this pointer is not null.
    if (upper->BottomSplitPoint->IsExplicit())
        return WorstQuality;

    CTableCells lowerRow = lower->Cells(rowCells);
    // Checked from both sides, since an upper cell may lie over two lower ones and the reverse. It
    // also ensures that each lower cell has a single neighbour above, which cellAbove relies on in
    // the steps that follow.
    if (!canAllMerge(upper->Cells(rowCells), SD_Bottom) || !canAllMerge(lowerRow, SD_Top))
        return WorstQuality;
    if (touchesProtectedBody(lowerRow) && std::ranges::any_of(lowerRow, &CTableCell::HasLineFragments))
        return WorstQuality;
    // textQuality walks the cells from left to right and depends on this order.
    SortByLeft(lowerRow);
    return textQuality(lowerRow);
}

bool CTableRowsMergeQualityCalculator::canAllMerge(const CTableCells& row, TSide side) const
{
    // True for an empty row: cells that span more than this row are not in it and do not block the
    // merge here.
    return std::ranges::all_of(row, [&](const CTableCell* cell) {
        return cells.IsMergePossible(cell, side) && cells.GetNeighboursCount(cell, side) == 1;
    });
}

bool CTableRowsMergeQualityCalculator::touchesProtectedBody(const CTableCells& lowerRow) const
{
    return protectedBodyModels.Has(table.GetTableStructureModel())
        && std::ranges::any_of(lowerRow, [&](const CTableCell* cell) {
               return cell->IsInsideRect(table.GetBodyRect()) || cellAbove(cell)->IsInsideRect(table.GetBodyRect());
           });
}

// Text that begins further left than any above it opens a new row, and so does text under text in two columns.
CQuality CTableRowsMergeQualityCalculator::textQuality(const CTableCells& lowerRow) const
{
    // Set by the one column that has text in both rows. Text above in the first column and below
    // in the third leaves it unset, which counts as the best fit; text below in the first and
    // above in the third is rejected at the first.
    std::optional<CQuality> quality;
    bool hasTextAbove = false;
    for (const CTableCell* cell : lowerRow) {
        const CTableCell* above = cellAbove(cell);
        hasTextAbove |= above->HasLineFragments();
        if (!cell->HasLineFragments())
            continue;
        if (!hasTextAbove)
            return WorstQuality;
        if (above->HasLineFragments()) {
            if (quality)
                return WorstQuality;
            quality = continuationQuality(*above, *cell);
        }
    }
    return quality.value_or(BestQuality);
}

} // namespace

void CTableRowsMerger::Merge() const
{
    if (!mergedModels.Has(table.GetTableStructureModel()))
        return;
    CTableRowCells rowCells(table.GetCellsStructure());
    CTableRowsContainer rows(table, rowCells);
    const CTableRowsMergeQualityCalculator calculator(table, rowCells);
    CBestFoundBuilder(&calculator).Build(rows);
}

} // namespace Paginax
