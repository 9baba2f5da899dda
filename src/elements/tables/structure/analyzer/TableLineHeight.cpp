/*
 * Weighs the thickness of each accepted line by its length, so a long line counts for more than a
 * few short ones, and rounds the mean to whole pixels.
 */
#include "elements/tables/structure/analyzer/TableLineHeight.h"

#include "elements/grid/TableTools.h"
#include "toolset/geometry/Points.h"
#include "toolset/ranges/Statistics.h"

namespace Paginax {
namespace {

// Anything lower is a dash or a row of dots. In points.
constexpr int minLineHeight = 4;

} // namespace

int CalculateTableLineHeight(const CLineFragments& lines, const CSRect& rect, int resolution)
{
    const int minHeight = FromPunctsToPixels(minLineHeight, resolution);
    CMean thickness;
    for (const CLineFragment* line : lines.GetRectObjects(rect)) {
        if (line->IsInsideRect(rect) && line->Height() >= minHeight && TableTools::IsGoodLineFragment(*line))
            thickness.Add(line->Rect().Length(CrossAxis(line->Axis())), line->Rect().Length(line->Axis()));
    }
    // A mean that rounds to 0 also becomes -1, so the result is never 0.
    return thickness.IsEmpty() || thickness.RoundHalfAway() == 0 ? -1 : thickness.RoundHalfAway();
}

} // namespace Paginax
