// The table against the page's rules: it should not cut through any, nor hold any that it cannot explain.
#include "elements/tables/structure/quality/TableQualityCalculator.h"

#include "elements/separators/UnderlineExpert.h"
#include "elements/tables/structure/quality/Measures.h"
#include "elements/tables/structure/quality/PictureTests.h"
#include "toolset/fuzzy/FuzzyInterval.h"
#include "toolset/ranges/ArrayExt.h"
#include "toolset/ranges/Selection.h"

#include <paginax/platform/objects/ExtractedObjects.h>

namespace Paginax {

using namespace TableQuality;

namespace {

// Edges of tints are too common in tables to count.
constexpr CSeparatorKinds countedKinds{ .black = true, .dotted = true };
// The weights are measured by the two thresholds below: a lone dotted rule is within the free
// range of both, while a lone black one is already beyond it outside column mode.
constexpr int blackSeparatorWeight = 4;
constexpr int dottedSeparatorWeight = 2;
// A rule this near to the table's edge runs along it. In points.
constexpr int edgeTolerance = 2;

CFuzzyThreshold<int> getFreeSeparatorsWeightThreshold(bool isColumnMode)
{
    // In column mode six free black rules cost nothing and sixteen score worst; otherwise four are
    // enough for the worst.
    return isColumnMode ? CFuzzyThreshold(24, 64) : CFuzzyThreshold(3, 16);
}

CFuzzyThreshold<int> getSeparatorsIntersectionWeightThreshold(int cellsCount)
{
    // The upper bound stays at 20, or five black rules, up to 83 cells; with 200 cells it is 50.
    return { 2, std::max(20, cellsCount / 4) };
}

// For a separator that reaches out of the table: it enters it well away from the edges that it is parallel to.
bool entersTable(const CSeparatorVariant& separator, const CSRect& table, int lineHeight, int tolerance)
{
    const TAxis along = separator.Axis();
    const TAxis across = CrossAxis(along);
    // The separator is shortened by a line height at each end first, so an end that pokes into the
    // table by less does not count.
    return table.Interval(across).Contains(separator.Rect().Interval(across).Inflated(tolerance))
        && table.Interval(along).Intersects(separator.Rect().Interval(along).Inflated(-lineHeight));
}

bool isInsideGridLine(const CSeparatorVariant& separator, const CTableGridStructure& grid, int lineHeight)
{
    const CSRect& rect = separator.Rect();
    // The slack grows with the separator's own thickness: 3 pixels thick and lines of 20 give 8.
    const int slack = rect.Length(CrossAxis(separator.Axis())) + lineHeight / 4;
    return std::ranges::any_of(AllAxes, [&](TAxis axis) {
        return std::ranges::any_of(grid.BoundariesAlong(axis), [&](const CTableSplitPoint* boundary) {
            // A drawn boundary is compared through its split point. For a white one it is enough
            // that the separator lies within the gap on the boundary's axis.
            if (boundary->IsExplicit())
                return isInsideExplicitSplitPoint(rect, *boundary->SplitPoint, slack);
            return boundary->Rect().Interval(axis).Inflated(slack).Contains(rect.Interval(axis));
        });
    });
}

// It runs from one cell into another, by more than the margin.
bool isSeparatorIntersectsOrtogonalTableCellsBorder(
    const CSeparatorVariant& separator, const CTableGridStructure& grid, int margin)
{
    const auto isEntered = [&](const auto& area) {
        return area->Rect().InflatedAlong(separator.Axis(), -margin).Intersects(separator.Rect());
    };
    // Three things have to be met: the boundary, a cell that ends at it and one that starts there.
    // The cells are shrunk by the margin, so touching one's edge is not enough.
    return std::ranges::any_of(grid.SplitPointsAlong(separator.Axis()), [&](const auto& boundary) {
        return isEntered(boundary) && std::ranges::any_of(boundary->EndingCells, isEntered)
            && std::ranges::any_of(boundary->StartingCells, isEntered);
    });
}

} // namespace

// These are sums of weights, not counts; a separator adds to one of them at most.
struct CTableQualityCalculator::CSeparatorWeights {
    int Crossing = 0;
    int Free = 0;
};

CTableQualityCalculator::CSeparatorsQualities CTableQualityCalculator::CalculateLayoutSeparatorsQuality(
    const IExtractedObjects& objects, const CLineFragments& lines) const
{
    const CSeparatorWeights weights = calculateSeparatorsIntersection(objects, lines);
    return { .FreeSeparators = getFreeSeparatorsWeightThreshold(isColumnMode).Below(weights.Free),
        .Intersections = getSeparatorsIntersectionWeightThreshold(cellsCount).Below(weights.Crossing) };
}

CTableQualityCalculator::CSeparatorWeights CTableQualityCalculator::calculateSeparatorsIntersection(
    const IExtractedObjects& objects, const CLineFragments& lines) const
{
    const CSRect& table = structure.Rect();
    const int lineHeight = LineHeightOr(structure, 0);
    // With lines of 20 pixels, a rule has to be longer than 50 to count as free, and to run more
    // than 50 within the table to count as crossing.
    const int maxShortLength = 5 * lineHeight / 2;
    const int slack = 3 * lineHeight / 4;
    const int tolerance = FromPunctsToPixels(edgeTolerance, objects.Resolution());
    CArray<CSeparatorVariant> separators = FillHorzSeparatorVariants(&objects, table, countedKinds);
    AppendArray(FillVertSeparatorVariants(&objects, table, countedKinds), separators);

    CSeparatorWeights weights;
    for (const CSeparatorVariant& separator : separators) {
        const CSRect& rect = separator.Rect();
        const TAxis across = CrossAxis(separator.Axis());
        // The kind is tested first because GetBlackSeparator is meant for black separators alone.
        // Rules that pass an edge they are parallel to, or lie on a texture, are left out too.
        if ((separator.IsBlackSeparator() && separator.GetBlackSeparator()->HasShape())
            || !table.Interval(across).Contains(rect.Interval(across)) || isInsideTexturedStrips(rect)
            || isInsideTextureAreas(objects.TextureAreas(), rect)) {
            continue;
        }
        const int weight = separator.IsBlackSeparator() ? blackSeparatorWeight : dottedSeparatorWeight;
        // A rule that sticks out by no more than the slack is judged as an inner one. If it is
        // then too short or explained, it is dropped and not tried as a crossing.
        if (table.Inflated(slack).Contains(rect)) {
            // The length is tested first, which spares short rules the search for a matching text
            // line.
            if (rect.MaxDimension() > maxShortLength && isFreeSeparator(separator, objects, lines))
                weights.Free += weight;
        } else if (entersTable(separator, table, lineHeight, tolerance)
            && Overlap(rect, table, separator.Axis()) > maxShortLength) {
            weights.Crossing += weight;
        }
    }
    return weights;
}

bool CTableQualityCalculator::isFreeSeparator(
    const CSeparatorVariant& separator, const IExtractedObjects& objects, const CLineFragments& lines) const
{
    const int lineHeight = LineHeightOr(structure, 0);
    // A rule on a grid line is explained by the table itself, so no text has to account for it.
    if (isInsideGridLine(separator, grid, lineHeight))
        return false;

    CUnderlineExpert expert(&objects);
    expert.AllowSeparatorsIntersection(true);
    // A rule belongs only to a line that is nearer to it than it is long.
    const auto candidates = lines.GetRectObjects(separator.Rect().Inflated(separator.Width()));
    // A rule that runs on into the next cell can be excused only as an underline; being a
    // strikeout or a line's extension no longer helps.
    if (isSeparatorIntersectsOrtogonalTableCellsBorder(separator, grid, lineHeight / 2))
        return expert.FindUnderline(separator, candidates) == NotFound;
    return !isStrikeout(separator, lines) && expert.FindUnderlineOrLineExtension(separator, candidates) == NotFound;
}

bool CTableQualityCalculator::isStrikeout(const CSeparatorVariant& separator, const CLineFragments& lines) const
{
    const int lineHeight = structure.GetLineHeight();
    // Without a line height there is nothing to derive the margins from, so no rule passes as a
    // strikeout.
    if (separator.IsVertical() || lineHeight == -1)
        return false;
    // With lines of 20 pixels this adds 10 at the sides and 6 above and below. It widens the
    // search, to find lines slightly off the rule, and then the line, which has to contain the
    // whole rule.
    const auto widened = [&](const CSRect& rect) { return rect.Inflated(lineHeight / 2, lineHeight / 4 + 1); };
    return std::ranges::any_of(lines.GetRectObjects(widened(separator.Rect())),
        [&](const CLineFragment* line) { return widened(line->Rect()).Contains(separator.Rect()); });
}

} // namespace Paginax
