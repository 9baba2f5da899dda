// A believable header is small, and ends at a rule that stands out and at which the vertical lines change.
#include "elements/tables/structure/comparators/SubComparators.h"
#include "elements/tables/structure/quality/Measures.h"
#include "toolset/fuzzy/FuzzyInterval.h"
#include "toolset/ranges/Selection.h"

#include <paginax/platform/objects/ExtractedObjects.h>

namespace Paginax {
namespace {

constexpr int distinctBoundaryPoints = 6;
// Also the whole boundary score of a header that takes all rows, as it has no boundary to judge.
constexpr int plainBoundaryPoints = -4;
// By the number of side borders that stop at the header's boundary.
constexpr std::array stoppingBordersPoints{ 0, 1, 5 };
constexpr int stoppingColumnLinePoints = 3;
// A partial line inside the header shows that it has two levels.
constexpr int levelsPoints = 1;
// Reached at twice the usual number of rows; a smaller excess costs a part of it.
constexpr int oversizedHeaderPoints = -8;
// Keeps a wide table with many blank header cells from deciding the comparison by their number
// alone.
constexpr int maxEmptyCellsPoints = 5;
// In points.
constexpr int positionTolerance = 1;

constexpr std::array headerSides{ SD_Top, SD_Bottom };

// The comparison is made only if this holds for both structures.
bool isBuiltFromLines(const CTableStructure& structure)
{
    const TTableStructureModel model = structure.GetTableStructureModel();
    return structure.IsSingleLineTable() || model == TSM_SingleLine || model == TSM_FilledLines
        || model == TSM_TolerantFilledLines;
}

// Drawn across more than three quarters of its length.
bool isGoodExplicitSplit(const CSplitPoint& splitPoint)
{
    // A boundary 100 long needs more than 75 drawn.
    return TableTools::GetSeparatorOfTypeLength(splitPoint, SC_Explicit) > 3 * splitPoint.Length() / 4;
}

// A drawn piece has that end at y, and no other runs through it.
bool isExplicitPartly(const CSplitPoint& vertical, int y, TSide end, int resolution)
{
    VEXO_ASSUME(vertical.IsVertical());
    // The comparison below is strict, so the added 1 lets through a distance equal to the
    // tolerance itself.
    const int tolerance = FromPunctsToPixels(positionTolerance, resolution) + 1;
    bool hasEnd = false;
    for (const CSplitRect& piece : vertical.GetSplitRects()) {
        if (!piece.IsExplicit())
            continue;
        // The piece must have the requested end here. One that merely starts at y with its other
        // end, or passes through it, means that the line goes on, and that rules out a stop
        // whatever the other pieces show.
        if (std::abs(piece.Rect.Side(end) - y) < tolerance)
            hasEnd = true;
        else if (piece.Rect.VertInterval().Inflated(tolerance).Contains(y))
            return false;
    }
    return hasEnd;
}

// The row boundary after so many rows from that side.
const CSplitPoint& boundaryAfter(const CTableGridStructure& grid, TSide side, int rows)
{
    const CTableSplitPoints& boundaries = grid.GetHorzSplitPoints();
    // The number of rows must lie between 1 and the number of boundaries. With 5 boundaries, two
    // rows from the top lead to index 1 and two from the bottom to index 3.
    return *At(boundaries, side == SD_Top ? rows - 1 : SizeOf(boundaries) - rows)->SplitPoint;
}

// Null for a header that takes all rows.
const CSplitPoint* findHeaderBoundary(const CTableGridStructure& grid, TSide side)
{
    // Callers make sure that the header has at least one row. Since n boundaries separate n + 1
    // rows, a larger count than n means that no boundary is left below or above the header.
    const int rows = grid.GetHeaderSize(side);
    return rows > SizeOf(grid.GetHorzSplitPoints()) ? nullptr : &boundaryAfter(grid, side, rows);
}

bool standsOut(const CSplitPoint& headerBoundary, const CTableGridStructure& grid)
{
    const CTableSplitPoints& boundaries = grid.GetHorzSplitPoints();
    // Covers the boundaries inside the body only. A top header of two rows owns indexes 0 and 1,
    // the second being its own boundary, so the search starts at 2.
    for (int i = grid.GetTopHeaderRows(); i < SizeOf(boundaries) - grid.GetBottomHeaderRows(); ++i) {
        const CSplitPoint& inBody = *boundaries[i]->SplitPoint;
        // One well drawn body line with a surer cause is enough to make the header's boundary
        // ordinary.
        if (TableTools::IsFirstSplitCauseMoreSure(inBody.GetCause(), headerBoundary.GetCause())
            && isGoodExplicitSplit(inBody)) {
            return false;
        }
    }
    // Having no stronger rival is not sufficient; the boundary itself must be drawn over most of
    // its length.
    return isGoodExplicitSplit(headerBoundary);
}

int calcBoundaryBonus(const CTableGridStructure& grid, TSide side, int resolution)
{
    const CSplitPoint* boundary = findHeaderBoundary(grid, side);
    if (boundary == nullptr)
        return plainBoundaryPoints;
    // A missing side border simply counts as one that does not stop.
    const auto endsAtBoundary = [&](const CTableSplitPoint* vertical, TSide end) {
        return vertical != nullptr && isExplicitPartly(*vertical->SplitPoint, boundary->GetPosition(), end, resolution);
    };
    // For a top header this is the bottom, so a border counts when it is drawn beside the header
    // and ends at its boundary, leaving the body open at that side.
    const TSide inward = OppositeSide(side);
    const int stoppingBorders =
        endsAtBoundary(grid.GetLeftBorder(), inward) + endsAtBoundary(grid.GetRightBorder(), inward);
    // A column line may stop from either side, as lines found only in the header and lines found
    // only in the body both mark the change.
    const bool hasStoppingColumnLine = std::ranges::any_of(grid.GetVertSplitPoints(), [&](const auto& vertical) {
        return endsAtBoundary(vertical.get(), SD_Top) || endsAtBoundary(vertical.get(), SD_Bottom);
    });
    return (standsOut(*boundary, grid) ? distinctBoundaryPoints : plainBoundaryPoints)
        + stoppingBordersPoints[stoppingBorders] + (hasStoppingColumnLine ? stoppingColumnLinePoints : 0);
}

int calcTableHeaderBonus(const CTableGridStructure& grid, TSide side, int resolution)
{
    const int rows = grid.GetHeaderSize(side);
    // Besides scoring a missing header as neutral, this keeps the range of inner rows below from
    // starting past its end.
    if (rows == 0)
        return 0;
    // Looks at the boundaries between the header's own rows and leaves out the one that closes it,
    // so a header of one row has no levels.
    const bool hasLevels = std::ranges::any_of(std::views::iota(1, rows), [&](int row) {
        const CSplitPoint& inner = boundaryAfter(grid, side, row);
        return inner.IsExplicit() && !isGoodExplicitSplit(inner);
    });
    const int boundariesCount = SizeOf(grid.GetHorzSplitPoints());
    // With 20 boundaries, a top header may have 6 rows and a bottom one 3 at no cost; the full
    // penalty comes at 12 and 6. Small tables still allow 3 rows at the top.
    const int maxUsualRows = side == SD_Top ? std::max(3, boundariesCount / 4 + 1) : boundariesCount / 8 + 1;
    return calcBoundaryBonus(grid, side, resolution) + (hasLevels ? levelsPoints : 0)
        + FallingRamp(rows, maxUsualRows, 2 * maxUsualRows).ConvertToInt(oversizedHeaderPoints, 0);
}

// The rows at that side that are a header for the rival and not for the structure, with the boundaries around them.
CInterval findDisputedBand(const CTableStructure& structure, const CTableGridStructure& rival, TSide side)
{
    // If the structure's top header ends at 100 and the rival's at 200, the band runs from the
    // upper edge of the first boundary to the lower edge of the second. Without a header of its
    // own, the structure's band starts at its outer side.
    const TSide inward = OppositeSide(side);
    const auto headerEdge = [&](const CTableGridStructure& grid, TSide boundarySide) {
        const CSplitPoint* boundary = findHeaderBoundary(grid, side);
        return boundary != nullptr ? boundary->Rect().Side(boundarySide) : structure.Rect().Side(inward);
    };
    const CTableGridStructure& own = structure.GetGridStructure();
    const int outer = own.GetHeaderSize(side) > 0 ? headerEdge(own, side) : structure.Rect().Side(side);
    const int inner = headerEdge(rival, inward);
    // At the bottom the outer edge is the larger coordinate, so the two change places to keep the
    // interval in order.
    return side == SD_Top ? CInterval(outer, inner) : CInterval(inner, outer);
}

// Empty cells are the mark of a header that was cut into lines.
int calcEmptyCellsPenalty(
    const CTableStructure& structure, const CTableGridStructure& rival, TSide side, int resolution)
{
    if (rival.GetHeaderSize(side) == 0)
        return 0;
    const CInterval band = findDisputedBand(structure, rival, side);
    const CInterval reach = band.Inflated(FromPunctsToPixels(positionTolerance, resolution));
    // The centre decides, so a tall cell that only begins in the band and lies mostly in the body
    // is left out.
    const auto isEmptyInBand = [&](const CTableCell* cell) {
        return band.Contains(cell->Rect().CenterY()) && TableQuality::IsEmptyCell(cell);
    };
    int count = 0;
    for (const auto& boundary : structure.GetGridStructure().GetHorzSplitPoints()) {
        // The widened band is used for boundaries only, to catch those that lie slightly off its
        // edges.
        if (reach.Contains(boundary->GetPosition())) {
            count += CountIf(boundary->CellsBoundedOn(OppositeSide(side)), isEmptyInBand)
                + CountIf(boundary->SpanningCells, isEmptyInBand);
        }
    }
    return std::min(count, maxEmptyCellsPoints);
}

} // namespace

CTableStructuresComparatorByHorzHeader::CTableStructuresComparatorByHorzHeader(const IExtractedObjects* objects)
    : objects(objects)
{
}

CTableStructuresComparatorByHorzHeader::~CTableStructuresComparatorByHorzHeader() = default;

int CTableStructuresComparatorByHorzHeader::Compare(const CTableStructure& first, const CTableStructure& second) const
{
    if (!isBuiltFromLines(first) || !isBuiltFromLines(second))
        return 0;
    const int resolution = objects->Resolution();
    const auto pointsOf = [&](const CTableStructure& structure, const CTableStructure& rival) {
        return SumOf(headerSides, [&](TSide side) {
            return calcTableHeaderBonus(structure.GetGridStructure(), side, resolution)
                - calcEmptyCellsPenalty(structure, rival.GetGridStructure(), side, resolution);
        });
    };
    // Each structure is scored with the other as its rival, because the empty cells are counted
    // only where the two headers disagree. Swapping the arguments just changes the sign.
    return pointsOf(first, second) - pointsOf(second, first);
}

} // namespace Paginax
