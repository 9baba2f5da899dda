/*
 * Joins text lines into table rows that take up several lines each. The constructor settles the
 * columns first and then the rows, because rows are filtered against the columns. Generate finds
 * the headers, marks the filled lines and sub-headers of the body, and builds structures by
 * keeping just the boundaries that part rows. These steps share horz and vert: header counts and
 * line sets are indexes into horz, so its order must hold throughout, while vert may lose columns
 * on the way and is tested for emptiness again before anything is built.
 */
#include "elements/tables/structure/generators/FilledLinesTableStructuresGenerator.h"

#include "elements/grid/TableTools.h"
#include "elements/tables/structure/analyzer/TableAnalyzer.h"
#include "elements/tables/structure/generators/HorzHeaderFinderForSingleLineTableStructure.h"
#include "elements/tables/structure/generators/SplitPointLists.h"
#include "toolset/ranges/ArrayExt.h"

namespace Paginax {
namespace {

using CGenerator = CFilledLinesTableStructuresGenerator;
using CHeaderFinder = CHorzHeaderFinderForSingleLineTableStructure;

// Whatever its cause.
constexpr CQuality minVertSplitPointQuality{ 512 };
// White gaps this close are one unless a line stands between them. In line heights.
constexpr rational whiteHorzMergeDistance{ 3, 4 };
// A single rule among white gaps is no ruling of its own.
constexpr int minPartialRulingSize = 2;
// A rule drawn over this share of the table's width cannot lie inside a row.
constexpr rational minBindingRuleShare{ 1, 4 };

int countEmptyCells(const CTableStructure& structure)
{
    return CountIf(structure.GetCellsStructure().Cells(),
        [](const CTableCell* cell) { return cell->GetObjectsRect().IsRectEmpty(); });
}

// Only drawn pieces count: a column boundary that is white within the band does not cross it, even
// if it is ruled elsewhere.
bool isCrossedByRule(const CTableGridStructure& grid, CSInterval band)
{
    return std::ranges::any_of(grid.GetVertSplitPoints(), [&](const auto& column) {
        return std::ranges::any_of(column->SplitPoint->GetSplitRects(),
            [&](const CSplitRect& piece) { return piece.IsExplicit() && piece.Rect.VertInterval().Intersects(band); });
    });
}

// The index counts joined rows, not text lines. With 3 boundaries, row 0 runs from the top of the
// structure to boundary 0, and row 3 from boundary 2 to the bottom. A vertical rule in the band
// leaves the cells of the row apart.
void mergeSubHeaderRow(CTableStructure& structure, int row)
{
    const CTableSplitPoints& boundaries = structure.GetGridStructure().GetHorzSplitPoints();
    const auto positionOf = [&](int index) {
        // If a cell spanned the boundary, its position would be no edge of the row over the full
        // width.
        VEXO_ASSUME(At(boundaries, index)->SpanningCells.empty());
        return boundaries[index]->GetPosition();
    };
    const CSInterval band(row == 0 ? structure.Top() : positionOf(row - 1),
        row == SizeOf(boundaries) ? structure.Bottom() : positionOf(row));
    if (!isCrossedByRule(structure.GetGridStructure(), band))
        structure.GetCellsStructureRW().Merge(structure.Rect().WithInterval(AX_Vertical, band));
}

} // namespace

// The rows of a structure.
struct CGenerator::CRows {
    CSplitPoints SplitPoints;
    int TopHeaderRowsCount = 0;
    int BottomHeaderRowsCount = 0;
    // Indexes of joined rows, unlike the set of the same purpose in CBody, which holds indexes of
    // text lines.
    CDynamicBitSet SubHeaders;
};

CGenerator::CFilledLinesTableStructuresGenerator(
    const CTableGeneratorInput& input, const CSplitPoints& horzSplitPoints, const CSplitPoints& vertSplitPoints)
    : CTableStructuresGenerator(input)
{
    prepareColumns(vertSplitPoints);
    prepareRows(horzSplitPoints);
}

CTableStructures CGenerator::Generate()
{
    if (vert.empty() || horz.empty())
        return {};
    const CTableHorzHeaderDescription header = findHeaders();
    const int firstRow = header.TopHeaderRowsCount;
    const int lastRow = SizeOf(horz) - header.BottomHeaderRowsCount;
    if (!CHeaderFinder::IsPossibleSingleLineSplitPoints(rect, *horzLines, lineHeight, horz, borders, firstRow, lastRow))
        return {};

    const CBody body = findFilledRowsDroppingColumns(firstRow, lastRow);
    // Where every line is filled there is nothing to join: that is a table for the other models.
    if (vert.empty() || body.FilledRows.IsEmpty() || body.FilledRows.ElementsCount() >= body.RowsCount())
        return {};
    return generateHypotheses(body, header);
}

bool CGenerator::shouldFilterVertSplitPoint(const CSplitPoint& splitPoint, const CSplitPoints&) const
{
    return splitPoint.GetQuality() < minVertSplitPointQuality;
}

void CGenerator::mergeHorzSplitPoints(bool areExplicit, CSplitPoints& splitPoints) const
{
    if (areExplicit)
        return CTableStructuresGenerator::mergeHorzSplitPoints(areExplicit, splitPoints);
    TableTools::MergeSplitPointsWithoutLinesBetween(
        splitPoints, lineHeights(whiteHorzMergeDistance), TableTools::SPMM_AnyCause, horzLines);
}

void CGenerator::prepareColumns(const CSplitPoints& candidates)
{
    // The rows are not known yet, and the column filter of this class does not look at them.
    vert = fillVertTableStructureSplitPoints(candidates, {});
    SortByPosition(vert);
    TableTools::MergeCloseSplitPoints(vert, lineHeight);
    borders.TakeFrom(vert, AX_Horizontal, rect, lineHeight);
}

void CGenerator::prepareRows(const CSplitPoints& candidates)
{
    CFilledSplitPoints filled = fillHorzTableStructureSplitPoints(candidates, vert);
    horz = std::move(filled.Kept);
    SortByPosition(horz);
    TableTools::MergeCloseSplitPointsWithoutLinesBetween(horz, lineHeight, horzLines);
    // Rules that the filter turned down may still part header rows, so they get a second chance
    // here. The merge needs horz sorted, and the borders are taken afterwards, from the list that
    // has those rules in it.
    CHeaderFinder::MergeHeaderSplitPoints(getHeaderSplitPoints(filled.FilteredExplicit), horz);
    borders.TakeFrom(horz, AX_Vertical, rect, lineHeight);
}

// What a failed search has found is used all the same.
CTableHorzHeaderDescription CGenerator::findHeaders() const
{
    const CHeaderFinder finder(rect, objects->Resolution(), horzLines, lineHeight, borders, horz, vert);
    CTableHorzHeaderDescription header{ horz, vert };
    // The second search resets both header counts but not SkippedSplitPoints, so what the first
    // one marked stays in force.
    if (!finder.FindHeadersBySplits(SC_Explicit, header) && isTolerantModel)
        finder.FindHeadersByVerticalSplits(header);
    return header;
}

// With fewer columns more lines are filled, which may condemn further columns.
CGenerator::CBody CGenerator::findFilledRowsDroppingColumns(int firstRow, int lastRow)
{
    CBody body = findFilledStrips(firstRow, lastRow);
    // The lines above a leading sub-header are a row too.
    const int firstSubHeader = body.SubHeaderRows.FindFirstElement();
    if (firstSubHeader > firstRow && body.FilledRows.FindFirstElement() >= firstSubHeader)
        body.FilledRows.Set(firstRow);

    // The two sets only grow: a line once found filled stays so, even if the search with fewer
    // columns misses it. The loop also ends when a new search adds no line to either set.
    while (filterVertSeparators(body)) {
        const CBody found = findFilledStrips(firstRow, lastRow);
        if (body.FilledRows.Contains(found.FilledRows) && body.SubHeaderRows.Contains(found.SubHeaderRows))
            break;
        body.FilledRows |= found.FilledRows;
        body.SubHeaderRows |= found.SubHeaderRows;
    }
    return body;
}

// Of the two places of the filled line, the one that leaves fewer cells empty; both on a tie.
CTableStructures CGenerator::generateHypotheses(const CBody& body, const CTableHorzHeaderDescription& header) const
{
    CPtr<CTableStructure> opening = generateHypothesis(body, header, FLP_First, CC_All);
    CPtr<CTableStructure> closing;
    if (!isHypothesisRuledByLeftHeader(body))
        closing = generateHypothesis(body, header, FLP_Last, CC_All);
    if (opening && closing) {
        // With 12 empty cells in the opening structure and 9 in the closing one the excess is 3,
        // and the opening one goes.
        const int excess = countEmptyCells(*opening) - countEmptyCells(*closing);
        if (excess != 0)
            (excess > 0 ? opening : closing) = nullptr;
    }

    CTableStructures structures{ opening, closing };
    // This comes after the choice, so a place that has lost gets no variant with drawn columns
    // either.
    if (areVertSplitsExplicitPartially()) {
        if (opening)
            structures.push_back(generateHypothesis(body, header, FLP_First, CC_ExplicitOnly));
        if (closing)
            structures.push_back(generateHypothesis(body, header, FLP_Last, CC_ExplicitOnly));
    }
    CompressArray(structures);
    return structures;
}

bool CGenerator::areVertSplitsExplicitPartially() const
{
    const int explicitCount = CountIf(vert, &CSplitPoint::IsExplicit);
    // Of 5 boundaries, 2 to 4 must be drawn. With all 5 drawn, the variant would repeat the
    // structure that has all columns.
    return explicitCount >= minPartialRulingSize && explicitCount < SizeOf(vert);
}

CPtr<CTableStructure> CGenerator::generateHypothesis(
    const CBody& body, const CTableHorzHeaderDescription& header, TFilledLinePlace place, TColumnsChoice columns) const
{
    const auto rows = joinLinesIntoRows(body, header.SkippedSplitPoints, place);
    if (!rows)
        return nullptr;

    // The text is cut at all column gaps, also at those that become no boundaries.
    auto structure = createGrid(isTolerantModel ? TSM_TolerantFilledLines : TSM_FilledLines,
        cutLineFragments(rows->SplitPoints, vert), borders, rows->SplitPoints,
        columns == CC_ExplicitOnly ? ExplicitSplitPointsOf(vert) : vert);
    // The header counts are of joined rows: lines whose boundary was skipped have become one row
    // by now.
    structure->SetHeaderColumnsAndRows(1, rows->TopHeaderRowsCount, 0, rows->BottomHeaderRowsCount);
    for (const int row : rows->SubHeaders)
        mergeSubHeaderRow(*structure, row);
    completeCells(*structure, CS_AtWhiteGaps);
    // For the objects rectangles, by which empty cells are known.
    CTableAnalyzer::PostAnalyzeTableStructure(*structure, objects, false);
    return structure;
}

// Nothing when a long rule would come to lie inside a row.
std::optional<CGenerator::CRows> CGenerator::joinLinesIntoRows(
    const CBody& body, const CDynamicBitSet& skipped, TFilledLinePlace place) const
{
    const auto partsBodyRows = [&](int index) {
        const bool isBelowSubHeader = body.SubHeaderRows.Has(index);
        const bool isAboveSubHeader = body.SubHeaderRows.Has(index + 1);
        if (isBelowSubHeader || isAboveSubHeader)
            return isBelowSubHeader != isAboveSubHeader;
        return body.FilledRows.Has(place == FLP_First ? index + 1 : index);
    };

    CRows rows;
    rows.SubHeaders.Set(0, body.SubHeaderRows.Has(0));
    for (int i = 0; i < SizeOf(horz); ++i) {
        const bool isInBody = body.FirstRow <= i && i < body.LastRow;
        if (!skipped.Has(i) && (!isInBody || partsBodyRows(i))) {
            rows.SplitPoints.push_back(horz[i]);
            // Each boundary kept outside the body accounts for one header row.
            if (!isInBody)
                ++(i < body.FirstRow ? rows.TopHeaderRowsCount : rows.BottomHeaderRowsCount);
        } else if (!(isInBody && skipped.Has(i)) && !canEliminateHorzSplit(*horz[i])) {
            // A skipped boundary of the body is dropped without this test. One of a header, or one
            // that the filled lines reject, must be short or not drawn.
            return std::nullopt;
        }
        // The boundaries kept so far all lie above line i + 1, and their number is the index of
        // the row it falls into.
        if (body.SubHeaderRows.Has(i + 1))
            rows.SubHeaders.Set(SizeOf(rows.SplitPoints));
    }
    return rows;
}

bool CGenerator::canEliminateHorzSplit(const CSplitPoint& splitPoint) const
{
    VEXO_ASSUME(!splitPoint.IsVertical());
    // In a table 1000 wide, drawn pieces of 249 in all may vanish inside a row, and pieces of 250
    // may not.
    return !splitPoint.IsExplicit()
        || TableTools::GetSeparatorOfTypeLength(splitPoint, SC_Explicit) < minBindingRuleShare.TruncOf(rect.Width());
}

} // namespace Paginax
