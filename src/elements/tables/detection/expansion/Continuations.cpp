#include "elements/tables/detection/expansion/Continuations.h"

#include "elements/grid/SplitEstimator.h"
#include "elements/tables/detection/GridQueries.h"
#include "elements/tables/detection/TablesExtractor.Hypothesis.h"
#include "elements/tables/detection/expansion/ContinuationBounds.h"
#include "toolset/geometry/RectOf.h"
#include "toolset/ranges/Statistics.h"

namespace Paginax {
namespace {

// How far the search looks past the last good row, in the heights of a cell and a line together.
constexpr int lookAhead = 3;
// A taller row after a firm boundary may belong to something else. In cell heights.
constexpr rational maxNextRowHeight{ 3, 2 };
constexpr unsigned firmCauses = SC_BlackSeparator | SC_Inversion;
// A filled-lines table may end in the rest of a wrapped cell, which has no columns. In line heights.
constexpr int wrappedCellReach = 2;
// A nearer continuation is worth a try when its score, or its white bound, is so many times that of a farther one.
constexpr int clearAdvantage = 2;

// Moves the continuation that is being extended, if there is one, to the finished ones.
void close(std::optional<CContinuationByCellsStructure>& open, CContinuations& continuations)
{
    if (open)
        continuations.push_back(*open);
    open.reset();
}

bool hasBetterBound(const CContinuationByCellsStructure& nearer, const CContinuationByCellsStructure& farther)
{
    if (nearer.BoundCause == SC_None || farther.BoundCause == SC_None)
        return false;
    if ((farther.BoundCause & SC_Explicit) != 0)
        return (nearer.BoundCause & firmCauses) != 0 && (farther.BoundCause & firmCauses) == 0;
    return (nearer.BoundCause & SC_Explicit) != 0 || nearer.BoundHeight > clearAdvantage * farther.BoundHeight + 1;
}

bool isBetterRow(const CContinuationByCellsStructure& nearer, const CContinuationByCellsStructure& farther)
{
    const CDivisionEstimate& own = nearer.Division;
    const CDivisionEstimate& other = farther.Division;
    return own.Score >= clearAdvantage * other.Score
        || (!own.IsContinued && (own.Score > other.Score || other.IsContinued)) || hasBetterBound(nearer, farther);
}

bool isBetterColumn(const CContinuationByCellsStructure& nearer, const CContinuationByCellsStructure& farther)
{
    return nearer.Division.Score > farther.Division.Score
        || (!nearer.Division.IsContinued && farther.Division.IsContinued);
}

// Turns the list round, and leaves those that are better than the last one kept.
CContinuations keepImproving(const CContinuations& nearestFirst, auto isBetter)
{
    CContinuations kept;
    for (const CContinuationByCellsStructure& continuation : nearestFirst | std::views::reverse) {
        if (kept.empty() || isBetter(continuation, kept.back()))
            kept.push_back(continuation);
    }
    return kept;
}

CContinuations filterVertContinuationsVariants(CContinuations continuations, bool isFilledLines)
{
    if (!isFilledLines)
        std::erase_if(continuations, [](const auto& continuation) { return continuation.Division.Score <= 0; });
    return keepImproving(continuations, isBetterRow);
}

// The tables of a text column must span it anyway.
CContinuations filterHorzContinuationsVariants(const CContinuations& continuations, bool columnMode)
{
    if (columnMode && !continuations.empty())
        return { continuations.back() };
    return keepImproving(continuations, isBetterColumn);
}

} // namespace

CContinuationsFinder::CContinuationsFinder(
    const CTableSearchArea& area, const CLineFragments& lines, const CTableStructure& table, bool columnMode)
    : area(area)
    , lines(lines)
    , table(table)
    , columnMode(columnMode)
{
}

CContinuations CContinuationsFinder::Find(TSide side) const
{
    if (AxisOf(side) == AX_Horizontal)
        return filterHorzContinuationsVariants(
            createContinuationsByCellsStructureOneDirectionHorizontally(side), columnMode);
    const bool isFilledLines = side == SD_Bottom && isFilledLinesTable(table);
    return filterVertContinuationsVariants(
        createContinuationsByCellsStructureOneDirectionVertically(side, isFilledLines), isFilledLines);
}

// Walks away from the table row by row. Each run of rows that fit ends in a continuation. One row of running text is
// forgiven, as a heading inside the table; a second one ends the walk.
CContinuations CContinuationsFinder::createContinuationsByCellsStructureOneDirectionVertically(
    TSide side, bool isFilledLines) const
{
    const int cellHeight = calculateCellSize(AX_Vertical);
    if (cellHeight == -1)
        return {};
    const auto limitFrom = [&](int y) {
        const int room = distanceBeyond(area.Rect().Side(side), y, side);
        return y + OutwardSign(side) * std::min(lookAhead * (table.GetLineHeight() + cellHeight), room);
    };

    CContinuations continuations;
    std::optional<CContinuationByCellsStructure> open;
    int edge = table.Rect().Side(side);
    int limit = limitFrom(edge);
    bool isSecondChance = false;
    while (const auto bound =
               findVerticalContinuationBound(area, table, stripBetween(edge, limit, side), cellHeight, side)) {
        VEXO_ASSUME(distanceBeyond(bound->Rect().Side(side), limit, side) <= 0);
        const CSRect row = stripBetween(edge, bound->Rect().Side(OppositeSide(side)), side);
        if (row.IsEmpty())
            return continuations;

        const CDivisionEstimate division = estimateVertContinueDivision(row, isSecondChance);
        const bool fits = division.Score > 0;
        const bool isAfterEnd =
            open && (open->BoundCause & firmCauses) != 0 && row.Height() > maxNextRowHeight * cellHeight;
        if (!fits || isAfterEnd)
            close(open, continuations);
        if (!fits && division.IsContinued && std::exchange(isSecondChance, true))
            return continuations;

        edge = bound->IsExplicit() ? bound->Rect().Side(side) : bound->GetPosition();
        if (fits || (isFilledLines && bound->Top() < table.Bottom() + wrappedCellReach * table.GetLineHeight())) {
            open = { edge, division, bound->GetCause(), bound->Height() };
            limit = limitFrom(edge);
            isSecondChance = false;
        }
    }
    close(open, continuations);
    return continuations;
}

// Walks away from the table gap by gap. Each run of columns that fit ends in a continuation.
CContinuations CContinuationsFinder::createContinuationsByCellsStructureOneDirectionHorizontally(TSide side) const
{
    const int tableEdge = table.Rect().Side(side);
    const int lineHeight = area.CalculateLineHeight(table);
    const CSRect strip = stripBetween(tableEdge, area.Rect().Side(side), side);
    if (strip.Width() < lineHeight)
        return {};
    CArray<int> positions =
        findPossibleExpansionPositions(area.CreateHisto(strip, AX_Horizontal), lineHeight, strip, side, columnMode);
    if (side == SD_Left)
        std::ranges::reverse(positions);

    const int halfCell = calculateCellSize(AX_Horizontal) / 2;
    CContinuations continuations;
    std::optional<CContinuationByCellsStructure> open;
    int edge = tableEdge;
    for (const int position : positions) {
        const auto division = estimateHorzContinueDivision(stripBetween(std::exchange(edge, position), position, side));
        if (division.Score > 0) {
            open = { position, division };
            continue;
        }
        close(open, continuations);
        if (!continuations.empty() && continuations.back().Division.IsContinued
            && distanceBeyond(position, tableEdge, side) > halfCell)
            break;
    }
    close(open, continuations);
    return continuations;
}

// As broad as the table. Empty unless the second coordinate lies beyond the first, toward the side.
CSRect CContinuationsFinder::stripBetween(int from, int to, TSide side) const
{
    return table.Rect().WithSide(OppositeSide(side), from).WithSide(side, to);
}

// The median of the filled cells; -1 without any.
int CContinuationsFinder::calculateCellSize(TAxis axis) const
{
    return MedianOf(Filtered(table.GetCellsStructure().Cells(), isFilled), LengthKey(axis)).value_or(-1);
}

auto CContinuationsFinder::getWordFragmentsFromLineFragmentsInsideRect(const CSRect& rect) const -> CWords
{
    CWords words;
    for (const CLineFragment* line : lines.GetRectObjects(rect)) {
        for (const CWordFragment* word : line->WordFragments()) {
            if (word->IsInsideRect(rect.Inflated(0, 1)))
                words.push_back(word);
        }
    }
    return words;
}

CDivisionEstimate CContinuationsFinder::estimateVertContinueDivision(const CSRect& strip, bool isSecondChance) const
{
    return estimateDivision(withOpenMargins(strip, AX_Horizontal, area.CalculateMinExpansion()),
        getWordFragmentsFromLineFragmentsInsideRect(strip), AX_Horizontal, isSecondChance);
}

CDivisionEstimate CContinuationsFinder::estimateHorzContinueDivision(const CSRect& strip) const
{
    return estimateDivision(withOpenMargins(strip, AX_Vertical, 2 * area.CalculateMinExpansion()),
        area.Objects()->WordFragments().GetRectObjects(strip), AX_Vertical, false);
}

// Where the table has no drawn border, the strip takes in a margin that should be white.
CSRect CContinuationsFinder::withOpenMargins(CSRect strip, TAxis axis, int margin) const
{
    for (const TSide side : { StartSide(axis), EndSide(axis) }) {
        if (!hasExplicitBorder(table, side))
            strip = strip.Extended(side, std::min(margin, Inset(area.Rect(), side, strip)));
    }
    return strip;
}

// The table's boundaries whose positions lie on the axis. The strip's margins stand in for absent borders.
CSplitPoints CContinuationsFinder::boundariesAcross(const CSRect& strip, TAxis axis) const
{
    const CTableGridStructure& grid = table.GetGridStructure();
    const auto borderAt = [&](TSide side) -> CPtr<const CSplitPoint> {
        if (const CTableSplitPoint* border = grid.GetBorder(side))
            return border->SplitPoint;
        const CSRect margin = strip.InnerStrip(side, std::max(1, Inset(strip, side, table.Rect())));
        const auto standIn = MakeObject<CSplitPoint>(axis == AX_Horizontal, margin, SC_None);
        standIn->SetPosition(strip.Side(side));
        return standIn;
    };
    CSplitPoints boundaries{ borderAt(StartSide(axis)) };
    for (const auto& split : grid.SplitPointsAlong(axis))
        boundaries.push_back(split->SplitPoint);
    boundaries.push_back(borderAt(EndSide(axis)));
    return boundaries;
}

// After a row of running text only boundaries with text on both sides score, and none may cut any.
CDivisionEstimate CContinuationsFinder::estimateDivision(
    const CSRect& strip, const CWords& words, TAxis axis, bool isSecondChance) const
{
    const CSplitPoints boundaries = boundariesAcross(strip, axis);
    const CSplitEstimator estimator(strip, area.Objects(), words, table, axis == AX_Vertical);
    CDivisionEstimate division;
    for (int i = 0; i < SizeOf(boundaries); ++i) {
        const CSplitPoint* previous = i > 0 ? boundaries[i - 1].Ptr() : nullptr;
        const CSplitPoint* next = i + 1 < SizeOf(boundaries) ? boundaries[i + 1].Ptr() : nullptr;
        const auto [property, score] = estimator.EstimateSplitPoint(*boundaries[i], previous, next, isSecondChance);
        if (property == SPP_CutsObjects) {
            division.IsContinued = true;
            if (isSecondChance)
                return { std::min(division.Score, 0), true };
        }
        const bool isSideBorder = axis == AX_Horizontal && (previous == nullptr || next == nullptr);
        const bool provesNothing = isSideBorder || (isSecondChance && property == SPP_ObjectsOnOneSide);
        division.Score += provesNothing ? std::min(score, 0) : score;
    }
    return division;
}

CSRect expandRectHorizontallyByTextObjects(const CTableSearchArea& area, CSRect strip)
{
    const auto isCut = [&](const CWordFragment* word) {
        return strip.VertInterval().Contains(word->Rect().VertInterval()) && word->OverlapsHorizontally(strip)
            && !word->IsInsideRect(strip) && word->IsInsideRect(area.Rect());
    };
    for (const TSide side : { SD_Left, SD_Right }) {
        const CSRect beside = strip.OuterStrip(side, Inset(area.Rect(), side, strip));
        if (beside.IsEmpty())
            continue;
        const auto words = area.Objects()->WordFragments().GetRectObjects(beside);
        while (const CWordFragment* word = FirstThat(words, isCut))
            strip |= word->Rect();
    }
    return strip;
}

} // namespace Paginax
