// The white space of a table: it should be wider between cells than inside them, and not take whole cells.
#include "elements/tables/structure/quality/TableQualityCalculator.h"

#include "elements/tables/structure/quality/Measures.h"
#include "elements/tables/structure/quality/NextWordFinder.h"
#include "toolset/fuzzy/FuzzyInterval.h"
#include "toolset/fuzzy/Qualities.h"
#include "toolset/geometry/Rects.h"
#include "toolset/profiles/Profiles.h"
#include "toolset/ranges/Statistics.h"

namespace Paginax {

using namespace TableQuality;

namespace {

// Two cells with this much of a line between them need no white gap.
constexpr rational minDrawnColumnSideShare{ 3, 4 };
constexpr rational minDrawnRowSideShare{ 1, 4 };
// A word of no better quality has a space after it only if it is of full height.
constexpr CQuality maxNoiseTextQuality{ 306 };
// The most that one wide space in a cell costs, and that all spaces as wide as the column gaps cost together.
constexpr CQuality minWideSpacePenalty{ 896 };
constexpr CQuality minSpaceRatioPenalty{ 558 };
constexpr rational lowerQuartile{ 1, 4 };
// With fewer rows a body of figures is no evidence.
constexpr int minDigitBodyRows = 5;

// Cells without text: up to a quarter cost nothing. Cells without anything: up to five eighths.
CFuzzyThreshold<int> getEmptyCellsCountThreshold(int cellsCount)
{
    return { cellsCount / 4, 5 * cellsCount / 2 };
}

CFuzzyThreshold<int> getNoObjectsCellsCountThreshold(int cellsCount)
{
    return { 5 * cellsCount / 8, cellsCount };
}

// So many cells' worth is lost when nearly all are empty.
constexpr int mostlyEmptyWeight = 8;
constexpr rational mostlyEmptyShare{ 3, 4 };

CQuality getEmptyCellsCountPenalty(int cellsCount)
{
    return PenaltyOf(mostlyEmptyWeight, std::max(cellsCount, mostlyEmptyWeight));
}

constexpr int noDistance = -1;

// The gap between two cells over the spaces inside them. The more lines are drawn, the less it matters.
CFuzzyThreshold<rational> getSpaceRatioThreshold(const CTableGridStructure& grid, int cellsCount)
{
    const int ruledDirections = CountIf(AllAxes, [&](TAxis axis) {
        const auto drawn = CoverageOf(grid.SplitPointsAlong(axis), SC_Explicit);
        return 2 * drawn.Covered > drawn.Total;
    });
    if (ruledDirections == 2)
        return { -4 * cellsCount, 1 };
    return { -cellsCount, ruledDirections == 1 ? rational(3, 2) : rational(2) };
}

// The gap between two rows over the distance between the lines in them.
CFuzzyThreshold<rational> getInterlineThreshold(bool isVerticalCjkText)
{
    return { 0, isVerticalCjkText ? 3 : 2 };
}

// The neighbours at the left or the right that no line keeps off.
CTableCells getOpenNeighbours(const CTableCellsStructure& cells, const CTableCell* cell, TSide side)
{
    return Filtered(cells.GetNeighbours(cell, side), [&](const CTableCell* neighbour) {
        const CTableSplitPoint* boundary = cells.GetSplitPoint(neighbour, OppositeSide(side));
        VEXO_ASSUME(boundary != nullptr);
        const CSInterval common = cell->Rect().VertInterval() & neighbour->Rect().VertInterval();
        return !boundary->SplitPoint->HasCauseInInterval(
            common.start, common.end, minDrawnColumnSideShare, SC_Explicit);
    });
}

CArray<int> findIntercellGaps(const CTableCellsStructure& cellsStructure, const CTableCells& cells)
{
    CArray<int> gaps;
    for (const CTableCell* cell : cells) {
        const CSRect& text = cell->GetLineFragmentsRect();
        if (text.IsEmpty())
            continue;
        for (const CTableCell* neighbour : getOpenNeighbours(cellsStructure, cell, SD_Left)) {
            if (!neighbour->GetLineFragmentsRect().IsEmpty())
                gaps.push_back(GapBeyond(text, SD_Left, neighbour->GetLineFragmentsRect()));
        }
    }
    return gaps;
}

// The mean distance to the neighbours' texts, on the side where it is smaller; 0 without such neighbours.
int calculateNeighbourGap(const CTableStructure& structure, const CTableCell* cell)
{
    const CTableCellsStructure& cells = structure.GetCellsStructure();
    const CSRect text = calculateSureTextRect(cell, cells, structure.GetLineHeight());
    if (text.IsEmpty())
        return 0;
    CArray<int> means;
    for (const TSide side : { SD_Left, SD_Right }) {
        CMean gap;
        for (const CTableCell* neighbour : getOpenNeighbours(cells, cell, side)) {
            const CSRect neighbourText = calculateSureTextRect(neighbour, cells, structure.GetLineHeight());
            if (!neighbourText.IsEmpty())
                gap.Add(std::max(GapBeyond(text, side, neighbourText), 0));
        }
        if (!gap.IsEmpty())
            means.push_back(gap.Trunc());
    }
    return means.empty() ? 0 : MinOf(means);
}

// The widest space before a sure word of the cell; 0 without any.
int findLargestInnerSpace(const CTableCell& cell, int lineHeight)
{
    CArray<const CWordFragment*> words;
    for (const CLineFragment* fragment : cell.GetLineFragments()) {
        for (const CWordFragment* word : fragment->WordFragments()) {
            if (word->Width() - lineHeight / 2 < HorizontalOverlap(word->Rect(), cell.Rect()))
                words.push_back(word);
        }
    }
    const CNextWordFinder nextWords(words);
    const auto spaceAfter = [&](const CWordFragment* word) {
        if (word->TextQuality() <= maxNoiseTextQuality && word->Height() < lineHeight)
            return 0;
        const CWordFragment* next = nextWords.Find(*word);
        return next != nullptr && IsSureWord(*next, lineHeight) ? next->Left() - word->Right() : 0;
    };
    return MaxOf(words, spaceAfter, 0);
}

// Figures stand closer to each other than texts do.
CQuality calculateIntercellGapsQuality(const CArray<int>& gaps, int lineHeight, int cellsCount, bool isDigitBody)
{
    const int narrowGap = *QuantileOf(gaps, lowerQuartile);
    if (isDigitBody)
        return RisingRamp(narrowGap, -cellsCount, lineHeight / 2 + 1);
    return RisingRamp(narrowGap, -cellsCount / 2, lineHeight)
        * RisingRamp(*MedianOf(gaps), -cellsCount / 2, 5 * lineHeight / 3);
}

// Null unless there is exactly one.
const CTableCell* findCellBelow(const CTableCellsStructure& cells, const CTableCell* cell)
{
    return cells.GetNeighboursCount(cell, SD_Bottom) == 1 ? cells.GetSingleNeighbour(cell, SD_Bottom) : nullptr;
}

// From the cell's objects to those of the one cell below it.
std::optional<int> findObjectsGapBelow(const CTableCellsStructure& cells, const CTableCell* cell)
{
    const CTableCell* below = findCellBelow(cells, cell);
    if (IsEmptyCell(cell) || below == nullptr || IsEmptyCell(below))
        return std::nullopt;
    return GapBeyond(cell->GetObjectsRect(), SD_Bottom, below->GetObjectsRect());
}

// The height of the white band that runs through the whole table at a row boundary.
int calculateThroughGap(const CTableStructure& structure, const CTableSplitPoint& boundary)
{
    int top = structure.Top();
    int bottom = structure.Bottom();
    for (const CTableCell* cell : boundary.EndingCells) {
        if (!IsEmptyCell(cell))
            top = std::max(top, cell->GetObjectsRect().Bottom());
        const CTableCell* below = findCellBelow(structure.GetCellsStructure(), cell);
        if (below != nullptr && !IsEmptyCell(below))
            bottom = std::min(bottom, below->GetObjectsRect().Top());
    }
    return bottom - top;
}

// Its rows are text lines, or little more.
bool isSimpleModel(TTableStructureModel model)
{
    return model != TSM_General && model != TSM_ExplicitSeparators && model != TSM_TwoTextColumns;
}

// One solid blob, about as wide as high.
bool isBullet(const CWordFragment& word, int lineHeight)
{
    const CRasterObjectInfo* raster = word.RasterInfo();
    return raster != nullptr && raster->Components().Size() == 1 && raster->BlackPixelsCount() >= 2 * word.Area() / 3
        && word.Height() >= lineHeight / 3 && AreWithinRatio(word.Width(), word.Height(), rational(5, 4));
}

} // namespace

CQuality CTableQualityCalculator::calculateCellsWordSpaceQuality() const
{
    if (isRuled())
        return BestQuality;
    const int lineHeight = LineHeightOr(structure, 0);
    const bool isDigitBody = hasModel(TSM_DigitBody) && structure.GetRowsCount() >= minDigitBodyRows;
    const auto spaceRatio = getSpaceRatioThreshold(grid, cellsCount);
    const CFuzzyThreshold wideSpace{ 3 * lineHeight, 8 * lineHeight + 1 };
    const CQuality wideSpacePenalty =
        std::max(CQuality(std::max(cellsCount - 4, 1), cellsCount + 1), minWideSpacePenalty);
    const CArray<int> gaps = findIntercellGaps(cellsStructure, cells);
    const bool hasGaps = SizeOf(gaps) >= 2;
    const int narrowGap = QuantileOf(gaps, lowerQuartile).value_or(0);

    CQuality spacesQuality = BestQuality;
    CQuality ratioQuality = BestQuality;
    for (const CTableCell* cell : cells) {
        const int space = findLargestInnerSpace(*cell, lineHeight);
        if (space == 0)
            continue;
        spacesQuality *= wideSpace.Below(space).Softened(wideSpacePenalty);
        const int neighbourGap = calculateNeighbourGap(structure, cell);
        if (neighbourGap == 0)
            continue;
        ratioQuality *= spaceRatio.Above(rational(neighbourGap, space));
        if (hasGaps && (!isDigitBody || structure.GetBodyRect().Contains(cell->Rect())))
            ratioQuality *= spaceRatio.Above(rational(narrowGap, space));
    }

    CQuality quality = spacesQuality * ratioQuality.Softened(minSpaceRatioPenalty);
    if (hasGaps && !areTotalPossibleSplitPointsMostlyExplicit(grid.GetVertSplitPoints(), structure.Height()))
        quality *= calculateIntercellGapsQuality(gaps, lineHeight, cellsCount, isDigitBody);
    return quality;
}

CQuality CTableQualityCalculator::calculateEmptyCellsQuality() const
{
    if (isRuled())
        return BestQuality;
    const auto isContent = [&](const CSRect& rect) {
        return IsHighEnoughForText(rect, structure) && !isInsideTexturedStrips(rect);
    };

    // A cell without text counts half between two lines, and not at all in a box.
    int textlessHalves = 0;
    int noObjectsCount = 0;
    for (const CTableCell* cell : cells) {
        const int openDirections = !isBoundedByExplicitHorzSplitPoints(cellsStructure, cell)
            + !isBoundedByExplicitVertSplitPoints(cellsStructure, cell);
        if (openDirections == 0)
            continue;
        const bool hasObjects = isContent(cell->GetObjectsRect());
        if (!hasObjects)
            ++noObjectsCount;
        if (!hasObjects || !isContent(calculateSureTextRect(cell, cellsStructure, structure.GetLineHeight())))
            textlessHalves += openDirections;
    }

    const int textlessCount = textlessHalves / 2;
    CQuality quality = getEmptyCellsCountThreshold(cellsCount).Below(textlessCount)
        * getNoObjectsCellsCountThreshold(cellsCount).Below(noObjectsCount);
    if (textlessCount > mostlyEmptyShare * cellsCount)
        quality *= getEmptyCellsCountPenalty(cellsCount);
    return quality;
}

// The largest white run above a sure line of the cell.
int CTableQualityCalculator::calculateInterline(const CTableCell& cell) const
{
    const CSRect text = calculateLineFragmentsRect(cell, structure.GetLineHeight());
    const auto lines = Filtered(cell.GetLineFragments(), [&](const CLineFragment* fragment) {
        return text.Contains(fragment->Rect()) && isSureLineFragment(*fragment, structure.GetLineHeight());
    });
    auto gaps = IntervalTools::Uncovered(IntervalsOf(lines, AX_Vertical), text.VertInterval());
    std::erase_if(gaps, [&](CSInterval gap) { return gap.end == text.bottom; });
    return MaxOf(gaps, &CSInterval::Length, noDistance);
}

int CTableQualityCalculator::calculateIntercellVerticalSpace(const CTableCell& upper, const CTableCell& lower) const
{
    const CSRect upperText = calculateLineFragmentsRect(upper, structure.GetLineHeight());
    const CSRect lowerText = calculateLineFragmentsRect(lower, structure.GetLineHeight());
    return upperText.IsEmpty() || lowerText.IsEmpty() ? noDistance : lowerText.top - upperText.bottom;
}

// The least white that two rows of this table should have between them.
int CTableQualityCalculator::calcMinInterline() const
{
    CArray<int> interlines = Mapped(cells, [&](const CTableCell* cell) { return calculateInterline(*cell); });
    std::erase(interlines, noDistance);
    if (!interlines.empty() && !isSimpleModel(structure.GetTableStructureModel()))
        return 5 * Histogram::FindSyMedian(interlines, lowerQuartile) / 4 + 1;

    int least = MinOf(interlines, std::identity(), structure.Height());
    for (const CTableCell* cell : cells) {
        if (const auto gap = findObjectsGapBelow(cellsStructure, cell))
            least = std::min(least, std::max(*gap, 1));
    }
    if (least < structure.Height())
        return least;
    return structure.GetLineHeight() == -1 ? 0 : structure.GetLineHeight() / 4 + 1;
}

CQuality CTableQualityCalculator::calculateCellsInterlineQuality() const
{
    const int lineHeight = LineHeightOr(structure, 0);
    const CQuality penalty =
        PenaltyOf(isSimpleModel(structure.GetTableStructureModel()) ? 1 : 2, std::max(cellsCount, 4));

    CQuality innerQuality = BestQuality;
    CQuality rowGapsQuality = BestQuality;
    for (const CTableCell* cell : cells) {
        const int interline = calculateInterline(*cell);
        if (interline != noDistance)
            innerQuality *= FallingRamp(interline, lineHeight + 1, 4 * lineHeight + 1).Softened(penalty);

        const CTableCell* below = findCellBelow(cellsStructure, cell);
        if (below == nullptr || cellsStructure.HasExplicitSeparatorSplit(cell, SD_Bottom, minDrawnRowSideShare))
            continue;
        const int space = calculateIntercellVerticalSpace(*cell, *below);
        const int widestInterline = std::max(interline, calculateInterline(*below));
        if (space != noDistance && widestInterline != noDistance) {
            rowGapsQuality *=
                getInterlineThreshold(isVerticalCjkText).Above(rational(space, widestInterline)).Softened(penalty);
        }
    }
    return innerQuality * rowGapsQuality;
}

// Where each cell keeps its distance from the one below, the rows as wholes should too.
CQuality CTableQualityCalculator::calculateSplitBySplitInterlineQuality() const
{
    const int lineHeight = structure.GetLineHeight();
    const int minClearGap = lineHeight == -1 ? 0 : std::max(lineHeight / 4 + 1, 2);
    const int minInterline = calcMinInterline();
    if (minInterline < minClearGap)
        return BestQuality;

    const CQuality penalty = PenaltyOf(1, structure.GetRowsCount());
    const auto gapBelow = [&](const CTableCell* cell) {
        return findObjectsGapBelow(cellsStructure, cell).value_or(minInterline);
    };
    return QualityOfAll(grid.GetHorzSplitPoints(), [&](const auto& boundary) {
        if (boundary->IsExplicit())
            return BestQuality;
        const int cellsGap = MinOf(boundary->EndingCells, gapBelow, minInterline);
        if (cellsGap < minClearGap)
            return BestQuality;
        return RisingRamp(calculateThroughGap(structure, *boundary), 0, cellsGap - 1).Softened(penalty);
    });
}

// A bullet in every row makes it a list.
CQuality CTableQualityCalculator::calculatePenaltyForColumnOfBullets() const
{
    if (hasModel(TSM_ExplicitSeparators))
        return BestQuality;
    const CLineFragments& fragments = *structure.GetLineFragments();
    CProfileBuilder builder(fragments.GetObjectsRect().HorzInterval());
    for (const CLineFragment* fragment : fragments) {
        for (const CWordFragment* word : fragment->WordFragments()) {
            if (isBullet(*word, LineHeightOr(structure, 0)))
                builder.Add(word->Rect().HorzInterval());
        }
    }
    if (MaxOf(builder.Build(), std::identity(), 0) < structure.GetRowsCount())
        return BestQuality;
    return { structure.GetColumnsCount(), structure.GetColumnsCount() + 1 };
}

} // namespace Paginax
