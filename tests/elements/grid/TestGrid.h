// Small tables for the tests of the grid.
#pragma once

#include "elements/grid/TableStructure.h"
#include "elements/grid/TableTools.h"
#include "support/Matchers.h"

namespace Paginax {

inline constexpr int TestLineHeight = 20;

// Four pixels thick.
inline CPtr<const CSplitPoint> Vert(int x, unsigned cause, int top = 0, int bottom = 300)
{
    // x is the middle of the boundary, so Vert(100, cause) covers 98 to 102. The default ends
    // match the height of the default rect of CTestGrid, and a grid of another height needs them
    // passed.
    return MakeObject<CSplitPoint>(true, CSRect(x - 2, top, x + 2, bottom), cause);
}

inline CPtr<const CSplitPoint> Horz(int y, unsigned cause, int left = 0, int right = 600)
{
    return MakeObject<CSplitPoint>(false, CSRect(left, y - 2, right, y + 2), cause);
}

// A line of good words.
inline CPtr<const CLineFragment> LineOf(const CArray<CSRect>& words)
{
    const auto line = MakeObject<CLineFragment>();
    for (const CSRect& rect : words)
        line->AddWordFragment(MakeObject<CWordFragment>(rect, BestQuality, WorstQuality));
    line->SetRect(UnionOfRects(words));
    return line;
}

// A line of one word for every rectangle.
inline CPtr<CLineFragments> LinesOf(const CArray<CSRect>& rects)
{
    const auto lines = MakeObject<CLineFragments>();
    for (const CSRect& rect : rects)
        lines->AddObject(LineOf({ rect }));
    return lines;
}

// Each field has a default, so a test sets just what matters to it. Cut and Build make a new table
// on every call and leave the grid itself unchanged.
struct CTestGrid {
    TTableStructureModel model = TSM_General;
    CSplitPoints rows{};
    CSplitPoints columns{};
    CArray<CSRect> text{};
    CSRect rect{ 0, 0, 600, 300 };

    // Cut along all its boundaries; without borders.
    CPtr<CTableStructure> Cut() const
    {
        // Each rectangle of text becomes a line of its own, even where two of them stand in the
        // same row.
        const auto table = MakeObject<CTableStructure>(rect, TestLineHeight, model, LinesOf(text), CArray<CStrip>(),
            CArray<CStrip>(), nullptr, nullptr, nullptr, nullptr, 300);
        table->InitializeAndSplitTableStructure(nullptr, nullptr, nullptr, nullptr,
            TableTools::CreateTableSplitPoints(rows), TableTools::CreateTableSplitPoints(columns));
        return table;
    }

    CPtr<CTableStructure> Build() const
    {
        // The steps run in this order on a freshly cut table. The checks at the end do not stop
        // the test: a table that fails them is reported and still returned.
        const auto table = Cut();
        table->MergeTableStructure();
        table->SplitTableStructure();
        table->FilterTransparentTableSplitPoints();
        table->InitializeTableSplitPointsCellsInfo();
        EXPECT_TRUE(table->IsValid());
        EXPECT_TRUE(table->GetCellsStructure().IsValid());
        return table;
    }

    // Builds the whole table anew, checks included, on each call.
    int CellsCount() const { return Build()->GetCellsStructure().GetCellsCount(); }
};

} // namespace Paginax
