#include "models/shadow/estimates/ShadowEstimates.h"

#include "elements/pictures/PictureClassifier.h"

#include "support/PatientCallback.h"
#include "support/TestPage.h"
#include "toolset/runtime/AnalysisCancellation.h"

#include <paginax/platform/layout/RecognizedObjects.h>

namespace Paginax {
namespace {

using namespace testing;

constexpr int lineHeight = 30;

// A page of which all but the non-shadow rectangle is declared the shadow of the Sure type.
class ShadowEstimates : public Test {
protected:
    CTestPage page;
    CDocumentModelContext context;
    CShadowDescription description;
    CSRect nonShadowRect{ 500, 0, 2550, 3300 };
    CArray<const CWordFragment*> bodyWords;
    CArray<const CBlackSeparator*> leftShadowRules;
    CArray<const CWordFragment*> leftShadowWords;

    // Body words are sure to be the page's own.
    void addBodyLine(const CSRect& rect)
    {
        const CSRect line = page.Line(rect);
        for (const CWordFragment* word : page.Data().wordFragments) {
            if (word->IsInsideRect(line))
                bodyWords.push_back(word);
        }
    }

    // What the cut misses and what it rightly removes.
    CShadowBalance balanceOfCut()
    {
        context.SetPageObjects(page.PageObjects());
        context.SetRegion(page.Region());
        context.SetRecognizedObjects(Folimar::CreateRecognizedObjects(*page.PageObjects()));

        CArray<const CWordFragment*> words(
            page.Objects()->WordFragments().begin(), page.Objects()->WordFragments().end());
        description.SetWordFragments(words);
        description.SetBlackSeparators(leftShadowRules);
        description.Initialize();
        for (const CWordFragment* word : bodyWords)
            description.GetObjectShadowPropertyRW(word).ShadowTypes.Set(OST_SureNonShadow);
        for (const CBlackSeparator* rule : leftShadowRules)
            description.GetObjectShadowPropertyRW(rule).SetLeftShadow(true);
        for (const CWordFragment* word : leftShadowWords)
            description.GetObjectShadowPropertyRW(word).SetLeftShadow(true);
        description.SetNonShadowRect(nonShadowRect, ST_Sure);

        const auto nonShadowRegion = Image::MakeRegion(nonShadowRect);
        const CShadowCut cut{ description, ST_Sure, nonShadowRegion, page.Region()->Subtracted(nonShadowRegion) };
        CShadowBalance balance{ BestQuality };
        updateQualityByMissedObjects({ context, lineHeight, page.Rect() }, cut, balance);
        return balance;
    }
};

// The side zone spans the rows of the rules flagged for that side; a short line in it is part of a running title
// when it shares rows with the zone and with the page's first line, also where the zone starts below that line.
TEST_F(ShadowEstimates, ASideRunningTitleIsLevelWithTheFirstLineAndInTheZone)
{
    struct CCase {
        int zoneTop;
        CSRect word;
        int64_t missed;
    };
    const CCase cases[] = {
        { 960, { 150, 980, 190, 1010 }, 40 * 30 },
        { 1000, { 150, 980, 190, 1010 }, 40 * 30 },
        { 1000, { 150, 950, 190, 995 }, 0 },
        { 960, { 150, 995, 190, 1025 }, 0 },
    };
    for (const CCase& test : cases) {
        SCOPED_TRACE(test.zoneTop);
        SCOPED_TRACE(testing::PrintToString(test.word));
        page = CTestPage();
        bodyWords.clear();
        leftShadowRules = { &page.Rule({ 20, test.zoneTop, 26, 1040 }) };
        description = CShadowDescription();
        addBodyLine({ 600, 940, 2000, 990 });
        addBodyLine({ 600, 1100, 2000, 1150 });
        page.Word(test.word);
        EXPECT_EQ(balanceOfCut().MissedTextArea, test.missed);
    }
}

// Below the page: a line close to it is missed text, unless it lies in a row of punched holes; so is a short line
// further down that stands clear of other words.
TEST_F(ShadowEstimates, BooksTheLinesBelowThePageByWhereTheyLie)
{
    struct CCase {
        CSRect line;
        bool hasHoles;
        int64_t missed;
        int64_t shadow;
    };
    const CCase cases[] = {
        { { 600, 3020, 1200, 3050 }, false, 600 * 30, 0 },
        { { 600, 3020, 1200, 3050 }, true, 0, 600 * 30 },
        { { 1200, 3150, 1260, 3180 }, false, 4 * lineHeight * lineHeight, 0 },
    };
    for (const CCase& test : cases) {
        SCOPED_TRACE(testing::PrintToString(test.line));
        page = CTestPage();
        description = CShadowDescription();
        bodyWords.clear();
        leftShadowRules.clear();
        nonShadowRect = { 300, 300, 2250, 3000 };
        addBodyLine({ 400, 400, 2100, 440 });
        page.Line(test.line);
        if (test.hasHoles)
            page.Leader({ 2000, 3005, 2200, 3060 }, 80);
        const CShadowBalance balance = balanceOfCut();
        EXPECT_EQ(balance.MissedTextArea, test.missed);
        EXPECT_EQ(balance.ShadowObjectsArea, test.shadow);
    }
}

// A column in the left shadow is the facing page's when it runs off the page's edge, and a lost one otherwise; when it
// also reaches the page, the cut may run through the page's own text, and the quality drops to half.
TEST_F(ShadowEstimates, WeighsAColumnInTheSideShadowByItsEdges)
{
    struct CCase {
        int left;
        int right;
        bool isMissed;
        CQuality quality;
    };
    const CCase cases[] = {
        { 20, 500, false, CQuality(512) },
        { 40, 500, true, CQuality(512) },
        { 40, 400, true, BestQuality },
    };
    for (const CCase& test : cases) {
        SCOPED_TRACE(test.left);
        SCOPED_TRACE(test.right);
        page = CTestPage();
        description = CShadowDescription();
        bodyWords.clear();
        leftShadowWords.clear();
        for (int top = 600; top < 1400; top += 50) {
            const CSRect line = page.Line({ test.left, top, test.right, top + 30 });
            for (const CWordFragment* word : page.Data().wordFragments) {
                if (word->IsInsideRect(line))
                    leftShadowWords.push_back(word);
            }
        }
        addBodyLine({ 600, 600, 2100, 640 });
        const CShadowBalance balance = balanceOfCut();
        EXPECT_EQ(balance.MissedTextArea > 0, test.isMissed);
        EXPECT_EQ(balance.ShadowObjectsArea > 0, !test.isMissed);
        EXPECT_EQ(balance.Quality, test.quality);
    }
}

// Every step in a side edge costs 1016 of 1024, down to 960; a top or bottom line in pieces costs 896. A row may
// be in pieces when the gaps are under a hundredth of its pixels.
TEST_F(ShadowEstimates, RatesTheShapeOfAPageWithoutObjects)
{
    struct CCase {
        std::vector<CRect> rects;
        CQuality quality;
    };
    const CCase cases[] = {
        { { { 300, 300, 2200, 3000 } }, BestQuality },
        { { { 300, 300, 2200, 1500 }, { 400, 1500, 2200, 3000 } }, CQuality(1016) },
        { { { 300, 300, 2200, 1500 }, { 400, 1500, 2200, 2000 }, { 300, 2000, 2100, 3000 } }, CQuality(1000) },
        { { { 300, 300, 1240, 1500 }, { 1250, 300, 2200, 1500 }, { 300, 1500, 2200, 3000 } }, CQuality(896) },
        { { { 300, 300, 1240, 3000 }, { 1250, 300, 2200, 3000 } }, CQuality(784) },
    };
    context.SetPageObjects(page.PageObjects());
    context.SetRegion(page.Region());
    for (const CCase& test : cases) {
        SCOPED_TRACE(testing::PrintToString(test.rects));
        EXPECT_EQ(calculateNonShadowRegionQuality({ context, lineHeight, page.Rect() }, Image::MakeRegion(test.rects)),
            test.quality);
    }
}

// Lines in a halftone of the shadow that holds more than a quarter as much garbage stay text only when three or more
// of them start in one column; the others turn to garbage.
TEST_F(ShadowEstimates, LinesInATextureStayTextOnlyInAColumn)
{
    struct CCase {
        std::vector<std::pair<int, int>> lines;
        bool staysText;
    };
    const CCase cases[] = {
        { { { 50, 350 }, { 50, 320 }, { 50, 300 } }, true },
        { { { 30, 300 }, { 90, 380 }, { 150, 420 } }, false },
        { { { 50, 350 }, { 50, 320 } }, false },
    };
    for (const CCase& test : cases) {
        SCOPED_TRACE(testing::PrintToString(test.lines));
        page = CTestPage();
        description = CShadowDescription();
        bodyWords.clear();
        addBodyLine({ 600, 700, 2100, 740 });
        page.Texture({ 0, 600, 450, 1600 });
        const CSRect garbage = page.Photo({ 20, 1450, 200, 1590 });
        for (int row = 0; row < SizeOf(test.lines); ++row)
            page.Line({ test.lines[row].first, 700 + 100 * row, test.lines[row].second, 730 + 100 * row });
        const CShadowBalance balance = balanceOfCut();
        EXPECT_EQ(balance.ShadowObjectsArea == garbage.Area(), test.staysText) << balance.ShadowObjectsArea;
        EXPECT_EQ(balance.MissedTextArea, 0);
    }
}

// A cut through a table keeps some of its rules whole, with half a line height to spare at their ends, and cuts
// others of the same group: rules longer than four line heights that end together and lie more than 32 pt apart.
TEST_F(ShadowEstimates, FindsARegionThatCutsThroughATablesRules)
{
    struct CCase {
        int secondRuleLeft;
        int contextBottom;
        std::vector<CRect> region;
        bool cutsTable;
    };
    const std::vector<CRect> keepsFirstCutsSecond{ { 0, 0, 800, 3300 }, { 800, 0, 2550, 1500 } };
    const CCase cases[] = {
        { 1000, 3300, { { 0, 0, 2550, 3300 } }, false },
        { 1000, 3300, { { 0, 0, 2550, 1500 } }, false },
        { 1000, 3300, { { 0, 0, 800, 3300 } }, false },
        { 1000, 3300, keepsFirstCutsSecond, true },
        { 1000, 3300, { { 0, 990, 800, 3300 }, { 800, 990, 2550, 1500 } }, false },
        { 630, 3300, { { 0, 0, 560, 3300 }, { 560, 0, 2550, 1500 } }, false },
        { 1000, 2000, keepsFirstCutsSecond, true },
        { 1000, 1999, keepsFirstCutsSecond, false },
    };
    for (const CCase& test : cases) {
        SCOPED_TRACE(testing::PrintToString(test.region));
        SCOPED_TRACE(test.secondRuleLeft);
        SCOPED_TRACE(test.contextBottom);
        page = CTestPage();
        page.Rule({ 500, 1000, 504, 2000 });
        page.Rule({ test.secondRuleLeft, 1000, test.secondRuleLeft + 4, 2000 });
        context.SetPageObjects(page.PageObjects());
        context.SetRegion(Image::MakeRegion(CRect(0, 0, 2550, test.contextBottom)));
        EXPECT_EQ(hasRemovedTableSeparators({ context, lineHeight, page.Rect() }, Image::MakeRegion(test.region)),
            test.cutsTable);
    }
}

// Rules of different lengths make a group each: the search asks the host at every group it weighs and at every part
// of the shadow it looks at for a band, and a refusal at any question ends it.
TEST_F(ShadowEstimates, AsksTheHostAtEachGroupOfRulesAndEachPartOfTheShadow)
{
    constexpr int ruleCount = 8;
    for (int index = 0; index < ruleCount; ++index)
        page.Rule({ 600 + index * 200, 400, 604 + index * 200, 1400 + index * 200 });
    page.Content().HasGradientImages = false;
    page.Speck({ 0, 600, 120, 2600 });
    context.SetPageObjects(page.PageObjects());
    context.SetRegion(page.Region());
    const auto region = Image::MakeRegion(CRect(200, 0, 2550, 3300));
    const CShadowCut cut{ description, ST_Sure, region, page.Region()->Subtracted(region) };
    const CPictureClassifier classifier(page.PageObjects(), &page.Params());
    const auto estimate = [&](Folimar::IProcessingCallback* callback) {
        const CAnalysisCancellationScope scope(callback);
        const CShadedPage shaded{ context, lineHeight, page.Rect() };
        return std::pair(
            hasRemovedTableSeparators(shaded, region), estimateShadowAsPictureQuality(shaded, cut, classifier));
    };
    const auto plain = estimate(nullptr);
    EXPECT_EQ(plain, std::pair(false, BestQuality));

    CPatientCallback accepting(INT_MAX);
    EXPECT_EQ(estimate(&accepting), plain);
    EXPECT_GT(accepting.Questions, ruleCount);
    for (int patience = 0; patience < accepting.Questions; ++patience) {
        CPatientCallback refusing(patience);
        EXPECT_THROW(estimate(&refusing), CAnalysisCancelException) << patience;
        EXPECT_EQ(refusing.Questions, patience + 1);
    }
}

// On a page without a grey image the shadow is a picture when it holds a black band that runs a third of the page's
// height and keeps a twentieth of it from the page's borders, down the page or across it.
TEST_F(ShadowEstimates, TakesAShadowWithABandClearOfTheBordersForAPicture)
{
    struct CCase {
        CSRect bar;
        CRect nonShadowRect;
        CQuality quality;
    };
    const CCase cases[] = {
        { { 0, 600, 120, 2600 }, { 200, 0, 2550, 3300 }, BestQuality },
        { { 0, 0, 120, 2600 }, { 200, 0, 2550, 3300 }, WorstQuality },
        { { 400, 50, 2000, 150 }, { 0, 300, 2550, 3300 }, BestQuality },
        { { 100, 50, 2000, 150 }, { 0, 300, 2550, 3300 }, WorstQuality },
        { { 0, 600, 120, 2600 }, { 0, 0, 2550, 3300 }, WorstQuality },
    };
    for (const CCase& test : cases) {
        SCOPED_TRACE(testing::PrintToString(test.bar));
        page = CTestPage();
        page.Content().HasGradientImages = false;
        page.Speck(test.bar);
        context.SetPageObjects(page.PageObjects());
        context.SetRegion(page.Region());
        const auto nonShadowRegion = Image::MakeRegion(test.nonShadowRect);
        const CShadowCut cut{ description, ST_Sure, nonShadowRegion, page.Region()->Subtracted(nonShadowRegion) };
        const CPictureClassifier classifier(page.PageObjects(), &page.Params());
        EXPECT_EQ(estimateShadowAsPictureQuality({ context, lineHeight, page.Rect() }, cut, classifier), test.quality);
    }
}

class ObjectsDifference : public Test {
protected:
    CTestPage page;
    CDocumentModelContext context;

