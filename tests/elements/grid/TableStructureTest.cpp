/*
 * Checks how a table's cells are cut along lines, merged again and measured, by comparing them
 * with expected rectangles or with a slower reference. There are two such references:
 * splitOneByOne stands against SplitAll, compared through describe, and CWalkingEmptyCellsMerger
 * stands against CEmptyTableCellsMerger, compared through describeCells. Both comparisons go
 * through text, because the structures compared consist of different cell objects. Tests that call
 * Cut examine the cut cells or run a merger on them by hand, while those that call Build examine
 * the finished table. The random engines have fixed seeds, so a failing step or round recurs on
 * the next run.
 */
#include "TestGrid.h"

#include "elements/grid/merging/TableCellsMergers.h"
#include "toolset/geometry/Rects.h"
#include "toolset/ranges/ArrayExt.h"
#include "toolset/ranges/Selection.h"

#include <map>
#include <random>
#include <sstream>

namespace Paginax {
namespace {

using namespace testing;

constexpr unsigned black = SC_BlackSeparator;
constexpr unsigned white = SC_WhiteGap;

// Five rows and five columns, at 50 to 250, cut and rejoin a square of 300 pixels. A step makes at
// most one change, the first of four that applies, and the graph is checked after it, so the step
// number in a failure names the change that broke it.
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
        // The box around two random cells. Both may be the same cell, and the box may cut through
        // others, so the structure is asked below whether it can be merged.
        const CSRect box = cell->Rect() | pick(all)->Rect();
        if (cell->Top() < row->GetPosition() && cells.IsSplitHorizontallyPossible(cell, row)) {
            cells.SplitHorizontally(cell, row, false);
        } else if (cell->Left() < column->GetPosition() && cells.IsSplitVerticallyPossible(cell, column)) {
            cells.SplitVertically(cell, column, false);
        } else if (step % 8 == 0 && cells.IsMergePossible(box)) {
            ASSERT_EQ(cells.Merge(box)->Rect(), box);
        } else if (cells.IsMergePossible(cell, side)) {
            // Counted before the merge, which changes the neighbours on that side. A side with
            // several neighbours is the harder case, since one merge then takes in more than one
            // cell.
            multipleMergesCount += cells.GetNeighboursCount(cell, side) > 1;
            cells.Merge(cell, side);
        }
        ASSERT_TRUE(cells.IsValid()) << step;
    }
    // Guards the test itself: without enough merges over several neighbours, the validity checks
    // above would say little about them.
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
    // The first cell is now { 0, 0, 200, 100 }, and this cut leaves { 100, 0, 200, 100 } touching
    // the right column in its place. That new cell must take over its place in the right column's
    // list of neighbours, ahead of { 0, 100, 200, 300 }, rather than go to the end.
    cells.SplitVertically(cells.GetFirstCell(), inner.get(), false);

    const auto cellAt = [&](const CSRect& rect) {
        const auto all = std::as_const(cells).Cells();
        return *std::ranges::find_if(all, [&](const CTableCell* cell) { return cell->Rect() == rect; });
    };
    EXPECT_THAT(cells.GetNeighbours(cellAt({ 200, 0, 300, 300 }), SD_Left),
        ElementsAre(cellAt({ 100, 0, 200, 100 }), cellAt({ 0, 100, 200, 300 })));
    EXPECT_TRUE(cells.IsValid());
}

// The cuts one at a time, each handing out the fragments of the cell it cuts.
void splitOneByOne(CTableCellsStructure& cells, const CTableSplitPoints& splitPoints)
{
    for (const auto& splitPoint : splitPoints) {
        for (const CTableCell* cell : std::as_const(cells).Cells()) {
            if (splitPoint->IsVertical() && cells.IsSplitVerticallyPossible(cell, splitPoint.get()))
                cells.SplitVertically(cell, splitPoint.get(), true);
            else if (!splitPoint->IsVertical() && cells.IsSplitHorizontallyPossible(cell, splitPoint.get()))
                cells.SplitHorizontally(cell, splitPoint.get(), true);
        }
    }
}

// Every cell in order: its rectangle, its boundaries, its neighbours by their places and its fragments.
std::string describe(const CTableCellsStructure& cells, const CLineFragments& lines,
    const std::map<const CTableSplitPoint*, std::string>& names)
{
    const auto all = cells.Cells();
    // Neighbours are written as positions in the list of cells, not as addresses, so that two
    // structures cut in different ways give the same text when their graphs are the same.
    const auto placeOf = [&](const CTableCell* cell) { return std::ranges::find(all, cell) - all.begin(); };
    std::ostringstream text;
    for (const CTableCell* cell : all) {
        const CSRect& rect = cell->Rect();
        text << rect.left << ',' << rect.top << ',' << rect.right << ',' << rect.bottom;
        for (const TSide side : AllSides) {
            const CTableSplitPoint* boundary = cells.GetSplitPoint(cell, side);
            // A side without a boundary is written as a dash. For the others, at() throws when the
            // boundary has no name, so a split point that does not belong to the case cannot slip
            // through.
            text << " |" << (boundary == nullptr ? "-" : names.at(boundary)) << ':';
            for (const CTableCell* neighbour : cells.GetNeighbours(cell, side))
                text << ' ' << placeOf(neighbour);
        }
        text << " [";
        // A fragment is written by its position in the lines, which tells apart two fragments with
        // equal rectangles and also shows the order in which a cell holds them.
        for (const CLineFragment* fragment : cell->GetLineFragments())
            text << ' ' << std::ranges::find(lines, fragment) - lines.begin();
        text << " ]\n";
    }
    text << (cells.IsValid() ? "valid" : "not valid");
    return text.str();
}

