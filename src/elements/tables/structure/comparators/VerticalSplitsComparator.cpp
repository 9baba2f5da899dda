// An extra column boundary is right when it runs through clear white space in many rows.
#include "elements/tables/structure/comparators/SubComparators.h"
#include "elements/tables/structure/quality/Measures.h"
#include "toolset/fuzzy/FuzzyInterval.h"
#include "toolset/ranges/Statistics.h"

namespace Paginax {
namespace {

// Cells with this much of a line between them need no white space.
constexpr rational minDrawnSideShare{ 3, 4 };
// The votes of one row, from no gap to a clear one, and how many make a point.
constexpr int minRowVotes = -2;
constexpr int maxRowVotes = 8;
constexpr int votesPerPoint = 8;
constexpr int minBoundaryPoints = -3;
constexpr int maxBoundaryPoints = 8;

int calcMeanColumnWidth(const CTableStructure& structure)
{
    CArray<int> widths;
    int left = structure.Left();
    for (const auto& boundary : structure.GetGridStructure().GetVertSplitPoints()) {
        widths.push_back(boundary->GetPosition() - left);
        left = boundary->GetPosition();
    }
    widths.push_back(structure.Right() - left);
    return (*QuantileOf(widths, rational(1, 3)) + *QuantileOf(widths, rational(2, 3))) / 2;
}

CSRect contentOf(const CTableCell* cell)
{
    return cell->GetObjectsRect() | cell->GetLineFragmentsRect();
}

// Nothing where a line or an empty cell leaves no gap to judge.
std::optional<int> calcDistanceToRightNeighbour(const CTableCellsStructure& cells, const CTableCell* cell)
{
    if (TableQuality::IsEmptyCell(cell) || cells.HasExplicitSeparatorSplit(cell, SD_Right, minDrawnSideShare))
        return std::nullopt;
    const CSRect neighbours = UnionOfRects(cells.GetNeighbours(cell, SD_Right), contentOf);
    if (neighbours.IsEmpty())
        return std::nullopt;
    return std::max(0, GapBeyond(contentOf(cell), SD_Right, neighbours));
}

int estimateSplitPointPresence(const CTableStructure& structure, int columnWidth, const CTableSplitPoint& boundary)
{
    const int lineHeight = structure.GetLineHeight();
    const CFuzzyThreshold clearGap{ std::min(columnWidth / 6, lineHeight) - 1,
        std::min(columnWidth / 2, 3 * lineHeight / 2) + 1 };
    const int votes = SumOf(boundary.EndingCells, [&](const CTableCell* cell) {
        const auto distance = calcDistanceToRightNeighbour(structure.GetCellsStructure(), cell);
        return distance ? clearGap.Above(*distance).ConvertToInt(minRowVotes, maxRowVotes) : 0;
    });
    // On a texture it is noise that merges cells.
    const int bridges = structure.HasTextureIntersection() ? 0 : SizeOf(boundary.SpanningCells);
    return std::clamp(RoundDivHalfAway(votes, votesPerPoint) - bridges, minBoundaryPoints, maxBoundaryPoints);
}

} // namespace

int CTableStructuresComparatorByVerticalSplits::Compare(
    const CTableStructure& first, const CTableStructure& second) const
{
    const CTableSplitPoints& firstBoundaries = first.GetGridStructure().GetVertSplitPoints();
    const CTableSplitPoints& secondBoundaries = second.GetGridStructure().GetVertSplitPoints();
    const int firstWidth = calcMeanColumnWidth(first);
    const int secondWidth = calcMeanColumnWidth(second);
    int points = 0;
    for (const auto& pair :
        TableTools::FindIndicesCorrespondence(PointersOf(firstBoundaries), PointersOf(secondBoundaries))) {
        VEXO_ASSUME(pair.First != NotFound || pair.Second != NotFound);
        if (pair.Second == NotFound)
            points += estimateSplitPointPresence(first, firstWidth, *At(firstBoundaries, pair.First));
        else if (pair.First == NotFound)
            points -= estimateSplitPointPresence(second, secondWidth, *At(secondBoundaries, pair.Second));
    }
    return points;
}

} // namespace Paginax
