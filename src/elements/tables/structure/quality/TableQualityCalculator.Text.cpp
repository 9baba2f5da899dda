// Whether the cells' texts are those of cells, and not running text cut into columns.
#include "elements/tables/structure/quality/TableQualityCalculator.h"

#include "elements/tables/structure/quality/Measures.h"
#include "toolset/fuzzy/FuzzyInterval.h"
#include "toolset/geometry/Rects.h"
#include "toolset/imaging/RegionOperations.h"
#include "toolset/profiles/Profiles.h"
#include "toolset/ranges/ArrayExt.h"
#include "toolset/ranges/Statistics.h"

namespace Paginax {

using namespace TableQuality;

namespace {

// Width over height of the text of a cell without any lines around it.
constexpr CFuzzyThreshold openCellTextElongation{ rational(16), rational(20) };
// So many lines above one another make a text column. A cell with three of them was not split.
constexpr int minStackedLines = 6;
// Three stacks of lines have two gaps between them, so this asks for at least three text columns
// in one cell.
constexpr int minValleysInUnsplitCell = 2;
// Multiplied in once for each such cell with no floor, so several unsplit cells compound.
constexpr CQuality unsplitCellPenalty{ 512 };

// How many cells' worth one text that sticks out weighs. Structures built from lines have more of them by nature.
constexpr int lineBasedOutstandingWeight = 4;
constexpr int outstandingWeight = 16;
constexpr rational minBoxedSideShare{ 1, 4 };

// The marks of running text: long lines (in line heights) in columns of like width, which fill their cells.
constexpr CFuzzyThreshold longLineThreshold{ 4, 8 };
// The narrowest column text over the widest, judged over the columns that hold text.
constexpr CFuzzyThreshold allColumnsLikeness{ rational(1, 2), rational(3, 4) };
// The same ratio without the narrow columns, so that a thin column of numbers or marks does not
// hide running text beside it.
constexpr CFuzzyThreshold wideColumnsLikeness{ rational(3, 5), rational(7, 8) };
constexpr CFuzzyThreshold filledAreaShare{ rational(1, 3), rational(1, 2) };
constexpr CFuzzyThreshold filledWidthShare{ rational(1, 2), rational(2, 3) };
// Columns of different widths may still be running text.
constexpr CQuality unlikeColumnsFloor{ 614 };
constexpr CQuality unlikeWideColumnsFloor{ 682 };
// Keys and values are running text by right.
constexpr CQuality keyValueTextColumnsFactor{ 256 };

// The share of the cells' area and width that text may cover. A wide last column reminds of a list.
constexpr CFuzzyThreshold mildTextCoveringArea{ rational(1, 3), rational(8, 5) };
// Multiplied with the mild threshold on the same share. From one half on this one falls much
// faster and is used up at 3/4, where the mild one still leaves something.
constexpr CFuzzyThreshold maxTextCoveringArea{ rational(1, 2), rational(3, 4) };
// Both bounds lie below those for other tables, so a list-like structure loses quality at a
// smaller covered width.
constexpr CFuzzyThreshold listTextCoveringWidth{ rational(1, 2), rational(7, 3) };
constexpr CFuzzyThreshold tableTextCoveringWidth{ rational(2, 3), rational(8, 3) };

// One cell's odd text costs at most one cell's worth.
CQuality getMaxTextElongationPenalty(int cellsCount)
{
    return PenaltyOf(1, cellsCount);
}

// The upper bound grows with the number of cells, so one long text weighs less in a big table.
// With 10 cells and no lines the quality falls between shapes of 8 and 160, with lines at the
// sides between 24 and 320. The sides are asked first, so a cell with lines all round gets the
// widest tolerance.
CFuzzyThreshold<rational> getMaxTextElongationThreshold(
    bool hasLinesAtSides, bool hasLinesAboveAndBelow, int cellsCount)
{
    if (hasLinesAtSides)
        return { 24, 32 * cellsCount };
    if (hasLinesAboveAndBelow)
        return { 16, 20 * cellsCount };
    return { 8, 16 * cellsCount };
}

// Counts the lines over each horizontal position of the cell, takes the stretches where at least
// six lie above one another, and counts the deep valleys between neighbouring stretches.
bool holdsTextColumns(const CTableCell& cell, int lineHeight)
{
    // Fewer fragments than this cannot stack high enough, so the profile need not be built.
    if (SizeOf(cell.GetLineFragments()) < minStackedLines)
        return false;
    CProfileBuilder builder(cell.Rect().HorzInterval());
    for (const CLineFragment* fragment : cell.GetLineFragments()) {
        // Only sure fragments count: a doubtful one could otherwise fill a valley or raise a
        // stack.
        if (isSureLineFragment(*fragment, lineHeight))
            builder.Add(fragment->Rect().HorzInterval());
    }
    const CArray<int> profile = builder.Build();
    const auto stacks = FindRuns(profile, 0, [](int lines) { return lines >= minStackedLines; });
    const auto peakOf = [&](CSInterval stack) { return profile[Histogram::Max(profile, stack.start, stack.end)]; };

    int valleys = 0;
    for (int i = 1; i < SizeOf(stacks); ++i) {
        const int bottom = profile[Histogram::Min(profile, stacks[i - 1].end, stacks[i].start)];
        // The bottom must lie below a quarter of the lower peak. Between peaks of 12 and 8 lines a
        // bottom of 1 counts, since 4 < 8, and a bottom of 2 does not. A few headings that run
        // across the columns therefore do not hide the valley.
        if (4 * bottom < std::min(peakOf(stacks[i - 1]), peakOf(stacks[i])))
            ++valleys;
    }
    return valleys >= minValleysInUnsplitCell;
}

// How well the cell's text keeps within its inner sides. Ascenders and descenders get more room.
CQuality calculateContainmentQuality(const CTableStructure& structure, const CTableCell* cell)
{
    const CTableCellsStructure& cells = structure.GetCellsStructure();
    const CSRect text = calculateSureTextRect(cell, cells, structure.GetLineHeight());
    // Text that is too low to judge, or lies within the cell, costs nothing.
    if (!IsHighEnoughForText(text, structure) || cell->Rect().Contains(text))
        return BestQuality;

    const int lineHeight = LineHeightOr(structure, 1);
    // The added 1 keeps the bounds apart for tiny line heights. A line height of 40 gives 0 to 6
    // sideways and 1 to 14 up or down.
    const CFuzzyThreshold sideways{ 0, lineHeight / 8 + 1 };
    const CFuzzyThreshold upOrDown{ 1, lineHeight / 3 + 1 };
    // The separators around the cell belong to its room here, so text that only touches them is
    // not counted as sticking out.
    const CRect bounds = getCellPlusSeparatorsRect(cells, cell);
    CQuality quality = BestQuality;
    for (const TSide side : { SD_Left, SD_Right, SD_Top, SD_Bottom }) {
        // The inset is negated to give the overshoot beyond that side. Sides on the table's border
        // are left out, and the remaining sides multiply.
        if (!cells.IsBorderCell(cell, side))
            quality *= (AxisOf(side) == AX_Horizontal ? sideways : upOrDown).Below(-Inset(bounds, side, text));
    }
    return quality;
}

// The boundaries are one fewer than the columns, so the table's own sides close the first and the
// last. Boundaries at 100 and 250 in a table from 0 to 400 give widths of 100, 150 and 150.
int getColumnWidth(const CTableStructure& structure, int column)
{
    const CTableSplitPoints& boundaries = structure.GetGridStructure().GetVertSplitPoints();
    // An index equal to the number of boundaries is valid: it is the last column.
    VEXO_ASSUME(0 <= column && column <= SizeOf(boundaries));
    const int left = column == 0 ? structure.Left() : boundaries[column - 1]->GetPosition();
    const int right = column == SizeOf(boundaries) ? structure.Right() : boundaries[column]->GetPosition();
    return right - left;
}

CFuzzyThreshold<rational> getMaxTextCoveringWidthThreshold(const CTableStructure& structure)
{
    const CArray<int> widths = Mapped(std::views::iota(0, structure.GetColumnsCount()),
        [&](int column) { return getColumnWidth(structure, column); });
    // Needs at least one column, since the first and last widths are read without a check.
    const int last = widths.back();
    // List-like means two columns with the last over four times the first, such as 50 and 250, or
    // a last column that is nearly the widest. Widths of 300, 310 and 290 pass the second test, as
    // 310 - 290 = 20 is less than 290 / 8 = 36.
    const bool isListLike = (SizeOf(widths) == 2 && last > 4 * widths.front()) || MaxOf(widths) - last < last / 8;
    return isListLike ? listTextCoveringWidth : tableTextCoveringWidth;
}

// The typical room between the boundaries' rectangles.
int calcMeanCellWidth(const CTableStructure& structure)
{
    // Unlike getColumnWidth, this leaves out the room that the boundaries themselves take. The
    // last gap is added after the loop, so there is at least one width even without boundaries.
    CArray<int> widths;
    int left = structure.Left();
    for (const auto& boundary : structure.GetGridStructure().GetVertSplitPoints()) {
        widths.push_back(boundary->Rect().left - left);
        left = boundary->Rect().right;
    }
    widths.push_back(structure.Right() - left);
    return Histogram::FindSyMedian(widths, rational(2, 5));
}

// Those that begin or end with the column at an inner boundary.
CTableCells getColumnCells(const CTableSplitPoints& boundaries, int column)
{
    // A merged cell counts for the column where it starts and for the one where it ends, but not
    // for those it merely passes through. A table without inner boundaries yields no cells.
    CTableCells cells;
    if (column > 0)
        cells = boundaries[column - 1]->StartingCells;
    if (column < SizeOf(boundaries)) {
        // A cell that spans just this column both starts at its left boundary and ends at its
        // right one, and must not be taken twice.
        const auto isNew = [&](const CTableCell* cell) { return !HasItem(cells, cell); };
        AppendArray(Filtered(boundaries[column]->EndingCells, isNew), cells);
    }
    return cells;
}

// Width is that of the rectangle around the column's texts, so it also grows when the texts are
// shifted against each other.
struct CColumnText {
    int Width;
    // The mean of the cells' text widths weighted by their heights, so tall texts dominate: 300
    // wide by 60 high and 100 wide by 20 high give (18000 + 2000) / 80 = 250.
    int MeanLineWidth;
};

std::optional<CColumnText> calculateTableColumnTextWidths(const CTableCells& cells, const CTableStructure& structure)
{
    CArray<CSRect> texts;
    for (const CTableCell* cell : cells) {
        const CSRect text = calculateSureTextRect(cell, structure.GetCellsStructure(), structure.GetLineHeight());
        // Text that sticks out of its cell is left out, as it would make the column look wider
        // than it is.
        if (IsHighEnoughForText(text, structure) && cell->Rect().Contains(text))
            texts.push_back(text);
    }
    if (texts.empty())
        return std::nullopt;
    return CColumnText{ GetBoundingRect(texts).Width(), WeightedMeanOf(texts, WidthOf, HeightOf).RoundHalfAway() };
}

// How alike the columns' texts are in width: all of them, which must also have long lines, and the wide ones.
struct CColumnsLikeness {
    CQuality All = WorstQuality;
    CQuality Wide = WorstQuality;
};

// Both likenesses compare a narrower column text with the widest. With widths of 100, 300 and 400
// and a line height of 30, texts over 8 * 30 = 240 are wide: Wide is judged by 300/400, All by
// 100/400, which is below its lower bound.
CColumnsLikeness calculateColumnsLikeness(const CTableStructure& structure)
{
    const auto longLine = longLineThreshold.Times(structure.GetLineHeight());
    CArray<int> widths;
    CQuality linesAreLong = BestQuality;
    for (int column = 0; column < structure.GetColumnsCount(); ++column) {
        const auto text = calculateTableColumnTextWidths(
            getColumnCells(structure.GetGridStructure().GetVertSplitPoints(), column), structure);
        // One column without usable text makes All worst, while Wide is still judged by the other
        // columns.
        linesAreLong *= text ? longLine.Above(text->MeanLineWidth) : WorstQuality;
        if (text)
            widths.push_back(text->Width);
    }
    // A comparison needs two columns with text. Otherwise both likenesses stay worst.
    if (SizeOf(widths) < 2)
        return {};

    std::ranges::sort(widths);
    const int widest = widths.back();
    // The widest is the divisor below.
    if (widest == 0)
        return {};
    // The widest is taken out so that it is not compared with itself. If no other wide column
    // remains, Wide is worst.
    widths.pop_back();
    const auto narrowestWide = std::ranges::upper_bound(widths, longLine.Upper);
    return { allColumnsLikeness.Above(rational(widths.front(), widest)) * linesAreLong,
        narrowestWide == widths.end() ? WorstQuality : wideColumnsLikeness.Above(rational(*narrowestWide, widest)) };
}

} // namespace

// Sums over the cells that hold sure text.
struct CTableQualityCalculator::CTextStatistics {
    int count = 0;
    int64_t area = 0;
    int height = 0;
    // The text's area over the cell's width, and over its area.
    rational widthShare;
    // A sum of shares. One user divides it by the cells with text, another by all cells.
    rational areaShare;
};

// Gives the floor for one cell's containment quality. With 4 real cells the weight is 4 of 8 for
// structures built from lines and 16 of 20 for others. A cell is real if it holds something high
// enough for text, or if its own splits are explicit.
CQuality CTableQualityCalculator::getTextOutstandingPenalty() const
{
    const int realCells = CountIf(cells, [&](const CTableCell* cell) {
        return (!IsEmptyCell(cell) && cell->GetObjectsRect().Height() > getMinTextHeight(structure))
            || areAllSplitsExplicit(cellsStructure, cell, minBoxedSideShare);
    });
    const bool isLineBased = hasModel(TSM_SingleLine) || hasModel(TSM_DigitBody) || hasModel(TSM_FilledLines)
        || hasModel(TSM_TolerantFilledLines);
    const int weight = isLineBased ? lineBasedOutstandingWeight : outstandingWeight;
    return PenaltyOf(weight, realCells + weight);
}

// Keeps three products apart because drawn lines excuse them differently: unsplit columns not at
// all, shape and containment each in its own measure.
CQuality CTableQualityCalculator::calculateCellsTextQuality() const
{
    const CQuality maxTextElongationPenalty = getMaxTextElongationPenalty(cellsCount);
    const CQuality outstandingPenalty = getTextOutstandingPenalty();
    const bool isFramed = isRuled() || TableTools::HasExternalBoundsOfCause(structure, SC_Explicit);

    CQuality elongation = BestQuality;
    CQuality innerColumns = BestQuality;
    CQuality containment = BestQuality;
    for (const CTableCell* cell : cells) {
        const CSRect& content = cell->GetObjectsRect();
        if (!IsHighEnoughForText(content, structure))
            continue;
        // Keys and values may be long lines, so their shape is not judged.
        if (!hasModel(TSM_KeyValue)) {
            const bool hasRowLines = isBoundedByExplicitHorzSplitPoints(cellsStructure, cell);
            const bool hasColumnLines = isBoundedByExplicitVertSplitPoints(cellsStructure, cell);
            const rational shape(content.Width(), content.Height());
            elongation *=
                getMaxTextElongationThreshold(hasColumnLines || isFramed, hasRowLines, cellsCount).Below(shape);
            // A cell with no lines of its own is judged a second time by a stricter shape, but
            // with a floor, so one such cell cannot ruin the table.
            if (!isRuled() && !hasRowLines && !hasColumnLines)
                elongation *= openCellTextElongation.Below(shape).Softened(maxTextElongationPenalty);
        }
        if (holdsTextColumns(*cell, structure.GetLineHeight()))
            innerColumns *= unsplitCellPenalty;
        if (!isAggressiveMode)
            containment *= calculateContainmentQuality(structure, cell).Softened(outstandingPenalty);
    }

    // Drawn lines excuse odd texts: those between rows wholly, those between columns by a third.
    const auto rows = CoverageOf(grid.GetHorzSplitPoints(), SC_Explicit);
    // The ramps begin just under half coverage, and the subtracted 1 keeps their ends apart when
    // the total is 0. The columns' ramp ends at twice the total, so complete lines reach only
    // about a third: for a total of 100, 51 of 151.
    const auto columns = CoverageOf(grid.GetVertSplitPoints(), SC_Explicit);
    const CQuality rowsRuling = RisingRamp(rows.Covered, rows.Total / 2 - 1, rows.Total);
    const CQuality columnsRuling = RisingRamp(columns.Covered, columns.Total / 2 - 1, 2 * columns.Total);
    return innerColumns * (elongation | rowsRuling | columnsRuling)
        * (containment | (rowsRuling * rowsRuling) | columnsRuling);
}

// Cells are sieved twice: first by their whole content, which is cheap, then by the sure text
// alone, which may be much lower.
CTableQualityCalculator::CTextStatistics CTableQualityCalculator::calculateSureTextStatistics() const
{
    CTextStatistics statistics;
    for (const CTableCell* cell : cells) {
        if (!IsHighEnoughForText(cell->GetObjectsRect(), structure))
            continue;
        const CArray<CSRect> fragments = RectsOf(SureTextOf(cell, cellsStructure, structure.GetLineHeight()));
        const CSRect text = GetBoundingRect(fragments);
        if (!IsHighEnoughForText(text, structure))
            continue;
        // The region counts overlapping fragments once. A single fragment is its own bounding
        // rectangle and needs no region.
        const int64_t area = SizeOf(fragments) < 2 ? text.Area() : ImageWrapper::CreateRegion(fragments)->Area();
        ++statistics.count;
        statistics.area += area;
        statistics.height += text.Height();
        // Half a line height is added to the width, so text in a narrow cell does not count as
        // filling it completely.
        statistics.widthShare += rational(area, cell->Width() + LineHeightOr(structure, 1) / 2);
        statistics.areaShare += rational(area, cell->Area());
    }
    return statistics;
}

// How surely the table is columns of running text.
CQuality CTableQualityCalculator::calculateTextColumnsLikeness(const CTextStatistics& statistics) const
{
    // Divides by the statistics' height and count, so the caller must first rule out a height of
    // 0.
    const auto longLine = longLineThreshold.Times(structure.GetLineHeight());
    const CColumnsLikeness columns = calculateColumnsLikeness(structure);
    CQuality likeness = filledWidthShare.Above(statistics.widthShare / statistics.height)
        * longLine.Above(RoundDivHalfAway(statistics.area, statistics.height))
        * filledAreaShare.Above(statistics.areaShare / statistics.count) * columns.All.Softened(unlikeColumnsFloor)
        * columns.Wide.Softened(unlikeWideColumnsFloor);
    if (hasModel(TSM_KeyValue))
        likeness *= keyValueTextColumnsFactor;
    const auto drawn = CoverageOf(grid.GetVertSplitPoints(), SC_Explicit);
    // With over two thirds of the column lines drawn, such as 70 of 100, the cells must also be
    // wide to pass for running text. Narrow ruled cells thus lower the suspicion.
    if (3 * drawn.Covered > 2 * drawn.Total)
        likeness *= longLine.Above(calcMeanCellWidth(structure));
    return likeness;
}

CQuality CTableQualityCalculator::calculateTextCoveringQuality() const
{
    // Must come before the line height is demanded, since a ruled structure may lack one.
    if (isRuled())
        return BestQuality;
    VEXO_ASSUME(structure.GetLineHeight() != -1);
    const CTextStatistics statistics = calculateSureTextStatistics();
    if (statistics.height == 0)
        return BestQuality;

    const CQuality widthQuality =
        getMaxTextCoveringWidthThreshold(structure).Below(statistics.widthShare / statistics.height)
        * calculateTextColumnsLikeness(statistics).Complement();
    // Divided by all cells, so empty ones dilute the share: four cells at 0.6 among eight give
    // 0.3, which costs nothing. The likeness above divides by the cells with text instead.
    const rational meanAreaShare = statistics.areaShare / cellsCount;
    const CQuality areaQuality = mildTextCoveringArea.Below(meanAreaShare) * maxTextCoveringArea.Below(meanAreaShare);
    const auto rows = CoverageOf(grid.GetHorzSplitPoints(), SC_Explicit);
    // The ramp ends one past the total, so even complete row lines do not excuse quite everything,
    // and without inner row boundaries the excuse is partial.
    const CQuality rowsRuling = RisingRamp(rows.Covered, rows.Total / 2 - 1, rows.Total + 1);
    return (rowsRuling | rowsRuling | widthQuality) * (rowsRuling | areaQuality);
}

} // namespace Paginax