// The input of one comparison. The borders are indexed by TSide, in the order left, top, right,
// bottom, and are null unless a case gives them.
struct CCutCase {
    CSRect rect;
    CSplitPoints rows;
    CSplitPoints columns;
    CArray<CSRect> text;
    std::array<CPtr<const CSplitPoint>, 4> borders{};
};

// Cut both ways, the rows first, as the table structure does.
std::string cutAndDescribe(const CCutCase& cutCase, bool isAllAtOnce)
{
    // Kept in a local for the whole function, because the cells refer to these fragments without
    // owning them.
    const auto lines = LinesOf(cutCase.text);
    std::array<std::unique_ptr<CTableSplitPoint>, 4> borders;
    for (const TSide side : AllSides)
        borders[side] = TableTools::CreateTableSplitPoint(cutCase.borders[side]);
    CTableCellsStructure cells(cutCase.rect, lines, borders[SD_Left].get(), borders[SD_Top].get(),
        borders[SD_Right].get(), borders[SD_Bottom].get());
    const auto rows = TableTools::CreateTableSplitPoints(cutCase.rows);
    const auto columns = TableTools::CreateTableSplitPoints(cutCase.columns);
    const auto split = [&](const CTableSplitPoints& splitPoints) {
        if (isAllAtOnce)
            cells.SplitAll(splitPoints);
        else
            splitOneByOne(cells, splitPoints);
    };
    // Fragments are put in order along the direction of the coming cuts: by top before the rows,
    // by left before the columns. Both ways of cutting start from the same order, so a difference
    // in the result comes from the cutting.
    cells.GetFirstCell()->SortLineFragments(SD_Top);
    split(rows);
    for (CTableCell* cell : cells.Cells())
        cell->SortLineFragments(SD_Left);
    split(columns);
    std::map<const CTableSplitPoint*, std::string> names;
    for (const TSide side : AllSides)
        names[borders[side].get()] = "border" + std::to_string(side);
    for (int index = 0; index < SizeOf(rows); ++index)
        names[rows[index].get()] = "row" + std::to_string(index);
    for (int index = 0; index < SizeOf(columns); ++index)
        names[columns[index].get()] = "column" + std::to_string(index);
    return describe(cells, *lines, names);
}

