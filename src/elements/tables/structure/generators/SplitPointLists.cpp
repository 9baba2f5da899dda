/*
 * Helpers that merge, sort, filter and restore lists of split points. Filtering and restoring both
 * rest on one count, of how many parallel split points share a gap with a given one: more than one
 * drops it, exactly one lets it return and be merged. CWhiteGapsNorm reads a whole vertical list
 * and derives from its purely white members a typical width and a quality bound.
 */
#include "elements/tables/structure/generators/SplitPointLists.h"

#include "elements/grid/TableTools.h"
#include "toolset/fuzzy/Qualities.h"
#include "toolset/ranges/ArrayExt.h"

#include <paginax/platform/base/Sort.h>

namespace Paginax {
namespace {

// Split points that touch stand in the same gap.
constexpr int parallelMargin = 1;
// Among rules a white gap is an exception, and must be a clear one.
constexpr rational maxRareWhiteShare{ 1, 4 };
constexpr CQuality minRareWhiteVertSplitPointQuality{ 768 };
// Where white gaps are usual, each is measured against their mean quality.
constexpr CQuality minShareOfMeanWhiteQuality{ 768 };

} // namespace

bool isBadVertSplitPointQuality(const CSplitPoint& splitPoint, const CVertSplitPointMinima& minima)
{
    // The order of this array is the precedence: a split point that is both black and white is
    // measured against minima.Black alone, even if it would fail minima.White.
    const std::pair<unsigned, CQuality> byCause[]{ { SC_BlackSeparator, minima.Black },
        { SC_DottedSeparator, minima.Dotted }, { SC_Inversion, minima.Inversion },
        { SC_GradientSeparator, minima.Gradient }, { SC_WhiteGap, minima.White } };
    for (const auto& [cause, minQuality] : byCause) {
        if (splitPoint.HasCause(cause))
            return splitPoint.GetQuality() < minQuality;
    }
    return false;
}

CSplitPoints ExplicitSplitPointsOf(const CSplitPoints& splitPoints)
{
    return Filtered(splitPoints, &CSplitPoint::IsExplicit);
}

void SortByPosition(CSplitPoints& splitPoints)
{
    SortBy(splitPoints, &CSplitPoint::GetPosition);
}

CSplitPoints MergedAndSorted(CSplitPoints splitPoints, int lineHeight)
{
    TableTools::MergeCloseSplitPoints(splitPoints, lineHeight);
    SortByPosition(splitPoints);
    return splitPoints;
}

int calculateIntersectionWithParallelCount(const CSplitPoint& splitPoint, const CSplitPoints& others)
{
    return splitPoint.IsVertical()
        ? TableTools::CalculateHorzIntersectionByRectCount(splitPoint, others, parallelMargin)
        : TableTools::CalculateVertIntersectionByRectCount(splitPoint, others, parallelMargin);
}

void FilterSplitPointsByIntersection(const CSplitPoints& others, CSplitPoints& splitPoints)
{
    std::erase_if(splitPoints,
        [&](const auto& splitPoint) { return calculateIntersectionWithParallelCount(*splitPoint, others) > 1; });
}

void RestoreAttachedSplitPoints(CSplitPoints& removed, CSplitPoints& kept, int lineHeight)
{
    CSplitPoints restored;
    MoveSplitPoints(removed, restored,
        [&](const CSplitPoint& splitPoint) { return calculateIntersectionWithParallelCount(splitPoint, kept) == 1; });
    // With nothing restored, kept is left as it came, neither merged nor sorted anew.
    if (restored.empty())
        return;
    AppendArray(restored, kept);
    kept = MergedAndSorted(std::move(kept), lineHeight);
}

CWhiteGapsNorm::CWhiteGapsNorm(const CSplitPoints& vert)
{
    const CSplitPoints white = Filtered(vert, [](const auto& splitPoint) { return IsWhiteOnly(*splitPoint); });
    if (white.empty())
        return;

    CArray<int> widths = Mapped(white, &CSplitPoint::Thickness);
    std::ranges::sort(widths, std::greater());
    // Sorting downwards makes the middle index give the lower median: of 10, 8, 6, 4 it takes
    // index 2, which is 6.
    Width = widths[widths.size() / 2];

    const CQuality meanQuality =
        CQuality::CombineQualities(QualityPiecesOf(white, &CSplitPoint::GetQuality, [](const auto&) { return 1; }));
    // Width is already set here, while MinQuality stays at WorstQuality.
    if (!meanQuality.IsDefined())
        return;
    // One white gap among four split points is still rare; two among seven are not. The division
    // is sound because vert holds at least the white ones.
    const bool isRare = rational(white.size(), vert.size()) <= maxRareWhiteShare;
    MinQuality = isRare ? minRareWhiteVertSplitPointQuality : meanQuality * minShareOfMeanWhiteQuality;
}

} // namespace Paginax
