#include "elements/tables/structure/quality/PictureTests.h"

#include "elements/tables/structure/quality/Measures.h"
#include "toolset/geometry/Rects.h"

#include <paginax/platform/objects/ExtractedObjects.h>

namespace Paginax::TableQuality {
namespace {

// A line may stray from its position by a pixel in so many of its length.
constexpr int horzLineSlope = 1024;
constexpr int vertLineSlope = 512;

// Ink with few holes that crosses every row and column this often is a drawing, not a screen of dots.
constexpr int minScreenHoles = 64;
constexpr int maxBlotCrossings = 6;

// A word on a grid line may stray from it by this share of the line height.
constexpr rational gridLineTolerance{ 1, 16 };
// An outline has little ink and few runs for the sum of its sides.
constexpr int maxOutlineInk = 2;
constexpr rational maxOutlineRuns{ 5, 4 };
// The shares of their rectangles that these cover at most.
constexpr rational maxDiagonalInk{ 1, 8 };
constexpr rational maxShadeRemainsInk{ 1, 16 };
constexpr rational maxJunctionInk{ 1, 4 };
// A diagonal crosses a row or a column once, or twice where it is ragged.
constexpr int maxDiagonalCrossings = 2;
// The drawn share of one direction's lines, or else of all, in a table that may hold pictures.
constexpr rational minDrawnShareOfDirection{ 3, 4 };
constexpr rational minDrawnShareOfGrid{ 2, 3 };
// How near a rule ends to the junction that it belongs to, in pixels.
constexpr int junctionDistance = 5;
// A fragment thicker than so many lines is a picture even when it was taken into a line.
constexpr int maxLinePartLines = 3;

bool isOnGridLine(const CSRect& rect, const CTableGridStructure& grid, int tolerance)
{
    return std::ranges::any_of(AllAxes, [&](TAxis axis) {
        return std::ranges::any_of(grid.BoundariesAlong(axis), [&](const CTableSplitPoint* boundary) {
            return isInsideExplicitSplitPoint(rect, *boundary->SplitPoint, tolerance);
        });
    });
}

bool isOutline(const CWordFragment& word)
{
    if (word.RasterInfo() == nullptr)
        return false;
    const CRasterStatistics& ink = word.RasterInfo()->Statistics();
    const int halfPerimeter = word.Width() + word.Height();
    return ink.blackPixels <= maxOutlineInk * halfPerimeter
        && ink.horizontalRuns + ink.verticalRuns <= maxOutlineRuns.TruncOf(halfPerimeter);
}

const CTableCell* findTopLeftCell(const CTableStructure& structure)
{
    const CTableGridStructure& grid = structure.GetGridStructure();
    if (grid.GetLeftBorder() != nullptr)
        return LeastBy(grid.GetLeftBorder()->StartingCells, &CTableCell::Top);
    if (grid.GetVertSplitPoints().empty())
        return LeastBy(structure.GetCellsStructure().Cells(), &CTableCell::Top);
    return LeastBy(grid.GetVertSplitPoints().front()->EndingCells, &CTableCell::Top);
}

// What the gradient separators of one direction say about a rectangle.
struct CShadeEdges {
    // Of the two sides that run in that direction, those that are at least half lined by separators.
    int LinedSides = 0;
    bool HasInnerEdge = false;
};

CShadeEdges findShadeEdges(const CSRect& rect, const IExtractedObjects& objects, TAxis along)
{
    const TAxis across = CrossAxis(along);
    CShadeEdges edges;
    int startLining = 0;
    int endLining = 0;
    for (const auto* separator : objects.GradientSeparators(along == AX_Vertical).GetRectObjects(rect)) {
        const CSRect& edge = separator->Rect();
        const int reach = 2 * edge.Length(across);
        if (std::abs(rect.Start(across) - edge.End(across)) < reach)
            startLining += Overlap(rect, edge, along);
        else if (std::abs(rect.End(across) - edge.Start(across)) < reach)
            endLining += Overlap(rect, edge, along);
        else if (edge.Interval(along).Contains(rect.Interval(along))
            && rect.Interval(across).Contains(edge.Interval(across)))
            edges.HasInnerEdge = true;
    }
    const int half = rect.Length(along) / 2;
    edges.LinedSides = (startLining >= half) + (endLining >= half);
    return edges;
}

bool hasRuleEndingAt(const CSRect& rect, const IExtractedObjects& objects, TAxis along)
{
    const TAxis across = CrossAxis(along);
    const auto nearRules =
        objects.BlackSeparators(along == AX_Vertical).GetRectObjects(rect.InflatedAlong(along, junctionDistance));
    return std::ranges::any_of(nearRules, [&](const CBlackSeparator* rule) {
        const int center = rule->Rect().Center(along);
        return rect.Interval(across).Contains(rule->Rect().Interval(across))
            && (center < rect.Start(along) || center > rect.End(along));
    });
}

} // namespace

bool isInsideExplicitSplitPoint(const CSRect& rect, const CSplitPoint& splitPoint, int tolerance)
{
    const CSInterval extent = rect.Interval(splitPoint.PositionAxis());
    if (!splitPoint.IsExplicit() || !splitPoint.Across().Inflated(tolerance).Contains(extent))
        return false;
    const int stray = splitPoint.Length() / (splitPoint.IsVertical() ? vertLineSlope : horzLineSlope);
    return std::abs(extent.Center() - splitPoint.GetPosition()) < stray + 2 * tolerance;
}

bool isDummyPicture(const CWordFragment& word, const CTableGridStructure& grid, int lineHeight)
{
    if (!word.IsInverted() && isOnGridLine(word.Rect(), grid, gridLineTolerance.TruncOf(lineHeight)))
        return true;
    return isOutline(word) && std::ranges::all_of(AllAxes, [&](TAxis axis) {
        const auto holdsWord = [&](const CTableSplitPoint* boundary) {
            return boundary->Rect().Interval(axis).Contains(word.Rect().Interval(axis));
        };
        return CountIf(grid.BoundariesAlong(axis), holdsWord) <= 1;
    });
}

bool isSlantedLineInTopLeftCell(const CWordFragment& word, const CTableStructure& structure)
{
    if (word.RasterInfo() == nullptr)
        return false;
    const CRasterStatistics& ink = word.RasterInfo()->Statistics();
    if (ink.blackPixels > maxDiagonalInk.TruncOf(word.Area())
        || ink.horizontalRuns > maxDiagonalCrossings * word.Height()
        || ink.verticalRuns > maxDiagonalCrossings * word.Width()) {
        return false;
    }
    const CTableCell* corner = findTopLeftCell(structure);
    return corner != nullptr && corner->Rect().Inflated(LineHeightOr(structure, 0)).Contains(word.Rect());
}

bool isBinarizationDefect(const CWordFragment& word, const IExtractedObjects& objects)
{
    if (word.RasterInfo() == nullptr)
        return false;
    const CRasterStatistics& ink = word.RasterInfo()->Statistics();
    if (ink.holes < minScreenHoles && ink.horizontalRuns > maxBlotCrossings * word.Height()
        && ink.verticalRuns > maxBlotCrossings * word.Width()) {
        return false;
    }
    const auto components = ItemsInside(objects.RasterComponents().GetRectObjects(word.Rect()), word.Rect());
    if (SumOf(components, &CRasterComponent::BlackPixelsCount) > maxShadeRemainsInk.TruncOf(word.Area()) + 1)
        return false;

    const CShadeEdges horizontal = findShadeEdges(word.Rect(), objects, AX_Horizontal);
    const CShadeEdges vertical = findShadeEdges(word.Rect(), objects, AX_Vertical);
    return (horizontal.HasInnerEdge && horizontal.LinedSides > 0) || (vertical.HasInnerEdge && vertical.LinedSides > 0)
        || horizontal.LinedSides + vertical.LinedSides >= 2;
}

bool IsSeparatorsJunction(const CWordFragment& word, const IExtractedObjects& objects)
{
    return word.RasterInfo() != nullptr && word.RasterInfo()->BlackPixelsCount() <= maxJunctionInk.TruncOf(word.Area())
        && hasRuleEndingAt(word.Rect(), objects, AX_Horizontal) && hasRuleEndingAt(word.Rect(), objects, AX_Vertical);
}

bool isLinePart(const CLineFragments& lines, const CWordFragment& word, int lineHeight)
{
    return word.Rect().MinDimension() <= maxLinePartLines * lineHeight
        && std::ranges::any_of(lines.GetPointObjects(word.Rect().Center()),
            [&](const CLineFragment* line) { return HasItem(line->WordFragments(), &word); });
}

bool canTableContainPictures(const CTableStructure& structure)
{
    const CTableSplitPoints& rowLines = structure.GetGridStructure().GetHorzSplitPoints();
    const CTableSplitPoints& columnLines = structure.GetGridStructure().GetVertSplitPoints();
    if (rowLines.empty() || columnLines.empty())
        return false;
    const int rowsDrawn = CoverageOf(rowLines, SC_BlackSeparator).Covered;
    const int columnsDrawn = CoverageOf(columnLines, SC_BlackSeparator).Covered;
    const int rowsTotal = structure.Width() * SizeOf(rowLines);
    const int columnsTotal = structure.Height() * SizeOf(columnLines);
    return columnsDrawn > minDrawnShareOfDirection.TruncOf(columnsTotal)
        || rowsDrawn > minDrawnShareOfDirection.TruncOf(rowsTotal)
        || rowsDrawn + columnsDrawn > minDrawnShareOfGrid.TruncOf(rowsTotal + columnsTotal);
}

} // namespace Paginax::TableQuality
