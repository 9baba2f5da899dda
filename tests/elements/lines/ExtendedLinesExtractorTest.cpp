/*
 * Checks how lines are extracted where a channel of white may part blocks of text standing side by
 * side. Pages with two blocks go through the whole extractor, and the plain extractor serves as
 * the contrast or supplies the first result to work on. The smaller steps are then tested by
 * themselves: finding channels, narrowing them at obstacles, weighing how well lines on both sides
 * match, and mapping a measure to a quality. The page tests also watch that words are neither lost
 * nor held twice when lines are taken apart.
 */
#include "LinesTestTools.h"

#include "elements/lines/extended/ExtendedLinesExtractor.h"
#include "elements/lines/extended/LineCorrespondence.h"
#include "elements/lines/extended/LineLikelihoodCalculator.h"
#include "elements/lines/extended/LinesReextractor.h"
#include "elements/lines/extended/LinesSplitsFinder.h"

namespace Paginax {
namespace {

using namespace testing;
using namespace ExtendedLines;

CLineExtractionResult extractExtended(const CTestPage& page)
{
    CLineExtractionResult result;
    CExtendedLinesExtractor(page.Region(), page.PageObjects(), {}, false, false, false).Extract(result);
    return result;
}

// Six lines on the left of a channel, and six shorter ones on its right, so much lower.
void drawTwoBlocks(CTestPage& page, int shift)
{
    // The tops run from 300 to 650, six in all, and the channel between 1500 and 1540 is 40 pixels
    // wide at any shift.
    for (int top = 300; top < 720; top += 70) {
        page.Line({ 300, top, 1500, top + 38 });
        page.Line({ 1540, top + shift, 1900, top + shift + 38 });
    }
}

TEST(ExtendedLinesExtractor, PartsBlocksWhoseLinesDoNotMatchUp)
{
    CTestPage page;
    drawTwoBlocks(page, 12);
    // Proves the setup first: the plain extractor runs all lines across the channel to 1900.
    // Without this, the parting below could be the work of the plain step.
    ASSERT_THAT(Mapped(ExtractLines(page).Lines, &CRectangularArea::Right), Each(1900));

    const CLineExtractionResult result = extractExtended(page);

    // The six lines that remain are those of the left block. The words of the right block must
    // still be in the result, each once.
    EXPECT_THAT(Mapped(result.Lines, &CRectangularArea::Right), AllOf(SizeIs(6), Each(1500)));
    ExpectEachFragmentOnce(page, result);
}

TEST(ExtendedLinesExtractor, KeepsLinesThatRunOnAcrossAChannel)
{
    CTestPage page;
    drawTwoBlocks(page, 0);

    EXPECT_THAT(Mapped(extractExtended(page).Lines, &CRectangularArea::Right), AllOf(SizeIs(6), Each(1900)));
}

TEST(ExtendedLinesExtractor, WhatNeitherSideReadsIsLeftOver)
{
    CTestPage page;
    page.Word({ 300, 300, 500, 338 });
    const CWordFragment& between = page.Word({ 520, 300, 700, 338 });
    page.Word({ 720, 300, 900, 338 });
    CLineExtractionResult result = ExtractLines(page);
    const CExtendedLinesExtractor extractor(page.Region(), page.PageObjects(), {}, false, false, false);

    CExtendedLinesExtractor::CLineExtractionResultCleaner cleaner(result);
    // The two sides end at 600 and start at 620, and the middle word runs from 520 to 700, so it
    // fits into neither. Clean takes away the old line and the words that a side can read, and
    // leaves this one word behind.
    cleaner.AddReextractor({ extractor, result, { 300, 300, 600, 338 } });
    cleaner.AddReextractor({ extractor, result, { 620, 300, 900, 338 } });
    cleaner.Clean();

    EXPECT_THAT(result.Lines, IsEmpty());
    EXPECT_THAT(result.WordFragments, ElementsAre(&between));
}

TEST(LinesSplits, AChannelMustBeWideForItsLength)
{
    const auto findSplits = [](int linesCount, int width) {
        CTestPage page;
        for (int top = 300; top < 300 + 50 * linesCount; top += 50) {
            page.Word({ 300, top, 900, top + 38 });
            page.Word({ 900 + width, top, 1500, top + 38 });
        }
        const CLineExtractionResult result = ExtractLines(page);
        CArray<CLinesSplit> splits = CLinesSplitsFinder(result).createLinesSplits();
        // Splits that are part of others are dropped before the comparison, so one channel counts
        // once.
        filterSubSplits(splits);
        return Mapped(splits, &CLinesSplit::Rect);
    };
    // A channel 60 wide fails beside one line and passes beside two, where it runs from 300 to 350
    // + 38 = 388. One 8 wide needs six lines; five are too few.
    EXPECT_THAT(findSplits(1, 60), IsEmpty());
    EXPECT_THAT(findSplits(2, 60), ElementsAre(CSRect(900, 300, 960, 388)));
    EXPECT_THAT(findSplits(5, 8), IsEmpty());
    EXPECT_THAT(findSplits(6, 8), SizeIs(1));
}

TEST(LinesSplits, ObstaclesNarrowOrCloseAChannel)
{
    // Each case gives an obstacle and what it leaves of the channel from 100 to 200. Touching the
    // edge changes nothing, and covering the channel leaves it empty. Inside it, an obstacle 19
    // long is ignored but one of 20 cuts: the longer side stays, as with 150 to 170, where 50
    // beats 30, and the right one stays when both are 40.
    const std::pair<CSInterval, CSInterval> cases[] = { { { 0, 100 }, { 100, 200 } }, { { 90, 210 }, {} },
        { { 90, 130 }, { 130, 200 } }, { { 180, 230 }, { 100, 180 } }, { { 140, 159 }, { 100, 200 } },
        { { 140, 160 }, { 160, 200 } }, { { 150, 170 }, { 100, 150 } } };
    for (const auto& [obstacle, rest] : cases)
        EXPECT_EQ(correctSplitInterval(obstacle, { 100, 200 }), rest) << obstacle;
}

TEST(LineCorrespondence, CountsTheEvidence)
{
    // The kinds of evidence do not simply add up. Two weak lines alone are bad, yet nine weak ones
    // with one bad are not. One good against one bad passes, while two against two fails.
    for (const CCorrespondenceCounts counts : { CCorrespondenceCounts{ .bad = 1 }, { .weak = 2 },
             { .good = 1, .weak = 1, .single = 1 }, { .good = 2, .bad = 2 } })
        EXPECT_TRUE(isBadCorrespondingLines(counts));
    for (const CCorrespondenceCounts counts :
        { CCorrespondenceCounts{}, { .good = 1, .bad = 1 }, { .good = 3, .bad = 2 }, { .weak = 9, .bad = 1 } })
        EXPECT_FALSE(isBadCorrespondingLines(counts));
}

TEST(LineLikelihood, TheLinearMapRunsOnToTheEndsOfTheScale)
{
    // The slope is (921 - 102) / 18 = 45.5. So 0 gives 102 - 91 = 11, and 3 gives 147.5, cut down
    // to 147. At 23 the line would pass 1024 and at -5 it would fall below 0, so both are held at
    // the ends.
    for (const auto& [x, value] : { std::pair(0, 11), { 3, 147 }, { 22, 1012 }, { 23, 1024 }, { -5, 0 } })
        EXPECT_EQ(mapInterval(2, CQuality{ 102 }, 20, CQuality{ 921 }, x), CQuality{ value });
}

} // namespace
} // namespace Paginax
