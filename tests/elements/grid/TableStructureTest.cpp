#include "TestGrid.h"

#include "elements/grid/merging/TableCellsMergers.h"
#include "toolset/ranges/Selection.h"

#include <random>

namespace Paginax {
namespace {

using namespace testing;

constexpr unsigned black = SC_BlackSeparator;
constexpr unsigned white = SC_WhiteGap;

TEST(TableCells, StayAValidGraphUnderRandomSplitsAndMerges)
{
    CTableSplitPoints rows;
    CTableSplitPoints columns;
    for (int position = 50; position < 300; position += 50) {
        rows.push_back(TableTools::CreateTableSplitPoint(Horz(position, white)));
        columns.push_back(TableTools::CreateTableSplitPoint(Vert(position, white)));
    }
    CTableCellsStructure cells({ 0, 0, 300, 300 }, LinesOf({}), nullptr, nullptr, nullptr, nullptr);
    std::minstd_rand random;
    const auto pick = [&](const auto& items) -> auto&
    {
        return items[random() % items.size()];
    };

    int multipleMergesCount = 0;
    for (int step = 0; step < 3000; ++step) {
        const auto all = cells.Cells();
        const CTableCell* cell = pick(all);
        const CTableSplitPoint* row = pick(rows).get();
        const CTableSplitPoint* column = pick(columns).get();
        const TSide side = pick(AllSides);
        const CSRect box = cell->Rect() | pick(all)->Rect();
        if (cell->Top() < row->GetPosition() && cells.IsSplitHorizontallyPossible(cell, row)) {
            cells.SplitHorizontally(cell, row, false);
        } else if (cell->Left() < column->GetPosition() && cells.IsSplitVerticallyPossible(cell, column)) {
            cells.SplitVertically(cell, column, false);
        } else if (step % 8 == 0 && cells.IsMergePossible(box)) {
            ASSERT_EQ(cells.Merge(box)->Rect(), box);
        } else if (cells.IsMergePossible(cell, side)) {
            multipleMergesCount += cells.GetNeighboursCount(cell, side) > 1;
            cells.Merge(cell, side);
        }
        ASSERT_TRUE(cells.IsValid()) << step;
    }
    EXPECT_GT(multipleMergesCount, 10);
}

// The cells of a row are read by their order beside the next column; a split must not reorder them there.
TEST(TableCells, SplitKeepsTheOrderOfTheNeighboursBeyond)
{
    const auto column = TableTools::CreateTableSplitPoint(Vert(200, white));
    const auto row = TableTools::CreateTableSplitPoint(Horz(100, white));
    const auto inner = TableTools::CreateTableSplitPoint(Vert(100, white));
    CTableCellsStructure cells({ 0, 0, 300, 300 }, LinesOf({}), nullptr, nullptr, nullptr, nullptr);
    cells.SplitVertically(cells.GetFirstCell(), column.get(), false);
    cells.SplitHorizontally(cells.GetFirstCell(), row.get(), false);
    cells.SplitVertically(cells.GetFirstCell(), inner.get(), false);

    const auto cellAt = [&](const CSRect& rect) {
        const auto all = std::as_const(cells).Cells();
        return *std::ranges::find_if(all, [&](const CTableCell* cell) { return cell->Rect() == rect; });
    };
    EXPECT_THAT(cells.GetNeighbours(cellAt({ 200, 0, 300, 300 }), SD_Left),
        ElementsAre(cellAt({ 100, 0, 200, 100 }), cellAt({ 0, 100, 200, 300 })));
    EXPECT_TRUE(cells.IsValid());
}

TEST(TableCells, ShareOnlyTextThatStraddlesWidely)
{
    const auto table =
        CTestGrid{ .columns = { Vert(300, white) }, .text = { { 200, 10, 305, 30 }, { 250, 50, 350, 70 } } }.Cut();
    const auto cells = table->GetCellsStructure().Cells();
    EXPECT_THAT(cells[0]->GetLineFragments(), SizeIs(2));
    EXPECT_THAT(cells[1]->GetLineFragments(), ElementsAre(HasRect({ 250, 50, 350, 70 })));
}

TEST(TableCells, MeasureTheRulesAtTheirSides)
{
    const auto broken = [](CSplitPoint first, const CSplitPoint& second) {
        return MakeObject<CSplitPoint>(first |= second);
    };
    const auto table = CTestGrid{
        .rows = { broken(*Horz(100, black, 0, 40), *Horz(100, black, 60, 100)) },
        .columns = { broken(*Vert(100, black, 0, 40), *Vert(100, black, 60, 100)) }
    }.Cut();
    const CTableCellsStructure& cells = table->GetCellsStructure();
    const CTableCell* first = cells.GetFirstCell();
    EXPECT_TRUE(cells.HasExplicitSeparatorSplit(first, SD_Right, { 1, 2 }));
    EXPECT_FALSE(cells.HasExplicitSeparatorSplit(first, SD_Bottom, { 1, 2 }));
    EXPECT_EQ(cells.CalculateRectWithoutExplicitBorders(first), CSRect(0, 0, 98, 98));
    EXPECT_EQ(cells.CalculateRectWithExplicitBorders(first), CSRect(0, 0, 102, 102));
    // The rules end before they reach the last cell.
    EXPECT_EQ(cells.CalculateRectWithExplicitBorders(cells.Cells().back()), CSRect(100, 100, 600, 300));
}

TEST(TableCells, DescribeTheirLines)
{
    const auto table =
        CTestGrid{ .text = { { 0, 0, 9, 6 }, { 0, 6, 9, 10 }, { 0, 15, 9, 25 }, { 0, 30, 9, 43 } } }.Cut();
    EXPECT_THAT(
        table->GetCellsStructure().GetFirstCell()->GetProperties(), FieldsAre(3, 10, DoubleNear(1.414, 0.001), 5, 0));
    EXPECT_THAT(CTableCell().GetProperties(), FieldsAre(0, -1, 0, -1, 0));
}

TEST(TableStructure, ListsTheCellsOfEveryBoundaryAndCorrectsHeaders)
{
    const auto table = CTestGrid{
        .rows = { Horz(100, black) },
        .columns = { Vert(100, black), Vert(200, black), Vert(300, black), Vert(400, black), Vert(500, black) }
    }.Cut();
    table->SetHeaderColumnsAndRows(2, 1, 1, 0);
    EXPECT_EQ(table->GetBodyRect(), CSRect(200, 100, 500, 300));

    CTableCellsStructure& cells = table->GetCellsStructureRW();
    const CTableCell* wide = cells.Merge({ 0, 0, 400, 100 });
    for (const CSRect box : { CSRect(0, 100, 200, 300), CSRect(400, 0, 600, 300) })
        cells.Merge(box);
    table->FilterTransparentTableSplitPoints();
    EXPECT_FALSE(table->IsValid());
    table->InitializeTableSplitPointsCellsInfo();
    EXPECT_TRUE(table->IsValid());

    const CTableSplitPoints& columns = table->GetGridStructure().GetVertSplitPoints();
    ASSERT_THAT(Mapped(columns, &CTableSplitPoint::GetPosition), ElementsAre(200, 300, 400));
    EXPECT_THAT(columns[1]->SpanningCells, ElementsAre(wide));
    EXPECT_THAT(columns[2]->EndingCells, ElementsAre(wide, HasRect({ 300, 100, 400, 300 })));
    EXPECT_EQ(table->GetBodyRect(), CSRect(200, 100, 600, 300));
    EXPECT_TRUE(table->HasMergedCells());
}

TEST(TableStructure, MeasuresRowsAndDistances)
{
    const auto table = CTestGrid{
        .model = TSM_KeyValue, .rows = { Horz(100, white), Horz(200, white) }, .columns = { Vert(300, black, 200, 300) }
    }.Build();
    const auto cells = table->GetCellsStructureRW().Cells();
    cells[0]->SetObjectsRect({ 10, 10, 280, 30 });
    cells[1]->SetObjectsRect({ 310, 10, 400, 30 });

    EXPECT_EQ(table->GetObjectsRect(), CSRect(10, 10, 400, 30));
    EXPECT_EQ(TableTools::CalcIntercellDistance(*table, true), 30);
    EXPECT_EQ(TableTools::CalcIntercellDistance(*table, false), -1);
    EXPECT_FALSE(TableTools::IsRowEmpty(*table, 0, 5, 0));
    EXPECT_TRUE(TableTools::IsRowEmpty(*table, 0, 5, 30));
    EXPECT_TRUE(TableTools::IsRowEmpty(*table, 1, 5, 0));
    EXPECT_FALSE(TableTools::IsRowEmpty(*table, 2, 5, 0));
}

TEST(TableMergers, JoinAHeaderThatNoRuleParts)
{
    CTestGrid grid{ .model = TSM_ExplicitSeparators,
        .rows = { Horz(100, black) },
        .columns = { Vert(300, black, 96, 300) },
        .text = { { 10, 10, 90, 30 }, { 310, 10, 390, 30 } } };
    EXPECT_THAT(grid.Build()->GetCellsStructure().Cells(), ElementsAre(HasRect({ 0, 0, 600, 100 }), _, _));
    for (const auto model : { TSM_General, TSM_SingleLine }) {
        grid.model = model;
        EXPECT_EQ(grid.CellsCount(), 4);
    }
}

TEST(TableMergers, JoinCellsThatShareText)
{
    const auto countCells = [](TTableStructureModel model, unsigned cause, int textRight) {
        return CTestGrid{
            .model = model,
            .columns = { Vert(300, cause) },
            .text = { { 100, 10, textRight, 30 }, { 400, 100, 500, 120 } }
        }.CellsCount();
    };
    EXPECT_EQ(countCells(TSM_General, white, 306), 2);
    EXPECT_EQ(countCells(TSM_General, white, 307), 1);
    EXPECT_EQ(countCells(TSM_General, black, 350), 2);
    EXPECT_EQ(countCells(TSM_General, SC_GradientSeparator, 307), 2);
    EXPECT_EQ(countCells(TSM_General, SC_GradientSeparator, 350), 1);
    EXPECT_EQ(countCells(TSM_KeyValue, white, 350), 2);
}

TEST(TableMergers, JoinRowsOfWrappedText)
{
    const CSRect key(10, 76, 200, 96);
    const CSRect value(310, 76, 500, 96);
    const struct {
        const char* name;
        unsigned cause;
        CArray<CSRect> text;
        int rowsCount;
    } cases[] = {
        { "wrapped", white, { key, value, key.Shifted(0, 28) }, 1 },
        { "ruled", black, { key, value, key.Shifted(0, 28) }, 2 },
        { "far below", white, { key, value, key.Shifted(0, 41) }, 2 },
        { "indented", white, { key.Shifted(40, 0), value, key.Shifted(0, 28) }, 1 },
        { "indented too far", white, { key.Shifted(41, 0), value, key.Shifted(0, 28) }, 2 },
        { "two full rows", white, { key, value, key.Shifted(0, 28), value.Shifted(0, 28) }, 2 },
        { "a value under its key", white, { key, value.Shifted(0, 28) }, 1 },
        { "a new key", white, { value, key.Shifted(0, 28) }, 2 },
    };
    for (const auto& [name, cause, text, rowsCount] : cases) {
        const CTestGrid grid{ .rows = { Horz(100, cause) }, .columns = { Vert(300, black) }, .text = text };
        EXPECT_EQ(grid.Build()->GetRowsCount(), rowsCount) << name;
    }
}

TEST(TableMergers, JoinBoxesAndEmptyColumns)
{
    // The lower row is one box with one text, which the upper row's boundary cuts.
    CTestGrid box{
        .rows = { Horz(100, black) }, .columns = { Vert(300, black, 0, 100) }, .text = { { 10, 150, 90, 170 } }
    };
    EXPECT_EQ(box.CellsCount(), 3);
    box.text.emplace_back(310, 150, 390, 170);
    EXPECT_EQ(box.CellsCount(), 4);

    // The middle column lies between two rules that each stop short, and its cells go to their open sides.
    const CTestGrid column{ .rows = { Horz(100, black, 0, 200) },
        .columns = { Vert(200, black, 0, 100), Vert(400, black, 100, 300) },
        .text = { { 10, 10, 90, 30 }, { 410, 10, 490, 30 }, { 10, 150, 90, 170 }, { 410, 150, 490, 170 } } };
    EXPECT_THAT(column.Build()->GetCellsStructure().Cells(),
        IsSupersetOf({ HasRect({ 200, 0, 600, 100 }), HasRect({ 0, 100, 400, 300 }) }));
}

TEST(TableMergers, SeekNoBoxIntoACellThatReachesPastTheRuledEdge)
{
    // The rule over the lower left cell ends at a right column of one tall cell.
    const auto table = CTestGrid{ .rows = { Horz(100, black, 0, 300) }, .columns = { Vert(300, SC_WhiteGap) } }.Cut();
    CTableCellsStructure& cells = table->GetCellsStructureRW();
    cells.Merge(cells.Cells().at(1), SD_Bottom);

    CEmptyTableCellsMerger(*table).Merge();
    EXPECT_THAT(cells.Cells(),
        ElementsAre(HasRect({ 0, 0, 300, 100 }), HasRect({ 300, 0, 600, 300 }), HasRect({ 0, 100, 300, 300 })));
}

TEST(TableSplitter, PartsAColumnAtACommonWhiteGap)
{
    CTestGrid grid{ .rows = { Horz(100, black), Horz(200, black) },
        .text = { { 100, 110, 260, 130 }, { 320, 110, 400, 130 }, { 100, 210, 280, 230 }, { 340, 210, 400, 230 } } };
    EXPECT_EQ(grid.Build()->GetColumnsCount(), 1);

    grid.text.emplace_back(200, 10, 404, 30);
    const auto table = grid.Build();
    ASSERT_EQ(table->GetColumnsCount(), 2);
    const CTableSplitPoint& added = *table->GetGridStructure().GetVertSplitPoints().front();
    EXPECT_EQ(added.Rect(), CSRect(280, 0, 320, 300));
    EXPECT_EQ(added.SplitPoint->GetCause(), SC_CellWhiteGap);
    EXPECT_THAT(added.SpanningCells, ElementsAre(HasRect({ 0, 0, 600, 100 })));
}

} // namespace
} // namespace Paginax
