/*
 * Small hand-made split points, rows and columns with known positions and extents, are put through
 * the split point class and the table tools that search, correlate, merge and filter them. Most
 * expectations sit right at a limit, with one margin or coordinate that just passes and the next
 * that just fails. Results are compared as positions where merging may create new objects, and as
 * pointers where the very object given has to come back. The last tests bring in text lines, which
 * keep split points apart or are themselves cut at columns.
 */
#include "TestGrid.h"

#include "toolset/ranges/Selection.h"

namespace Paginax {
namespace {

using namespace testing;
using namespace TableTools;

constexpr unsigned black = SC_BlackSeparator;
constexpr unsigned white = SC_WhiteGap;

// Keeps the order of the array, so comparisons check the order of the results too; no element may
// be null.
CArray<int> positionsOf(const CSplitPoints& splitPoints)
{
    return Mapped(splitPoints, &CSplitPoint::GetPosition);
}

TEST(SplitPoint, DerivesItsGeometryFromItsPieces)
{
    // The pieces cover 12..20 and 10..14 across. The kernel is what they share across, 12..14,
    // over their whole joint length, 0..100.
    CSplitPoint mixed(true, CArray<CSplitRect>{ { { 12, 60, 20, 100 }, white }, { { 10, 0, 14, 50 }, black } });
    EXPECT_EQ(mixed.Rect(), CSRect(10, 0, 20, 100));
    EXPECT_EQ(mixed.GetCause(), black | white);
    EXPECT_EQ(mixed.GetKernelRect(), CSRect(12, 0, 14, 100));
    // This is the middle of the black piece, 10..14, not of the kernel, which would be 13, or of
    // the whole rectangle, which would be 15.
    EXPECT_EQ(mixed.GetPosition(), 12);
    // The black piece was given second but comes first, so the pieces do not keep the order they
    // were given in.
    EXPECT_EQ(mixed.GetSplitRects().front().Cause, black);

    mixed.SetPosition(19);
    // A position set by hand survives copying.
    EXPECT_EQ(CSplitPoint(mixed).GetPosition(), 19);
    mixed.Offset(100, 0);
    // Moving drops the position set by hand: the result is the derived 12 plus 100, not 119.
    EXPECT_EQ(mixed.GetPosition(), 112);
    mixed.MulDiv(1, 2);
    EXPECT_EQ(mixed.GetKernelRect(), CSRect(56, 0, 57, 50));

    // Pieces of 0..5 and 8..12 share nothing across, so the kernel is empty and the position is
    // the middle of the whole, 0..12.
    const CSplitPoint apart(true, CArray<CSplitRect>{ { { 0, 0, 5, 10 }, white }, { { 8, 10, 12, 20 }, white } });
    EXPECT_EQ(apart.GetKernelRect(), CSRect());
    EXPECT_EQ(apart.GetPosition(), 6);
}

TEST(SplitPoint, MeasuresItsCauses)
{
    CSplitPoint rule(*Horz(50, black, 0, 30));
    rule.SetQuality(WorstQuality);
    rule |= *Horz(50, white, 30, 120);
    EXPECT_EQ(rule.GetQuality(), CQuality(768));
    // This piece overlaps the first black one, 0..30, by 10, which makes the ways of measuring
    // below differ.
    rule |= *Horz(50, black, 20, 39);
    // Only split points of one direction can be joined.
    EXPECT_THROW(rule |= *Vert(10, black), CInternalError);

    // The lengths of the black pieces are added here, overlap included: 30 + 19 = 49 is half of 98
    // but less than half of 99.
    EXPECT_TRUE(rule.HasCauseInInterval(0, 98, { 1, 2 }, black));
    EXPECT_FALSE(rule.HasCauseInInterval(0, 99, { 1, 2 }, black));
    // A required share of zero is still not met where the interval holds no black at all.
    EXPECT_FALSE(rule.HasCauseInInterval(50, 60, 0, black));
    // Black reaches up to 39, so one unit sticks out of 0..38 and none out of 0..39.
    EXPECT_TRUE(rule.HasCauseOutOfInterval(0, 38, black));
    EXPECT_FALSE(rule.HasCauseOutOfInterval(0, 39, black));
    // Here the overlap counts once: the black pieces together cover 0..39.
    EXPECT_EQ(GetSeparatorOfTypeLength(rule, black), 39);

    CArray<Image::CRleStroke> strokes;
    GetSplitOfCause(&rule, black, strokes);
    EXPECT_THAT(strokes, ElementsAre(Image::CRleStroke(0, 39), Image::CRleStroke::Sentinel));
    // The array still holds the strokes of the call before; a cause that is absent leaves it
    // empty, without even the sentinel.
    GetSplitOfCause(&rule, SC_Inversion, strokes);
    EXPECT_THAT(strokes, IsEmpty());

    // A cause counts as more sure than itself, so the comparison is not a strict order.
    EXPECT_TRUE(IsFirstSplitCauseMoreSure(black, black));
    EXPECT_FALSE(IsFirstSplitCauseMoreSure(black, SC_Inversion | white));
    EXPECT_FALSE(IsFirstSplitCauseMoreSure(SC_CellWhiteGap, white));
}

TEST(TableTools, FindsCrossingsAndOverlaps)
{
    const CSplitPoints rows{ Horz(50, black, 0, 100), Horz(200, black) };
    const auto column = Vert(103, black, 0, 150);
    // The column's extent, 0..150, holds only the row at 50. Widened by 51 it ends at 201 and
    // holds the row at 200 as well, and two matches give null just as none would.
    EXPECT_EQ(FindVertIntersectionSplitPoint(*column, rows, 0), rows[0]);
    EXPECT_EQ(FindVertIntersectionSplitPoint(*column, rows, 51), nullptr);
    // The first row ends at 100 and the column stands at 103. A margin of 3 brings the open end
    // just to 103, so it takes 4 to count a crossing.
    EXPECT_EQ(CalculateIntersectionCount(*column, rows, 3), 0);
    EXPECT_EQ(CalculateIntersectionCount(*column, rows, 4), 1);
    // Only the column's width, 101..105, matters here: the first row ends at 100, while the second
    // passes through although it lies below the column's end.
    EXPECT_EQ(FindHorzIntersectionByRectSplitPoint(*column, rows, 0), rows[1]);
    EXPECT_EQ(FindIntersectionByRectSplitPoint(*column, rows, 2), rows[0]);
    EXPECT_THROW(HasSplitPointsIntersection(*rows[0], *rows[1], 0), CInternalError);
}

TEST(TableTools, FindsTheOnlySplitPointThatMeetsOne)
{
    // Rectangles: 48..52 across, 0..600 along for the rows.
    const CSplitPoints rows{ Horz(50, black, 0, 100), Horz(80, black, 200, 300), Horz(140, white) };
    const auto column = Vert(100, black, 60, 120); // 98..102 by 60..120
    // With margin 9 the column covers 51..129 down and 89..111 across: its extent meets the rows
    // at 50 and 80, but its rectangle only the first. With margin 99 it covers -39..219 and
    // -1..201, which just touches the row that starts at 200.
    const struct {
        const char* name;
        int margin;
        const CSplitPoint* byExtent; // vertical extent of the column widened by the margin
        int byRect; // the whole rectangle widened
    } cases[] = {
        { "one row in the extent", 0, rows[1], 0 },
        { "the extent's ends are open", 8, rows[1], 0 },
        { "a wider extent meets two", 9, nullptr, 1 },
        { "a negative margin leaves nothing", -40, nullptr, 0 },
        { "the far rule comes in reach", 99, nullptr, 3 },
    };
    for (const auto& [name, margin, byExtent, byRect] : cases) {
        EXPECT_EQ(FindVertIntersectionByRectSplitPoint(*column, rows, margin), byExtent) << name;
        EXPECT_EQ(CalculateIntersectionByRectCount(*column, rows, margin), byRect) << name;
    }
    EXPECT_EQ(FindVertIntersectionByRectSplitPoint(*column, {}, 0), nullptr);
    // A margin that would reverse the extent leaves the point where it starts, 100 down and 138 across, which a thick
    // row still holds.
    const CSplitPoints thick{ MakeObject<CSplitPoint>(false, CSRect(0, 90, 600, 110), black) };
    EXPECT_EQ(FindVertIntersectionByRectSplitPoint(*column, thick, -40), thick[0]);
    EXPECT_EQ(CalculateIntersectionByRectCount(*column, thick, -40), 1);
}

TEST(TableTools, FindsTheOnlyColumnThatCrossesARow)
{
    const CSplitPoints columns{ Vert(100, black, 0, 100), Vert(200, black, 0, 100), Vert(300, white, 150, 300) };
    const auto row = Horz(120, black, 150, 250); // 150..250 along, position 120
    EXPECT_EQ(FindHorzIntersectionSplitPoint(*row, columns, 0), columns[1]);
    EXPECT_EQ(FindHorzIntersectionSplitPoint(*row, columns, 50), nullptr); // 100 is in [100, 300)
    EXPECT_EQ(FindHorzIntersectionSplitPoint(*row, columns, 49), columns[1]); // 300 is not in [101, 299)
    // The first argument has to be a row and the others columns; either mistake throws.
    EXPECT_THROW(FindHorzIntersectionSplitPoint(*row, { Horz(10, black) }, 0), CInternalError);
    EXPECT_THROW(FindHorzIntersectionSplitPoint(*columns[0], columns, 0), CInternalError);

    // A crossing needs each position in reach of the other: the row lies 20 below the first two columns.
    EXPECT_EQ(FindIntersectionSplitPoint(*row, columns, 0), nullptr);
    // With 21 the second column reaches down to 121, past the row at 120, and the row covers
    // 129..271, which holds 200 but neither 100 nor 300. With 50 the row covers 100..300 and meets
    // the first column too, so there is no single answer.
    EXPECT_EQ(FindIntersectionSplitPoint(*row, columns, 21), columns[1]);
    EXPECT_EQ(FindIntersectionSplitPoint(*row, columns, 50), nullptr);
    EXPECT_EQ(FindIntersectionSplitPoint(*Horz(200, black, 250, 400), columns, 0), columns[2]);
    EXPECT_THROW(FindIntersectionSplitPoint(*row, { Horz(10, black) }, 0), CInternalError);
}

TEST(TableTools, TellsWhetherTwoRowsAreOneBoundary)
{
    const auto grids = CreateTableSplitPoints({ Horz(50, black), Horz(51, white), Horz(52, white), Horz(40, black) });
    const auto wideGrid = CreateTableSplitPoints({ MakeObject<CSplitPoint>(false, CSRect(0, 36, 600, 60), black) });
    // These are plain pointers into the grids, which must stay alive while they are used.
    const auto rows = PointersOf(grids);
    const CTableSplitPoint& wide = *PointersOf(wideGrid)[0];
    EXPECT_TRUE(AreCorrelatedHorzSplitPoints(*rows[0], *rows[1]));
    EXPECT_TRUE(AreCorrelatedHorzSplitPoints(*rows[1], *rows[0]));
    EXPECT_FALSE(AreCorrelatedHorzSplitPoints(*rows[0], *rows[2])); // 52 lies at the open end of 48..52
    // The wide rule (36..60) holds 40, but the thin one (38..42) does not hold the wide one's position.
    ASSERT_EQ(wide.GetPosition(), 48);
    EXPECT_FALSE(AreCorrelatedHorzSplitPoints(*rows[3], wide));
    EXPECT_FALSE(AreCorrelatedHorzSplitPoints(wide, *rows[3]));
    // Each holds the other's position: 36..60 holds 50, and 48..52 holds 48, since the start of an
    // interval belongs to it.
    EXPECT_TRUE(AreCorrelatedHorzSplitPoints(wide, *rows[0]));
}

TEST(TableTools, MergesChangeableSplitPointsAsConstantOnes)
{
    const auto near = MakeObject<CSplitPoint>(true, CSRect(98, 0, 102, 300), white);
    const auto nearer = MakeObject<CSplitPoint>(true, CSRect(104, 0, 108, 300), white);
    const auto apart = MakeObject<CSplitPoint>(true, CSRect(198, 0, 202, 300), black);
    const auto row = MakeObject<CSplitPoint>(false, CSRect(0, 48, 600, 52), black);
    CChangeableSplitPoints changeable{ near, nearer, apart, row };
    // The copy shares the same objects and has to be made before the first merge, which replaces
    // the contents of the other array.
    CSplitPoints constant(changeable.begin(), changeable.end());
    MergeSplitPoints(changeable, 10, SPMM_AnyCause);
    MergeSplitPoints(constant, 10, SPMM_AnyCause);
    ASSERT_EQ(changeable.size(), constant.size());
    EXPECT_EQ(positionsOf(CSplitPoints(changeable.begin(), changeable.end())), positionsOf(constant));
    // The row comes first although it was given last. The two white columns, 98..102 and 104..108,
    // became one of 98..108 with its middle at 103.
    EXPECT_EQ(positionsOf(constant), (CArray<int>{ 50, 103, 200 }));
    // Those that merged with none are the caller's own, and can still be changed.
    EXPECT_EQ(changeable[0], row);
    EXPECT_EQ(changeable[2], apart);
    EXPECT_NE(changeable[1], near);
    EXPECT_NE(changeable[1], nearer);
    changeable[1]->SetPosition(101);
    EXPECT_EQ(changeable[1]->GetPosition(), 101);
}

TEST(TableTools, CorrelatesTwoGrids)
{
    const auto firstGrid = CreateTableSplitPoints({ Vert(100, black), Vert(200, black) });
    // The null takes up no index: below, 201 is number 1 and 300 number 2.
    const auto secondGrid = CreateTableSplitPoints({ Vert(50, white), nullptr, Vert(201, white), Vert(300, white) });
    const auto first = PointersOf(firstGrid);
    const auto second = PointersOf(secondGrid);
    EXPECT_EQ(CorrelateVertTableSplitPoints(first, second), CDynamicBitSet{ 1 });
    EXPECT_TRUE(AreCorrelatedVertSplitPoints(first, second, { 1 }, { 1 }));
    // The column at 300 has no counterpart in the first set, and one unmatched column is enough to
    // fail.
    EXPECT_FALSE(AreCorrelatedVertSplitPoints(first, second, { 1 }, { 1, 2 }));
    // Pairs run by position across both grids, here 50, 100, 200 with 201, and 300; -1 stands for
    // the grid that has no counterpart.
    EXPECT_THAT(FindIndicesCorrespondence(first, second),
        ElementsAre(FieldsAre(-1, 0), FieldsAre(0, -1), FieldsAre(1, 1), FieldsAre(-1, 2)));
}

TEST(TableTools, MergesSplitPointsOfOneBoundary)
{
    const auto twice = Vert(100, white);
    // Where white joins black, the result keeps the rule's position, 100, instead of moving to the
    // middle of both. A chain merges as a whole although its ends, 100 and 124, are further apart
    // than the distance of 10.
    const struct {
        const char* name;
        CSplitPoints given;
        TSplitPointsMergeMode mode;
        CArray<int> positions;
    } cases[] = {
        { "a broken rule", { Vert(100, black, 0, 100), Vert(102, black, 200, 300) }, SPMM_SameCause, { 101 } },
        { "white joins black", { Vert(106, white), Vert(100, black) }, SPMM_AnyCause, { 100 } },
        { "causes differ", { Vert(106, white), Vert(100, black) }, SPMM_SameCause, { 100, 106 } },
        { "white between rules", { Vert(100, black), Vert(112, white), Vert(124, black) }, SPMM_AnyCause,
            { 100, 124 } },
        { "a chain", { Vert(100, white), Vert(108, white), Vert(116, white), Vert(124, white) }, SPMM_AnyCause,
            { 112 } },
        { "one object twice", { twice, twice }, SPMM_AnyCause, { 100 } },
        { "rows come first", { Vert(10, black), Horz(200, black), Horz(90, white) }, SPMM_AnyCause, { 90, 200, 10 } },
    };
    // Each case is copied, because merging changes the array and the cases are constant.
    for (auto [name, splitPoints, mode, positions] : cases) {
        MergeSplitPoints(splitPoints, 10, mode);
        EXPECT_EQ(positionsOf(splitPoints), positions) << name;
    }
}

TEST(TableTools, KeepsSplitPointsApartAroundALine)
{
    // Both pairs are 26 apart, within the distance of 30. The line at 103..123 fills most of the
    // gap between the first two and keeps them apart, while the others merge at 263.
    CSplitPoints splitPoints{ Horz(100, white), Horz(126, white), Horz(250, white), Horz(276, white) };
    MergeSplitPointsWithoutLinesBetween(splitPoints, 30, SPMM_AnyCause, LinesOf({ { 50, 103, 200, 123 } }));
    EXPECT_THAT(positionsOf(splitPoints), ElementsAre(100, 126, 263));
}

TEST(TableTools, TakesBordersAtAndNearTheEdges)
{
    CSplitPoints columns{ Vert(2, black), Vert(10, white), Vert(581, white) };
    CPtr<const CSplitPoint> left;
    CPtr<const CSplitPoint> right;
    // Borders are taken out of the array. The column at 10 is near the left edge too, but only one
    // can be the left border, so it stays.
    FilterVertBorderSplitPoints({ 0, 0, 600, 300 }, 30, columns, left, right);
    EXPECT_THAT(positionsOf({ left, right }), ElementsAre(2, 581));
    EXPECT_THAT(positionsOf(columns), ElementsAre(10));

    CSplitPoints rows{ Horz(23, white), Horz(276, white) };
    CPtr<const CSplitPoint> top;
    CPtr<const CSplitPoint> bottom;
    FilterHorzBorderSplitPoints({ 0, 0, 600, 300 }, 30, rows, top, bottom);
    // The row at 23 was taken as a border, while the one at 276 is 24 away from the bottom edge
    // and stays, which leaves the bottom null.
    EXPECT_THAT(positionsOf(rows), ElementsAre(276));
    EXPECT_EQ(bottom, nullptr);
}

TEST(TableTools, CutsLinesOnlyBetweenWordsOfFilledCells)
{
    const CSRect rect(0, 0, 600, 300);
    const auto lines = MakeObject<CLineFragments>();
    lines->AddObject(LineOf({ { 10, 10, 90, 30 }, { 110, 10, 190, 30 }, { 210, 10, 290, 30 } }));
    // The lines are captured by reference, so later calls also see the line added further down.
    const auto cutAt = [&](int x) { return SplitLineFragmentsByPositions(lines, rect, 20, {}, { Vert(x, white) }); };
    // When nothing is cut, the very same object comes back instead of a copy.
    EXPECT_EQ(cutAt(200), lines);

    lines->AddObject(LineOf({ { 10, 50, 90, 70 } }));
    EXPECT_EQ(cutAt(150), lines);
    const auto cut = cutAt(200);
    // The first line is replaced by its two parts, the right one first, and the line that was not
    // cut is the same object as before.
    EXPECT_THAT(
        cut->ToArray(), ElementsAre(HasRect({ 210, 10, 290, 30 }), HasRect({ 10, 10, 190, 30 }), lines->Object(1)));

    // The two lines given and the three after cutting have the uncut line in common, which counts
    // once: 2 + 3 - 1 = 4.
    EXPECT_EQ(UnionLineFragments(lines, cut)->Count(), 4);
    EXPECT_EQ(CopyTableLineFragments(lines, rect), lines);
    // The column at 90 passes through the first line, which runs from 10 to 290, while the second
    // ends there; only the second is listed.
    EXPECT_THAT(CopyIndivisibleTableLineFragments(lines, rect, {}, { Vert(90, white) })->ToArray(),
        ElementsAre(lines->Object(1)));
}

} // namespace
} // namespace Paginax