TEST(TableCells, CutAllAtOnceAsOneByOne)
{
    // Joins two pieces of a rule into one split point with a gap between them, such as a row ruled
    // from 0 to 40 and from 300 to 600. The first piece is taken by value, so that |= changes a
    // copy.
    const auto broken = [](CSplitPoint first, const CSplitPoint& second) {
        return MakeObject<CSplitPoint>(first |= second);
    };
    const CArray<CCutCase> cases{
        // Nothing to cut, and nothing to hand out.
        { .rect = { 0, 0, 600, 300 } },
        { .rect = { 0, 0, 600, 300 }, .rows = { Horz(100, white) }, .columns = { Vert(300, white) } },
        // Fragments on the lines, touching them, equal, and beyond the table.
        { .rect = { 0, 0, 600, 300 },
            .rows = { Horz(100, white), Horz(200, white) },
            .columns = { Vert(200, white), Vert(400, white) },
            .text = { { 190, 90, 210, 110 }, { 190, 90, 210, 110 }, { 0, 80, 200, 100 }, { 200, 100, 400, 120 },
                { 150, 95, 250, 130 }, { 0, 0, 600, 300 }, { 390, 199, 420, 201 }, { 500, 280, 700, 320 },
                { 100, 100, 100, 100 } } },
        // Lines at the same place, at the table's edge and outside it.
        { .rect = { 0, 0, 600, 300 },
            .rows = { Horz(0, white), Horz(100, white), Horz(100, white), Horz(300, white) },
            .columns = { Vert(-10, white), Vert(300, white), Vert(300, white), Vert(600, white) },
            .text = { { 290, 90, 310, 110 }, { 280, 50, 300, 60 }, { 300, 50, 320, 60 } } },
        // Rules, broken or whole, at the lines and the borders.
        { .rect = { 0, 0, 600, 300 },
            .rows = { broken(*Horz(100, black, 0, 40), *Horz(100, black, 300, 600)), Horz(200, black, 200, 400) },
            .columns = { broken(*Vert(200, black, 0, 90), *Vert(200, black, 150, 300)), Vert(400, white) },
            .text = { { 10, 96, 50, 104 }, { 196, 10, 204, 60 }, { 390, 190, 410, 210 }, { 0, 0, 600, 300 },
                { 198, 98, 202, 102 } },
            .borders = { Vert(2, black), Horz(2, black, 0, 300), Vert(598, white), Horz(298, black) } },
        // Lines out of order.
        { .rect = { 0, 0, 600, 300 },
            .rows = { Horz(200, white), Horz(100, white) },
            .columns = { Vert(400, white), Vert(200, white) },
            .text = { { 190, 90, 210, 110 }, { 390, 190, 410, 210 } } },
    };
    for (int index = 0; index < SizeOf(cases); ++index)
        EXPECT_EQ(cutAndDescribe(cases[index], true), cutAndDescribe(cases[index], false)) << index;

    std::minstd_rand random(20261229);
    // Gives 0 to limit - 1, so the limit must be positive. The callers below pass constants, table
    // sizes of at least 100 or sizes of arrays they have found not to be empty.
    const auto below = [&](int limit) { return static_cast<int>(random() % limit); };
    for (int round = 0; round < 300; ++round) {
        CCutCase cutCase{ .rect = { 0, 0, 200 + below(400), 100 + below(200) } };
        const auto lineAt = [&](bool isVertical, int position) {
            const int length = isVertical ? cutCase.rect.bottom : cutCase.rect.right;
            const unsigned cause = below(3) == 0 ? black : white;
            // The end lies past the start in every combination: the start is at most length - 1,
            // and the end is either length or at least start + 1. A line may also run beyond the
            // table, as far as 2 * length - 1.
            const int start = below(2) == 0 ? 0 : below(length);
            const int end = below(2) == 0 ? length : start + 1 + below(length);
            return isVertical ? Vert(position, cause, start, end) : Horz(position, cause, start, end);
        };
        CArray<int> rowPlaces;
        CArray<int> columnPlaces;
        // Up to eleven lines, placed from 10 pixels before the table to 9 past its end. This
        // yields lines outside the table, on its edge and at the same place as another.
        for (int count = below(12); count > 0; --count)
            rowPlaces.push_back(below(cutCase.rect.bottom + 20) - 10);
        for (int count = below(12); count > 0; --count)
            columnPlaces.push_back(below(cutCase.rect.right + 20) - 10);
        // Mostly ascending, as the callers give them; now and then not.
        if (round % 10 != 0) {
            std::ranges::sort(rowPlaces);
            std::ranges::sort(columnPlaces);
        }
        for (const int place : rowPlaces)
            cutCase.rows.push_back(lineAt(false, place));
        for (const int place : columnPlaces)
            cutCase.columns.push_back(lineAt(true, place));
        for (int count = below(60); count > 0; --count) {
            // Often on or beside a line.
            const int left = below(3) == 0 && !columnPlaces.empty()
                ? columnPlaces[below(SizeOf(columnPlaces))] - below(12)
                : below(cutCase.rect.right);
            const int top = below(3) == 0 && !rowPlaces.empty() ? rowPlaces[below(SizeOf(rowPlaces))] - below(12)
                                                                : below(cutCase.rect.bottom);
            // The width is 0 to 49 and the height 0 to 29, so empty rectangles occur as well. A
            // fragment placed by a line starts up to 11 pixels before it, and may therefore end
            // short of it, touch it or straddle it.
            cutCase.text.push_back({ left, top, left + below(50), top + below(30) });
        }
        // Half of the rounds get borders, 2 pixels inside the table's edges; the others keep them
        // null.
        if (below(2) == 0) {
            cutCase.borders = { lineAt(true, 2), lineAt(false, 2), lineAt(true, cutCase.rect.right - 2),
                lineAt(false, cutCase.rect.bottom - 2) };
        }
        ASSERT_EQ(cutAndDescribe(cutCase, true), cutAndDescribe(cutCase, false)) << round;
    }
}

// The line stands at 300. The first text reaches only 5 pixels past it and stays with the left
// cell alone; the second lies 50 pixels on either side and belongs to both cells.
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
    // Both rules have the same gap, from 40 to 60, and are asked with the same { 1, 2 }. The
    // column still counts as separating the first cell from its neighbour, but the row does not.
    EXPECT_TRUE(cells.HasExplicitSeparatorSplit(first, SD_Right, { 1, 2 }));
    EXPECT_FALSE(cells.HasExplicitSeparatorSplit(first, SD_Bottom, { 1, 2 }));
    // The rules lie at 100 and reach 2 pixels to either side. Without them the cell ends at 98,
    // and with them at 102.
    EXPECT_EQ(cells.CalculateRectWithoutExplicitBorders(first), CSRect(0, 0, 98, 98));
    EXPECT_EQ(cells.CalculateRectWithExplicitBorders(first), CSRect(0, 0, 102, 102));
    // The rules end before they reach the last cell.
    EXPECT_EQ(cells.CalculateRectWithExplicitBorders(cells.Cells().back()), CSRect(100, 100, 600, 300));
}

