/*
 * Joins neighbouring cells of a table, in one class by the rules drawn between them, in the other
 * by text that crosses their shared side. Both change the same cells structure through cells.Merge
 * and go on working with the cell they passed to it, so they count on that cell outliving the
 * merge. Each decision begins with findMergePartner, which turns away sides without a single
 * neighbour before any test reads the boundary there.
 */
#include "elements/grid/merging/TableCellsMergers.h"

#include "elements/grid/TableTools.h"
#include "toolset/ranges/Selection.h"

namespace Paginax {
namespace {

// Shorter ink on a side of a cell is the overshoot of a neighbour's rule. In line heights.
constexpr rational maxStubLength{ 1, 4 };
// Text may stick out of its cell by this much, and by half of it over a drawn boundary. In line heights.
constexpr rational possibleTextOutstanding{ 1, 3 };
// Thinner fragments that are no good text are noise. In line heights.
constexpr rational maxNoiseSize{ 1, 4 };
// The edge of a tint does not stop text.
constexpr unsigned textStoppingCauses = SC_BlackSeparator | SC_DottedSeparator | SC_Inversion;

bool hasInvertedText(const CTableCell* cell)
{
    return std::ranges::any_of(cell->GetLineFragments(), &CLineFragment::IsInverted);
}

} // namespace

CTableCellsMerger::CTableCellsMerger(CTableStructure& table)
    : table(table)
    , cells(table.GetCellsStructureRW())
{
}

bool CTableCellsMerger::isModelOneOf(const CTableStructureModels& models) const
{
    return models.Has(table.GetTableStructureModel());
}

bool CTableCellsMerger::isBodyProtected() const
{
    return isModelOneOf({ TSM_SingleLine, TSM_DigitBody });
}

const CTableCell* CTableCellsMerger::findMergePartner(const CTableCell* cell, TSide side) const
{
    if (cells.GetNeighboursCount(cell, side) != 1 || !cells.IsMergePossible(cell, side))
        return nullptr;
    return cells.GetSingleNeighbour(cell, side);
}

const CSplitPoint& CTableCellsMerger::splitPointOf(const CTableCell* cell, TSide side) const
{
    const CTableSplitPoint* boundary = cells.GetSplitPoint(cell, side);
    VEXO_ASSUME(boundary != nullptr && boundary->SplitPoint->PositionAxis() == AxisOf(side));
    return *boundary->SplitPoint;
}

bool CTableCellsMerger::isFreeOf(unsigned causes, const CTableCell* cell, TSide side) const
{
    const CSplitPoint& splitPoint = splitPointOf(cell, side);
    const TAxis along = splitPoint.Axis();
    // Both ends are cut off by a quarter of a line height: at line height 40 a cell from 100 to
    // 300 is tested from 110 to 290, so a piece from 100 to 108 is ignored.
    const CSInterval middle = cell->Rect().Interval(along).Inflated(-maxStubLength.TruncOf(table.GetLineHeight()));
    return std::ranges::none_of(splitPoint.GetSplitRects(), [&](const CSplitRect& piece) {
        return piece.HasCause(causes) && piece.Rect.Interval(along).Intersects(middle);
    });
}

// Irregular cells

void CIrregularTableCellsMerger::Merge() const
{
    if (!isModelOneOf({ TSM_ExplicitSeparators, TSM_SingleLine, TSM_DigitBody }))
        return;
    for (const TSide side : { SD_Right, SD_Bottom }) {
        for (const CTableCell* cell = cells.GetFirstCell(); cell != nullptr; cell = cells.GetNextCell(cell)) {
            // Each merge brings a new neighbour to the side, so the test is repeated until it
            // fails.
            while (shouldMerge(cell, side))
                cells.Merge(cell, side);
        }
    }
}

bool CIrregularTableCellsMerger::shouldMerge(const CTableCell* cell, TSide side) const
{
    const CTableCell* neighbour = findMergePartner(cell, side);
    if (neighbour == nullptr || !isTransparent(cell, side))
        return false;

    const TAxis axis = AxisOf(side);
    if (isBodyProtected()) {
        // Only the interval in the merge direction is compared, so a header cell right above one
        // body column is also kept from merging sideways.
        const CSInterval body = table.GetBodyRect().Interval(axis);
        if (body.Contains(cell->Rect().Interval(axis)) || body.Contains(neighbour->Rect().Interval(axis)))
            return false;
    }

    // If one of the two were ruled on a flank and the other open, the joined cell would have a
    // rule along just a part of that side.
    const auto isRuledAlike = [&](TSide flank) {
        return isTransparent(cell, flank) == isTransparent(neighbour, flank);
    };
    return isRuledAlike(StartSide(CrossAxis(axis))) && isRuledAlike(EndSide(CrossAxis(axis)));
}

bool CIrregularTableCellsMerger::isTransparent(const CTableCell* cell, TSide side) const
{
    // A flank on the table's edge may have no boundary; this is caught before splitPointOf, which
    // requires one.
    if (cells.GetSplitPoint(cell, side) == nullptr)
        return true;
    const CSplitPoint& splitPoint = splitPointOf(cell, side);
    if (!splitPoint.IsExplicit())
        return true;
    if (hasInvertedText(cell) || splitPoint.GetCause() == SC_GradientSeparator)
        return false;

    const TAxis along = splitPoint.Axis();
    // The lengths of all drawn pieces add up. At line height 40 a side of 200 allows min(100, 10)
    // = 10, a side of 12 only min(6, 10) = 6.
    const int drawn = SumOf(splitPoint.GetSplitRects(),
        [&](const CSplitRect& piece) { return piece.IsExplicit() ? Overlap(piece.Rect, cell->Rect(), along) : 0; });
    return drawn <= std::min(cell->Rect().Length(along) / 2, maxStubLength.TruncOf(table.GetLineHeight()));
}

// Common text

void CCommonTextTableCellsMerger::Merge() const
{
    if (isModelOneOf({ TSM_TwoTextColumns, TSM_KeyValue }))
        return;
    // A merge enlarges the cell and changes its neighbours, so pairs refused earlier may now pass.
    // Each merge leaves fewer cells, which ends the loop.
    for (bool hasMerged = true; hasMerged;) {
        hasMerged = false;
        for (const CTableCell* cell = cells.GetFirstCell(); cell != nullptr; cell = cells.GetNextCell(cell))
            hasMerged |= tryToMerge(cell);
    }
}

bool CCommonTextTableCellsMerger::tryToMerge(const CTableCell* cell) const
{
    for (const TSide side : { SD_Left, SD_Right, SD_Top, SD_Bottom }) {
        if (shouldMerge(cell, side)) {
            cells.Merge(cell, side);
            return true;
        }
    }
    return false;
}

bool CCommonTextTableCellsMerger::shouldMerge(const CTableCell* cell, TSide side) const
{
    const CTableCell* neighbour = findMergePartner(cell, side);
    if (neighbour == nullptr || !cell->HasLineFragments() || !isFreeOf(textStoppingCauses, cell, side))
        return false;

    if (AxisOf(side) == AX_Vertical && isBodyProtected() && neighbour->HasLineFragments()) {
        const CSRect body = table.GetBodyRect();
        if (cell->IsInsideRect(body) || neighbour->IsInsideRect(body))
            return false;
    }
    return isTextShared(cell, side, neighbour);
}

bool CCommonTextTableCellsMerger::isTextShared(const CTableCell* cell, TSide side, const CTableCell* neighbour) const
{
    const int lineHeight = table.GetLineHeight();
    const bool isOpen = isFullyTransparent(cell, side);
    // At line height 30 text may stick out by 10, or by 5 where the boundary is explicit.
    const int freeOutstanding = possibleTextOutstanding.TruncOf(lineHeight);
    const int maxOutstanding =
        splitPointOf(cell, side).IsExplicit() ? RoundDivHalfAway(freeOutstanding, 2) : freeOutstanding;
    // An empty neighbour has no text to mix with, so any overhang is enough; in single-line tables
    // this holds only sideways.
    const bool yieldsToAnyText =
        !neighbour->HasLineFragments() && (AxisOf(side) == AX_Horizontal || !isModelOneOf({ TSM_SingleLine }));

    return std::ranges::any_of(cell->GetLineFragments(), [&](const CLineFragment* line) {
        const int outstanding = -Inset(cell->Rect(), side, line->Rect());
        const auto isInBoth = [&] { return HasItem(neighbour->GetLineFragments(), line); };
        // A poor fragment needs several proofs at once: at line height 30 and without an explicit
        // boundary it must be thicker than 7.5, stick out by more than 20 and be listed in both
        // cells.
        if (!TableTools::IsGoodLineFragment(*line, lineHeight))
            return line->Rect().MinDimension() > maxNoiseSize * lineHeight && outstanding > 2 * maxOutstanding
                && isInBoth();
        // Where something drawn was let through, such as the edge of a tint, overhang is not
        // enough and the same fragment must be listed in both cells.
        return isOpen ? outstanding > (yieldsToAnyText ? 0 : maxOutstanding) : isInBoth();
    });
}

bool CCommonTextTableCellsMerger::isFullyTransparent(const CTableCell* cell, TSide side) const
{
    // For inverted text an explicit boundary counts even if only the ends of the side are drawn;
    // other text ignores pieces at the ends.
    return hasInvertedText(cell) ? !splitPointOf(cell, side).IsExplicit() : isFreeOf(SC_Explicit, cell, side);
}

} // namespace Paginax
