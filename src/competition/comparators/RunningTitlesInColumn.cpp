/*
 * Weighs running titles against a text column that has lines or table cells in the same rows. The
 * bounding rectangle of the titles makes a band, the column's objects are split into those above,
 * inside and below it, and the inside ones are scored as paragraphs or as tables. Paragraph lines
 * earn points for odd height, wide spaces, distance from their neighbours and a dividing rule;
 * table cells earn them for being unlike the next row. The likeness of the titles' own lines to
 * the column's text is then subtracted.
 */
#include "competition/comparators/RunningTitlesInColumn.h"

#include "elements/grid/TableTools.h"
#include "elements/tables/structure/TableDocumentModelObject.h"
#include "toolset/geometry/Rects.h"
#include "toolset/ranges/ArrayExt.h"

#include <paginax/platform/objects/ExtractedObjects.h>

namespace Paginax {
namespace {

using CColumn = CTextColumnDocumentModelObject;
using CLine = CLineDocumentModelObject;
using CLines = CArray<const CLine*>;

// Points for all the lines of the column
constexpr int bandLinesPoints = 3;
// Scaled by the share of the column's lines that are sparse, so the full 12 is reached only when
// all of them are.
constexpr int sparseLinesPoints = 12;
// In kernel heights.
constexpr int maxOrdinarySpace = 8;
// Lines are narrow when the column is so many times as wide. Their oddities then count double.
constexpr int narrowLinesRatio = 8;
constexpr int rulePoints = 6;

constexpr int throughRowPoints = 3;
constexpr rational minRuledSideShare{ 1, 3 };

// Things of a column by their place to a band of rows.
template<class Object>
struct CBandSplit {
    const CRectangularArea* Previous = nullptr;
    CArray<const Object*> Inside;
    const CRectangularArea* Next = nullptr;