TEST(TableCells, DescribeTheirLines)
{
    const auto table =
        CTestGrid{ .text = { { 0, 0, 9, 6 }, { 0, 6, 9, 10 }, { 0, 15, 9, 25 }, { 0, 30, 9, 43 } } }.Cut();
    // The first two fragments touch at 6 and count as one line from 0 to 10, so there are three
    // lines, 10, 10 and 13 high. Their mean is 11 and their deviation the root of (1 + 1 + 4) / 3,
    // about 1.414, while the reported height of 10 is the median. The gaps, 10 to 15 and 25 to 30,
    // are both 5, hence a deviation of 0.
    EXPECT_THAT(
        table->GetCellsStructure().GetFirstCell()->GetProperties(), FieldsAre(3, 10, DoubleNear(1.414, 0.001), 5, 0));
    // A cell without lines reports -1 for the height and the gap, which keeps "nothing to measure"
    // apart from a measured 0.
    EXPECT_THAT(CTableCell().GetProperties(), FieldsAre(0, -1, 0, -1, 0));
}

TEST(TableStructure, ListsTheCellsOfEveryBoundaryAndCorrectsHeaders)
{
    const auto table = CTestGrid{
        .rows = { Horz(100, black) },
        .columns = { Vert(100, black), Vert(200, black), Vert(300, black), Vert(400, black), Vert(500, black) }
    }.Cut();
    table->SetHeaderColumnsAndRows(2, 1, 1, 0);
    // Two columns on the left, one row at the top and one column on the right are headers, which
    // leaves 200 to 500 across and 100 to 300 down.
    EXPECT_EQ(table->GetBodyRect(), CSRect(200, 100, 500, 300));

    CTableCellsStructure& cells = table->GetCellsStructureRW();
    const CTableCell* wide = cells.Merge({ 0, 0, 400, 100 });
    for (const CSRect box : { CSRect(0, 100, 200, 300), CSRect(400, 0, 600, 300) })
        cells.Merge(box);
    // After the merges no cell begins or ends at 100 or 500, so those two columns are dropped. The
    // lists of cells kept by the remaining split points are then out of date, and the table stays
    // invalid until they are built again.
    table->FilterTransparentTableSplitPoints();
    EXPECT_FALSE(table->IsValid());
    table->InitializeTableSplitPointsCellsInfo();
    EXPECT_TRUE(table->IsValid());

    const CTableSplitPoints& columns = table->GetGridStructure().GetVertSplitPoints();
    ASSERT_THAT(Mapped(columns, &CTableSplitPoint::GetPosition), ElementsAre(200, 300, 400));
    // The wide cell runs from 0 to 400, so it crosses the column at 300 and ends at the one at
    // 400.
    EXPECT_THAT(columns[1]->SpanningCells, ElementsAre(wide));
    EXPECT_THAT(columns[2]->EndingCells, ElementsAre(wide, HasRect({ 300, 100, 400, 300 })));
    // The header column on the right went with its boundary at 500, so the body now reaches the
    // table's edge at 600. On the left it still starts at 200, now behind one merged column
    // instead of two.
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
    // From the right end of the first objects, 280, to the left end of the second, 310. The
    // objects all lie in one row, so there is no distance to measure in the other direction, and
    // the result is -1.
    EXPECT_EQ(TableTools::CalcIntercellDistance(*table, true), 30);
    EXPECT_EQ(TableTools::CalcIntercellDistance(*table, false), -1);
    // The objects of row 0 lie between 10 and 30: the row is not empty when the last argument is
    // 0, but counts as empty when it is 30. Rows 1 and 2 have no objects; what sets row 2 apart is
    // the column's rule, which runs from 200 to 300 and so through that row.
    EXPECT_FALSE(TableTools::IsRowEmpty(*table, 0, 5, 0));
    EXPECT_TRUE(TableTools::IsRowEmpty(*table, 0, 5, 30));
    EXPECT_TRUE(TableTools::IsRowEmpty(*table, 1, 5, 0));
    EXPECT_FALSE(TableTools::IsRowEmpty(*table, 2, 5, 0));
}

