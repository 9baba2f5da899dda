#include "elements/conflicts/TableInspector.h"

#include "elements/grid/TableTools.h"
#include "toolset/geometry/RectOf.h"
#include "toolset/profiles/Histogram.h"
#include "toolset/profiles/Profiles.h"
#include "toolset/ranges/Selection.h"

#include <paginax/platform/layout/RecognizedObjects.h>
#include <paginax/platform/objects/ObjectsExtractionParams.h>
#include <paginax/platform/raster/RleLine.h>

namespace Paginax::Conflicts {
namespace {

// Lengths are in line heights, shares are of the splits' length.
constexpr int maxTraceLength = 6;
constexpr rational maxTraceShare{ 1, 16 };
constexpr rational mostlyShare{ 1, 3 };
constexpr int minRuleLength = 2;
constexpr int minRulesCount = 3;
constexpr rational explicitSplitShare{ 3, 4 };

// A side of a cell is closed when this much of it is drawn.
constexpr rational closedSideShare{ 4, 5 };
// A ruled table is well filled when fewer than this share of its cells, and than half its wide cells, are badly
// bound, and at least this other share of them is wide (or one a row). However large the table, so many open sides make
// it a drawing of boxes.
constexpr rational maxBadCellsShare{ 1, 4 };
constexpr int maxOpenSidesLimit = 17;
constexpr rational minWideCellsShare{ 1, 16 };
constexpr int minWideCellWidth = 3;

constexpr rational manyCellsShare{ 1, 4 };
constexpr int minManyCellsCount = 4;
constexpr int maxLowCellHeight = 2;

// A table of contents has a column of titles and one of page numbers, and perhaps one of markers before them.
constexpr int minContentsColumns = 2;
constexpr int maxContentsColumns = 3;
// In a table of contents the titles take most of the width, and nearly all of the last column is numbers.
constexpr rational minTitlesWidthShare{ 7, 10 };
constexpr rational pageNumbersShare{ 4, 5 };

constexpr int maxMarkersWidth = 4;
// A column of markers may be crossed by this share of the cells that end at it, or by half of those that span it.
constexpr rational markersNoiseShare{ 1, 32 };

bool isExplicitSplit(const CTableSplitPoint& split)
{
    const CSplitPoint& line = *split.SplitPoint;
    return explicitSplitShare * line.Length() < TableTools::GetSeparatorOfTypeLength(line, SC_Explicit);
}

// The cells whose side on the split is not closed.
int badCellsBoundCount(const CTableCells& cells, const CTableSplitPoint& split)
{
    CArray<Image::CRleStroke> strokes;
    GetSplitOfCause(split.SplitPoint, SC_Explicit, strokes);
    if (strokes.empty())
        return SizeOf(cells);
    return CountIf(cells, [&](const CTableCell* cell) {
        const CSInterval side = cell->Rect().Interval(split.SplitPoint->Axis());
        return RLELine::BlackInRect(strokes.data(), 1, side.start, side.end) < closedSideShare.TruncOf(side.Length());
    });
}

bool isPageNumber(const IRecognizerText& text)
{
    if (text.Lines().size() != 1 || text.Lines().front()->Words().size() != 1)
        return false;
    const CUnicodeString& word = text.Lines().front()->Words().front()->BestVariant().Text;
    return word.find_first_not_of(L"0123456789") == CUnicodeString::npos;
}

// What cannot be read gets the benefit of the doubt.
bool isPageNumber(const CTableCell& cell, const Folimar::IPageObjects& pageObjects,
    const Folimar::IRecognizedObjects& recognizedObjects)
{
    if (cell.GetObjectsRect().IsEmpty())
        return false;
    if (!recognizedObjects.IsRecognitionAvailable() || pageObjects.ExtractionParams()->IsCjk())
        return true;

    const CRect rect = pageObjects.ToImage(CRect(cell.GetObjectsRect())).Inflated(recognizedObjects.Margin())
        & pageObjects.ToImage(CRect(cell.Rect())) & pageObjects.ImageRect();
    VEXO_ASSUME(!rect.IsEmpty());
    return isPageNumber(*recognizedObjects.RecognizeText(rect, false, false));
}

} // namespace

CTableInspector::CTableInspector(const CTableDocumentModelObject& table, int lineHeight)
    : table(table)
    , structure(*table.GetStructure().TableStructure)
    , grid(structure.GetGridStructure())
    , lineHeight(lineHeight)
{
}

CArray<int> CTableInspector::BandLimits(TAxis axis) const
{
    CArray<int> limits{ Rect().Start(axis) };
    for (const auto& split : grid.SplitPointsAlong(axis))
        limits.push_back(split->GetPosition());
    limits.push_back(Rect().End(axis));
    return limits;
}

bool CTableInspector::HasExplicitSplits(TAxis axis) const
{
    const auto [covered, total] =
        TableTools::GetSeparatorsOfCausePercentage(PointersOf(grid.SplitPointsAlong(axis)), SC_Explicit);
    return covered > std::min(maxTraceLength * lineHeight, maxTraceShare.TruncOf(total));
}

bool CTableInspector::AreSplitsMostlyOf(TAxis axis, unsigned causes) const
{
    const auto [covered, total] =
        TableTools::GetSeparatorsOfCausePercentage(PointersOf(grid.SplitPointsAlong(axis)), causes);
    return mostlyShare * total < covered;
}

bool CTableInspector::HasALotOfDirectedExplicitSplits(TAxis axis) const
{
    const auto isRule = [&](const auto& split) {
        return TableTools::GetSeparatorOfTypeLength(*split->SplitPoint, SC_Explicit) > minRuleLength * lineHeight;
    };
    return CountIf(grid.SplitPointsAlong(axis), isRule) >= minRulesCount;
}

bool CTableInspector::HasALotOfExplicitSplitsBothWays() const
{
    return HasALotOfDirectedExplicitSplits(AX_Vertical) && HasALotOfDirectedExplicitSplits(AX_Horizontal);
}

bool CTableInspector::HasExplicitFrame() const
{
    return std::ranges::all_of(AllSides,
        [&](TSide side) { return grid.GetBorder(side) != nullptr && isExplicitSplit(*grid.GetBorder(side)); });
}

bool CTableInspector::IsWellFilledExplicitTable() const
{
    if (!structure.IsExplicitSeparatorsTable())
        return false;
    const CTableCells cells = Cells();
    const int badCount = countBadlyBoundCells();
    const int wideCount =
        CountIf(cells, [&](const CTableCell* cell) { return cell->Width() > minWideCellWidth * lineHeight + 1; });
    return badCount < std::min(maxBadCellsShare.TruncOf(SizeOf(cells)) + 1, maxOpenSidesLimit)
        && badCount < wideCount / 2
        && wideCount >= std::min(minWideCellsShare.TruncOf(SizeOf(cells)) + 1, SizeOf(grid.GetHorzSplitPoints()));
}

// A border that is not drawn at all does not count.
int CTableInspector::countBadlyBoundCells() const
{
    int count = 0;
    for (const TSide side : AllSides) {
        if (const CTableSplitPoint* border = grid.GetBorder(side); border != nullptr && border->IsExplicit())
            count += badCellsBoundCount(border->CellsBoundedOn(side), *border);
        for (const auto& split : grid.SplitPointsAlong(AxisOf(side)))
            count += badCellsBoundCount(split->CellsBoundedOn(side), *split);
    }
    return count;
}

bool CTableInspector::IsInsideTableCell(const CSRect& rect, int tolerance) const
{
    VEXO_ASSUME(tolerance >= 0);
    const auto holdsRect = [&](const CSRect& outer) { return outer.Inflated(tolerance, 0).Contains(rect); };
    return holdsRect(Rect()) && std::ranges::any_of(Cells(), holdsRect, RectOf);
}

bool CTableInspector::HasManyEmptyColumnsOrRows() const
{
    return hasManyEmptyBands(AX_Horizontal) || hasManyEmptyBands(AX_Vertical);
}

// Walks along the first row or column, and looks across from each of its cells.
bool CTableInspector::hasManyEmptyBands(TAxis axis) const
{
    const CTableCellsStructure& cells = structure.GetCellsStructure();
    int emptyCount = 0;
    for (const CTableCell* cell = cells.GetFirstCell(); cell != nullptr;) {
        emptyCount += areAllNextCellsEmpty(cell, EndSide(CrossAxis(axis)));
        const auto next = cells.GetNeighbours(cell, EndSide(axis));
        cell = next.empty() ? nullptr : next.front();
    }
    return manyCellsShare * (SizeOf(grid.SplitPointsAlong(axis)) + 1) < emptyCount;
}

bool CTableInspector::areAllNextCellsEmpty(const CTableCell* cell, TSide side) const
{
    return !cell->HasLineFragments()
        && std::ranges::all_of(structure.GetCellsStructure().GetNeighbours(cell, side),
            [&](const CTableCell* next) { return areAllNextCellsEmpty(next, side); });
}

bool CTableInspector::HasManyBadCells() const
{
    const CTableCells cells = Cells();
    const int badCount = CountIf(cells, [&](const CTableCell* cell) {
        return cell->GetObjectsRect().IsEmpty()
            || (cell->Height() > maxLowCellHeight * lineHeight && cell->GetLineFragmentsRect().IsEmpty());
    });
    return badCount > std::max(manyCellsShare.TruncOf(SizeOf(cells)), minManyCellsCount);
}

bool CTableInspector::AreCellsUniform() const
{
    const CTableCells cells = Cells();
    return !cells.empty() && std::ranges::all_of(cells, [&](const CTableCell* cell) {
        return std::abs(cell->Width() - cells.front()->Width()) <= lineHeight / 2
            && std::abs(cell->Height() - cells.front()->Height()) <= lineHeight / 2;
    });
}

bool CTableInspector::AreRectsExplainedByTable(const CArray<CSRect>& bars, TAxis barsAxis, int tolerance) const
{
    const TAxis across = CrossAxis(barsAxis);
    const CArray<int> limits = BandLimits(across);
    return std::ranges::all_of(bars, [&](const CSRect& bar) {
        const auto isAtStart = [&](int limit) { return std::abs(limit - bar.Start(across)) < tolerance; };
        // One split does not explain both edges of a thin bar.
        const auto isAtEnd = [&](int limit) {
            return !isAtStart(limit) && std::abs(limit - bar.End(across)) < tolerance;
        };
        return std::abs(Rect().Start(barsAxis) - bar.Start(barsAxis)) <= tolerance
            && std::abs(Rect().End(barsAxis) - bar.End(barsAxis)) <= tolerance && std::ranges::any_of(limits, isAtStart)
            && std::ranges::any_of(limits, isAtEnd);
    });
}

bool CTableInspector::LooksLikeTableOfContents(
    const Folimar::IPageObjects& pageObjects, const Folimar::IRecognizedObjects& recognizedObjects) const
{
    const int columnsCount = structure.GetColumnsCount();
    if (columnsCount < minContentsColumns || columnsCount > maxContentsColumns || hasSideHeaders()
        || areColumnWidthsBad())
        return false;
    const CTableCells& lastColumn = grid.GetVertSplitPoints().back()->StartingCells;
    const int numbersCount = CountIf(
        lastColumn, [&](const CTableCell* cell) { return isPageNumber(*cell, pageObjects, recognizedObjects); });
    return pageNumbersShare * SizeOf(lastColumn) < numbersCount;
}

bool CTableInspector::hasSideHeaders() const
{
    return grid.GetLeftHeaderColumns() > 0 || grid.GetRightHeaderColumns() > 0;
}

// The column before the last is too narrow for titles.
bool CTableInspector::areColumnWidthsBad() const
{
    const CArray<int> limits = BandLimits(AX_Horizontal);
    const int lastSplit = SizeOf(limits) - 2;
    return limits[lastSplit] - At(limits, lastSplit - 1) < minTitlesWidthShare.TruncOf(Rect().Width());
}

bool CTableInspector::IsFirstColumnMadeOfMarkers() const
{
    const CTableSplitPoint& split = *At(grid.GetVertSplitPoints(), 0);
    const CInterval column(structure.Left(), split.GetPosition());
    if (column.IsEmpty())
        return true;
    if (column.end > (3 * structure.Left() + structure.Right()) / 4)
        return false;

    CProfileBuilder builder(column);
    for (const CTableCell* cell : split.EndingCells) {
        if (!cell->GetObjectsRect().IsEmpty())
            builder.Add(cell->GetObjectsRect().HorzInterval());
    }
    const CArray<int> coverage = builder.Build();
    const int noise =
        std::max(markersNoiseShare.TruncOf(SizeOf(split.EndingCells)), (SizeOf(split.SpanningCells) + 1) / 2);
    const int start = Histogram::ScanWhileL(coverage, 0, column.Length(), noise + 1);
    const int end = Histogram::ScanWhileG(coverage, start, column.Length(), noise);
    return end - start <= maxMarkersWidth * lineHeight + 1;
}

} // namespace Paginax::Conflicts
