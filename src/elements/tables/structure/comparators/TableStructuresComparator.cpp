/*
 * Decides between two table structures by adding up the points of all aspects, where a positive
 * sum favours the first. The points are added without weights, so the scale of an aspect is also
 * its influence. Two aspects are computed here, from the stored quality and from a freshly
 * calculated quality of the cells' geometry.
 */
#include "elements/tables/structure/comparators/TableStructuresComparator.h"

#include "elements/tables/structure/quality/TableQualityCalculator.h"

namespace Paginax {
namespace {

// The points for the whole range of a quality.
constexpr int maxQualityPoints = 128;
constexpr int maxCellsGeometryPoints = 32;

// The conversion starts at 0 and carries no sign, so the comparison supplies it. Both qualities
// must be defined.
int pointsOfDifference(CQuality first, CQuality second, int maxPoints)
{
    VEXO_ASSUME(first.IsDefined() && second.IsDefined());
    const int points = (first - second).ConvertToInt(0, maxPoints);
    return first > second ? points : -points;
}

CQuality calculateQuality(const CTableStructure& structure)
{
    return CTableQualityCalculator(structure, false, false, false).CalculateCellsGeometryQuality();
}

} // namespace

int CTableStructuresComparatorByQuality::Compare(const CTableStructure& first, const CTableStructure& second) const
{
    return pointsOfDifference(first.GetQuality(), second.GetQuality(), maxQualityPoints);
}

int CTableStructuresComparatorByCellsGeometry::Compare(
    const CTableStructure& first, const CTableStructure& second) const
{
    return pointsOfDifference(calculateQuality(first), calculateQuality(second), maxCellsGeometryPoints);
}

CTableStructuresComparator::CTableStructuresComparator(const IExtractedObjects* objects)
    : byCheckmarkCells(objects)
    , byHorzHeader(objects)
{
}

bool CTableStructuresComparator::Compare(const CTableStructure& first, const CTableStructure& second) const
{
    const int difference = calculateDifference(first, second);
    // Quality differences too small to earn a point still decide a tie here. With equal qualities
    // too, neither structure is better, whichever comes first.
    return difference != 0 ? difference > 0 : first.GetQuality() > second.GetQuality();
}

int CTableStructuresComparator::calculateDifference(const CTableStructure& first, const CTableStructure& second) const
{
    // A new aspect needs a member and a place in this list, or it has no effect.
    const auto sumOf = [&](const auto&... aspects) { return (aspects.Compare(first, second) + ...); };
    return sumOf(byQuality, bySplitPointsThickness, byEmptyCells, byULikeEmptyCells, byEmptyRows, byCellsDimension,
        byTextDimension, byCellsGeometry, byVerticalSplits, byInterlineDistance, byCheckmarkCells, byHorzHeader,
        byUnsplittedDigitColumns);
}

} // namespace Paginax
