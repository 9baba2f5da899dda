/*
 * Checks which table structures the generators propose for small tables drawn as text. CSketch
 * turns strings into words on a test page, line fragments and white split points; a test may then
 * replace some split points by rules or change their quality. The Generate methods pass the sketch
 * in its present state to a generator, so changes count only for later calls. The results are
 * mostly compared through shapesOf and positionsOf, which reduce structures to short strings and
 * coordinates. The thickness thresholds and the merging of header rules are tested on plain
 * numbers, without a sketch.
 */
#include "elements/tables/structure/generators/DigitBodyTableStructuresGenerator.h"
#include "elements/tables/structure/generators/ExplicitSeparatorsTableStructuresGenerator.h"
#include "elements/tables/structure/generators/FilledLinesTableStructuresGenerator.h"
#include "elements/tables/structure/generators/GeneralTableStructuresGenerator.h"
#include "elements/tables/structure/generators/HorzHeaderFinderForSingleLineTableStructure.h"
#include "elements/tables/structure/generators/SingleLineTableStructuresGenerator.h"
#include "elements/tables/structure/generators/SplitPointLists.h"
#include "elements/tables/structure/generators/ThicknessThresholds.h"
#include "support/TestPage.h"

namespace Paginax {
namespace {

using namespace testing;
using CHeaderFinder = CHorzHeaderFinderForSingleLineTableStructure;

// A line of 38 in a pitch of 60 leaves 22 pixels clear, the 11 above and 11 below each row
// boundary that CSketch draws. A word likewise keeps 60 pixels from both sides of its column,
// which gives column gaps of 120.
constexpr int lineHeight = 38;
constexpr int pitch = 60;
constexpr int columnWidth = 400;

// A table drawn as text, a string for each line and a letter for each column, with split points set by hand.
// 'w' is a word, 'd' a short figure, 'i' an indented word, '-' a word that runs on into the next column.
class CSketch {
public:
    CTestPage Page;
    const CSRect Rect;
    CSplitPoints Horz;
    CSplitPoints Vert;

    // There must be at least one string, and the first one sets the width for all, so the strings
    // should be equally long.
    CSketch(std::initializer_list<std::string_view> text)
        : Rect(0, 0, SizeOf(*text.begin()) * columnWidth, SizeOf(text) * pitch)
    {
        int y = 0;
        for (const std::string_view line : text) {
            // No boundary lies above the first line, so Horz[i] is the one under line i, and the
            // last line has none. RuleUnder relies on this numbering.
            if (y > 0)
                Horz.push_back(MakeObject<CSplitPoint>(false, CSRect(0, y - 11, Rect.right, y + 11), SC_WhiteGap));
            for (int column = 0; column < SizeOf(line); ++column)
                draw(line[column], column * columnWidth + 60, y + 11);
            y += pitch;
        }
        // Vert[i] is likewise the boundary after column i, with none after the last column.
        for (int x = columnWidth; x < Rect.right; x += columnWidth)
            Vert.push_back(MakeObject<CSplitPoint>(true, CSRect(x - 60, 0, x + 60, Rect.bottom), SC_WhiteGap));
    }

    // Replaces the white gap under the line, so the number and order of the boundaries stay the
    // same. The line must not be the last. Once an element of Horz has been erased, the index no
    // longer matches the height computed here. The default interval is simply longer than a sketch
    // and is cut to the rectangle.
    void RuleUnder(int line, CInterval columns = { 0, 10000 })
    {
        const int y = (line + 1) * pitch;
        Horz[line] =
            MakeObject<CSplitPoint>(false, CSRect(columns.start, y - 1, columns.end, y + 1) & Rect, SC_BlackSeparator);
    }

    // The rows are given in pixels, not in lines: { 0, 2 * pitch } covers the first two lines.
    void RuleAfter(int column, unsigned cause = SC_BlackSeparator, CInterval rows = { 0, 10000 })
    {
        const int x = (column + 1) * columnWidth;
        Vert[column] = MakeObject<CSplitPoint>(true, CSRect(x - 1, rows.start, x + 1, rows.end) & Rect, cause);
    }

    // Changes a copy and puts it in place of the old split point, so whoever still holds the old
    // one sees no change. Call it after RuleAfter for the same column, since that would replace
    // the split point and lose the quality.
    void SetColumnQuality(int column, int quality)
    {
        const auto changed = MakeObject<CSplitPoint>(*Vert[column]);
        changed->SetQuality(CQuality(quality));
        Vert[column] = changed;
    }

    CTableGeneratorInput Input() const
    {
        return { Rect, Page.Objects(), noStrips, noStrips, lines, noLines, lineHeight };
    }
    CHeaderFinder HeaderFinder() const { return { Rect, Page.Resolution(), lines, lineHeight, {}, Horz, Vert }; }

