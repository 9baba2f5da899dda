#include "competition/comparators/TablePenalties.h"

#include "competition/comparators/ComparatorTools.h"
#include "elements/tables/structure/TableDocumentModelObject.h"
#include "toolset/fuzzy/Qualities.h"
#include "toolset/geometry/Rects.h"
#include "toolset/ranges/Statistics.h"

namespace Paginax {
namespace {

using CColumn = CTextColumnDocumentModelObject;
using CColumns = CArray<const CColumn*>;

// The columns' widths give so many points to either side.
constexpr int widthsPoints = 12;
// In line heights with a gutter.
constexpr int goodColumnWidth = 3;
constexpr int brokenRulePoints = 8;
constexpr int gutterCellPoints = 8;
constexpr int gapSplitPoints = 2;
constexpr int maxGapSplitsPoints = 13;
constexpr int maxRowSplitsPoints = 9;
constexpr int rowToleranceInPuncts = 2;

// What a white row boundary of the table runs through in the columns.
enum TSplitApproval { SA_Gap, SA_TableRowBoundary, SA_TableRow, SA_Text, SA_Count };

bool isExplicitSplitPointBroken(const CSplitPoint* split, const CColumns& columns)
{
    VEXO_ASSUME(split == nullptr || !split->IsVertical());
    return split != nullptr && std::ranges::any_of(split->GetSplitRects(), [&](const CSplitRect& piece) {
        return piece.IsExplicit() && ItemsOverlapping(columns, piece.Rect).size() >= 2;
    });
}

// Undefined when no column has a line height.
CQuality getColumnsWidthsQuality(const CColumns& columns)
{
    const auto measured = Filtered(columns, [](const CColumn* column) { return column->GetLineHeight() != -1; });
    if (measured.empty())
        return UndefinedQuality;
    const int gutter = SumOfGutters(RectsOf(columns)) / std::max(1, SizeOf(columns) - 1);
    const int unit = MeanOf(measured, &CColumn::GetLineHeight).Trunc() + 1 + gutter;
    return QualityOfAll(
        columns, [&](const CColumn* column) { return RisingRamp(column->Width(), unit, goodColumnWidth * unit + 1); });
}

auto holdsRow(int y)
{
    return [y](const auto& object) { return object->Rect().VertInterval().Contains(y); };
}

bool isApprovedSplit(int y, const CTableDocumentModelObject::CCaption& paragraphs)
{
    return std::ranges::none_of(paragraphs, holdsRow(y));
}

bool isApprovedSplit(int y, const CTableStructure& table, int resolution)
{
    const int tolerance = FromPunctsToPixels(rowToleranceInPuncts, resolution) + 1;
    return !table.Rect().VertInterval().Contains(y)
        || std::ranges::any_of(table.GetGridStructure().GetHorzSplitPoints(),
            [&](const auto& boundary) { return boundary->Rect().VertInterval().Inflated(tolerance).Contains(y); });
}

TSplitApproval tryToApproveSplit(int y, const CColumn& column, int resolution)
{
    const auto object = FirstThat(column.GetObjects(), holdsRow(y));
    if (object == nullptr)
        return SA_Gap;
    const auto* table = DynamicCast<CTableDocumentModelObject>(object.Ptr());
    if (table == nullptr
        || !std::ranges::all_of(AllSides, [&](TSide side) { return isApprovedSplit(y, table->GetCaption(side)); }))
        return SA_Text;
    return isApprovedSplit(y, *table->GetStructure().TableStructure, resolution) ? SA_TableRowBoundary : SA_TableRow;
}

TSplitApproval tryToApproveSplit(int y, const CColumns& columns, int resolution)
{
    bool leavesTables = false;
    bool cutsSomething = false;
    for (const CColumn* column : columns) {
        const TSplitApproval approval = tryToApproveSplit(y, *column, resolution);
        leavesTables |= approval == SA_Gap || approval == SA_Text;
        cutsSomething |= approval == SA_TableRow || approval == SA_Text;
    }
    if (cutsSomething)
        return leavesTables ? SA_Text : SA_TableRow;
    return leavesTables ? SA_Gap : SA_TableRowBoundary;
}

// Table columns that are nothing but a gutter.
int calcTablePenaltyForIntercolumnCells(const CFoundTableBlock& table, const CColumns& columns, int resolution)
{
    const int count = table.GetVertSplitPositionsCount();
    if (count == 0)
        return 0;
    const auto edge = [&](int index) {
        if (index < 0 || index >= count)
            return table.GetSurroundingRect().Side(index < 0 ? SD_Left : SD_Right);
        return table.GetVertSplitPosition(index);
    };
    const int tolerance = FromPunctsToPixels(1, resolution) + 2;
    int penalty = 0;
    int next = 0;
    for (int i = 1; i < SizeOf(columns); ++i) {
        const CInterval gutter(columns[i - 1]->Right(), columns[i]->Left());
        while (next < count && edge(next) < gutter.Center())
            ++next;
        const bool endsAtNext = next < count && edge(next) > gutter.Center();
        next = std::min(next, count - 1);
        const CInterval cell =
            endsAtNext ? CInterval(edge(next - 1), edge(next)) : CInterval(edge(next), edge(next + 1));
        if (gutter.Inflated(tolerance).Contains(cell))
            penalty += gutterCellPoints;
    }
    return penalty;
}

// The narrowest of the columns over the widest, in the rows of the table.
rational calculateWidthsRatio(const CSRect& table, const CColumns& columns)
{
    const auto widths = Mapped(columns, [&](const CColumn* column) {
        const auto widthAtTable = [&](const auto& object) {
            return object->OverlapsVertically(table) ? object->Width() : 0;
        };
        return MaxOf(column->GetObjects(), widthAtTable, 0);
    });
    return MinOf(widths) > 0 ? rational(MinOf(widths), MaxOf(widths)).Reduced() : 0;
}

} // namespace

int GetPenaltyForTableBrokenByColumns(const CFoundTableBlock& table, const CColumns& columns, int resolution)
{
    const CSRect& rect = table.GetSurroundingRect();
    const CColumns crossing = Filtered(columns,
        [&](const CColumn* column) { return column->Overlaps(rect) && AnyOverlaps(column->GetObjects(), rect); });
    if (SizeOf(crossing) < 2)
        return 0;

    int points =
        getColumnsWidthsQuality(columns).DefinedOr(BestQuality).Complement().ConvertToInt(-widthsPoints, widthsPoints);
    std::array<int, SA_Count> counts{};
    for (const auto& split : table.SplitPointsAlong(AX_Vertical)) {
        if (isExplicitSplitPointBroken(split, crossing))
            points += brokenRulePoints;
        else if (!split->IsExplicit())
            ++counts[tryToApproveSplit(split->GetPosition(), crossing, resolution)];
    }
    for (const TSide side : { SD_Top, SD_Bottom }) {
        if (isExplicitSplitPointBroken(table.GetBorder(side), crossing))
            points += brokenRulePoints;
    }

    const int doubts = (counts[SA_TableRow] + counts[SA_Text]) / 2;
    points += std::clamp(gapSplitPoints * (counts[SA_Gap] - doubts), 0, maxGapSplitsPoints)
        + std::clamp(counts[SA_TableRowBoundary] - doubts, 0, maxRowSplitsPoints)
        - calcTablePenaltyForIntercolumnCells(table, crossing, resolution);
    return points < 0 ? calculateWidthsRatio(rect, crossing).RoundedOf(points) : points;
}

} // namespace Paginax