TEST(TableMergers, JoinAHeaderThatNoRuleParts)
{
    // The column's rule begins at 96 and covers just the last 4 pixels of the header row. The
    // explicit separators model therefore joins the two header cells, although both hold text; the
    // other two models tried here keep all four cells.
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
    // One column at 300 and a text that starts at 100 and ends at textRight. The second text gives
    // the right cell content of its own, so that a join cannot be put down to an empty cell.
    const auto countCells = [](TTableStructureModel model, unsigned cause, int textRight) {
        return CTestGrid{
            .model = model,
            .columns = { Vert(300, cause) },
            .text = { { 100, 10, textRight, 30 }, { 400, 100, 500, 120 } }
        }.CellsCount();
    };
    // Across a white gap, a text reaching 6 pixels over the line leaves the cells apart and one
    // reaching 7 joins them. A gradient holds at 7 but gives way at 50, a black rule holds even at
    // 50, and in the key-value model the white gap does too.
    EXPECT_EQ(countCells(TSM_General, white, 306), 2);
    EXPECT_EQ(countCells(TSM_General, white, 307), 1);
    EXPECT_EQ(countCells(TSM_General, black, 350), 2);
    EXPECT_EQ(countCells(TSM_General, SC_GradientSeparator, 307), 2);
    EXPECT_EQ(countCells(TSM_General, SC_GradientSeparator, 350), 1);
    EXPECT_EQ(countCells(TSM_KeyValue, white, 350), 2);
}

TEST(TableMergers, JoinRowsOfWrappedText)
{
    // Key and value end at 96, just above the row line at 100. Shifted down by 28, a text starts
    // at 104, 8 pixels below the one above; shifted by 41 it starts at 117, a gap of 21, which is
    // more than the text height of 20.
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
    // With a second text the lower box would hold two cells with text, so it is no longer joined
    // and all four cells stay.
    box.text.emplace_back(310, 150, 390, 170);
    EXPECT_EQ(box.CellsCount(), 4);

    // The middle column lies between two rules that each stop short, and its cells go to their open sides.
    const CTestGrid column{ .rows = { Horz(100, black, 0, 200) },
        .columns = { Vert(200, black, 0, 100), Vert(400, black, 100, 300) },
        .text = { { 10, 10, 90, 30 }, { 410, 10, 490, 30 }, { 10, 150, 90, 170 }, { 410, 150, 490, 170 } } };
    // The upper middle cell has the rule at 200 on its left and is open at 400, so it joins to the
    // right and becomes { 200, 0, 600, 100 }. The lower one is ruled at 400 and open at 200, so it
    // joins to the left and becomes { 0, 100, 400, 300 }.
    EXPECT_THAT(column.Build()->GetCellsStructure().Cells(),
        IsSupersetOf({ HasRect({ 200, 0, 600, 100 }), HasRect({ 0, 100, 400, 300 }) }));
}

// The empty merger's columns are read from a map of the empty cells by their boundaries, made once a sweep; each must
// be what filtering all cells in their order gives.
TEST(TableMergers, FindTheEmptyCellsOfAColumnAsTheWalkOfAllCellsFinds)
{
    CTableSplitPoints columns;
    CTableSplitPoints rows;
    for (int position = 40; position < 400; position += 40) {
        columns.push_back(TableTools::CreateTableSplitPoint(Vert(position, black)));
        rows.push_back(TableTools::CreateTableSplitPoint(Horz(position, white)));
    }
    std::minstd_rand random(58);
    CArray<CSRect> text;
    for (int index = 0; index < 30; ++index) {
        const int left = static_cast<int>(random() % 380);
        const int top = static_cast<int>(random() % 380);
        text.emplace_back(left, top, left + 12, top + 10);
    }
    // The cells hold their lines by plain pointers.
    const auto lines = LinesOf(text);
    CTableCellsStructure cells({ 0, 0, 400, 400 }, lines, nullptr, nullptr, nullptr, nullptr);
    const auto pick = [&](const auto& items) -> auto&
    {
        return items[random() % items.size()];
    };
    // Null stands for both edges of the table, which have no border here. The pair of two nulls
    // thus means cells as wide as the table, and pairs in the wrong order must give an empty list
    // both ways.
    CArray<const CTableSplitPoint*> boundaries{ nullptr };
    for (const auto& column : columns)
        boundaries.push_back(column.get());

    int columnsFound = 0;
    for (int step = 0; step < 2000; ++step) {
        const CTableCell* cell = pick(cells.Cells());
        const CTableSplitPoint* row = pick(rows).get();
        const CTableSplitPoint* column = pick(columns).get();
        const TSide side = pick(AllSides);
        if (cell->Top() < row->GetPosition() && cells.IsSplitHorizontallyPossible(cell, row))
            cells.SplitHorizontally(cell, row, false);
        else if (cell->Left() < column->GetPosition() && cells.IsSplitVerticallyPossible(cell, column))
            cells.SplitVertically(cell, column, false);
        else if (step % 3 == 0 && cells.IsMergePossible(cell, side))
            cells.Merge(cell, side);
        if (step % 50 != 0)
            continue;

        // Built anew for each of the 40 comparisons, because the splits and merges in between
        // change the cells that it was made from.
        const CEmptyCellsByColumn emptyCells(cells);
        for (const CTableSplitPoint* left : boundaries) {
            for (const CTableSplitPoint* right : boundaries) {
                const CTableCells walked = Filtered(std::as_const(cells).Cells(), [&](const CTableCell* each) {
                    return !each->HasLineFragments() && cells.GetSplitPoint(each, SD_Left) == left
                        && cells.GetSplitPoint(each, SD_Right) == right;
                });
                ASSERT_EQ(emptyCells.Between(left, right), walked) << step;
                columnsFound += !walked.empty();
            }
        }
    }
    // Most of the pairs compared could be empty on both sides and agree trivially; this and the
    // next line make sure that columns were found and that some cell had text to be filtered out.
    EXPECT_GT(columnsFound, 200);
    EXPECT_THAT(cells.Cells(), Contains(Property(&CTableCell::HasLineFragments, true)));
}

