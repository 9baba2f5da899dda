// Rebuilds a table's grid on the destination page, where its rows may be columns and their order reversed.
#include "output/FoundLayoutConverter.h"

#include "elements/grid/SplitPoint.h"
#include "found/FoundTableBlock.h"
#include "toolset/geometry/Points.h"
#include "toolset/imaging/RegionOperations.h"

namespace Paginax {
namespace {

using namespace Folimar;

// A boundary cuts a cell's text only when it lies this deep in it. In points.
constexpr int crossingTolerance = 1;
// Stands in a cell for the table's own border, where there is no index of an inner boundary.
constexpr int outerBorderId = CFoundTableCell::OuterBorderId;

// Carries the boundaries and cells of one table over to the new one. ConvertSplitPoints has to run
// before ConvertCell, which tests each new cell against the boundaries already in the result.
class CGridConverter {
public:
    // A clockwise turn takes the top row to the rightmost column, so the columns come out
    // reversed, while the left column becomes the top row and the rows keep their order.
    // Counterclockwise it is the other way round, and upside down reverses both. Mirroring flips
    // the columns alone: an upside-down table that is also mirrored has only its rows reversed.
    CGridConverter(const IPageObjects* source, const IPageObjects* destination, TRotationType rotation, bool isMirrored)
        : source(source)
        , destination(destination)
        , exchangesAxes(IsQuarterTurn(rotation))
        , reversesColumns((rotation == RT_Clockwise || rotation == RT_UpsideDown) != isMirrored)
        , reversesRows(rotation == RT_Counterclockwise || rotation == RT_UpsideDown)
    {
        VEXO_ASSUME(RT_NoRotation <= rotation && rotation <= RT_UpsideDown);
    }

    // Both are false when the grid does not survive.
    bool ConvertSplitPoints(const CFoundTableBlock& table, CFoundTableBlock& result) const;
    // False when a boundary cuts into the cell's text that did not do so before.
    bool ConvertCell(const CFoundTableBlock& table, const CFoundTableCell& cell, CFoundTableBlock& result) const;

private:
    const IPageObjects* source;
    const IPageObjects* destination;
    bool exchangesAxes;
    // Those of the new table.
    bool reversesColumns;
    bool reversesRows;

