/*
 * Measures the ruling and the text of a table structure for the quality checks. The ruling is read
 * from the causes recorded in split points, either for a whole list or only where a boundary
 * passes one cell. The text is judged from words up to line fragments, by recognition quality
 * first and by height where that is not high enough. Both sides meet in SureTextOf, which leaves
 * out thin fragments that lie on the cell's own separators. A line height of -1 runs through
 * several of these methods and is treated differently in each.
 */
#include "elements/tables/structure/quality/Measures.h"

#include "toolset/geometry/Rects.h"

namespace Paginax::TableQuality {
namespace {

// Even a short piece of a line shows where a cell ends.
constexpr rational minOverlapRatioToSayExplicitBound{ 1, 4 };

// Text of this quality is believed whatever its size.
constexpr CQuality excellentTextQuality{ 897 };
constexpr CQuality fairTextQuality{ 512 };
constexpr CQuality minMarkQuality{ 512 };
// The height that a word of fair quality may have grows with the quality, up to so many half lines.
constexpr int maxFairWordHalfLines = 5;
constexpr int maxSureFragmentLines = 3;

bool isMostlyCovered(int covered, int total)
{
    // Whole numbers keep the comparison exact and strict: 67 of 100 pass, 66 do not, nor do 2 of
    // 3. A total of zero gives false, so an empty list is never mostly covered.
    return 3 * covered > 2 * total;
}

// AX_Horizontal looks at the left and right sides, AX_Vertical at the top and bottom. A side
// without a boundary makes the answer false.
bool isBoundedAlong(const CTableCellsStructure& cells, const CTableCell* cell, TAxis axis)
{
    return std::ranges::all_of(std::array{ StartSide(axis), EndSide(axis) }, [&](TSide side) {
        return IsDrawnAlong(cells.GetSplitPoint(cell, side), cell->Rect(), minOverlapRatioToSayExplicitBound);
    });
}

bool isLineFragmentPartOfSeparator(const CLineFragment& fragment, const CTableSplitPoint* boundary)
{
    const CSRect& rect = fragment.Rect();
    if (boundary == nullptr || !boundary->IsExplicit() || !boundary->Rect().Contains(rect))
        return false;
    const TAxis along = boundary->SplitPoint->Axis();
    const TAxis across = CrossAxis(along);
    // A single explicit piece must hold the whole length of the fragment and overlap more than a
    // third of its thickness. For a thickness of 10 the bound is 3, so an overlap of 4 is needed.
    return std::ranges::any_of(boundary->SplitPoint->GetSplitRects(), [&](const CSplitRect& piece) {
        return piece.IsExplicit() && piece.Rect.Interval(along).Contains(rect.Interval(along))
            && Overlap(piece.Rect, rect, across) > rect.Length(across) / 3;
    });
}

bool isLinePartOfSeparator(const CLineFragment& fragment, const CTableCell* cell, const CTableCellsStructure& cells)
{
    return std::ranges::any_of(
        AllSides, [&](TSide side) { return isLineFragmentPartOfSeparator(fragment, cells.GetSplitPoint(cell, side)); });
}

} // namespace

TableTools::CCauseCoverage CoverageOf(const CTableSplitPoints& splitPoints, unsigned causes)
{
    return TableTools::GetSeparatorsOfCausePercentage(PointersOf(splitPoints), causes);
}

bool areTotalPossibleSplitPointsMostlyExplicit(const CTableSplitPoints& splitPoints, int length)
{
    // Here the total is assumed and not measured: three split points at a length of 100 need more
    // than 200 covered by black, however short they are themselves.
    return isMostlyCovered(CoverageOf(splitPoints, SC_BlackSeparator).Covered, length * SizeOf(splitPoints));
}

bool areRealSplitPointsMostlyExplicit(const CTableSplitPoints& splitPoints)
{
    const auto black = CoverageOf(splitPoints, SC_BlackSeparator);
    return isMostlyCovered(black.Covered, black.Total);
}

bool IsDrawnAlong(const CTableSplitPoint* boundary, const CSRect& rect, rational share)
{
    if (boundary == nullptr)
        return false;
    // Only the stretch beside the rectangle is looked at, so a line drawn further along the same
    // boundary does not count.
    const CSInterval extent = rect.Interval(boundary->SplitPoint->Axis());
    return boundary->SplitPoint->HasCauseInInterval(extent.start, extent.end, share, SC_Explicit);
}

bool isBoundedByExplicitVertSplitPoints(const CTableCellsStructure& cells, const CTableCell* cell)
{
    return isBoundedAlong(cells, cell, AX_Horizontal);
}

bool isBoundedByExplicitHorzSplitPoints(const CTableCellsStructure& cells, const CTableCell* cell)
{
    return isBoundedAlong(cells, cell, AX_Vertical);
}

bool areAllSplitsExplicit(const CTableCellsStructure& cells, const CTableCell* cell, rational share)
{
    return std::ranges::all_of(
        AllSides, [&](TSide side) { return cells.HasExplicitSeparatorSplit(cell, side, share); });
}

CRect getCellPlusSeparatorsRect(const CTableCellsStructure& cells, const CTableCell* cell)
{
    CRect result = cell->Rect();
    for (const TSide side : AllSides) {
        const CTableSplitPoint* boundary = cells.GetSplitPoint(cell, side);
        if (boundary == nullptr)
            continue;
        const TAxis along = CrossAxis(AxisOf(side));
        for (const CSplitRect& piece : boundary->SplitPoint->GetSplitRects()) {
            const CRect line = CRect(piece.Rect).Extended(side, 1);
            // A piece counts only if it passes this cell, since a boundary may run on beside
            // others. The test uses the cell's own rectangle and not the growing result, so growth
            // on one side cannot draw in pieces on the next. The last condition lets the result
            // move outwards only.
            if (piece.IsExplicit() && piece.Rect.Interval(along).Intersects(cell->Rect().Interval(along))
                && Inset(result, side, line) < 0) {
                result.SetSide(side, line.Side(side));
            }
        }
    }
    return result;
}

// With three inner split points the left border is 0, the inner ones are 1 to 3 and the right
// border is 4. Borders are tested first because they are not in the list searched below, where a
// boundary is found by identity and must be present.
int getTableCellIndex(
    const CTableGridStructure& grid, const CTableCellsStructure& cells, const CTableCell* cell, TSide side)
{
    VEXO_ASSUME(SD_Left <= side && side <= SD_Bottom);
    const CTableSplitPoints& splitPoints = grid.SplitPointsAlong(AxisOf(side));
    if (cells.IsBorderCell(cell, side))
        return IsStartSide(side) ? 0 : SizeOf(splitPoints) + 1;
    const CTableSplitPoint* boundary = cells.GetSplitPoint(cell, side);
    const int index = IndexOfFirst(splitPoints, [&](const auto& splitPoint) { return splitPoint.get() == boundary; });
    VEXO_ASSUME(index >= 0);
    return index + 1;
}

int getMinTextHeight(const CTableStructure& structure)
{
    // A line height of 24 gives 4. Below 6 the division gives 0, and then only the check for an
    // empty rectangle in IsHighEnoughForText still rejects anything.
    return structure.GetLineHeight() == -1 ? 1 : structure.GetLineHeight() / 6;
}

bool IsHighEnoughForText(const CSRect& rect, const CTableStructure& structure)
{
    return !rect.IsEmpty() && rect.Height() >= getMinTextHeight(structure);
}

bool IsSureTextWord(const CWordFragment& word, int lineHeight)
{
    const CQuality quality = word.TextQuality();
    if (quality >= excellentTextQuality)
        return true;
    // The quality is first turned into a whole number of half lines: at 3 and a line height of 20,
    // the word must be lower than 30 pixels. Multiplying before halving keeps odd line heights
    // exact until the end.
    return quality >= fairTextQuality && word.Height() < quality.ConvertToInt(0, maxFairWordHalfLines) * lineHeight / 2;
}

bool IsSureWord(const CWordFragment& word, int lineHeight)
{
    return word.PunctuationQuality() < minMarkQuality && IsSureTextWord(word, lineHeight);
}

bool isSureLineFragment(const CLineFragment& fragment, int lineHeight)
{
    if (fragment.GetTextQuality() >= excellentTextQuality)
        return true;
    // For a line height of 20 this lets through heights from 10 to 59. With -1 the upper bound is
    // negative, so only fragments of excellent quality are sure.
    if (fragment.Height() < lineHeight / 2 || fragment.Height() >= maxSureFragmentLines * lineHeight)
        return false;
    const auto& words = fragment.WordFragments();
    // A lone word must not be a punctuation mark, while among several words one sure word is
    // enough, mark or not.
    if (words.Size() == 1)
        return IsSureWord(*words[0], lineHeight);
    return std::ranges::any_of(words, [&](const auto& word) { return IsSureTextWord(*word, lineHeight); });
}

CSRect calculateLineFragmentsRect(const CTableCell& cell, int lineHeight)
{
    // A missing line height becomes 1 here, so besides excellent text only fragments lower than 3
    // pixels can pass.
    const int height = lineHeight == -1 ? 1 : lineHeight;
    return GetBoundingRect(Filtered(
        cell.GetLineFragments(), [&](const CLineFragment* fragment) { return isSureLineFragment(*fragment, height); }));
}

CArray<const CLineFragment*> SureTextOf(const CTableCell* cell, const CTableCellsStructure& cells, int lineHeight)
{
    return Filtered(cell->GetLineFragments(), [&](const CLineFragment* fragment) {
        // The smaller dimension is taken, so upright strokes count as thin as well as flat ones.
        // Even excellent quality does not keep a thin fragment that lies on a separator. Without a
        // line height nothing is thin.
        const bool isThin = lineHeight != -1 && fragment->Rect().MinDimension() < lineHeight / 2;
        return isSureLineFragment(*fragment, lineHeight) && !(isThin && isLinePartOfSeparator(*fragment, cell, cells));
    });
}

CSRect calculateSureTextRect(const CTableCell* cell, const CTableCellsStructure& cells, int lineHeight)
{
    return GetBoundingRect(SureTextOf(cell, cells, lineHeight));
}

} // namespace Paginax::TableQuality