// The empty cells merger as it walked all cells for every box it tried and for every column pair.
class CWalkingEmptyCellsMerger {
public:
    explicit CWalkingEmptyCellsMerger(CTableStructure& table)
        : table(table)
        , cells(table.GetCellsStructureRW())
    {
    }

    // What the boxes came to, for a test to know that it met each case.
    struct CCounts {
        int Merged = 0;
        int Tall = 0;
    };

    // Tries each cell as the top left corner of a box first, and only then joins empty columns, so
    // the columns are judged on the cells that the boxes have left.
    void Merge(CCounts& counts) const
    {
        for (const CTableCell* cell = cells.GetFirstCell(); cell != nullptr; cell = cells.GetNextCell(cell)) {
            const auto box = findBox(cell);
            if (box && shouldMergeBox(*box)) {
                // The height is compared before the merge, which puts a new cell in place of this
                // one. The walk then goes on from the merged cell, not from one that the merge may
                // have removed.
                counts.Tall += box->Height() > cell->Height();
                cell = cells.Merge(*box);
                ++counts.Merged;
            }
        }
        // The search starts again from the first column after a join, since a join changes the
        // cells of neighbouring columns. A join lowers the number of cells, so the loop ends.
        while (mergeFirstEmptyColumn()) { }
    }

private:
    const CTableStructure& table;
    CTableCellsStructure& cells;

    // Tells whether no explicit rule closes this side of the cell. The side must have a boundary,
    // so callers first make sure that the cell is not at the table's edge there or that it has a
    // neighbour to merge with.
    bool isTransparent(const CTableCell* cell, TSide side) const
    {
        const CTableSplitPoint* boundary = cells.GetSplitPoint(cell, side);
        VEXO_ASSUME(boundary != nullptr && boundary->SplitPoint->PositionAxis() == AxisOf(side));
        const CSplitPoint& splitPoint = *boundary->SplitPoint;
        const TAxis along = splitPoint.Axis();
        const CSInterval middle = cell->Rect().Interval(along).Inflated(-rational(1, 4).TruncOf(table.GetLineHeight()));
        return std::ranges::none_of(splitPoint.GetSplitRects(), [&](const CSplitRect& piece) {
            return piece.HasCause(SC_Explicit) && piece.Rect.Interval(along).Intersects(middle);
        });
    }

    // Goes from cell to cell along a closed edge while the way forward is open, and returns the
    // last one reached, which may be the start. Forward is to the right along the top or bottom
    // edge and down along the left or right one. The edge of the last cell is not tested here;
    // shouldMergeBox does that.
    const CTableCell* walkAlongEdge(const CTableCell* start, TSide edge) const
    {
        const TSide forward = EndSide(CrossAxis(AxisOf(edge)));
        const bool isTableEdge = cells.IsBorderCell(start, edge);
        const CTableCell* cell = start;
        while ((isTableEdge || !isTransparent(cell, edge)) && !cells.IsBorderCell(cell, forward)
            && isTransparent(cell, forward)) {
            // The next cell must line up with the start on the edge followed. A cell that reaches
            // beyond that edge does not, and the walk stops before it.
            const CTableCell* next = FirstThat(cells.GetNeighbours(cell, forward),
                [&](const CTableCell* neighbour) { return neighbour->Rect().Side(edge) == start->Rect().Side(edge); });
            if (next == nullptr)
                break;
            cell = next;
        }
        return cell;
    }

    std::optional<CSRect> findBox(const CTableCell* corner) const
    {
        // Looks for the bottom right cell in two ways, along the top and then the right edge, and
        // along the left and then the bottom. A box is closed only if both ways end at the same
        // cell, other than the corner itself.
        const CTableCell* opposite = walkAlongEdge(walkAlongEdge(corner, SD_Top), SD_Right);
        if (opposite == corner || opposite != walkAlongEdge(walkAlongEdge(corner, SD_Left), SD_Bottom))
            return std::nullopt;
        // The two corner cells must share their top or their bottom. Two by two cells of equal
        // size are refused, while a corner cell beside one that is twice as tall and starts level
        // with it can pass.
        if (opposite->Top() != corner->Top() && opposite->Bottom() != corner->Bottom())
            return std::nullopt;
        return corner->Rect() | opposite->Rect();
    }

