/*
 * Checks how line fragments are gathered into blocks of free text, first through the whole
 * builder, then through the functions that find lines, rate the merge of two blocks and filter
 * them. The fixture owns the input and hands pointers to a new builder for each build, so a test
 * can change the input and build again. Many cases stand one step apart, to pin the bound where an
 * answer changes. Quick searches are compared with a plain look at everything on seeded random
 * input, and real pages come last.
 */
#include "elements/free_text/UnconstrainedText.h"
#include "elements/free_text/builder/Filters.h"
#include "elements/free_text/builder/LineMatching.h"
#include "elements/free_text/builder/MergeQuality.h"
#include "support/Matchers.h"
#include "support/RealPages.h"
#include "toolset/geometry/Rects.h"
#include "toolset/ranges/ArrayExt.h"

#include <paginax/platform/objects/ObjectsExtraction.h>

namespace Paginax {
namespace {

using namespace FreeText;
using namespace testing;

using CBlocks = CPointerArray<CAdditionalTextBlock>;

// M_Noise goes to the builder's constructor and M_AllText to its extractAllText; M_Plain sets
// neither.
enum TMode { M_Plain, M_Noise, M_AllText };

constexpr int sure = 1000;
constexpr int likely = 700;

CPtr<CLineFragment> fragmentOf(const CSRect& rect, int quality = sure, int markQuality = 0)
{
    return MakeObject<CLineFragment>(MakeObject<CWordFragment>(rect, CQuality(quality), CQuality(markQuality)));
}

// The constructor takes the first rectangle and the loop adds the rest, so rects must not be
// empty.
CTextBlock blockOf(const CArray<CSRect>& rects, int quality = sure)
{
    CTextBlock block(fragmentOf(rects.front(), quality));
    for (const CSRect& rect : rects | std::views::drop(1))
        block.AddLineFragment(fragmentOf(rect, quality));
    return block;
}

// Holds the input of a build. The builder receives bare pointers, so the objects stay here while a
// test looks at the blocks; rules serve both as anchors and as black separators.
class FreeTextBuilder : public Test {
protected:
    CArray<CPtr<const CLineFragment>> fragments;
    CArray<CPtr<const CBlackSeparator>> rules;
    CAdditionalTextBlockBuilder::CRegions excluded;

    CLineFragment& add(const CSRect& rect, int quality = sure, int markQuality = 0)
    {
        const auto fragment = fragmentOf(rect, quality, markQuality);
        fragments.emplace_back(fragment);
        return *fragment;
    }

    // Lines 30 high and 12 apart.
    void addStack(CSInterval columns, int top, int count, int quality = sure)
    {
        // A step of 42 is 30 of line and 12 of space: with top 300 and count 3 the lines start at
        // 300, 342 and 384, and the stack ends at 414.
        for (int i = 0; i < count; ++i)
            add({ columns.start, top + 42 * i, columns.end, top + 42 * i + 30 }, quality);
    }

    CBlocks build(TMode mode)
    {
        CArray<const CRectangularArea*> anchors;
        AppendArray(PointersOf(rules), anchors);
        CAdditionalTextBlockBuilder builder(PointersOf(fragments), anchors, excluded, mode == M_Noise, 300);
        builder.extractAllText = mode == M_AllText;
        builder.SetBlackSeparators(PointersOf(rules));
        CBlocks blocks;
        builder.Build(blocks);
        return blocks;
    }

