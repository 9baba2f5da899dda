/*
 * Checks the numbers behind pictures: how a picture sums up its evidence, which paragraphs become
 * its captions, and how the classifier and the calculators rate regions, words and lines. Most
 * cases sit in pairs on the two sides of a limit, often one pixel or one quality step apart, so
 * the coordinates are not free to change. The caption tests share one picture area and measure
 * distances from its edges to paragraphs from TestLines.h, whose lines are 38 pixels tall and 50
 * apart.
 */
#include "../paragraphs/TestLines.h"

#include "elements/pictures/CaptionsFinder.h"
#include "elements/pictures/PictureClassifier.h"
#include "elements/pictures/PictureDocumentModelObject.h"
#include "elements/pictures/PictureQualityCalculator.h"
#include "elements/pictures/builder/PictureBuilderLinesQualitiesCalculator.h"
#include "support/TestPage.h"

#include <paginax/platform/objects/XObjectInfo.h>

namespace Paginax {
namespace {

using namespace testing;
using CParagraphs = CCaptionsFinder::CParagraphs;

const CRectangularArea pictureArea({ 500, 1000, 1500, 1600 });
constexpr int unit = 20;

// Repeats the same columns for each line. Three lines at 1640 reach down to 1640 + 2 * 50 + 38 =
// 1778.
CPtr<const CParagraphDocumentModelObject> paragraphAt(int top, int linesCount = 1, CSInterval columns = { 600, 1400 })
{
    return MakeParagraph(MakeLines(CArray<CSInterval>(linesCount, columns), top), A_Left);
}

// Sets the rectangle by hand, and the kernel after it, because the kernel is read from the line's
// top and bottom and here spans the full height.
CPtr<const CLineFragment> lineOf(const CArray<CSRect>& words)
{
    const auto line = MakeObject<CLineFragment>();
    for (const CSRect& rect : words)
        line->AddWordFragment(MakeObject<CWordFragment>(rect, BestQuality, WorstQuality));
    line->SetRect(UnionOfRects(words));
    line->SetKernel(line->Top(), line->Bottom());
    return line;
}

// An empty CQuality leaves a rating unset, and -1 stands in for each contrast feature that a case
// does not give. Any one kind of evidence is enough for a quality; with none at all the last case
// must throw.
TEST(PictureDocumentModelObject, CombinesItsEvidence)
{
    const auto qualityOf = [](CQuality penalty, CQuality bonus, std::array<int, 4> features = { -1, -1, -1, -1 }) {
        const auto picture = CPictureDocumentModelObject::CreateObject(Image::MakeRegion(pictureArea.Rect()));
        picture->SetForTextPenalty(penalty);
        picture->SetClassifierBonus(bonus);
        picture->SetContrastFeatures(features[0], features[1], features[2], features[3]);
        picture->Update();
        return picture->GetQuality().Value();
    };
    EXPECT_EQ(qualityOf({}, CQuality(100)), 100);
    EXPECT_EQ(qualityOf(CQuality(800), WorstQuality), 200);
    EXPECT_EQ(qualityOf(CQuality(512), {}, { 10, 20, -1, -1 }), 768);
    EXPECT_EQ(qualityOf({}, {}, { -1, -1, 10, 30 }), 512);
    EXPECT_ANY_THROW(qualityOf({}, {}));
}

TEST(PictureDocumentModelObject, TakesItsCaptionsIntoItsRectangleButNotIntoItsStructure)
{
    const auto picture = CPictureDocumentModelObject::CreateObject(Image::MakeRegion(pictureArea.Rect()));
    picture->SetClassifierBonus(BestQuality);
    picture->Update();
    EXPECT_THAT(picture, HasRect(pictureArea.Rect()));

    // Wider than the picture on both sides, so the union grows to 400 and 1700 across and down to
    // 1678, and a structure that took in the caption would show.
    const auto footer = paragraphAt(1640, 1, { 400, 1700 });
    picture->SetFooter({ footer });
    // A new footer makes the quality unavailable until Update has run again.
    EXPECT_THROW(picture->GetQuality(), CInternalError);
    picture->Update();
    EXPECT_THAT(picture, HasRect(pictureArea.Rect() | footer->Rect()));
    EXPECT_EQ(picture->GetStructure().Rect, pictureArea.Rect());
    EXPECT_FALSE(picture->HasBoundBox());
}

// Each case lists its header paragraphs first and from the top down, because the header is
// compared with the first headerSize entries.
TEST(CaptionsFinder, TakesUpToThreeNearLinesAboveAndBelow)
{
    struct CCase {
        const char* name;
        CParagraphs paragraphs;
        int headerSize;
        int footerSize;
    };
    const CCase cases[] = {
        { "at the limits", { paragraphAt(902), paragraphAt(1640, 3) }, 1, 1 },
        { "a pixel further", { paragraphAt(901), paragraphAt(1641) }, 0, 0 },
        { "chains", { paragraphAt(880), paragraphAt(930), paragraphAt(1620), paragraphAt(1679) }, 2, 1 },
        { "four lines", { paragraphAt(780, 3), paragraphAt(930), paragraphAt(1620, 4) }, 0, 0 },
        { "a wide one in the chain", { paragraphAt(880, 1, { 459, 1400 }), paragraphAt(930) }, 0, 0 },
        { "text across the top", { paragraphAt(910), paragraphAt(955, 3), paragraphAt(1620) }, 0, 1 },
        { "text across the bottom", { paragraphAt(930), paragraphAt(1500, 3), paragraphAt(1640) }, 1, 0 },
    };
    for (const auto& [name, paragraphs, headerSize, footerSize] : cases) {
        const auto candidates = CCaptionsFinder::FindPossibleHeaderOrFooter(std::array{ &pictureArea }, paragraphs);
        CParagraphs header;
        CParagraphs footer;
        CCaptionsFinder(pictureArea, paragraphs, unit).FindHeaderAndFooter(candidates, header, footer);
        EXPECT_THAT(header, ElementsAreArray(paragraphs.data(), headerSize)) << name;
        EXPECT_THAT(footer, SizeIs(footerSize)) << name;
    }
}

// Both columns run beside the picture from 1000 to 1488. The left one ends 160 pixels away, the
// right one begins 159 pixels away, and only the right one is taken.
TEST(CaptionsFinder, TakesASideCaptionUnlessItIsADistantColumn)
{
    const CParagraphs paragraphs{ paragraphAt(1000, 10, { 100, 340 }), paragraphAt(1000, 10, { 1659, 1900 }) };
    const auto candidates = CCaptionsFinder::FindPossibleLeftOrRightCaption(std::array{ &pictureArea }, paragraphs);
    CParagraphs left;
    CParagraphs right;
    EXPECT_TRUE(CCaptionsFinder(pictureArea, paragraphs, unit).FindLeftAndRightCaption(candidates, left, right));
    EXPECT_THAT(left, IsEmpty());
    EXPECT_THAT(right, ElementsAre(paragraphs[1]));

    // Keeps the paragraphs that are listed more than once, and each of them once: the first stands
    // here three times and stays, the second stands here once and goes.
    CParagraphs claimed{ paragraphs[0], paragraphs[1], paragraphs[0], paragraphs[0] };
    CCaptionsFinder::FilterNonDuplicatedParagraphs(claimed);
    EXPECT_THAT(claimed, ElementsAre(paragraphs[0]));
}

// The speck strip stands gap pixels to the right of the photo. The bonus rises from 0 at 20 to
// 1024 at 40, so 30 gives half, 512. Without text on the page even a gap of 40 earns nothing.
TEST(PictureClassifier, RewardsWhiteSpaceAroundARegion)
{
    const auto bonusWithGap = [](int gap, bool hasText) {
        CTestPage page;
        if (hasText)
            page.Paragraph({ 300, 600, 2100, 995 });
        const CSRect photo = page.Photo(pictureArea.Rect());
        page.Speck(photo.OuterStrip(SD_Right, 100).Shifted(gap, 0));
        CPictureClassifier classifier(page.PageObjects(), &page.Params());
        // With the classifier off, the result is the isolation bonus alone.
        classifier.UseClassifier = false;
        classifier.UseIsolationBonus = true;
        return classifier.EstimateQuality(Image::MakeRegion(photo), CLT_General).Value();
    };
    EXPECT_EQ(bonusWithGap(20, true), 0);
    EXPECT_EQ(bonusWithGap(30, true), 512);
    EXPECT_EQ(bonusWithGap(40, true), 1024);
    EXPECT_EQ(bonusWithGap(40, false), 0);
}

TEST(PictureQualityCalculator, RatesSizeEmptinessAndText)
{
    CTestPage page;
    page.Params().SetMode(OEM_SourceDocument);
    const CSRect text = page.Paragraph({ 300, 600, 2100, 1000 });
    const auto region = page.Region();
    const auto calculatorFor = [&](int lineHeight) {
        return CPictureQualityCalculator(page.Objects(), &page.Params(), region, lineHeight);
    };
    const CSRect blank(0, 0, 100, 100);
    const auto words = page.Objects()->WordFragments().ToArray();
    const auto lines = page.LineFragments();

    // The same width of 60 is rated against the line height: half quality at a height of 20, and
    // the worst at 40, however tall the region is.
    EXPECT_EQ(calculatorFor(20).CalculateGeometryQuality({ 0, 0, 60, 45 }), CQuality(512));
    EXPECT_EQ(calculatorFor(40).CalculateGeometryQuality({ 0, 0, 60, 600 }), WorstQuality);
    // The paragraph must yield at least 17 words, or first(17) would reach past the end of the
    // span.
    EXPECT_EQ(calculatorFor(20).CalculateVerySureWordFragmentsQuality(std::span(words).first(17)), CQuality(512));
    EXPECT_EQ(calculatorFor(-1).CalculateWordFragmentsQuality(text, words), WorstQuality);
    EXPECT_EQ(calculatorFor(-1).CalculateWordFragmentsQuality(blank, {}), BestQuality);

    EXPECT_EQ(calculatorFor(20).CalculateLineFragmentsQuality(blank, false, false, {}), CQuality(334));
    EXPECT_EQ(calculatorFor(20).CalculateLineFragmentsQuality(blank, false, true, {}), BestQuality);
    EXPECT_EQ(calculatorFor(-1).CalculateLineFragmentsQuality(blank, false, false, {}), WorstQuality);
    EXPECT_EQ(calculatorFor(20).CalculateLineFragmentsQuality(text, true, false, lines->ToArray()), WorstQuality);
}

// The word lies inside the picture area but 100 pixels below the drawing. Despite the method's
// name the result is a quality: the worst refuses the area, from a word quality of 716 on, and the
// best lets it pass.
TEST(PictureQualityCalculator, RefusesSourceTextBesideSourceGraphics)
{
    const auto penaltyWith = [](CQuality wordQuality) {
        CTestPage page;
        CWordFragment& word = page.Word({ 600, 1500, 800, 1538 }, wordQuality);
        const auto info = MakeObject<CXObjectInfo>();
        info->AddObjectInfo(MakeObject<CXTextRunObjectInfo>(0, 0, 5));
        word.SetXObjectInfo(info);
        page.Data().visibleXWords.emplace_back(&word);
        page.Data().xVectorObjects.push_back(MakeObject<CXVectorObject>(CSRect(500, 1000, 1500, 1400), XVOK_Drawing));
        return CPictureQualityCalculator(page.Objects(), &page.Params(), page.Region(), 20)
            .CalculateOutXTextPenalty(pictureArea.Rect());
    };
    EXPECT_EQ(penaltyWith(CQuality(716)), WorstQuality);
    EXPECT_EQ(penaltyWith(CQuality(715)), BestQuality);
}

// The words are 300 pixels apart in the first line and 500 in the second, and it is the wider gap
// that keeps the best quality.
TEST(PictureQualityCalculator, DoubtsALineWithWideGapsButNotWithTabs)
{
    const auto qualityOf = [](const CArray<CSRect>& words) {
        return CPictureQualityCalculator::CalculateLineFragmentQuality(*lineOf(words), 20);
    };
    EXPECT_EQ(qualityOf({ { 0, 0, 150, 40 }, { 450, 0, 600, 40 } }), CQuality(512));
    EXPECT_EQ(qualityOf({ { 0, 0, 150, 40 }, { 650, 0, 800, 40 } }), BestQuality);
}

TEST(PictureQualityCalculator, TakesAPrintedLineForSureText)
{
    CTestPage page;
    page.Line({ 300, 300, 1500, 338 });
    EXPECT_GT(
        CPictureQualityCalculator::CalculateLineFragmentQuality(*page.LineFragments()->Object(0), 20), CQuality(921));
}

// The stubby line is 80 by 40 pixels and rates 682 alone. Below a long line that starts in the
// same column, 10 pixels above it, the same line is lifted.
TEST(PictureBuilderLinesQualitiesCalculator, LiftsAStubbyLineThatEndsAParagraph)
{
    const CTestPage page;
    const CPictureBuilderLinesQualitiesCalculator calculator(page.Objects());
    const auto stubby = lineOf({ { 300, 350, 380, 390 } });
    EXPECT_EQ(calculator.QualifiedLine(stubby).quality, CQuality(682));

    // For its height, for one neighbour of two, and for one aligned line.
    const auto rated = calculator.QualifiedLines({ lineOf({ { 300, 300, 1300, 340 } }), stubby });
    // Index 1 is the stubby line, as the ratings keep the order of the lines passed in.
    EXPECT_EQ(rated[1].quality, CQuality(682) | CQuality(170) | CQuality(256) | CQuality(128));
}

} // namespace
} // namespace Paginax