    bool shouldMergeBox(const CSRect& box) const
    {
        if (box.IsEmpty() || !cells.IsMergePossible(box))
            return false;
        const auto inside = ItemsOverlapping(std::as_const(cells).Cells(), box);
        for (const CTableCell* cell : inside) {
            for (const TSide side : AllSides) {
                const bool isOnOutline = cell->Rect().Side(side) == box.Side(side);
                // Sides on the outline must be closed and sides within the box open, so being
                // transparent and being on the outline must differ. Sides at the table's edge are
                // passed over, as they need no rule.
                if (!cells.IsBorderCell(cell, side) && isTransparent(cell, side) == isOnOutline)
                    return false;
            }
        }
        return CountIf(inside, &CTableCell::HasLineFragments) <= 1;
    }

    bool mergeFirstEmptyColumn() const
    {
        const CTableGridStructure& grid = table.GetGridStructure();
        const CTableSplitPoints& inner = grid.GetVertSplitPoints();
        // With inner lines at 200 and 400 this visits three columns: from the left border to 200,
        // from 200 to 400, and from 400 to the right border. A table without inner lines has
        // nothing to join to.
        for (int column = 0; !inner.empty() && column <= SizeOf(inner); ++column) {
            const bool isFirst = column == 0;
            const bool isLast = column == SizeOf(inner);
            const CTableSplitPoint* left = isFirst ? grid.GetLeftBorder() : inner[column - 1].get();
            const CTableSplitPoint* right = isLast ? grid.GetRightBorder() : inner[column].get();
            // Inner boundaries must be explicit on both sides of the column. The outer borders are
            // not asked, which also keeps a null border from being dereferenced.
            if ((isFirst || left->IsExplicit()) && (isLast || right->IsExplicit()) && mergeColumn(left, right))
                return true;
        }
        return false;
    }

    // Null unless there is exactly one neighbour on that side and the structure allows the merge.
    const CTableCell* findMergePartner(const CTableCell* cell, TSide side) const
    {
        if (cells.GetNeighboursCount(cell, side) != 1 || !cells.IsMergePossible(cell, side))
            return nullptr;
        return cells.GetSingleNeighbour(cell, side);
    }

    bool mergeColumn(const CTableSplitPoint* left, const CTableSplitPoint* right) const
    {
        const CTableCells column = Filtered(std::as_const(cells).Cells(), [&](const CTableCell* cell) {
            return !cell->HasLineFragments() && cells.GetSplitPoint(cell, SD_Left) == left
                && cells.GetSplitPoint(cell, SD_Right) == right;
        });
        // In a table 300 high with ten rows, the empty cells must add up to at least 225 pixels
        // and number at least eight. The count matters beside the height, as one cell over the
        // full height would pass the first test alone.
        if (TotalLength(column, AX_Vertical) < rational(3, 4) * table.Height()
            || SizeOf(column) < rational(4, 5) * table.GetRowsCount())
            return false;
        CTableCells leftGroup;
        CTableCells rightGroup;
        CTableCells undecided;
        // The cells are sorted into groups before anything is merged, so that their sides are
        // judged on the unchanged neighbours. A cell closed on both sides enters no group and
        // stays as it is.
        for (const CTableCell* cell : column | std::views::reverse) {
            const auto isOpen = [&](TSide side) {
                return findMergePartner(cell, side) != nullptr && isTransparent(cell, side);
            };
            if (isOpen(SD_Left))
                (isOpen(SD_Right) ? undecided : leftGroup).push_back(cell);
            else if (isOpen(SD_Right))
                rightGroup.push_back(cell);
        }
        // Cells open on both sides follow the side on which the decided cells are taller in total.
        // A tie goes to the left, also when no cell is decided.
        const bool isLeftLarger = TotalLength(leftGroup, AX_Vertical) >= TotalLength(rightGroup, AX_Vertical);
        AppendArray(undecided, isLeftLarger ? leftGroup : rightGroup);
        for (const CTableCell* cell : leftGroup)
            cells.Merge(cell, SD_Left);
        for (const CTableCell* cell : rightGroup)
            cells.Merge(cell, SD_Right);
        return !leftGroup.empty() || !rightGroup.empty();
    }
};

// Each cell in order: its rectangle, its text and the boundaries on its sides.
std::string describeCells(const CTableCellsStructure& cells)
{
    std::ostringstream text;
    for (const CTableCell* cell = cells.GetFirstCell(); cell != nullptr; cell = cells.GetNextCell(cell)) {
        text << cell->Rect() << ':';
        for (const CLineFragment* line : cell->GetLineFragments())
            text << ' ' << line->Rect();
        for (const TSide side : AllSides) {
            const CTableSplitPoint* boundary = cells.GetSplitPoint(cell, side);
            // Boundaries are written by position and texts by rectangle, because the tables
            // compared here were cut separately and share no split points to name.
            text << " | " << (boundary == nullptr ? -1 : boundary->GetPosition());
        }
        text << '\n';
    }
    return text.str();
}

