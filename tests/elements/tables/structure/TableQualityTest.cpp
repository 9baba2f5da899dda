/*
 * Scores hand-made tables and compares the results with exact values, where 1024 is the best and 0
 * the worst. Each test starts from a clean grid of six rows and three columns, spoils one thing
 * and checks the quality that should react. Qualities of the structure need only the table; those
 * of separators, texts and pictures also take the objects of a test page. The helpers build a new
 * structure and calculator for each score, so changes to a table or page count from the next call
 * on.
 */
#include "ScoredTable.h"

#include "elements/tables/structure/quality/TableQualityCalculator.h"
#include "support/TestPage.h"

namespace Paginax {
namespace {

using CCalculator = CTableQualityCalculator;

struct CModes {
    bool column = false;
    bool aggressive = false;
    bool verticalCjk = false;
};

int score(const CScoredTable& table, CQuality (CCalculator::*quality)() const, CModes modes = {})
{
    // The structure is a temporary that lives to the end of this statement. The calculator must
    // therefore be made and asked within the same expression, and only the number leaves it.
    return (CCalculator(*table.Make(), modes.column, modes.aggressive, modes.verticalCjk).*quality)().Value();
}

int structureScore(const CScoredTable& table, CModes modes = {})
{
    return score(table, &CCalculator::CalculateStructureQuality, modes);
}

// Free separators, then intersections.
std::pair<int, int> separatorScores(const CScoredTable& table, const CTestPage& page, CModes modes = {})
{
    // Only the column mode is passed on here; the other two modes have no effect on these scores.
    const auto [free, crossing] = CCalculator(*table.Make(), modes.column, false, false)
                                      .CalculateLayoutSeparatorsQuality(*page.Objects(), *page.LineFragments());
    return { free.Value(), crossing.Value() };
}

// Texts, then pictures.
std::pair<int, int> objectScores(
    const CScoredTable& table, const CTestPage& page, const CCalculator::TRegions& regions = {})
{
    const auto [texts, pictures] =
        CCalculator(*table.Make(), false, false, false)
            .CalculateTextsAndPicturesQuality(regions, *page.LineFragments(), *page.Objects(), false, false);
    return { texts.Value(), pictures.Value() };
}

TEST(TableQuality, CleanGridIsBestInEveryRespect)
{
    for (const auto quality : { &CCalculator::CalculateStructureQuality, &CCalculator::CalculateCellsCountQuality,
             &CCalculator::CalculateCellsGeometryQuality, &CCalculator::CalculateGapQuality,
             &CCalculator::CalculateStrangeSplitsPenalty }) {
        EXPECT_EQ(score(CScoredTable(), quality), 1024);
    }
}

TEST(TableQuality, OneRowIsDoubtfulAndOneColumnIsNoTable)
{
    CScoredTable row;
    row.rows.clear();
    // A single row keeps a low score, while a single column below gets none at all.
    EXPECT_EQ(score(row, &CCalculator::CalculateCellsCountQuality), 230);
    CScoredTable column;
    column.columns.clear();
    EXPECT_EQ(score(column, &CCalculator::CalculateCellsCountQuality), 0);
}

TEST(TableQuality, OnlyAggressiveModeForgivesVeryTallCells)
{
    CScoredTable table;
    // With no row boundaries left, the cells are 200 wide and 400 high.
    table.rect.bottom = 400;
    table.rows.clear();
    EXPECT_EQ(score(table, &CCalculator::CalculateCellsGeometryQuality), 0);
    EXPECT_EQ(score(table, &CCalculator::CalculateCellsGeometryQuality, { .aggressive = true }), 1024);
}

TEST(TableQuality, EmptyRowCostsAndTwiceAtTheEdge)
{
    // Erase drops the words that lie wholly in the area, here the third row. The gap quality falls
    // to a half, and to a quarter when the last row is the empty one.
    const CScoredTable inner = CScoredTable().Erase({ 0, 100, 600, 150 });
    EXPECT_EQ(structureScore(inner), 682);
    EXPECT_EQ(score(inner, &CCalculator::CalculateGapQuality), 512);
    EXPECT_EQ(score(CScoredTable().Erase({ 0, 250, 600, 300 }), &CCalculator::CalculateGapQuality), 256);
}

TEST(TableQuality, RunningTextIsNoTableUnlessItsRowsAreRuled)
{
    // Two columns of wide blocks, 40 high in rows of 50, leave only 10 pixels between rows, as in
    // running text. Only the cause of the row boundaries differs between the two scores.
    const auto prose = [](unsigned rowsCause) {
        CScoredTable table(rowsCause);
        table.columns = { Vert(300, SC_WhiteGap) };
        table.text.clear();
        for (int y = 0; y < 300; y += 50) {
            for (const int x : { 20, 320 })
                table.text.emplace_back(x, y + 5, x + 260, y + 45);
        }
        return table;
    };
    EXPECT_EQ(structureScore(prose(SC_WhiteGap)), 0);
    EXPECT_EQ(structureScore(prose(SC_BlackSeparator)), 1024);
}

TEST(TableQuality, CellsOfManyDifferentSizesDoNotOverflowTheCoverage)
{
    CScoredTable table;
    // The rows are 47, 53, 43, 59, 37 and 61 high and the columns 199, 211 and 190 wide, sizes
    // without a common factor. A common denominator for the heights alone would exceed 32 bits.
    // Each word still lies in its own cell, so only the sizes differ from the clean grid.
    table.rows = { Horz(47, SC_WhiteGap), Horz(100, SC_WhiteGap), Horz(143, SC_WhiteGap), Horz(202, SC_WhiteGap),
        Horz(239, SC_WhiteGap) };
    table.columns = { Vert(199, SC_WhiteGap), Vert(410, SC_WhiteGap) };
    EXPECT_EQ(structureScore(table), 1024);
}

TEST(TableQuality, EmptyCellDoesNotCloseTheGapAboveItsRow)
{
    // Only the middle cell of the third row is emptied; its neighbours still hold words, so the
    // row is not counted as empty.
    EXPECT_EQ(structureScore(CScoredTable().Erase({ 200, 100, 400, 150 })), 1024);
}

TEST(TableQuality, MissingBordersCost)
{
    EXPECT_EQ(structureScore(CScoredTable(SC_WhiteGap, SC_BlackSeparator)), 614);
    CScoredTable grid(SC_BlackSeparator, SC_BlackSeparator);
    EXPECT_EQ(structureScore(grid), 1024) << "the rows' rules mark the right edge";
    // The boundaries stay the same. Only the claim that the table is ruled is added, and the
    // missing outer borders then cost something.
    grid.isRuled = true;
    EXPECT_EQ(structureScore(grid), 968);
}

TEST(TableQuality, WhiteBoundaryWithAnEmptySideIsStrangeAmongRuledOnes)
{
    CScoredTable table(SC_WhiteGap, SC_BlackSeparator);
    // Cuts the last column at 550. Its words end at 500, so the new column from 550 to 600 is
    // empty.
    table.columns.push_back(Vert(550, SC_WhiteGap));
    EXPECT_EQ(score(table, &CCalculator::CalculateStrangeSplitsPenalty), 256);
    // The same place with another cause costs nothing: the cause of the boundary decides, not the
    // empty side alone.
    table.columns.back() = Vert(550, SC_CellWhiteGap);
    EXPECT_EQ(score(table, &CCalculator::CalculateStrangeSplitsPenalty), 1024);
}

TEST(TableQuality, RowsMustStandFurtherApartThanTheLinesInThem)
{
    CScoredTable table;
    // The first cell gets two lines, 2 to 17 and 27 to 45. They are 10 apart, while the next row's
    // text starts at 65, 20 below them.
    table.Erase({ 0, 0, 200, 50 });
    table.text.emplace_back(20, 2, 100, 17);
    table.text.emplace_back(20, 27, 100, 45);
    EXPECT_EQ(structureScore(table), 1024);
    EXPECT_EQ(structureScore(table, { .verticalCjk = true }), 987);
}

TEST(TableQuality, RulesThatBelongToNothingCost)
{
    CTestPage page;
    // This rule lies on the row boundary at 50, and the one at 90 runs 2 pixels under a line of
    // text, so both have an owner.
    page.Rule({ 0, 48, 600, 52 });
    page.Line({ 20, 60, 180, 88 });
    page.Rule({ 20, 90, 180, 92 });
    const CScoredTable table(SC_BlackSeparator);
    EXPECT_EQ(separatorScores(table, page), std::pair(1024, 1024)) << "a grid line and an underline";

    // The two rules run through the middle of the rows 150 to 200 and 200 to 250, away from
    // boundaries and text. The column mode does not hold them against the table.
    page.Rule({ 420, 175, 580, 177 });
    page.Rule({ 420, 225, 580, 227 });
    EXPECT_EQ(separatorScores(table, page), std::pair(630, 1024));
    EXPECT_EQ(separatorScores(table, page, { .column = true }), std::pair(1024, 1024));

    // Both run from 450 to 900 and so cross the right edge at 600. They lower the second score and
    // leave the first at 630.
    page.Leader({ 450, 275, 900, 279 });
    page.Rule({ 450, 125, 900, 128 });
    EXPECT_EQ(separatorScores(table, page), std::pair(630, 796));
}

TEST(TableQuality, TextAcrossTheBorderCosts)
{
    CTestPage page;
    // The region reaches 2 pixels into the table, which is forgiven; the next one reaches in by
    // 102 and costs more than half.
    EXPECT_EQ(objectScores(CScoredTable(), page, { Image::MakeRegion({ 598, 0, 900, 300 }) }), std::pair(1024, 1024));
    EXPECT_EQ(objectScores(CScoredTable(), page, { Image::MakeRegion({ 498, -2, 900, 302 }) }), std::pair(448, 1024));
    // Added last, since the scores above need a page without words. Only 10 of the word's 110
    // pixels lie inside the table.
    page.Word({ 590, 100, 700, 138 });
    EXPECT_EQ(objectScores(CScoredTable(), page), std::pair(889, 1024));
}

TEST(TableQuality, OnlyRuledCellsMayHoldPictures)
{
    const auto withPhoto = [](unsigned cause) {
        CTestPage page;
        // The photo fits into the merged cell of the middle column, 50 to 250, with 10 pixels to
        // spare on each side. The score thus depends on the cause of the boundaries alone.
        page.Photo({ 210, 60, 390, 240 });
        CScoredTable table(cause, cause);
        table.merged = { { 200, 50, 400, 250 } };
        return objectScores(table, page).second;
    };
    EXPECT_EQ(withPhoto(SC_BlackSeparator), 1024);
    EXPECT_EQ(withPhoto(SC_WhiteGap), 111);
}

TEST(TableQuality, InvertedZoneShouldCoverWholeCells)
{
    const auto withZone = [](const CSRect& zone) {
        CTestPage page;
        page.InvertedZone(zone);
        return objectScores(CScoredTable(), page).second;
    };
    EXPECT_EQ(withZone({ 0, 0, 600, 50 }), 1024);
    // Half the height of one cell is covered, so the zone cuts it.
    EXPECT_EQ(withZone({ 0, 0, 200, 25 }), 784);
    // The last cell of the second row is covered whole; the loss, 896 in 1024, comes from running
    // out of the table.
    EXPECT_EQ(withZone({ 400, 50, 900, 100 }), 896);
}

TEST(TableQuality, ZoneAcrossTheEdgeIsForgivenWhenItHoldsShapes)
{
    // The zone covers the right half of a cell of the last column and runs out of the table. Cutting the cell costs
    // 1 - 8 / (18 + 16), that is 784 in 1024; with a zone counted as bad across the edge, times 896 besides.
    const CSRect zone{ 500, 100, 700, 150 };
    // An empty rectangle means that the object is absent. 784 is the cost of the cut cell alone,
    // and 686 is 784 * 896 / 1024, with the edge counted too. The zone ends at 700: a shaped rule
    // from 701 still belongs to it and one from 702 does not, and a drawing down to 155 leaves the
    // zone, which ends at 150.
    const struct {
        const char* name;
        CSRect rule; // with a shape, when not empty
        CSRect plainRule;
        CSRect drawing;
        int pictures;
    } cases[] = {
        { "nothing in it", {}, {}, {}, 686 },
        { "a shaped rule on its side", { 701, 60, 705, 200 }, {}, {}, 784 },
        { "a shaped rule too far", { 702, 60, 706, 200 }, {}, {}, 686 },
        { "a rule without a shape", {}, { 650, 60, 654, 200 }, {}, 686 },
        { "a drawing inside", {}, {}, { 610, 105, 690, 145 }, 784 },
        { "a drawing that leaves it", {}, {}, { 610, 105, 690, 155 }, 686 },
    };
    for (const auto& [name, rule, plainRule, drawing, pictures] : cases) {
        CTestPage page;
        page.InvertedZone(zone);
        if (!rule.IsEmpty())
            page.Rule(rule).SetShape(Image::MakeRegion(rule));
        if (!plainRule.IsEmpty())
            page.Rule(plainRule);
        if (!drawing.IsEmpty())
            page.Drawing(drawing);
        // Called directly because objectScores passes false for the fourth argument, which makes
        // the calculation look at what the zone holds.
        const auto [texts, withContents] =
            CCalculator(*CScoredTable().Make(), false, false, false)
                .CalculateTextsAndPicturesQuality({}, *page.LineFragments(), *page.Objects(), true, false);
        EXPECT_EQ(withContents.Value(), pictures) << name;
        // Without that look the same contents change nothing, so every case falls back to 686.
        EXPECT_EQ(objectScores(CScoredTable(), page).second, 686) << name << ": without looking inside";
    }
}

} // namespace
} // namespace Paginax