    // Takes an axis of the new table, so a side or axis of the old one must be exchanged before
    // asking.
    bool isReversed(TAxis newAxis) const { return newAxis == AX_Horizontal ? reversesColumns : reversesRows; }
    TSide newSideOf(TSide side) const;
    CPtr<const CSplitPoint> convertSplitPoint(const CSplitPoint& point) const;
    bool crossesKernel(const CFoundTableBlock& table, const CFoundTableCell& cell, TSide side) const;
};

// Null when the cell lies on an edge of the table that has no border.
const CSplitPoint* splitPointAt(const CFoundTableBlock& table, const CFoundTableCell& cell, TSide side)
{
    const int id = cell.GetBorderId(side);
    return id == outerBorderId ? table.GetBorder(side) : At(table.SplitPointsAlong(AxisOf(side)), id).Ptr();
}

// The borders lie in the table's rectangle, and the inner boundaries in strict order between them.
bool areSplitPointsValid(const CFoundTableBlock& table, TAxis axis)
{
    const CSInterval extent = table.GetSurroundingRect().Interval(axis);
    // Where there is no border, the side of the rectangle takes its place.
    const auto edge = [&](TSide side) {
        return table.GetBorder(side) != nullptr ? table.GetBorder(side)->GetPosition()
                                                : table.GetSurroundingRect().Side(side);
    };
    int previous = edge(StartSide(axis));
    const int last = edge(EndSide(axis));
    if (previous < extent.start || last > extent.end)
        return false;
    return std::ranges::all_of(table.SplitPointsAlong(axis), [&](const auto& point) {
        // The exchange hands back the position before this one and stores the current one for the
        // next step. After a border at 10, boundaries at 40 and 40 fail at the second, since 40 <
        // 40 is false.
        return std::exchange(previous, point->GetPosition()) < point->GetPosition() && point->GetPosition() < last;
    });
}

// The exchange comes first, because the reversal is known only for the new axes. In a clockwise
// turn the top side becomes left and is then reversed to right, while the left side becomes top
// and stays there.
TSide CGridConverter::newSideOf(TSide side) const
{
    const TSide exchanged = exchangesAxes ? TransposedSide(side) : side;
    return isReversed(AxisOf(exchanged)) ? OppositeSide(exchanged) : exchanged;
}

// Null when it falls off the page.
CPtr<const CSplitPoint> CGridConverter::convertSplitPoint(const CSplitPoint& point) const
{
    CArray<CSplitRect> pieces;
    for (const CSplitRect& piece : point.GetSplitRects()) {
        // A piece that comes out empty is dropped, and the split point is lost only when no piece
        // is left.
        if (const CSRect rect = CFoundLayoutConverter::ConvertRect(piece.Rect, source, destination); !rect.IsEmpty())
            pieces.emplace_back(rect, piece.Cause);
    }
    if (pieces.empty())
        return nullptr;

    const auto result = MakeObject<CSplitPoint>(point.IsVertical() != exchangesAxes, pieces);
    result->SetQuality(point.GetQuality());
    // Keeps the position at the same relative depth. Position 13 in a thickness of 6 that starts
    // at 10 is 3/6 deep, which is 6 in a new thickness of 12. If that runs from 100 to 112, the
    // result is 106, or 112 - 1 - 6 = 105 when reversed.
    const int offset =
        rational(point.GetPosition() - point.Across().start, point.Thickness()).FloorOf(result->Thickness());
    result->SetPosition(
        isReversed(result->PositionAxis()) ? result->Across().end - 1 - offset : result->Across().start + offset);
    return result;
}

bool CGridConverter::ConvertSplitPoints(const CFoundTableBlock& table, CFoundTableBlock& result) const
{
    for (const TSide side : AllSides) {
        if (const CSplitPoint* border = table.GetBorder(side))
            result.SetBorder(newSideOf(side), convertSplitPoint(*border));
    }
    for (const TAxis axis : AllAxes) {
        CFoundTableBlock::CSplitPoints points;
        for (const auto& point : table.SplitPointsAlong(axis)) {
            // A lost inner boundary ends the conversion, because the ids of the cells count on the
            // full list. A lost border is tolerated above.
            if (points.emplace_back(convertSplitPoint(*point)) == nullptr)
                return false;
        }
        const TAxis newAxis = exchangesAxes ? CrossAxis(axis) : axis;
        // The new list must run from left to right or from top to bottom, as areSplitPointsValid
        // demands.
        if (isReversed(newAxis))
            std::ranges::reverse(points);
        result.SetSplitPointsAlong(newAxis, points);
    }
    return areSplitPointsValid(result, AX_Vertical) && areSplitPointsValid(result, AX_Horizontal);
}

bool CGridConverter::crossesKernel(const CFoundTableBlock& table, const CFoundTableCell& cell, TSide side) const
{
    const CSplitPoint* point = splitPointAt(table, cell, side);
    const int tolerance = FromPunctsToPixels(crossingTolerance, source->Resolution());
    // At 144 dpi the tolerance is 2 pixels, so a kernel from 100 to 200 is cut only by a position
    // within 102 to 198. A missing border cuts nothing.
    return point != nullptr
        && cell.GetKernelRect().Interval(AxisOf(side)).Inflated(-tolerance).Contains(point->GetPosition());
}

bool CGridConverter::ConvertCell(
    const CFoundTableBlock& table, const CFoundTableCell& cell, CFoundTableBlock& result) const
{
    std::array<int, AllSides.size()> ids{};
    for (const TSide side : AllSides) {
        const int id = cell.GetBorderId(side);
        // Matches the reversed lists: of 4 inner boundaries, id 0 becomes 4 - 1 - 0 = 3. The outer
        // id is no index and stays as it is.
        const bool isCountedBack = id != outerBorderId && isReversed(AxisOf(newSideOf(side)));
        ids[newSideOf(side)] = isCountedBack ? SizeOf(table.SplitPointsAlong(AxisOf(side))) - 1 - id : id;
    }
    const CSRect kernel =
        CFoundLayoutConverter::ConvertRegion(ImageWrapper::CreateRegion(cell.GetKernelRect()), source, destination)
            ->Rect();
    const auto converted =
        MakeObject<CFoundTableCell>(kernel, ids[SD_Left], ids[SD_Top], ids[SD_Right], ids[SD_Bottom]);
    result.AddCell(converted);
    // Each new side is compared with the old side it came from, so text that its boundary already
    // cut in the source does not fail the table.
    return std::ranges::none_of(AllSides, [&](TSide side) {
        return crossesKernel(result, *converted, newSideOf(side)) && !crossesKernel(table, cell, side);
    });
}

} // namespace

// The rectangle is the table's place after clipping, so a border that clipping has cut away makes
// the grid invalid. On null the half-built table is dropped.
CPtr<CFoundTableBlock> CFoundLayoutConverter::convertTable(const CFoundTableBlock& table, const CSRect& rect) const
{
    const CGridConverter converter(source, destination, rotation, isMirrored);
    const auto result = MakeObject<CFoundTableBlock>(rect);
    if (!converter.ConvertSplitPoints(table, *result))
        return nullptr;
    for (const auto& cell : table.GetCells()) {
        if (!converter.ConvertCell(table, *cell, *result))
            return nullptr;
    }
    result->CreateSplitMap();
    return result;
}

} // namespace Paginax
