/*
 * Turns a layout into JSON by walking its tree of blocks recursively from the top block, each call
 * returning one block's object with its children's nested inside.
 */
#include "LayoutJson.h"

#include <paginax/platform/image/Region.h>

namespace Paginax {
namespace {

nlohmann::json boxOf(const CRect& rect)
{
    return { rect.left, rect.top, rect.right, rect.bottom };
}

// Every block with its type, rectangles, cells and children, in the layout's order.
nlohmann::json blockJson(const Folimar::IBlock& block)
{
    // The type is written as the enumeration's number, so renumbering the enumeration changes the
    // output.
    nlohmann::json json{ { "type", static_cast<int>(block.Type()) } };
    nlohmann::json region = nlohmann::json::array();
    // A block without a region gets an empty array, the same as one whose region has no
    // rectangles.
    if (block.Region() != nullptr)
        for (const CRect& rect : block.Region()->GetRects())
            region.push_back(boxOf(rect));
    json["region"] = std::move(region);
    if (const auto* table = dynamic_cast<const Folimar::ITableBlock*>(&block)) {
        json["rows"] = std::vector<int>(table->HorizontalLines().begin(), table->HorizontalLines().end());
        json["columns"] = std::vector<int>(table->VerticalLines().begin(), table->VerticalLines().end());
        nlohmann::json cells = nlohmann::json::array();
        // A cell at row 0, column 1 that spans two rows and one column becomes [0,1,2,1].
        for (const Folimar::CTableBlockCell& cell : table->Cells())
            cells.push_back({ cell.Position.FirstRow, cell.Position.FirstColumn, cell.Position.RowCount,
                cell.Position.ColumnCount });
        json["cells"] = std::move(cells);
    }
    // Without a child list the key is left out, while an empty list gives an empty array.
    if (const Folimar::CBlocks* children = block.Children()) {
        nlohmann::json list = nlohmann::json::array();
        for (const auto& child : *children)
            list.push_back(blockJson(*child));
        json["children"] = std::move(list);
    }
    return json;
}

} // namespace

nlohmann::json LayoutJson(const Folimar::ILayout& layout)
{
    return blockJson(layout.TopBlock());
}

} // namespace Paginax