    // Of the page's left part, up to x = 1000, which the second region cuts away.
    CObjectsDifference weigh(int kernelLineHeight)
    {
        context.SetPageObjects(page.PageObjects());
        context.SetRegion(page.Region());
        context.SetRecognizedObjects(Folimar::CreateRecognizedObjects(*page.PageObjects()));
        return calcObjectsDifference({ context, 40, page.Rect() }, kernelLineHeight, page.Region(),
            Image::MakeRegion(CRect(1000, 0, 2550, 3300)));
    }
};

// Each word weighs one and its area in quarters of a square of half a line height, split by its text quality;
// the page's largest words must not overflow that.
TEST_F(ObjectsDifference, WeighsAWordByItsAreaInTheLineHeight)
{
    page.Word({ 100, 100, 900, 3100 }, BestQuality);
    const int64_t area = 800 * 3000;
    for (const auto& [kernelLineHeight, unit] : { std::pair{ -1, 1 }, std::pair{ 1, 1 }, std::pair{ 40, 400 } }) {
        const CObjectsDifference weights = weigh(kernelLineHeight);
        EXPECT_EQ(weights.ContentWeight, 1 + 4 * area / unit) << kernelLineHeight;
        EXPECT_EQ(weights.NoiseWeight, 1) << kernelLineHeight;
    }
}

// A rule that the cut runs through weighs 4 the first time in its direction and 16 after that; a whole one 4.
TEST_F(ObjectsDifference, ARuleCutOnceMayBeTheEdgeButMoreAreATable)
{
    for (const int top : { 500, 600, 700 })
        page.Rule({ 800, top, 1200, top + 4 });
    for (const int top : { 900, 1000 })
        page.Rule({ 100, top, 600, top + 4 });
    page.Rule({ 990, 1500, 994, 2000 });
    page.Rule({ 700, 2100, 1300, 2104 });
    const CObjectsDifference weights = weigh(40);
    EXPECT_EQ(weights.ContentWeight, 4 + 16 + 16 + 4 + 4 + 4 + 16);
    EXPECT_EQ(weights.NoiseWeight, 0);
    EXPECT_TRUE(weights.IsSlight());
}

} // namespace
} // namespace Paginax
