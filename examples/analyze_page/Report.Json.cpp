/*
 * Writes a report as one line of JSON, with the page's size and resolution ahead of the nested
 * list of items. Optional keys appear only where an item has something to put in them.
 */
#include "Report.h"
#include "Page.h"

#include <nlohmann/json.hpp>

namespace {

using CJson = nlohmann::ordered_json;

CJson toJson(const Vexo::CRect& rect)
{
    return { rect.left, rect.top, rect.right, rect.bottom };
}

CJson toJson(const CReport& items)
{
    // Made an array explicitly, so that an empty list is written as [] and not as null.
    CJson list = CJson::array();
    for (const CReportedItem& item : items) {
        CJson object{ { "type", item.type }, { "box", toJson(item.region->SurroundingRect()) },
            { "region", CJson::array() } };
        for (const Vexo::CRect& rect : item.region->GetRects())
            object["region"].push_back(toJson(rect));
        // The visit keeps the stored type, so flags become true or false and not numbers or
        // strings.
        for (const auto& detail : item.details)
            std::visit([&](const auto& value) { object[detail.first] = value; }, detail.second);
        for (const CReportedCell& cell : item.cells) {
            object["cells"].push_back({ { "row", cell.row }, { "column", cell.column }, { "rowSpan", cell.rowSpan },
                { "columnSpan", cell.columnSpan }, { "box", toJson(cell.box) } });
        }
        // A container shows its children even when it has none.
        if (item.type == "container" || !item.children.empty())
            object["children"] = toJson(item.children);
        list.push_back(std::move(object));
    }
    return list;
}

} // namespace

std::string ToJson(const CReport& report, const CPage& page)
{
    return CJson{
        { "width", page.Input().GetWidth() }, { "height", page.Input().GetHeight() },
        { "resolution", page.Straightened().GetResolution() }, { "blocks", toJson(report) }
    }.dump();
}
