/*
 * Turns layout blocks into report items placed on the input image. Each block gives its type name
 * and mapped region, and then the first matching branch adds text details, table cells, a
 * picture's background flag or the nested blocks. Nesting is followed by recursion, so the report
 * has the same tree shape as the layout.
 */
#include "Report.h"
#include "Page.h"

#include <paginax/platform/layout/Layout.h>

using namespace Folimar;

namespace {

// By TBlockType and by TRotationType.
constexpr std::array typeNames{ "container", "text", "table", "picture", "vector_picture", "separator",
    "separators_box" };
// The order is that of the enumeration's values, not of the angles: index 2 gives 270 and index 3
// gives 180.
constexpr std::array clockwiseDegrees{ 0, 90, 270, 180 };

void describeText(const ITextBlock& text, CReportedItem& item)
{
    item.details = { { "orientation", At(clockwiseDegrees, text.TextOrientation().Orientation().Rotation()) },
        { "vertical", text.TextOrientation().ReadingType() == TRT_Vertical },
        { "inversion", text.InversionType() == IT_Inverted },
        { "role", std::string(text.TextType() == TT_LineNumbers ? "line_numbers" : "text") },
        { "hidden", text.Presence() == IPM_Hidden } };
}

void describeTable(const ITableBlock& table, const CPage& page, CReportedItem& item)
{
    // Each cell's box is mapped and clipped on its own, apart from the table's region.
    for (const CTableBlockCell& cell : table.Cells()) {
        const CTableCellPosition& at = cell.Position;
        item.cells.push_back(
            { at.FirstRow, at.FirstColumn, at.RowCount, at.ColumnCount, page.ToInput(table.CellRect(at)) });
    }
}

} // namespace

CReport ReportBlocks(const CBlocks& blocks, const CPage& page)
{
    CReport report;
    for (const auto& block : blocks) {
        CReportedItem item{ At(typeNames, block->Type()), page.ToInput(*block->Region()) };
        if (const auto text = DynamicCast<ITextBlock>(block))
            describeText(*text, item);
        else if (const auto table = DynamicCast<ITableBlock>(block))
            describeTable(*table, page, item);
        else if (block->Type() == BLT_RasterPicture)
            item.details["background"] = block->Presence() == IPM_Background;
        else if (block->Children() != nullptr)
            item.children = ReportBlocks(*block->Children(), page);
        // Leaving out an item also leaves out the children gathered in it.
        if (!item.region->IsEmpty())
            report.push_back(std::move(item));
    }
    return report;
}
