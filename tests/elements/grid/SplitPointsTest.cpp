#include "TestGrid.h"

#include "toolset/ranges/Selection.h"

namespace Paginax {
namespace {

using namespace testing;
using namespace TableTools;

constexpr unsigned black = SC_BlackSeparator;
constexpr unsigned white = SC_WhiteGap;

CArray<int> positionsOf(const CSplitPoints& splitPoints)
{
    return Mapped(splitPoints, &CSplitPoint::GetPosition);
}

TEST(SplitPoint, DerivesItsGeometryFromItsPieces)
{
    CSplitPoint mixed(true, CArray<CSplitRect>{ { { 12, 60, 20, 100 }, white }, { { 10, 0, 14, 50 }, black } });
    EXPECT_EQ(mixed.Rect(), CSRect(10, 0, 20, 100));
    EXPECT_EQ(mixed.GetCause(), black | white);
    EXPECT_EQ(mixed.GetKernelRect(), CSRect(12, 0, 14, 100));
    EXPECT_EQ(mixed.GetPosition(), 12);
    EXPECT_EQ(mixed.GetSplitRects().front().Cause, black);

    mixed.SetPosition(19);
    EXPECT_EQ(CSplitPoint(mixed).GetPosition(), 19);
    mixed.Offset(100, 0);
    EXPECT_EQ(mixed.GetPosition(), 112);
    mixed.MulDiv(1, 2);
    EXPECT_EQ(mixed.GetKernelRect(), CSRect(56, 0, 57, 50));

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
    rule |= *Horz(50, black, 20, 39);
    EXPECT_THROW(rule |= *Vert(10, black), CInternalError);

    EXPECT_TRUE(rule.HasCauseInInterval(0, 98, { 1, 2 }, black));
    EXPECT_FALSE(rule.HasCauseInInterval(0, 99, { 1, 2 }, black));
    EXPECT_FALSE(rule.HasCauseInInterval(50, 60, 0, black));
    EXPECT_TRUE(rule.HasCauseOutOfInterval(0, 38, black));
    EXPECT_FALSE(rule.HasCauseOutOfInterval(0, 39, black));
    EXPECT_EQ(GetSeparatorOfTypeLength(rule, black), 39);

    CArray<Image::CRleStroke> strokes;
    GetSplitOfCause(&rule, black, strokes);
    EXPECT_THAT(strokes, ElementsAre(Image::CRleStroke(0, 39), Image::CRleStroke::Sentinel));
    GetSplitOfCause(&rule, SC_Inversion, strokes);
    EXPECT_THAT(strokes, IsEmpty());

    EXPECT_TRUE(IsFirstSplitCauseMoreSure(black, black));
    EXPECT_FALSE(IsFirstSplitCauseMoreSure(black, SC_Inversion | white));
    EXPECT_FALSE(IsFirstSplitCauseMoreSure(SC_CellWhiteGap, white));
}

TEST(TableTools, FindsCrossingsAndOverlaps)
{
    const CSplitPoints rows{ Horz(50, black, 0, 100), Horz(200, black) };
    const auto column = Vert(103, black, 0, 150);
    EXPECT_EQ(FindVertIntersectionSplitPoint(*column, rows, 0), rows[0]);
    EXPECT_EQ(FindVertIntersectionSplitPoint(*column, rows, 51), nullptr);
    EXPECT_EQ(CalculateIntersectionCount(*column, rows, 3), 0);
    EXPECT_EQ(CalculateIntersectionCount(*column, rows, 4), 1);
    EXPECT_EQ(FindHorzIntersectionByRectSplitPoint(*column, rows, 0), rows[1]);
    EXPECT_EQ(FindIntersectionByRectSplitPoint(*column, rows, 2), rows[0]);
    EXPECT_THROW(HasSplitPointsIntersection(*rows[0], *rows[1], 0), CInternalError);
}

TEST(TableTools, CorrelatesTwoGrids)
{
    const auto firstGrid = CreateTableSplitPoints({ Vert(100, black), Vert(200, black) });
    const auto secondGrid = CreateTableSplitPoints({ Vert(50, white), nullptr, Vert(201, white), Vert(300, white) });
    const auto first = PointersOf(firstGrid);
    const auto second = PointersOf(secondGrid);
    EXPECT_EQ(CorrelateVertTableSplitPoints(first, second), CDynamicBitSet{ 1 });
    EXPECT_TRUE(AreCorrelatedVertSplitPoints(first, second, { 1 }, { 1 }));
    EXPECT_FALSE(AreCorrelatedVertSplitPoints(first, second, { 1 }, { 1, 2 }));
    EXPECT_THAT(FindIndicesCorrespondence(first, second),
        ElementsAre(FieldsAre(-1, 0), FieldsAre(0, -1), FieldsAre(1, 1), FieldsAre(-1, 2)));
}

TEST(TableTools, MergesSplitPointsOfOneBoundary)
{
    const auto twice = Vert(100, white);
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
    for (auto [name, splitPoints, mode, positions] : cases) {
        MergeSplitPoints(splitPoints, 10, mode);
        EXPECT_EQ(positionsOf(splitPoints), positions) << name;
    }
}

TEST(TableTools, KeepsSplitPointsApartAroundALine)
{
    CSplitPoints splitPoints{ Horz(100, white), Horz(126, white), Horz(250, white), Horz(276, white) };
    MergeSplitPointsWithoutLinesBetween(splitPoints, 30, SPMM_AnyCause, LinesOf({ { 50, 103, 200, 123 } }));
    EXPECT_THAT(positionsOf(splitPoints), ElementsAre(100, 126, 263));
}

TEST(TableTools, TakesBordersAtAndNearTheEdges)
{
    CSplitPoints columns{ Vert(2, black), Vert(10, white), Vert(581, white) };
    CPtr<const CSplitPoint> left;
    CPtr<const CSplitPoint> right;
    FilterVertBorderSplitPoints({ 0, 0, 600, 300 }, 30, columns, left, right);
    EXPECT_THAT(positionsOf({ left, right }), ElementsAre(2, 581));
    EXPECT_THAT(positionsOf(columns), ElementsAre(10));

    CSplitPoints rows{ Horz(23, white), Horz(276, white) };
    CPtr<const CSplitPoint> top;
    CPtr<const CSplitPoint> bottom;
    FilterHorzBorderSplitPoints({ 0, 0, 600, 300 }, 30, rows, top, bottom);
    EXPECT_THAT(positionsOf(rows), ElementsAre(276));
    EXPECT_EQ(bottom, nullptr);
}

TEST(TableTools, CutsLinesOnlyBetweenWordsOfFilledCells)
{
    const CSRect rect(0, 0, 600, 300);
    const auto lines = MakeObject<CLineFragments>();
    lines->AddObject(LineOf({ { 10, 10, 90, 30 }, { 110, 10, 190, 30 }, { 210, 10, 290, 30 } }));
    const auto cutAt = [&](int x) { return SplitLineFragmentsByPositions(lines, rect, 20, {}, { Vert(x, white) }); };
    EXPECT_EQ(cutAt(200), lines);

    lines->AddObject(LineOf({ { 10, 50, 90, 70 } }));
    EXPECT_EQ(cutAt(150), lines);
    const auto cut = cutAt(200);
    EXPECT_THAT(
        cut->ToArray(), ElementsAre(HasRect({ 210, 10, 290, 30 }), HasRect({ 10, 10, 190, 30 }), lines->Object(1)));

    EXPECT_EQ(UnionLineFragments(lines, cut)->Count(), 4);
    EXPECT_EQ(CopyTableLineFragments(lines, rect), lines);
    EXPECT_THAT(CopyIndivisibleTableLineFragments(lines, rect, {}, { Vert(90, white) })->ToArray(),
        ElementsAre(lines->Object(1)));
}

} // namespace
} // namespace Paginax