    // The arguments go to the generator's constructor after the input.
    template<class Generator>
    CTableStructures Generate(auto... arguments) const
    {
        return Generator(Input(), arguments...).Generate(Horz, Vert);
    }

    // This generator takes the split points when it is constructed and needs its model set before
    // Generate, so the template above does not fit it.
    CTableStructures GenerateFilledLines(bool isTolerant = false) const
    {
        CFilledLinesTableStructuresGenerator generator(Input(), Horz, Vert);
        generator.SetTolerantModel(isTolerant);
        return generator.Generate();
    }

private:
    const CArray<CStrip> noStrips;
    const CPtr<CLineFragments> lines = MakeObject<CLineFragments>();
    const CPtr<CLineFragments> noLines = MakeObject<CLineFragments>();

    void draw(char kind, int x, int y)
    {
        if (kind == ' ')
            return;
        // A running word is longer by one column: in column 1 it goes from 460 to 1140, across the
        // boundary at 800, and ends where a word of column 2 would. The next letter in the string
        // must therefore be a space.
        const int right = x + (kind == 'd' ? 60 : kind == '-' ? 280 + columnWidth : 280);
        // An indented word starts 40 pixels later but ends where a plain one does.
        const CSRect word(kind == 'i' ? x + 40 : x, y, right, y + lineHeight);
        lines->AddObject(MakeObject<CLineFragment>(&Page.Word(word)));
    }
};

CArray<int> positionsOf(const auto& splitPoints)
{
    return Mapped(splitPoints, [](const auto& splitPoint) { return splitPoint->GetPosition(); });
}

// "rows x columns", then the header sizes from the left, clockwise.
CArray<std::string> shapesOf(const CTableStructures& structures)
{
    return Mapped(structures, [](const auto& table) {
        // Each structure is checked for validity on the way, so a test that compares shapes need
        // not do it.
        EXPECT_TRUE(table->IsValid());
        std::string shape =
            std::to_string(table->GetRowsCount()) + "x" + std::to_string(table->GetColumnsCount()) + " ";
        // In "5x3 0100" the only header is one row at the top; "4x3 1100" has a column at the left
        // as well.
        for (const TSide side : AllSides)
            shape += std::to_string(table->GetGridStructure().GetHeaderSize(side));
        return shape;
    });
}

TEST(ThicknessThresholds, BoundTheThinnestOfSeveralClusters)
{
    const auto thresholds = [](std::initializer_list<std::pair<int, int>> counts) {
        CArray<int> histogram(320);
        for (const auto& [thickness, count] : counts)
            histogram[thickness] = count;
        return findHorzSplitPointsThicknessThresholds(histogram, 40);
    };
    EXPECT_THAT(thresholds({ { 10, 5 }, { 11, 5 } }), IsEmpty());
    // The upper bound is one past the thickest of the cluster: thicknesses 10 and 11 give 10 and
    // 12. Without the 40 there is a single cluster and nothing to bound, as the case above shows.
    EXPECT_THAT(thresholds({ { 10, 5 }, { 11, 5 }, { 40, 4 } }), ElementsAre(10, 12));
    EXPECT_THAT(thresholds({ { 10, 9 }, { 18, 1 }, { 60, 4 } }), ElementsAre(10, 19)) << "a light one joins";
    // The 25 joins neither side, so a third number tells where the next cluster begins.
    EXPECT_THAT(thresholds({ { 10, 9 }, { 25, 1 }, { 60, 4 } }), ElementsAre(10, 11, 60)) << "a stray between";
    EXPECT_THAT(thresholds({ { 10, 9 }, { 16, 9 } }), IsEmpty()) << "too close to tell apart";
}

TEST(GeneralGenerator, TriesEvenGapsAsAllRowsAndDropsUnsureColumnsOnce)
{
    CSketch table{ "www", "www", "www", "www" };
    EXPECT_THAT(shapesOf(table.Generate<CGeneralTableStructuresGenerator>()), ElementsAre("4x3 0000"));

    table.RuleAfter(0);
    table.RuleAfter(1);
    table.SetColumnQuality(1, 51);
    const auto structures = table.Generate<CGeneralTableStructuresGenerator>();
    // The test must stop here if the list is short, because its first element is read next.
    ASSERT_THAT(structures, SizeIs(2));
    EXPECT_THAT(positionsOf(structures[0]->GetGridStructure().GetVertSplitPoints()), ElementsAre(400, 800));

    // One step of quality, from 51 to 50, decides whether there is a second structure.
    table.SetColumnQuality(1, 50);
    EXPECT_THAT(table.Generate<CGeneralTableStructuresGenerator>(), SizeIs(1));
}

TEST(ExplicitSeparatorsGenerator, NeedsRulesBothWaysAndTriesTheStrongOnesAlone)
{
    CSketch table{ "www", "www", "www", "www", "www", "www", "www" };
    for (int line = 0; line < 6; ++line)
        table.RuleUnder(line);
    EXPECT_THAT(table.Generate<CExplicitSeparatorsTableStructuresGenerator>(), IsEmpty());

    table.RuleAfter(0);
    // The boundary at 800 is still a white gap and does not count, which leaves two columns.
    EXPECT_THAT(shapesOf(table.Generate<CExplicitSeparatorsTableStructuresGenerator>()), ElementsAre("7x2 0000"));

    // The dotted rule reaches down only two of the seven lines. It yields a third column in the
    // first structure and is left out of the second.
    table.RuleAfter(1, SC_DottedSeparator, { 0, 2 * pitch });
    EXPECT_THAT(
        shapesOf(table.Generate<CExplicitSeparatorsTableStructuresGenerator>()), ElementsAre("7x3 0000", "7x2 0000"));
}

TEST(HeaderFinder, FindsHeadersSetOffByRules)
{
    CSketch table{ "www", "www", "www", "www", "www", "www", "www" };
    CTableHorzHeaderDescription header{ table.Horz, table.Vert };
    EXPECT_FALSE(table.HeaderFinder().FindHeadersBySplits(SC_Explicit, header));

    table.RuleUnder(1);
    table.RuleUnder(5);
    ASSERT_TRUE(table.HeaderFinder().FindHeadersBySplits(SC_Explicit, header));
    EXPECT_EQ(header.TopHeaderRowsCount, 2);
    EXPECT_EQ(header.BottomHeaderRowsCount, 1);
    // Split point 0 lies inside the top header, between its two lines. The bottom header is a
    // single line and has no inner boundary to skip.
    EXPECT_EQ(header.SkippedSplitPoints, CDynamicBitSet{ 0 });
}

TEST(HeaderFinder, KnowsAHeaderByTextAcrossAColumnBoundary)
{
    // The running word in the first line crosses the boundary at 800, and no other line does, so
    // the header is that one line.
    CSketch table{ "w- ", "www", "www", "www" };
    CTableHorzHeaderDescription header{ table.Horz, table.Vert };
    table.HeaderFinder().FindHeadersByVerticalSplits(header);
    EXPECT_EQ(header.TopHeaderRowsCount, 1);
    EXPECT_EQ(header.BottomHeaderRowsCount, 0);
}

TEST(HeaderFinder, InsertsOnlyHeaderRulesThatStandClear)
{
    const auto cuts = [](std::initializer_list<int> positions) {
        CSplitPoints result;
        for (const int y : positions)
            result.push_back(MakeObject<CSplitPoint>(false, CSRect(0, y - 5, 100, y + 5), SC_BlackSeparator));
        return result;
    };
    CSplitPoints rows = cuts({ 100, 200, 300 });
    // Each cut reaches 5 pixels both ways. The one at 100 is there already and 205 touches the cut
    // at 200, so neither is added; 50 and 250 stand clear and go in at their places. The one at
    // 400, below the last row boundary, is left out too.
    CHeaderFinder::MergeHeaderSplitPoints(cuts({ 50, 100, 205, 250, 400 }), rows);
    EXPECT_THAT(positionsOf(rows), ElementsAre(50, 100, 200, 250, 300));
}

TEST(SingleLineGenerator, JoinsTheLinesOfAHeaderAndAlsoTriesWithoutOne)
{
    CSketch table{ "www", "www", "www", "www", "www", "www" };
    table.RuleUnder(1);
    EXPECT_THAT(shapesOf(table.Generate<CSingleLineTableStructuresGenerator>()), ElementsAre("5x3 0100", "6x3 0000"));

    table.Horz.erase(table.Horz.begin() + 3);
    EXPECT_THAT(table.Generate<CSingleLineTableStructuresGenerator>(), IsEmpty()) << "a row of two lines";
}

TEST(SingleLineGenerator, RecoversColumnsThatTheHeaderRunsAcross)
{
    CSketch table{ "w- w", "wwww", "wwww", "wwww", "wwww" };
    table.RuleUnder(0);
    // This is the boundary at 800, the one that the running word of the header crosses.
    table.SetColumnQuality(1, 400);
    EXPECT_THAT(shapesOf(table.Generate<CSingleLineTableStructuresGenerator>()),
        ElementsAre("5x3 0100", "5x4 0100", "5x3 0000", "5x3 0000"))
        << "a poor candidate";

    // Now the boundary at 800 is missing from the input altogether, yet a structure of four
    // columns still comes: in the four lines below the header the words leave the space from 740
    // to 860 clear.
    table.Vert.erase(table.Vert.begin() + 1);
    EXPECT_THAT(shapesOf(table.Generate<CSingleLineTableStructuresGenerator>()),
        ElementsAre("5x3 0100", "5x4 0100", "5x3 0000"))
        << "no candidate";
}

TEST(FilledLinesGenerator, JoinsOverflowLinesToTheFilledOnes)
{
    const auto rowBoundaries = [](const CTableStructures& structures) {
        return Mapped(
            structures, [](const auto& table) { return positionsOf(table->GetGridStructure().GetHorzSplitPoints()); });
    };
    const CSketch opening{ "www", " w ", "www", " w ", " w ", "www" };
    EXPECT_THAT(shapesOf(opening.GenerateFilledLines()), ElementsAre("3x3 1000"));
    EXPECT_THAT(rowBoundaries(opening.GenerateFilledLines()), ElementsAre(ElementsAre(120, 300)));

    const CSketch closing{ "w  ", "www", "w  ", "www", "www" };
    EXPECT_THAT(rowBoundaries(closing.GenerateFilledLines()), ElementsAre(ElementsAre(120, 240)));

    // With no sparse line there is nothing to join. The extra parentheses are needed because the
    // preprocessor would split the macro's argument at the commas inside the braces.
    EXPECT_THAT((CSketch{ "www", "www", "www" }.GenerateFilledLines()), IsEmpty());

    CSketch ruled{ "www", "www", " w ", "www", " w ", " w ", "www" };
    ruled.RuleUnder(0);
    EXPECT_THAT(shapesOf(ruled.GenerateFilledLines()), ElementsAre("4x3 1100"));
    ruled.RuleUnder(4);
    EXPECT_THAT(ruled.GenerateFilledLines(), IsEmpty()) << "a rule inside a row";
}

TEST(FilledLinesGenerator, CountsLeadersAndForgivesAColumnWhenTolerant)
{
    // The middle column is empty throughout, so no line fills all three columns; the tolerant
    // model overlooks that one column.
    CSketch table{ "w w", "  w", "w w", "  w" };
    EXPECT_THAT(table.GenerateFilledLines(), IsEmpty());
    const auto tolerant = table.GenerateFilledLines(true);
    ASSERT_THAT(tolerant, SizeIs(1));
    EXPECT_EQ(tolerant[0]->GetTableStructureModel(), TSM_TolerantFilledLines);

    table.Page.Leader({ 460, 36, 740, 42 });
    table.Page.Leader({ 460, 156, 740, 162 });
    const auto strict = table.GenerateFilledLines();
    ASSERT_THAT(strict, SizeIs(1));
    EXPECT_EQ(strict[0]->GetRowsCount(), 2);
}

TEST(FilledLinesGenerator, MakesAnOutdentedSubHeaderOneCell)
{
    const CSketch table{ "w  ", "iww", "iww", "w  ", "iww", "iww" };
    const auto structures = table.GenerateFilledLines();
    ASSERT_THAT(structures, Not(IsEmpty()));
    EXPECT_EQ(structures[0]->GetRowsCount(), 6);
    EXPECT_THAT(structures[0]->GetCellsStructure().Cells(),
        IsSupersetOf({ HasRect({ 0, 0, 1200, 60 }), HasRect({ 0, 180, 1200, 240 }) }));
}

TEST(FilledLinesGenerator, DropsAColumnBoundaryThatTextKeepsCrossing)
{
    // The running word crosses the boundary at 800 in every other line. Without that boundary two
    // columns remain, and each sparse line joins the one above it, so six lines make three rows.
    const CSketch table{ "w- ", " w ", "w- ", " w ", "w- ", " w " };
    EXPECT_THAT(shapesOf(table.GenerateFilledLines()), ElementsAre("3x2 1000"));
}

TEST(DigitBodyGenerator, MarksTheLabelsAndTitlesAroundFigures)
{
    CSketch table{ "wwww", "wddd", "wddd", "wddd", "wddd", "wddd" };
    EXPECT_THAT(table.Generate<CDigitBodyTableStructuresGenerator>(false), IsEmpty()) << "the titles are no figures";

    table.RuleUnder(0);
    EXPECT_THAT(shapesOf(table.Generate<CDigitBodyTableStructuresGenerator>(false)), ElementsAre("6x4 1100"));

    // The figures are scattered, one to a line, so no block of them forms a body.
    const CSketch wordy{ "wdww", "wwdw", "wwwd", "wdww" };
    EXPECT_THAT(wordy.Generate<CDigitBodyTableStructuresGenerator>(false), IsEmpty());
}

} // namespace
} // namespace Paginax
