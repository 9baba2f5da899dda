// Forms have rows and columns of check marks: one box, tick or dash in each cell. A structure should set them apart.
#include "elements/tables/structure/comparators/SplitPointsMatch.h"
#include "elements/tables/structure/comparators/SubComparators.h"
#include "toolset/fuzzy/FuzzyInterval.h"
#include "toolset/ranges/Selection.h"

#include <paginax/platform/objects/ExtractedObjects.h>

namespace Paginax {
namespace {

// Multiplied in once for each word after the first in a cell, together with the quality the cell
// had so far.
constexpr CQuality penaltyForMultipleObjects{ 512 };
// The difference between the sides of a box, in its heights.
constexpr CFuzzyThreshold boxSidesDifference{ rational(0), rational(1, 4) };
// A cell scores between minus and plus this; one that is surely no check mark a point less.
constexpr int maxCellPoints = 3;
// Four perfect cells would give 12 points and are cut to 10, so a long band cannot outweigh
// everything else.
constexpr int maxBandPoints = 10;

// A stroke 40 long falls from best to worst between a thickness of 5 and one of 11. The added 1
// keeps the ends of the ramp apart when a short length makes both quotients 0.
CQuality calculateBarQuality(int thickness, int length)
{
    return FallingRamp(thickness, length / 8, length / 4 + 1);
}

// The word may pass as punctuation, as an upright or a flat bar, or as a box with nearly equal
// sides; one good reading is enough.
CQuality calculateCheckmarkQuality(const CWordFragment& word)
{
    // A word without width or height has to leave here, as the height is a divisor below.
    if (word.PunctuationQuality() == BestQuality || word.Rect().MinDimension() == 0)
        return word.PunctuationQuality();
    return word.PunctuationQuality() | calculateBarQuality(word.Width(), word.Height())
        | calculateBarQuality(word.Height(), word.Width())
        | boxSidesDifference.Below(rational(std::abs(word.Width() - word.Height()), word.Height()));
}

int pointsOfCell(CQuality quality)
{
    // A cell that no word touched stays undefined and counts neither for nor against the band.
    if (!quality.IsDefined())
        return 0;
    // The worst quality gives -3 - 1 = -4, so one clear misfit outweighs one perfect mark.
    return quality.ConvertToInt(-maxCellPoints, maxCellPoints) - (quality == WorstQuality ? 1 : 0);
}

// The band is a row when it runs along the horizontal axis, else a column.
int estimateRectToBeChecmarked(
    const CSRect& band, TAxis along, const CTableGridStructure& grid, const CWordFragments& words)
{
    const CArray<int> positions = Mapped(grid.SplitPointsAlong(along), [&](const auto& boundary) {
        VEXO_ASSUME(boundary->SplitPoint->PositionAxis() == along);
        return boundary->GetPosition();
    });
    // The binary search in cellAt relies on this order.
    VEXO_ASSUME(std::ranges::is_sorted(positions));

    const TAxis across = CrossAxis(along);
    CArray<CQuality> cells(positions.size() + 1, UndefinedQuality);
    // A position on a boundary belongs to the cell after it: with boundaries at 100 and 200, 99
    // falls into cell 0 and 100 into cell 1.
    const auto cellAt = [&](int position) {
        return cells.begin() + (std::ranges::upper_bound(positions, position) - positions.begin());
    };
    for (const CWordFragment* word : words.GetRectObjects(band)) {
        const auto first = cellAt(word->Rect().Start(along));
        const auto last = cellAt(word->Rect().End(along));
        if (first == last && band.Interval(across).Contains(word->Rect().Interval(across))) {
            const CQuality company = first->IsDefined() ? penaltyForMultipleObjects * *first : BestQuality;
            *first = calculateCheckmarkQuality(*word) * company;
        } else {
            // A word that crosses a boundary or sticks out of the band spoils each cell it
            // touches, whatever was rated there before.
            std::fill(first, last + 1, WorstQuality);
        }
    }
    // A poor band ends at 0, so it earns nothing but takes nothing away from the other bands.
    return std::clamp(SumOf(cells, pointsOfCell), 0, maxBandPoints);
}

// The outermost boundaries are not judged.
int calcBonusForVertCheckmarkSplits(
    const CTableStructure& structure, const CMatchedSplitPoints& boundaries, const CWordFragments& words)
{
    const auto estimateColumnAfter = [&](int index) {
        const CInterval column(boundaries.All[index]->GetPosition(), boundaries.All[index + 1]->GetPosition());
        return estimateRectToBeChecmarked(structure.GetBodyRect().WithInterval(AX_Horizontal, column), AX_Vertical,
            structure.GetGridStructure(), words);
    };
    int bonus = 0;
    // An extra boundary earns the mean of the columns on its two sides, 10 and 5 giving 7. It
    // needs a neighbour on each side for that. A column between two extra boundaries counts for
    // both.
    for (const int index : boundaries.Extra) {
        if (index > 0 && index + 1 < SizeOf(boundaries.All))
            bonus += (estimateColumnAfter(index - 1) + estimateColumnAfter(index)) / 2;
    }
    return bonus;
}

// Every row counts once, but the last one only under an extra boundary.
int calcBonusForHorzCheckmarkSplits(
    const CTableStructure& structure, const CMatchedSplitPoints& boundaries, const CWordFragments& words)
{
    // The width is that of the body, but the rows are counted from the top of the whole structure
    // to its bottom.
    const auto estimateRow = [&](int top, int bottom) {
        return estimateRectToBeChecmarked(structure.GetBodyRect().WithInterval(AX_Vertical, { top, bottom }),
            AX_Horizontal, structure.GetGridStructure(), words);
    };
    int bonus = 0;
    int top = structure.Top();
    for (const CTableSplitPoint* boundary : boundaries.All) {
        bonus += estimateRow(top, boundary->GetPosition());
        top = boundary->GetPosition();
    }
    if (boundaries.Extra.Has(SizeOf(boundaries.All) - 1))
        bonus += estimateRow(top, structure.Bottom());
    return bonus;
}

// Neither structure has a boundary that the other lacks.
bool areSame(const CSplitPointsMatch& match)
{
    return match.First.Extra.IsEmpty() && match.Second.Extra.IsEmpty();
}

} // namespace

CTableStructuresComparatorByCheckmarkCells::CTableStructuresComparatorByCheckmarkCells(const IExtractedObjects* objects)
    : objects(objects)
{
}

CTableStructuresComparatorByCheckmarkCells::~CTableStructuresComparatorByCheckmarkCells() = default;

// Applies only to structures that differ in exactly one direction.
int CTableStructuresComparatorByCheckmarkCells::Compare(
    const CTableStructure& first, const CTableStructure& second) const
{
    const CSplitPointsMatch rows = MatchRowBoundaries(first, second);
    const CSplitPointsMatch columns = MatchColumnBoundaries(first, second);
    // Equal answers mean that both directions differ or that neither does.
    if (areSame(rows) == areSame(columns))
        return 0;
    const CWordFragments& words = objects->WordFragments();
    if (areSame(rows)) {
        // A positive difference speaks for the first structure. The rows agree here, so only the
        // extra column boundaries can earn points.
        return calcBonusForVertCheckmarkSplits(first, columns.First, words)
            - calcBonusForVertCheckmarkSplits(second, columns.Second, words);
    }
    return calcBonusForHorzCheckmarkSplits(first, rows.First, words)
        - calcBonusForHorzCheckmarkSplits(second, rows.Second, words);
}

} // namespace Paginax
