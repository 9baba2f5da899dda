// What the text tells of the columns: which boundaries are none, and whether the first column opens the rows.
#include "elements/tables/structure/generators/FilledLinesTableStructuresGenerator.h"

#include "elements/tables/structure/generators/SplitPointLists.h"
#include "elements/tables/structure/generators/TextRows.h"

namespace Paginax {
namespace {

using CGenerator = CFilledLinesTableStructuresGenerator;

// One long line condemns no boundary.
constexpr int minCrossedLines = 2;
// Text may cross a boundary in this share of the rows, and in one more.
constexpr rational maxSpoiledRowsShare{ 1, 8 };

} // namespace

bool CGenerator::filterVertSeparators(const CBody& body)
{
    const auto isSpurious = [&](const auto& separator) {
        return !separator->HasCause(SC_Strong) && isVertSeparatorBreaksTooOften(*separator, body);
    };
    return std::erase_if(vert, isSpurious) > 0;
}

bool CGenerator::isVertSeparatorBreaksTooOften(const CSplitPoint& separator, const CBody& body) const
{
    const CDynamicBitSet crossedRows = findRowsToMergeThroughSeparator(separator);
    return isTooLotsOfBadRows(crossedRows, body, FLP_Last) && isTooLotsOfBadRows(crossedRows, body, FLP_First);
}

CDynamicBitSet CGenerator::findRowsToMergeThroughSeparator(const CSplitPoint& separator) const
{
    const int position = separator.GetPosition();
    const CSRect probe = separator.Rect().WithInterval(AX_Horizontal, { position - 1, position + 1 });
    CDynamicBitSet crossedRows;
    for (const CLineFragment* line : horzLines->GetRectObjects(probe)) {
        if (!line->Overlaps(rect) || !line->Rect().HorzInterval().Contains(position))
            continue;
        // A line that touches a boundary is in the rows on both sides of it.
        for (int row = calcRowIndex(line->Top() - 1); row <= calcRowIndex(line->Bottom()); ++row)
            crossedRows.Set(row);
    }
    return crossedRows;
}

// Counts the joined rows that have a crossed line. Sub-headers may run across, and so may the last line.
bool CGenerator::isTooLotsOfBadRows(const CDynamicBitSet& crossedRows, const CBody& body, TFilledLinePlace place)
{
    if (crossedRows.ElementsCount() < minCrossedLines)
        return false;
    int spoiledCount = 0;
    bool isSpoiled = false;
    for (int row = body.FirstRow; row < body.LastRow; ++row) {
        if (body.FilledRows.Has(place == FLP_First ? row : row - 1))
            isSpoiled = false;
        if (!isSpoiled && crossedRows.Has(row) && !body.SubHeaderRows.Has(row)) {
            isSpoiled = true;
            ++spoiledCount;
        }
    }
    return spoiledCount > maxSpoiledRowsShare.TruncOf(body.FilledRows.ElementsCount()) + 1;
}

// The body begins with a filled line, and the first column has text on filled lines only.
bool CGenerator::isHypothesisRuledByLeftHeader(const CBody& body) const
{
    if (!body.FilledRows.Has(body.FirstRow))
        return false;
    const CSRect firstColumn(borders.Position(SD_Left, rect), RowTop(horz, borders, rect, body.FirstRow),
        At(vert, 0)->GetPosition(), RowBottom(horz, borders, rect, body.LastRow));
    return std::ranges::all_of(horzLines->GetRectObjects(firstColumn), [&](const CLineFragment* line) {
        return !line->IsInsideRect(firstColumn) || body.FilledRows.Has(calcRowIndex(line->Rect().CenterY()));
    });
}

int CGenerator::calcRowIndex(int y) const
{
    return static_cast<int>(std::ranges::upper_bound(horz, y, {}, &CSplitPoint::GetPosition) - horz.begin());
}

} // namespace Paginax
