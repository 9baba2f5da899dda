// The structure quality as a whole, and the counts, sizes and shapes of the cells.
#include "elements/tables/structure/quality/TableQualityCalculator.h"

#include "elements/tables/structure/quality/Measures.h"
#include "toolset/fuzzy/FuzzyInterval.h"
#include "toolset/geometry/Rects.h"
#include "toolset/runtime/AnalysisCancellation.h"

namespace Paginax {

using namespace TableQuality;

namespace {

// One row may be a table, one column is not; more than fifty columns are rather a raster or a chart.
constexpr CFuzzyThreshold rowsCountThreshold{ 0, 2 };
// One column gives the worst quality, 2 to 50 the best, and from there it falls until 128.
constexpr CFuzzyInterval columnsCountInterval{ 1, 2, 50, 128 };
// Judged by number alone, apart from the grid: two cells lie halfway up.
constexpr CFuzzyThreshold absoluteCellsCountThreshold{ 0, 4 };
// Rows plus columns. A frame makes a small table believable.
constexpr CFuzzyThreshold framedCellsPerimeterThreshold{ 0, 4 };
// Starts below zero, so small tables keep a part: 2 rows and 2 columns stand 6/10 of the way up,
// while with a frame they already reach the top.
constexpr CFuzzyThreshold cellsPerimeterThreshold{ -2, 8 };
// Width over height: cells are seldom tall and narrow.
constexpr CFuzzyThreshold cellElongationThreshold{ rational(1, 6), rational(1, 2) };

// So many odd cells would cost a table of any size most of its quality.
constexpr int elongatedCellWeight = 12;
// For cells between drawn column lines, whose odd shape is far less suspicious.
constexpr int ruledElongatedCellWeight = 2;
constexpr int lowCellWeight = 4;

// The count is raised to the weight, so the weight never exceeds it: 5 cells with weight 12 are
// treated as 12 of 12, 100 cells as 12 of 100.
CQuality getCellPenalty(int weight, int cellsCount)
{
    return PenaltyOf(weight, std::max(cellsCount, weight));
}

// Merging should leave a good part of the grid's slots.
CFuzzyThreshold<int> getCellsCountThreshold(int slotsCount, bool isRuled)
{
    // In a grid of 3 by 4 slots, 8 cells are enough, or 6 if it is ruled. The mirrored lower bound
    // makes a shortage mild: 4 cells without rules still stand 12/16 of the way up.
    const int enough = isRuled ? slotsCount / 2 : 2 * slotsCount / 3;
    return { -enough, enough };
}

// The lower bound is negative and grows with the number of cells, so a narrow cell costs little in
// a large table. For 10 cells and a line height of 40 the bounds are -400 and 20 with rules, -200
// and 40 without.
CFuzzyThreshold<int> getMinAbsCellWidthThreshold(const CTableStructure& structure, int cellsCount)
{
    if (structure.IsExplicitSeparatorsTable()) {
        const int lineHeight = LineHeightOr(structure, 1);
        return { -lineHeight * cellsCount, lineHeight / 2 };
    }
    const int lineHeight = structure.GetLineHeight();
    VEXO_ASSUME(lineHeight >= 0);
    return { -cellsCount * lineHeight / 2, lineHeight };
}

// The added 1 keeps the bounds apart when the line height is passed as 0, and then any cell of
// positive height passes.
CFuzzyThreshold<int> getMinAbsCellHeightThreshold(int lineHeight)
{
    return { lineHeight / 2, lineHeight + 1 };
}

// Up to 5 cells both bounds are 16 lines, which makes a sharp limit. With 20 cells the quality
// fades between 16 and 60 lines.
CFuzzyThreshold<int> getMaxAbsCellHeightThreshold(int lineHeight, int cellsCount)
{
    constexpr int maxUsualLines = 16;
    return CFuzzyThreshold(maxUsualLines, std::max(3 * cellsCount, maxUsualLines)).Times(lineHeight);
}

// In a table 1000 wide, 4 cells give bounds of 800 and 1000, so a cell of full width is worst; 20
// cells give 800 and 5000, and the same cell loses little.
CFuzzyThreshold<int> getMaxRelCellWidthThreshold(int tableWidth, int cellsCount)
{
    return { 4 * tableWidth / 5, MulDivTrunc(tableWidth, std::max(cellsCount, 4), 4) };
}

// The length that black lines cover within the bounds.
int getSepLength(const CSplitPoint& splitPoint, CSInterval bounds)
{
    const auto pieces =
        Filtered(splitPoint.GetSplitRects(), [](const CSplitRect& piece) { return piece.HasCause(SC_BlackSeparator); });
    return IntervalTools::CoveredLength(IntervalsOf(pieces, splitPoint.Axis()), bounds);
}

} // namespace

// Kept apart because column mode lets drawn lines forgive the elongation too.
struct CTableQualityCalculator::CCellsQualities {
    CQuality Elongation = BestQuality;
    CQuality Size = BestQuality;
};

// The members are initialized in the order of their declaration: the cells come from
// cellsStructure and the count from the cells, so that order must hold.
CTableQualityCalculator::CTableQualityCalculator(
    const CTableStructure& structure, bool isColumnMode, bool isAggressiveMode, bool isVerticalCjkText)
    : structure(structure)
    , grid(structure.GetGridStructure())
    , cellsStructure(structure.GetCellsStructure())
    , cells(cellsStructure.Cells())
    , cellsCount(SizeOf(cells))
    , isColumnMode(isColumnMode)
    , isAggressiveMode(isAggressiveMode)
    , isVerticalCjkText(isVerticalCjkText)
{
}

// Each measure walks the whole grid, which may be a whole page: the host is asked before each.
CQuality CTableQualityCalculator::CalculateStructureQuality() const
{
    // Takes a member function so that the poll comes before every measure. Nothing stops early: a
    // worst quality does not spare the later measures.
    const auto measure = [this](CQuality (CTableQualityCalculator::*calculate)() const) {
        PollAnalysisCancellation();
        return (this->*calculate)();
    };
    CQuality quality = measure(&CTableQualityCalculator::calculateGridQuality);
    quality *= measure(&CTableQualityCalculator::calculateRareRowsAndColumnsQuality);
    quality *= measure(&CTableQualityCalculator::calculateTwoBoundsTableAlignmentQuality);
    quality *= measure(&CTableQualityCalculator::calculateEmptyBoundsQuality);
    quality *= measure(&CTableQualityCalculator::calculateCellsTextQuality);
    quality *= measure(&CTableQualityCalculator::calculateTextCoveringQuality);
    quality *= measure(&CTableQualityCalculator::calculateCellsWordSpaceQuality);
    quality *= measure(&CTableQualityCalculator::calculateEmptyCellsQuality);
    quality *= measure(&CTableQualityCalculator::calculateCellsInterlineQuality);
    quality *= measure(&CTableQualityCalculator::calculateSplitBySplitInterlineQuality);
    quality *= measure(&CTableQualityCalculator::calculateBordersQuality);
    return quality * measure(&CTableQualityCalculator::calculatePenaltyForColumnOfBullets);
}

CQuality CTableQualityCalculator::CalculateCellsCountQuality() const
{
    const int rows = structure.GetRowsCount();
    const int columns = structure.GetColumnsCount();
    // Framed asks for all four borders in the grid, not just for a ruled structure.
    const bool isFramed =
        isRuled() && std::ranges::all_of(AllSides, [&](TSide side) { return grid.GetBorder(side) != nullptr; });
    return rowsCountThreshold.Above(rows) * columnsCountInterval.Contains(columns)
        * (isFramed ? framedCellsPerimeterThreshold : cellsPerimeterThreshold).Above(rows + columns)
        * getCellsCountThreshold(rows * columns, isRuled()).Above(cellsCount)
        * absoluteCellsCountThreshold.Above(cellsCount);
}

CQuality CTableQualityCalculator::CalculateCellsGeometryQuality() const
{
    // The size enters the result twice, once as it is and once forgiven, so outside column mode
    // even complete lines cannot lift a bad size. In column mode complete lines lift both size and
    // elongation.
    const auto [elongation, size] = calculateCellsQuality();
    const int length = calculateSeparatorsLength();
    const int blackLength = calculateBlackSeparatorsLength();
    // Where the lines are drawn, the cells are what they are.
    const auto forgiven = [&](CQuality quality) {
        // The drawn part counts as best and the rest as judged: with 250 of 1000 drawn, a quarter
        // is forgiven. A single cell has no inner lines, and the quality stays as it is.
        return length > 0 ? CQuality::CombineQualities(BestQuality, blackLength, quality, length - blackLength)
                          : quality;
    };
    return (isColumnMode ? forgiven(elongation) : size * elongation) * forgiven(size);
}

// Multiplies the judgements of the single cells. Elongation and low height have a floor for each
// cell; the width and the greatest height have none, but most of their bounds widen with the
// number of cells.
CTableQualityCalculator::CCellsQualities CTableQualityCalculator::calculateCellsQuality() const
{
    const int lineHeight = LineHeightOr(structure, 0);
    const CQuality cellElongationPenalty = getCellPenalty(elongatedCellWeight, cellsCount);
    const CQuality explicitBoundCellElongationPenalty = getCellPenalty(ruledElongatedCellWeight, cellsCount);
    const CQuality lowCellPenalty = getCellPenalty(lowCellWeight, cellsCount);
    const auto minWidth = getMinAbsCellWidthThreshold(structure, cellsCount);
    const auto minHeight = getMinAbsCellHeightThreshold(lineHeight);
    const auto maxHeight = getMaxAbsCellHeightThreshold(lineHeight, cellsCount);
    const auto maxWidth = getMaxRelCellWidthThreshold(structure.Width(), cellsCount);

    CCellsQualities qualities;
    for (const CTableCell* cell : cells) {
        const bool isBounded = isBoundedByExplicitVertSplitPoints(cellsStructure, cell);
        // The cell's height is the divisor and must not be 0. A cell three times as high as wide
        // lies halfway between the bounds.
        qualities.Elongation *= cellElongationThreshold.Above(rational(cell->Width(), cell->Height()))
                                    .Softened(isBounded ? explicitBoundCellElongationPenalty : cellElongationPenalty);
        qualities.Size *= minWidth.Above(cell->Width());
        qualities.Size *= minHeight.Above(cell->Height()).Softened(lowCellPenalty);
        if (!isAggressiveMode)
            qualities.Size *= maxHeight.Below(cell->Height());
        // A cell that runs through the whole row, such as a heading, is wide by right.
        if (!TableTools::IsThroughRowCell(cellsStructure, cell)) {
            const CQuality widthQuality = maxWidth.Below(cell->Width());
            qualities.Size *= widthQuality;
            // Without lines at its sides a wide cell is charged twice: half the quality becomes a
            // quarter.
            if (!isBounded)
                qualities.Size *= widthQuality;
        }
    }
    return qualities;
}

// Of all inner grid lines, were they drawn across the whole table.
int CTableQualityCalculator::calculateSeparatorsLength() const
{
    // Three row boundaries in a width of 400 and two column boundaries in a height of 300 make
    // 1200 + 600 = 1800.
    return structure.Width() * SizeOf(grid.GetHorzSplitPoints())
        + structure.Height() * SizeOf(grid.GetVertSplitPoints());
}

int CTableQualityCalculator::calculateBlackSeparatorsLength() const
{
    int length = 0;
    for (const TAxis axis : AllAxes) {
        // Only the part within the table counts, so lines that run on beyond it do not push the
        // drawn length over the full one, and the undrawn rest stays a valid weight.
        for (const auto& boundary : grid.SplitPointsAlong(axis))
            length += getSepLength(*boundary->SplitPoint, structure.Rect().Interval(CrossAxis(axis)));
    }
    return length;
}

} // namespace Paginax