// The empty merger finds the cells of each box it tries from the box's corner through their neighbours; on random
// ruled grids, some of whose cells are joined first, it must leave the cells that walking all cells left.
TEST(TableMergers, JoinTheBoxesAndColumnsThatTheWalksOfAllCellsJoined)
{
    std::minstd_rand random(4110);
    const auto below = [&](int limit) { return static_cast<int>(random() % limit); };
    CWalkingEmptyCellsMerger::CCounts counts;
    for (int page = 0; page < 600; ++page) {
        // Boundaries every 25 px down and 50 px across, each ruled over some of the stretches between those of the
        // other direction and white over the rest, so that ruled boxes of every shape appear.
        const auto boundary = [&](bool isVertical, int position, int length, int stretch) {
            CArray<CSplitRect> pieces;
            for (int start = 0; start < length; start += stretch) {
                // Laid out as a piece of a row and transposed for a column: the first piece of a
                // column at 50 is { 0, 48, 25, 52 }, which turns into { 48, 0, 52, 25 }.
                const CSRect along(start, position - 2, start + stretch, position + 2);
                pieces.emplace_back(isVertical ? along.Transposed() : along, below(2) == 0 ? black : white);
            }
            return MakeObject<CSplitPoint>(isVertical, pieces);
        };
        CTestGrid grid;
        for (int y = 25; y < 300; y += 25) {
            if (below(4) != 0)
                grid.rows.push_back(boundary(false, y, 600, 50));
        }
        for (int x = 50; x < 600; x += 50) {
            if (below(4) != 0)
                grid.columns.push_back(boundary(true, x, 300, 25));
        }
        for (int count = below(12); count > 0; --count) {
            const int left = below(580);
            const int top = below(285);
            grid.text.emplace_back(left, top, left + 12, top + 10);
        }
        // The same grid is cut twice, giving one table for each merger to change.
        const auto walked = grid.Cut();
        const auto found = grid.Cut();
        for (int step = below(page % 3 == 0 ? 150 : 20); step > 0; --step) {
            const auto all = walked->GetCellsStructure().Cells();
            const int index = below(SizeOf(all));
            // Top and bottom are listed twice, so two joins in three are tried vertically. This
            // makes the tall cells that boxes of more than one row need.
            const TSide side = std::array{ SD_Left, SD_Top, SD_Right, SD_Bottom, SD_Top, SD_Bottom }[below(6)];
            if (walked->GetCellsStructure().IsMergePossible(all[index], side)) {
                walked->GetCellsStructureRW().Merge(all[index], side);
                // The cell is found by its index, as the two tables have different cell objects.
                // The index still fits, because this table has not yet made the join and its cells
                // stand in the same order.
                found->GetCellsStructureRW().Merge(found->GetCellsStructure().Cells()[index], side);
            }
        }
        // Both tables must be equal before the mergers run; otherwise a difference afterwards
        // would not be theirs.
        ASSERT_EQ(describeCells(walked->GetCellsStructure()), describeCells(found->GetCellsStructure())) << page;

        CWalkingEmptyCellsMerger(*walked).Merge(counts);
        CEmptyTableCellsMerger(*found).Merge();
        ASSERT_EQ(describeCells(walked->GetCellsStructure()), describeCells(found->GetCellsStructure())) << page;
        ASSERT_TRUE(found->GetCellsStructure().IsValid()) << page;
    }
    // Boxes of one row, and a few taller ones that earlier joins made.
    EXPECT_GT(counts.Merged, 400);
    EXPECT_GT(counts.Tall, 0);
}

TEST(TableMergers, SeekNoBoxIntoACellThatReachesPastTheRuledEdge)
{
    // The rule over the lower left cell ends at a right column of one tall cell.
    const auto table = CTestGrid{ .rows = { Horz(100, black, 0, 300) }, .columns = { Vert(300, SC_WhiteGap) } }.Cut();
    CTableCellsStructure& cells = table->GetCellsStructureRW();
    cells.Merge(cells.Cells().at(1), SD_Bottom);

    // From the lower left cell, the ruled top edge at 100 leads to the tall cell, whose top is at
    // 0. It does not line up with the edge, so there is no box to close, and the three cells must
    // stay as they are.
    CEmptyTableCellsMerger(*table).Merge();
    EXPECT_THAT(cells.Cells(),
        ElementsAre(HasRect({ 0, 0, 300, 100 }), HasRect({ 300, 0, 600, 300 }), HasRect({ 0, 100, 300, 300 })));
}

TEST(TableSplitter, PartsAColumnAtACommonWhiteGap)
{
    CTestGrid grid{ .rows = { Horz(100, black), Horz(200, black) },
        .text = { { 100, 110, 260, 130 }, { 320, 110, 400, 130 }, { 100, 210, 280, 230 }, { 340, 210, 400, 230 } } };
    // The lower rows have gaps from 260 to 320 and from 280 to 340, which share 280 to 320. With
    // the top row empty the column is still not parted.
    EXPECT_EQ(grid.Build()->GetColumnsCount(), 1);

    // A text in the top row that runs across the common gap. The column is now parted at the gap,
    // 280 to 320, and the top row's cell stays whole and spans the new line.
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
