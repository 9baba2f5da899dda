#include "competition/comparators/TablePenalties.h"

#include "elements/grid/SplitPoint.h"
#include "models/compound/CompoundPageDocumentModelInstance.h"
#include "toolset/ranges/Selection.h"

#include <paginax/platform/image/Image.h>

namespace Paginax {
namespace {

constexpr rational unitInPuncts{ 3, 2 };
constexpr int possibleCutPoints = -4;
constexpr int maxPoints = 12;
// A cut may run through one cell.
constexpr int maxCutCellsCount = 1;

bool isExplicitSplitContainsPoint(const CSplitPoint* split, int position)
{
    return split != nullptr && std::ranges::any_of(split->GetSplitRects(), [&](const CSplitRect& piece) {
        return piece.IsExplicit() && piece.Rect.Interval(split->Axis()).Contains(position);
    });
}

// Whether the table may be parted at a position on the axis: no rule runs across there, and hardly any text.
bool isPossibleCut(const CFoundTableBlock& table, TAxis axis, int position)
{
    const TAxis across = CrossAxis(axis);
    const auto runsAcross = [&](const CSplitPoint* split) { return isExplicitSplitContainsPoint(split, position); };
    if (std::ranges::any_of(table.SplitPointsAlong(across), runsAcross)
        || runsAcross(table.GetBorder(StartSide(across))) || runsAcross(table.GetBorder(EndSide(across))))
        return false;

    const auto cutsFewCells = [&](int cut) {
        return CountIf(table.GetCells(), [&](const auto& cell) {
            const CSInterval extent = table.GetCellRect(*cell).Interval(axis);
            return !cell->GetKernelRect().IsEmpty() && extent.start < cut && cut < extent.end;
        }) <= maxCutCellsCount;
    };
    const auto boundary =
        FirstThat(table.SplitPointsAlong(axis), [&](const auto& split) { return split->Across().Contains(position); });
    return cutsFewCells(position) || (boundary != nullptr && cutsFewCells(boundary->GetPosition() + 1));
}

// The piece is what one part holds of the table.
int pointsOfPieceSide(const CFoundTableBlock& table, const CSRect& piece, TSide side, int unit)
{
    const int depth = Inset(table.GetSurroundingRect(), side, piece);
    if (depth <= unit)
        return 0;
    const int points = std::min(piece.Length(AxisOf(side)), depth) / unit;
    return points >= 1 && isPossibleCut(table, AxisOf(side), piece.Side(side)) ? possibleCutPoints : points;
}

} // namespace

int PenaltyForTableBrokenByParts(const CFoundTableBlock& table, const CCompoundPageDocumentModelInstance& compound)
{
    const CSRect rect = table.GetSurroundingRect() & compound.GetRegion()->Rect();
    const Folimar::IPageObjects& page = *compound.GetPageObjects();
    const int tolerance = FromPunctsToPixels(unitInPuncts, page.Resolution());
    const int unit = FromPunctsToPixels(unitInPuncts, page.PageImage().GetResolution()) + 1;

    int points = 0;
    for (const auto& part : compound.GetInstances()) {
        const Image::IRegion& region = *part->GetRegion();
        if (region.Contains(rect))
            return 0;
        if (!region.HasIntersection(rect))
            continue;
        const CSRect piece = rect & region.Rect();
        const int remainder = std::max(rect.Width() - piece.Width(), rect.Height() - piece.Height());
        if (std::min(piece.MinDimension(), remainder) > tolerance)
            points += SumOf(AllSides, [&](TSide side) { return pointsOfPieceSide(table, piece, side, unit); });
    }
    return std::clamp(points, possibleCutPoints, maxPoints);
}

} // namespace Paginax
