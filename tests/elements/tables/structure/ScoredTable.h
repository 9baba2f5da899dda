// Table structures made by hand, for the tests of their qualities and of their comparison.
#pragma once

#include "../../grid/TestGrid.h"
#include "toolset/ranges/Selection.h"

namespace Paginax {

// Six rows of 50 pixels and three columns of 200, with a short word in each cell.
struct CScoredTable : CTestGrid {
    bool isRuled = false;
    int headerRows = 0;
    // The cells in each of these become one.
    CArray<CSRect> merged;

    explicit CScoredTable(unsigned rowsCause = SC_WhiteGap, unsigned columnsCause = SC_WhiteGap)
    {
        for (int y = 50; y < 300; y += 50)
            rows.push_back(Horz(y, rowsCause));
        columns = { Vert(200, columnsCause), Vert(400, columnsCause) };
        for (int y = 0; y < 300; y += 50) {
            for (int x = 0; x < 600; x += 200)
                text.emplace_back(x + 20, y + 15, x + 100, y + 35);
        }
    }

    CScoredTable& Erase(const CSRect& area)
    {
        std::erase_if(text, [&](const CSRect& word) { return area.Contains(word); });
        return *this;
    }

    CPtr<CTableStructure> Make(CQuality quality = BestQuality) const
    {
        const auto table = Cut();
        for (const CSRect& box : merged)
            table->GetCellsStructureRW().Merge(box);
        for (CTableCell* cell : table->GetCellsStructureRW().Cells())
            cell->SetObjectsRect(cell->GetLineFragmentsRect() & cell->Rect());
        table->InitializeTableSplitPointsCellsInfo();
        table->SetHeaderColumnsAndRows(0, headerRows, 0, 0);
        table->SetExplicitSeparatorsTable(isRuled);
        table->SetQuality(quality);
        return table;
    }
};

} // namespace Paginax