    // The items must come from top to bottom, since the loop stops at the first one below the
    // band. Touching counts as outside: for a band from 100 to 140, an item from 60 to 100 is
    // Previous and one from 140 to 170 is Next, while an item that crosses an edge is Inside.
    CBandSplit(const auto& items, const CSRect& band)
    {
        for (const Object* item : items) {
            if (item->Bottom() <= band.top) {
                Previous = item;
            } else if (item->Top() >= band.bottom) {
                Next = item;
                break;
            } else {
                Inside.push_back(item);
            }
        }
    }
};

int calculateLinesCount(const CColumn& column)
{
    return SumOf(column.GetParagraphs(), [](const auto* paragraph) { return SizeOf(paragraph->GetLines()); });
}

// The mean deviation of the lines' known measures from the column's, in that unit.
int calculateDeviationPenalty(const CLines& lines, int (CLine::*measure)() const, int normal, rational weight)
{
    // A column measure of -1 or 0 gives nothing to compare with and could not serve as a divisor.
    // The lines must not be empty, for their number is a divisor too.
    if (normal <= 0)
        return 0;
    // An unknown measure adds no deviation but its line still counts in the mean. With a weight of
    // 2, a norm of 20 and measures of 40 and -1, the result is 2 * 20 / (2 * 20) = 1.
    const int deviation = SumOf(
        lines, [&](const CLine* line) { return (line->*measure)() == -1 ? 0 : std::abs((line->*measure)() - normal); });
    return (weight * deviation / (SizeOf(lines) * normal)).Round();
}

// One rule must part the band from every other object of the column. With the band above the rule,
// a single object outside the band that also lies above it is enough to reject that rule.
bool isSetOffByRule(const CColumn& column, const CSRect& band, const IExtractedObjects& objects)
{
    return std::ranges::any_of(objects.HorzBlackSeparators(), [&](const CBlackSeparator* rule) {
        VEXO_ASSUME(!rule->IsVertical());
        const auto isAbove = [&](const CSRect& rect) { return rect.CenterY() < rule->Rect().CenterY(); };
        return column.OverlapsVertically(rule->Rect())
            && std::ranges::all_of(column.GetObjects(), [&](const auto& object) {
                   // A rule that runs through a table belongs to its grid, so it does not count as
                   // a divider unless the table lies in the band.
                   const bool isCutTable =
                       object->GetDocumentModelObjectType() == DMOT_Table && object->OverlapsVertically(rule->Rect());
                   return object->IsInsideRect(band) || (!isCutTable && isAbove(object->Rect()) != isAbove(band));
               });
    });
}

// The gaps are those above and below the lines together.
int calculateBandLinesPenalty(const CColumn& column, const CLines& lines, int gaps)
{
    const int width = GetBoundingRect(lines).Width();
    const bool isNarrow = width > 0 && column.Width() > narrowLinesRatio * width;
    const int emphasis = isNarrow ? 2 : 1;
    // The test for -1 matters when both measures of a line are unknown: -1 > 8 * -1 holds, and the
    // line would pass for sparse.
    const int sparseCount = CountIf(lines, [](const CLine* line) {
        return line->GetMaxSpaceWidth() != -1 && line->GetMaxSpaceWidth() > maxOrdinarySpace * line->GetKernelHeight();
    });
    const int linesCount = calculateLinesCount(column);
    const int interline = column.GetInterlineDistance();
    // The first two terms are shares of the column. In a column of 10 lines, a band of 2 with one
    // of them sparse gets 6 / 10, rounded to 1, and 12 / 10, rounded to 1. Gaps of 60 at an
    // interline distance of 30 add 1 more, or 2 for narrow lines.
    return RoundDivHalfUp(bandLinesPoints * SizeOf(lines), linesCount)
        + RoundDivHalfUp(sparseLinesPoints * sparseCount, linesCount) + (isNarrow && lines.size() == 1)
        + calculateDeviationPenalty(lines, &CLine::GetKernelHeight, column.GetLineHeight(), 2 * emphasis)
        + calculateDeviationPenalty(lines, &CLine::GetMaxSpaceWidth, column.GetSpaceWidth(), { emphasis, 4 })
        + (interline > 0 ? RoundDivHalfUp(emphasis * gaps, 2 * interline) : 0);
}

int calculateParagraphsPenalty(const CColumn& column, const CSRect& band,
    const CBandSplit<CDocumentModelObject>& around, const IExtractedObjects& objects)
{
    CLines gathered;
    for (const CDocumentModelObject* object : around.Inside)
        AppendArray(PointersOf(CheckCast<CParagraphDocumentModelObject>(object)->GetLines()), gathered);
    // A paragraph that crosses the edge of the band also has lines outside it, so the lines are
    // split once more by the same band.
    const CBandSplit<CLine> lines(gathered, band);
    if (lines.Inside.empty())
        return 0;

    int gaps = 0;
    // The nearest neighbour is a line of the same paragraphs if there is one outside the band, or
    // else the object beyond. With no neighbour on a side, that side adds no gap.
    if (const auto* above = lines.Previous != nullptr ? lines.Previous : around.Previous)
        gaps += std::max(0, lines.Inside.front()->GetUpperLine() - above->Bottom());
    if (const auto* below = lines.Next != nullptr ? lines.Next : around.Next)
        gaps += std::max(0, below->Top() - lines.Inside.back()->GetBaseLine());
    return calculateBandLinesPenalty(column, lines.Inside, gaps)
        + (isSetOffByRule(column, band, objects) ? rulePoints : 0);
}

// A cell at the table's top or bottom edge that is unlike the next row.
int calculateEdgeCellPenalty(const CTableCellsStructure& cells, const CTableCell* cell, TSide edge)
{
    if (!cells.IsBorderCell(cell, edge))
        return 0;
    // Adds 1 when just one of the two, the cell or the row next to it, has text. An empty cell
    // over a filled row counts as much as the reverse.
    int penalty = cell->HasLineFragments()
        != std::ranges::any_of(cells.GetNeighbours(cell, OppositeSide(edge)), &CTableCell::HasLineFragments);
    if (cell->HasLineFragments() && TableTools::IsThroughRowCell(cells, cell))
        penalty += throughRowPoints + !cells.HasExplicitSeparatorSplit(cell, SD_Right, minRuledSideShare)
            + !cells.HasExplicitSeparatorSplit(cell, SD_Left, minRuledSideShare);
    return penalty;
}

int calculateColumnTablePenalty(const CSRect& band, const CTableDocumentModelObject& table)
{
    const CTableCellsStructure& cells = table.GetStructure().TableStructure->GetCellsStructure();
    // Both edges are tried for each cell, so a cell of a table with a single row is judged twice.
    return SumOf(cells.Cells(), [&](const CTableCell* cell) {
        return cell->OverlapsVertically(band)
            ? calculateEdgeCellPenalty(cells, cell, SD_Top) + calculateEdgeCellPenalty(cells, cell, SD_Bottom)
            : 0;
    });
}

// Only a band that holds nothing but paragraphs, or nothing but tables, is judged.
int calculateColumnLinesPenalty(const CColumn& column, const CSRect& band, const IExtractedObjects& objects)
{
    if (!column.Overlaps(band))
        return 0;
    const CBandSplit<CDocumentModelObject> around(column.GetObjects(), band);
    const auto holdsOnly = [&](TDocumentModelObjectType type) {
        return std::ranges::all_of(
            around.Inside, [&](const auto* object) { return object->GetDocumentModelObjectType() == type; });
    };
    // An empty band also passes this test, and then scores 0 because no lines are found.
    if (holdsOnly(DMOT_Paragraph))
        return calculateParagraphsPenalty(column, band, around, objects);
    if (!holdsOnly(DMOT_Table))
        return 0;
    return SumOf(around.Inside, [&](const auto* table) {
        return calculateColumnTablePenalty(band, *CheckCast<CTableDocumentModelObject>(table));
    });
}

int calculateRunningTitleLinesPenalty(const CColumn& column, const CArray<CPtr<const CLine>>& lines)
{
    const CSRect rect = GetBoundingRect(lines);
    const int height = column.GetLineHeight();
    // Titles with as many lines as the column or more leave too little text to compare them with.
    if (SizeOf(lines) >= calculateLinesCount(column) || !column.Overlaps(rect) || height == -1)
        return 0;
    const int emphasis = column.Width() < 2 * rect.Width() ? 2 : 1;
    return emphasis * SumOf(lines, [&](const auto& line) {
        // A close height scores twice. For a column height of 40 the limits are 5 and 10, so a
        // deviation of 4 gives 2, 9 gives 1 and 10 gives 0, all doubled when the title is wider
        // than half the column.
        const int deviation = std::abs(line->GetKernelHeight() - height);
        return (deviation < height / 8) + (deviation < height / 4);
    });
}

} // namespace

int CompareRunningTitlesWithColumn(const CArray<CPtr<const CRunningTitleDocumentModelObject>>& titles,
    const CColumn& column, const IExtractedObjects& objects)
{
    // A positive result speaks for the titles. All of them share one band on the column's side,
    // but the likeness is summed title by title.
    return calculateColumnLinesPenalty(column, GetBoundingRect(titles), objects)
        - SumOf(
            titles, [&](const auto& title) { return calculateRunningTitleLinesPenalty(column, title->GetLines()); });
}

} // namespace Paginax
