/*
 * Checks how the aspects by which two structures of one table are compared award their points. A
 * case describes each rival as a CScoredTable, changes a few of its fields and lets Make build the
 * structure that an aspect reads. A positive number favours the first rival and a negative one the
 * second. Fields are changed step by step and the same description is used again, so the order of
 * statements within a test matters.
 */
#include "ScoredTable.h"

#include "elements/tables/structure/comparators/TableStructuresComparator.h"
#include "support/TestPage.h"

namespace Paginax {
namespace {

// Every aspect gives the opposite points for the opposite order.
int points(const auto& aspect, const CScoredTable& first, const CScoredTable& second)
{
    // Both orders are checked on freshly built tables, so an aspect that favours whichever table
    // comes first fails here even if the expected number is right.
    const int result = aspect.Compare(*first.Make(), *second.Make());
    EXPECT_EQ(aspect.Compare(*second.Make(), *first.Make()), -result);
    return result;
}

// The table comes by value, so the caller's description stays as it was and can serve as the
// rival.
CScoredTable withExtraRow(CScoredTable table, const CPtr<const CSplitPoint>& boundary)
{
    table.rows.push_back(boundary);
    // The new boundary was put at the end, and the rows have to run from top to bottom.
    SortBy(table.rows, &CSplitPoint::GetPosition);
    return table;
}

TEST(TableStructuresComparator, QualityBreaksATieAndAnEqualNeverWins)
{
    const CTestPage page;
    const CTableStructuresComparator comparator(page.Objects());
    const auto make = [](int quality) { return CScoredTable().Make(CQuality(quality)); };
    EXPECT_FALSE(comparator.Compare(*make(900), *make(900)));
    EXPECT_TRUE(comparator.Compare(*make(901), *make(900)));
    // A lead of 3 earns no point and one of 4 does, yet 901 beat 900 above: when the points are
    // level, the comparator still looks at the bare quality.
    EXPECT_EQ(CTableStructuresComparatorByQuality().Compare(*make(903), *make(900)), 0);
    EXPECT_EQ(CTableStructuresComparatorByQuality().Compare(*make(900), *make(904)), -1);

    const auto withEmptyRow = withExtraRow(CScoredTable(), Horz(290, SC_WhiteGap)).Make(CQuality(930));
    EXPECT_TRUE(comparator.Compare(*make(900), *withEmptyRow)) << "the other aspects outweigh a little quality";
}

TEST(TableStructuresComparator, EmptyAreaCountsExceptAgainstARuledTable)
{
    // The erased strip is 200 of the 600 pixels of width over the full height, a third of the
    // table, hence 33 points.
    CScoredTable sparse = CScoredTable().Erase({ 400, 0, 600, 300 });
    EXPECT_EQ(points(CTableStructuresComparatorByEmptyCells(), CScoredTable(), sparse), 33);
    sparse.isRuled = true;
    EXPECT_EQ(points(CTableStructuresComparatorByEmptyCells(), CScoredTable(), sparse), 0);

    CScoredTable huge;
    // Only the rectangle grows; the text and the boundaries keep their places.
    huge.rect = { 0, 0, 6000, 7000 };
    EXPECT_EQ(points(CTableStructuresComparatorByEmptyCells(), CScoredTable(), huge), 72);
}

TEST(TableStructuresComparator, LowEmptyExtraRowLoses)
{
    const CScoredTable ruled(SC_BlackSeparator, SC_BlackSeparator);
    // The boundary at 140 cuts a strip of ten pixels off the row that ends at 150. Three aspects
    // count against that one strip, each with its own weight.
    const CScoredTable extra = withExtraRow(ruled, Horz(140, SC_WhiteGap));
    EXPECT_EQ(points(CTableStructuresComparatorByEmptyRows(), ruled, extra), 5);
    EXPECT_EQ(points(CTableStructuresComparatorByULikeEmptyCells(), ruled, extra), 3);
    EXPECT_EQ(points(CTableStructuresComparatorByCellsDimension(), ruled, extra), 8);
}

TEST(TableStructuresComparator, ThickWhiteBoundaryWinsAndThinOneLoses)
{
    const auto pointsOfBand = [](int top, int bottom) {
        // The row from 100 to 150 is emptied first so that the band lies in clear space. Each band
        // is centred on 125, which leaves its thickness as the one thing that varies: 24 pixels
        // win 4 points, 4 are neutral and 2 lose.
        CScoredTable table = CScoredTable().Erase({ 0, 100, 600, 150 });
        const auto band = MakeObject<CSplitPoint>(false, CSRect(0, top, 600, bottom), SC_WhiteGap);
        return points(CTableStructuresComparatorBySplitPointsThickness(), withExtraRow(table, band), table);
    };
    EXPECT_EQ(pointsOfBand(113, 137), 4);
    EXPECT_EQ(pointsOfBand(123, 127), 0);
    EXPECT_EQ(pointsOfBand(124, 126), -2);
}

TEST(TableStructuresComparator, UnsplitColumnOfFiguresLoses)
{
    CScoredTable unsplit;
    unsplit.merged = { { 200, 50, 400, 300 } };
    EXPECT_EQ(points(CTableStructuresComparatorByUnsplittedDigitColumns(), CScoredTable(), unsplit), 100);
    EXPECT_EQ(points(CTableStructuresComparatorByTextDimension(), CScoredTable(), unsplit), 16);
    // The same merge over the left column costs nothing, so the points depend on what the merged
    // column holds and not on the merging alone.
    unsplit.merged = { { 0, 50, 200, 300 } };
    EXPECT_EQ(points(CTableStructuresComparatorByUnsplittedDigitColumns(), CScoredTable(), unsplit), 0);
}

TEST(TableStructuresComparator, WideGapInACellIsAMissedRow)
{
    CScoredTable table = CScoredTable().Erase({ 0, 50, 200, 100 });
    // Both rivals lack the text between 50 and 100. Merging the three upper cells of the left
    // column then encloses that hole in one cell, and this is the only difference between them.
    CScoredTable unsplit = table;
    unsplit.merged = { { 0, 0, 200, 150 } };
    EXPECT_EQ(points(CTableStructuresComparatorByInterlineDistance(), table, unsplit), 2);
}

TEST(TableStructuresComparator, ColumnBoundaryInClearSpaceWins)
{
    CScoredTable coarse;
    coarse.columns.pop_back();
    EXPECT_EQ(points(CTableStructuresComparatorByVerticalSplits(), CScoredTable(), coarse), 6);
    CScoredTable bridged;
    // The boundary at 400 earned 6 points when it was clear in all six rows. Here two rows run
    // across it and 2 points are left, so each bridged row takes away two.
    bridged.merged = { { 200, 0, 600, 50 }, { 200, 50, 600, 100 } };
    EXPECT_EQ(points(CTableStructuresComparatorByVerticalSplits(), bridged, coarse), 2);
}

// Two columns: a long text on the left and a short one on the right, with a wide clear gap between them.
CScoredTable twoColumns(const CPtr<const CSplitPoint>& boundary)
{
    CScoredTable table;
    table.columns = { boundary };
    table.text.clear();
    for (int y = 0; y < 300; y += 50) {
        // The left text ends at 300 and the right one starts at 520, so boundaries at 400, 450 and
        // 500 all stand in the same clear gap.
        table.text.emplace_back(20, y + 15, 300, y + 35);
        table.text.emplace_back(520, y + 15, 580, y + 35);
    }
    return table;
}

TEST(TableStructuresComparator, DrawnColumnBoundaryIsNotJudgedByItsWhiteSpace)
{
    const auto drawn = twoColumns(Vert(500, SC_Inversion));
    const auto clear = twoColumns(Vert(400, SC_WhiteGap));
    const CTableStructuresComparatorByVerticalSplits splits;
    // Six rows of a clear gap give six points; beside a line that bounds every cell there is no gap to judge.
    EXPECT_EQ(points(splits, twoColumns(Vert(500, SC_WhiteGap)), clear), 0);
    EXPECT_EQ(points(splits, drawn, clear), -6);

    // Left cells of 500 of the 600 pixels exceed four fifths of the width: each costs 1008 twice, and the size
    // quality counts twice, 693 in all, 331 below the other: 10 points.
    EXPECT_EQ(points(CTableStructuresComparatorByCellsGeometry(), drawn, clear), -10);
    // Four fifths of 600 is 480, and the left columns of 400 and 450 both stay below it.
    EXPECT_EQ(points(CTableStructuresComparatorByCellsGeometry(), clear, twoColumns(Vert(450, SC_WhiteGap))), 0)
        << "neither column is wider than four fifths";
}

TEST(TableStructuresComparator, ColumnOfCheckMarksIsSetApart)
{
    CTestPage page;
    for (int y = 0; y < 300; y += 50) {
        page.Word({ 220, y + 15, 280, y + 35 });
        page.Mark({ 340, y + 15, 360, y + 35 });
    }
    CScoredTable apart;
    // Inserted between the boundaries at 200 and 400 to keep the columns in order. At 320 it parts
    // the words, which end at 280, from the marks, which start at 340.
    apart.columns.insert(apart.columns.begin() + 1, Vert(320, SC_WhiteGap));
    EXPECT_EQ(points(CTableStructuresComparatorByCheckmarkCells(page.Objects()), apart, CScoredTable()), 5);
}

TEST(TableStructuresComparator, HeaderEndsAtARuleThatStandsOut)
{
    const CTestPage page;
    const CTableStructuresComparatorByHorzHeader aspect(page.Objects());
    CScoredTable plain;
    plain.model = TSM_SingleLine;
    plain.rows[0] = Horz(50, SC_BlackSeparator);
    CScoredTable headed = plain;
    headed.headerRows = 1;
    EXPECT_EQ(points(aspect, headed, plain), 6);
    EXPECT_EQ(points(aspect, headed, CScoredTable()), 0) << "the rival is not built from lines";
    // Here the rival has lost the text of its first two cells in the top row, which raises the
    // header's lead from 6 to 8.
    EXPECT_EQ(points(aspect, headed, CScoredTable(plain).Erase({ 0, 0, 400, 50 })), 8);

    headed.columns[0] = Vert(200, SC_BlackSeparator, 50);
    headed.rows[3] = Horz(200, SC_DottedSeparator);
    EXPECT_EQ(points(aspect, headed, plain), 9);
    // A solid rule in the body is as strong as the one under the header, which then no longer
    // stands out; the dotted one did no such harm.
    headed.rows[3] = Horz(200, SC_BlackSeparator);
    EXPECT_EQ(points(aspect, headed, plain), -1);

    // The rules set above are still in place, so the -12 includes their effect.
    headed.headerRows = 6;
    EXPECT_EQ(points(aspect, headed, plain), -12) << "a header of all rows has no boundary, and is oversized";
}

} // namespace
} // namespace Paginax