    CArray<CSRect> rects(TMode mode) { return RectsOf(build(mode)); }
};

// The two stacks at 310 stand 20 apart and become one block, 300 to 700; the stack at 1100 is 400
// away and stays alone. The fragment of no width must leave no block.
TEST_F(FreeTextBuilder, GathersStacksAndRowsInEveryMode)
{
    addStack({ 1100, 1400 }, 300, 3);
    addStack({ 300, 500 }, 310, 3);
    addStack({ 520, 700 }, 310, 3);
    add({ 50, 50, 50, 80 });
    for (const TMode mode : { M_Plain, M_Noise, M_AllText })
        EXPECT_THAT(rects(mode), ElementsAre(CSRect(1100, 300, 1400, 414), CSRect(300, 310, 700, 424))) << mode;

    fragments.clear();
    EXPECT_THAT(build(M_AllText), IsEmpty());
}

TEST_F(FreeTextBuilder, MergesNeitherAcrossAnAnchorNorAcrossInversion)
{
    add({ 300, 300, 500, 330 });
    add({ 530, 300, 700, 330 });
    add({ 730, 300, 900, 330 }).SetInverted(true);
    EXPECT_THAT(build(M_Plain), SizeIs(2));
    // Both gaps are 30 wide, and so far the inversion alone has kept the third line apart. The
    // rule stands between 500 and 530 and now parts the first pair too; asking for all text does
    // not override it.
    rules.push_back(MakeObject<CBlackSeparator>(CSRect(514, 200, 517, 400), true, BestQuality));
    EXPECT_THAT(build(M_Plain), SizeIs(3));
    EXPECT_THAT(build(M_AllText), SizeIs(3));
}

// The block grows from the line of quality 1000: the neighbour at 409 joins, the next at 408 does
// not. The stack at 921 has three good lines, but none sure enough to start a block.
TEST_F(FreeTextBuilder, GrowsNoiseTextOnlyFromSureWords)
{
    add({ 300, 300, 500, 330 });
    add({ 520, 300, 700, 330 }, 409);
    add({ 720, 300, 900, 330 }, 408);
    addStack({ 300, 700 }, 900, 3, 921);
    EXPECT_THAT(rects(M_Noise), ElementsAre(CSRect(300, 300, 700, 330)));
}

// The mark of quality 615 lies 4 above the line and is taken in, which lifts the block's top from
// 300 to 288. The one of 614 lies 4 below and stays a block of its own.
TEST_F(FreeTextBuilder, TakesInAMarkOverTheTextButNotOtherNoise)
{
    add({ 300, 300, 700, 330 });
    add({ 400, 288, 410, 296 }, 0, 615);
    add({ 400, 334, 410, 342 }, 0, 614);
    EXPECT_THAT(rects(M_Plain), ElementsAre(CSRect(300, 288, 700, 330), CSRect(400, 334, 410, 342)));
}

// Three pieces must go: the inverted line inside the stack, the speck of 8 by 9, and the crumb
// that starts 1 pixel after the rule's end at 1000. An equal piece at 1500, far from the rule,
// stays.
TEST_F(FreeTextBuilder, DropsSpecksCrumbsOfRulesAndNestedBlocksFromAWholePage)
{
    addStack({ 300, 900 }, 300, 5);
    add({ 400, 305, 500, 325 }).SetInverted(true);
    add({ 300, 900, 308, 909 }, 600);
    add({ 1001, 1492, 1021, 1512 }, likely);
    add({ 1500, 1492, 1520, 1512 }, likely);
    rules.push_back(MakeObject<CBlackSeparator>(CSRect(300, 1497, 1000, 1507), false, BestQuality));
    EXPECT_THAT(rects(M_AllText), ElementsAre(CSRect(300, 300, 900, 498), CSRect(1500, 1492, 1520, 1512)));
}

TEST_F(FreeTextBuilder, CutsABlockAroundAnExcludedRegionAndSplitsItAtOne)
{
    addStack({ 300, 1300 }, 300, 2);
    addStack({ 300, 900 }, 384, 3);
    excluded.push_back(Image::MakeRegion(CRect(950, 390, 1400, 600)));
    const CBlocks blocks = build(M_Plain);
    ASSERT_THAT(blocks, ElementsAre(HasRect({ 300, 300, 1300, 498 })));
    // The block's rectangle still overlaps the excluded region, so the cut shows in its region
    // alone, which must go on holding the text.
    EXPECT_FALSE(blocks[0]->GetRegion()->HasIntersection(excluded[0]));
    for (const CLineFragment* fragment : fragments)
        EXPECT_TRUE(blocks[0]->GetRegion()->Contains(fragment->Rect()));

    // This band fills part of the space between 372 and 384 over the full width. It touches no
    // line, yet no single block can go round it, so the text falls into two.
    excluded = { Image::MakeRegion(CRect(0, 375, 2000, 381)) };
    EXPECT_THAT(rects(M_Plain), ElementsAre(CSRect(300, 300, 1300, 372), CSRect(300, 384, 900, 498)));
}

TEST_F(FreeTextBuilder, KeepsItsSpaceThresholdsInOrder)
{
    CAdditionalTextBlockBuilder builder({}, {}, {}, true, 300);
    rational lower;
    rational upper;
    builder.GetMaxSpaceThreshold(lower, upper);
    EXPECT_EQ(std::pair(lower, upper), std::pair(rational(3), rational(7)));
    EXPECT_THROW(builder.SetMaxSpaceThreshold(2, 1), CInternalError);
}

TEST(TextBlock, FindsLinesAndSpaces)
{
    // Two lines of height 10 that share 4 rows count as two; when they share 5, half the height,
    // they count as one.
    EXPECT_EQ(blockOf({ { 0, 0, 50, 10 }, { 0, 6, 50, 16 } }).GetLinesCount(), 2);
    EXPECT_EQ(blockOf({ { 0, 0, 50, 10 }, { 0, 5, 50, 15 } }).GetLinesCount(), 1);
    EXPECT_EQ(blockOf({ { 0, 0, 50, 10 } }, 101).GetLinesCount(), 0);
    // The spaces are 20 in the first line and 5 in the second; the words that touch at 90 add
    // none. The histogram runs by size, not by line.
    EXPECT_THAT(
        blockOf({ { 0, 0, 50, 30 }, { 70, 0, 90, 30 }, { 90, 0, 99, 30 }, { 0, 40, 50, 70 }, { 55, 40, 90, 70 } })
            .GetWordSpacesHisto(),
        ElementsAre(5, 20));
}

TEST(LineMatching, ToleratesADeviationUpToTheLengthOfTheBand)
{
    EXPECT_EQ(linePossibility(10, 0), BestQuality);
    // A deviation as long as the band still rates 921. Past that it drops fast: for a band of 20,
    // a deviation of 21 rates about half as much and 22 the worst.
    EXPECT_EQ(linePossibility(10, 10), CQuality(921));
    EXPECT_EQ(linePossibility(20, 21), CQuality(460));
    EXPECT_EQ(linePossibility(20, 22), WorstQuality);
}

TEST(LineMatching, TellsNeighboursFromInterleavedAndBridgedLines)
{
    // The upper row has a hole from 100 to 300. A block inside the hole is interleaved, while one
    // that overlaps the column's end by 10, from 390, still counts as a neighbour.
    const CTextBlock column = blockOf({ { 0, 0, 100, 30 }, { 300, 0, 400, 30 }, { 0, 40, 400, 70 } });
    EXPECT_FALSE(isGeometryConsistent(column, blockOf({ { 150, 0, 250, 30 } })));
    EXPECT_TRUE(isGeometryConsistent(column, blockOf({ { 390, 0, 500, 30 } })));
    EXPECT_TRUE(hasLineCorrespondence(column, blockOf({ { 420, 40, 500, 70 } })));
    EXPECT_FALSE(hasLineCorrespondence(column, blockOf({ { 420, 0, 500, 90 }, { 520, 0, 600, 45 } })));
    EXPECT_EQ(calcLineCorrespondenceQuality(column, blockOf({ { 420, 40, 500, 70 } })), BestQuality);
    // Rows 80 to 110 meet no line of the column, so there is nothing to rate: the answer is
    // undefined, not worst.
    EXPECT_EQ(calcLineCorrespondenceQuality(column, blockOf({ { 420, 80, 500, 110 } })), UndefinedQuality);
}

// A fragment too poor to make a line of its own block may share a line of the merged block with the other's text.
TEST(LineMatching, KeepsTheLinesOfABlockWhoseNoiseJoinsTheOthersLine)
{
    CTextBlock withNoise(fragmentOf({ 0, 0, 100, 30 }));
    withNoise.AddLineFragment(fragmentOf({ 0, 40, 100, 70 }, 50));
    // The two counts prove the setting: the fragment of quality 50 makes no line alone, but its
    // rows hold one once the text beside it is merged in.
    ASSERT_EQ(withNoise.GetLinesCount(), 1);
    const CTextBlock beside = blockOf({ { 120, 40, 200, 70 } });
    ASSERT_EQ(withNoise.MergedWith(beside).GetLinesCount(), 2);

    EXPECT_TRUE(hasLineCorrespondence(withNoise, beside));
    EXPECT_TRUE(hasLineCorrespondence(beside, withNoise));
}

// Many bands over many fragments are answered by a sweep; each band alone by a look at every fragment. Coordinates
// from a narrow range make edges meet, and some rectangles and bands are empty.
TEST(LineMatching, FindsTheLargestSpaceOverManyBandsAsOverEachBand)
{
    // The standard fixes what mt19937 yields for a seed, so a failing round can be repeated.
    std::mt19937 random(7);
    const auto coordinate = [&] { return static_cast<int>(random() % 60); };
    const auto interval = [&] {
        const int start = coordinate();
        return std::pair(start, start + static_cast<int>(random() % 12));
    };
    for (int round = 0; round < 40; ++round) {
        CFragments left;
        CFragments right;
        for (CFragments* fragments : { &left, &right }) {
            for (int count = 5 + static_cast<int>(random() % 40); count > 0; --count) {
                const auto [top, bottom] = interval();
                const auto [start, end] = interval();
                fragments->push_back(fragmentOf({ start, top, end, bottom }));
            }
        }
        CArray<CSInterval> bands;
        for (int count = 20 + static_cast<int>(random() % 40); count > 0; --count) {
            const auto [start, end] = interval();
            bands.emplace_back(start, end);
        }
        const int eachBand = MaxOf(
            bands, [&](CSInterval rows) { return calcLargestSpace(rows, left, right); }, -1);
        EXPECT_EQ(calcLargestSpace(bands, left, right), eachBand) << "round " << round;
    }
}

// What the block's fragments beside a rectangle and the largest space of two blocks were while every fragment of both
// was looked at for each rating.
CArray<const CLineFragment*> fragmentsBesideByLookingAtAll(const CTextBlock& block, const CSRect& rect)
{
    return Filtered(PointersOf(block.Fragments()),
        [&](const CLineFragment* fragment) { return fragment->OverlapsVertically(rect); });
}

// Fragments of either block that makesBand accepts give the rows to look at. The left block is
// passed first; with equal left edges that is second.
int largestSpaceOverAllBands(
    const CTextBlock& first, const CTextBlock& second, const std::function<bool(const CLineFragment*)>& makesBand)
{
    CArray<CSInterval> bands;
    for (const CTextBlock* block : { &first, &second })
        AppendArray(IntervalsOf(Filtered(block->Fragments(), makesBand), AX_Vertical), bands);
    return first.Left() < second.Left() ? calcLargestSpace(bands, first.Fragments(), second.Fragments())
                                        : calcLargestSpace(bands, second.Fragments(), first.Fragments());
}

// Blocks small and large (a large one files its fragments by rows), side by side, overlapping or apart, with tall
// fragments among short ones; a block that has filed its fragments and then takes in another's must file them anew.
TEST(LineMatching, FindsWhatIsBesideABlockAndTheSpaceOfTwoBlocksAsALookAtAllTheirFragments)
{
    std::mt19937 random(58);
    const auto below = [&](int bound) { return static_cast<int>(random() % bound); };
    const auto randomRect = [&](int left) {
        const int top = below(160);
        const int x = left + below(200);
        return CSRect(x, top, x + 1 + below(40), top + 1 + below(below(5) == 0 ? 120 : 16));
    };
    // One block in three has 1 to 6 fragments, the rest 20 to 139, so small and large ones both
    // occur.
    const auto randomBlock = [&](int left) {
        const int count = below(3) == 0 ? 1 + below(6) : 20 + below(120);
        CTextBlock block(fragmentOf(randomRect(left), below(1024)));
        for (int i = 1; i < count; ++i)
            block.AddLineFragment(fragmentOf(randomRect(left), below(1024)));
        return block;
    };
    for (int round = 0; round < 2000; ++round) {
        SCOPED_TRACE(round);
        CTextBlock first = randomBlock(0);
        const CTextBlock second = randomBlock(below(300));
        const int minHeight = 1 + below(24);
        const CQuality minQuality(below(1024));
        const auto makesBand = [&](const CLineFragment* fragment) {
            return fragment->Height() >= minHeight || fragment->GetTextQuality() >= minQuality;
        };
        ASSERT_EQ(calcLargestSpace(first, second, makesBand), largestSpaceOverAllBands(first, second, makesBand));
        ASSERT_EQ(calcLargestSpace(second, first, makesBand), largestSpaceOverAllBands(second, first, makesBand));

        for (int probe = 0; probe < 4; ++probe) {
            // The first probe has no height and lies on the top edge of second, a case the random
            // rectangles, at least 1 high, would miss.
            const CSRect rect = probe == 0 ? CSRect(0, second.Top(), 10, second.Top()) : randomRect(below(300));
            ASSERT_EQ(FragmentsBeside(first, rect), fragmentsBesideByLookingAtAll(first, rect)) << rect;
            ASSERT_EQ(calcLargestSpace(rect.VertInterval(), first, second),
                calcLargestSpace(rect.VertInterval(), first.Fragments(), second.Fragments()))
                << rect;
        }
        // The probes have already asked first about its fragments, so the same question must now
        // find those of second as well.
        first.MergeWith(second, false);
        const CSRect rect = randomRect(0);
        ASSERT_EQ(FragmentsBeside(first, rect), fragmentsBesideByLookingAtAll(first, rect)) << rect;
    }
}

TEST(MergeQuality, JudgesTheGapInALineByManyWordSpacesAndTheirMedian)
{
    // Eleven spaces of 20 and one of 40: a gap is free up to 40, and impossible from 40 + (40 - 20).
    CArray<CSRect> words;
    // left runs from 300 to 1180: twelve words of 60 with 20 between them. The last ends at 1240,
    // so the word at 1280 adds the space of 40.
    for (int left = 300; left < 1260; left += 80)
        words.emplace_back(left, 300, left + 60, 340);
    words.emplace_back(1280, 300, 1340, 340);

    CContext context;
    context.extractAllText = true;
    const auto qualityAcross = [&](int gap) {
        return calcHorzTextBlockCorrelationQuality(
            context, blockOf(words), blockOf({ { 1340 + gap, 300, 1600, 340 } }));
    };
    EXPECT_EQ(qualityAcross(40), BestQuality);
    EXPECT_EQ(qualityAcross(45), FallingRamp(45, 40, 320) * CQuality(768));
    EXPECT_EQ(qualityAcross(60), WorstQuality);
}

TEST(MergeQuality, ChargesAnAnchorAtTheEndOfTheBand)
{
    // The context is given the address of a local object, so anchor is declared before context and
    // outlives it.
    const auto penaltyOf = [](const CSRect& rect) {
        const CRectangularArea anchor(rect);
        CContext context;
        context.anchors.AddObject(&anchor);
        return calcAnchorsPenalty(context, blockOf({ { 100, 100, 200, 130 } }), blockOf({ { 220, 100, 300, 130 } }));
    };
    // An anchor over the left end of the band, at 100, costs more once it is higher than 60, twice
    // the line height of 30: 819 at 60, 675 at 61.
    EXPECT_EQ(penaltyOf({ 98, 90, 102, 150 }), CQuality(819));
    EXPECT_EQ(penaltyOf({ 98, 90, 102, 151 }), CQuality(675));
    // In the gap between the blocks, but starting one row below the top of the lines: no charge.
    EXPECT_EQ(penaltyOf({ 208, 101, 212, 150 }), BestQuality);
}

TEST(MergeQuality, ChargesForeignTextByItsDistanceFromTheMergedLines)
{
    // The foreign line shares its rows with the second block, which ends at 200. From 350 the
    // distance is 150, five line heights of 30; from 380 it is 180, six.
    const auto penaltyOf = [](int left, int quality) {
        const auto foreign = fragmentOf({ left, 140, 1000, 170 }, quality);
        CContext context;
        context.maxSpaceThreshold = { 5, 7 };
        context.lineFragments.AddObject(foreign);
        return calcGeometryPenalty(context, blockOf({ { 100, 100, 1000, 130 } }), blockOf({ { 100, 140, 200, 170 } }));
    };
    // Five line heights is the lower threshold and free; six lies halfway to the upper one, 7, and
    // gives 512. Foreign text of quality 306 gives the worst rate even at the free distance.
    EXPECT_EQ(penaltyOf(350, sure), BestQuality);
    EXPECT_EQ(penaltyOf(380, sure), CQuality(512));
    EXPECT_EQ(penaltyOf(350, 306), WorstQuality);
}

TEST(MergeQuality, JoinsInAnEmergencyWhatOverlapsByHalfASquareOfTheLineHeight)
{
    const CTextBlock block = blockOf({ { 100, 100, 200, 130 } });
    // From 184 the overlap is 16 by 30, or 480, above half of 30 * 30. From 185 it is 15 by 30,
    // exactly that half, 450, and not enough.
    EXPECT_EQ(calcEmergencyMergeQuality(block, blockOf({ { 184, 100, 300, 130 } })), BestQuality);
    EXPECT_EQ(calcEmergencyMergeQuality(block, blockOf({ { 185, 100, 300, 130 } })), WorstQuality);
}

TEST(DensityFilter, KeepsScatteredPiecesOnlyWhenTwoBigOnesAreAligned)
{
    const auto isFiltered = [](int secondTop) {
        const auto info = MakeObject<CRasterObjectInfo>();
        for (const CSRect& letter : { CSRect(0, 0, 15, 20), CSRect(285, secondTop, 300, secondTop + 20) })
            info->AccumulateRasterComponent(
                MakeObject<CRasterComponent>(letter, CRasterStatistics{ .blackPixels = 100 }));
        const auto word = MakeObject<CWordFragment>(CSRect(0, 0, 300, 40), CQuality(450), WorstQuality);
        word->SetRasterInfo(info);
        CContext context;
        context.resolution = 300;
        context.goodTextLineHeight = 30;
        return shouldFilterByDensity(context, CTextBlock(MakeObject<CLineFragment>(word)));
    };
    // The letters stand at the two ends of the word. A shift of 3 rows still passes for aligned; 4
    // does not.
    EXPECT_FALSE(isFiltered(3));
    EXPECT_TRUE(isFiltered(4));
}

TEST(UnconstrainedText, CountsLinesByTheRowsCovered)
{
    const auto text =
        CUnconstrainedText::CreateObject(blockOf({ { 0, 0, 99, 30 }, { 0, 42, 99, 72 } }).ResultBlock(), true);
    EXPECT_EQ(text->GetLinesCount(), 2);
    // 12 rows are free between the lines, from 30 to 42, and the distance is one more. The region
    // closes that space: its area is the full 99 by 72.
    EXPECT_EQ(text->GetInterlineDistance(), 13);
    EXPECT_EQ(text->GetRegion()->Area(), 99 * 72);
    EXPECT_EQ(
        CUnconstrainedText::CreateObject(blockOf({ { 0, 0, 99, 30 } }).ResultBlock(), false)->GetInterlineDistance(),
        -1);
    EXPECT_THROW(CUnconstrainedText({ 0, 0, 9, 9 }, 9, -1, 1, false, false, Image::MakeRegion(CRect(0, 0, 5, 5))),
        CInternalError);
}

TEST(FreeTextOfRealPages, HoldsNoFragmentTwiceAndEachInsideItsRegion)
{
    const auto service = CreateObjectsExtraction();
    for (const CRealPage& page : RealPages()) {
        SCOPED_TRACE(page.Name());
        const auto pageObjects = page.PageObjects();
        const IExtractedObjects& objects = *pageObjects->ExtractedObjects();
        CArray<const CWordFragment*> words;
        CArray<const CBlackSeparator*> rules;
        AppendArray(objects.WordFragments(), words);
        AppendArray(objects.HorzBlackSeparators(), rules);
        AppendArray(objects.VertBlackSeparators(), rules);
        const CArray<const CRectangularArea*> anchors(rules.begin(), rules.end());
        const auto lines =
            service->CreateSession(*pageObjects->ExtractionParams())
                ->BuildLineFragments(words, anchors, objects, *service->CreateLineBuildingParams(page.Script()));
        CArray<const CLineFragment*> fragments;
        AppendArray(*lines, fragments);

        for (const TMode mode : { M_Plain, M_Noise, M_AllText }) {
            CAdditionalTextBlockBuilder builder(fragments, anchors, {}, mode == M_Noise, objects.Resolution());
            builder.extractAllText = mode == M_AllText;
            builder.applyGeometryPenalty = mode == M_Plain;
            builder.SetBlackSeparators(rules);
            CBlocks blocks;
            builder.Build(blocks);

            // One set for all blocks of a mode: insert fails for a fragment held twice in one
            // block as well as for one shared by two.
            std::set<const CLineFragment*> held;
            for (const auto& block : blocks) {
                const auto region = CUnconstrainedText::CreateObject(*block, false)->GetRegion();
                for (const CLineFragment* fragment : block->GetLineFragments())
                    EXPECT_TRUE(held.insert(fragment).second && region->Contains(fragment->Rect())) << fragment->Rect();
            }
            // Plain mode has to keep every fragment; the others may drop some, such as specks or
            // text too poor to grow from.
            if (mode == M_Plain) {
                EXPECT_EQ(held.size(), fragments.size());
            }
        }
    }
}

} // namespace
} // namespace Paginax
