/*
 * Checks the services that work on extracted pages: transforming a page, splitting a double page,
 * finding the inversion and rotation of text, and telling pictures from the rest. Tests draw a
 * CTestPage and pass its page objects to the service; where the image itself must be skewed or
 * turned, the drawn image is rotated and goes through extract. A transformed page has two
 * coordinate systems, that of the image and that of its objects, and ToImage and FromImage lead
 * from one to the other, so a result can be compared with the rectangles that were drawn.
 */
#include "support/Matchers.h"
#include "support/ScriptedRecognizer.h"
#include "support/TestPage.h"

#include <paginax/platform/base/Factory.h>
#include <paginax/platform/extraction/PageExtractor.h>
#include <paginax/platform/image/Transformations.h>
#include <paginax/platform/language/RecognizerParams.h>
#include <paginax/platform/layout/Classification.h>
#include <paginax/platform/layout/Layout.h>
#include <paginax/platform/layout/PageServices.h>

#include <gmock/gmock.h>

namespace Paginax {
namespace {

using namespace Folimar;
using testing::Each;
using testing::Ge;
using testing::Le;

CPtr<const IPageObjects> extract(const Image::IImage& image)
{
    return CreateObject<IPageExtractor>(PageExtractorName)->ExtractPage(image, *CreateObjectsExtractionParams());
}

// The rectangle is in image coordinates even when the page has already been transformed, so the
// same region can be passed again for a second step.
CPtr<const IPageObjects> transformed(
    const IPageObjects& page, const CRect& rect, const CPageTransformation& transformation)
{
    return page.CreateTransformed(*Image::MakeRegion(rect), transformation);
}

// In image coordinates.
CRect wordsRect(const IPageObjects& page)
{
    // Converting back undoes mirroring and turning, so a transformed page can be compared directly
    // with the page it came from.
    return page.ToImage(page.ExtractedObjects()->WordFragments().GetObjectsRect());
}

TEST(TransformedPage, HoldsTheInkOfItsRegionAndConvertsItBack)
{
    for (const bool isGrey : { false, true }) {
        CTestPage page({ .width = 1200, .height = 900 });
        const CSRect text = page.Paragraph({ 100, 150, 700, 400 });
        page.Paragraph({ 100, 600, 1100, 800 });
        if (isGrey)
            page.Tint({ 900, 100, 1100, 300 });

        const CRect region(50, 100, 800, 500);
        const auto mirrored = transformed(*page.PageObjects(), region, { .Mirror = true });
        // Starts from the mirrored page, so both changes add up. The region of 750 by 400 must
        // come out as 400 by 750, and its top left corner, which mirroring takes to the top right,
        // is brought back to the top left by the counterclockwise turn.
        const auto turned = transformed(*mirrored, region, { .Rotation = RT_Counterclockwise });
        EXPECT_EQ(wordsRect(*mirrored), CRect(text));
        EXPECT_EQ(wordsRect(*turned), CRect(text));
        EXPECT_EQ(turned->RotationType(), RT_Counterclockwise);
        EXPECT_EQ(turned->RegionInObjects()->SurroundingRect().Size(), region.Size().Transposed());
        EXPECT_EQ(turned->ImageRect(), CRect(page.Rect()));
        // Mirrored, then turned: the left comes to the top, and the top to the left.
        EXPECT_EQ(turned->FromImage(region.TopLeft()), turned->RegionInObjects()->SurroundingRect().TopLeft());
    }
}

TEST(TransformedPage, InvertedTextBecomesNormalAndIsRecognisedAsInverted)
{
    CTestPage page({ .width = 1200, .height = 600 });
    const CSRect band(100, 100, 1100, 500);
    page.InvertedBand(band);
    const auto inverted = transformed(*page.PageObjects(), band, { .Invert = true });

    EXPECT_EQ(wordsRect(*inverted), wordsRect(*page.PageObjects()));
    for (const CWordFragment* word : inverted->ExtractedObjects()->WordFragments())
        EXPECT_FALSE(word->IsInverted());

    const auto recognizer = MakeObject<CScriptedRecognizer>();
    recognizer->Line(band, L"light on dark");
    const auto recognized = recognizer->RecognizedObjects(*inverted);
    // The region is passed in object coordinates and the result comes back in image coordinates,
    // widened by the recognizer's margin; that is why it is compared with the inflated band.
    const CRect rect = RecognitionRect(*inverted, *recognized, inverted->RegionInObjects()->SurroundingRect());
    EXPECT_EQ(recognized->RecognizeText(rect, false, false)->BestVariants().size(), 3u);
    // The fragments of the inverted page count as normal, yet the request must still say that the
    // text was inverted in the image.
    EXPECT_TRUE(recognizer->Requests().back().IsInverted);
    EXPECT_EQ(rect, CRect(band.Inflated(recognizer->Margin())));
}

TEST(TransformedPage, SkewIsTakenOutOnlyWhereThereIsSome)
{
    CTestPage page({ .width = 1500, .height = 1500 });
    const CSRect text = page.Paragraph({ 200, 200, 1300, 1300 }, { .hasShortLastLine = false });
    EXPECT_FALSE(transformed(*page.PageObjects(), page.Rect(), { .CorrectSkew = true })->IsSkewCorrected());

    const auto skewed = extract(*Image::RotateImage(page.DrawnImage(), 2, Image::CColorValue::White()));
    const auto level = transformed(*skewed, page.Rect(), { .CorrectSkew = true });
    ASSERT_TRUE(level->IsSkewCorrected());
    EXPECT_NEAR(level->SkewAngle().ToDouble(), 2, 0.15);
    // Left skewed, the paragraph of 1100 by 1100 would span about 1100 × sin 2° ≈ 38 pixels more
    // in height, so a tolerance of 5 tells a levelled page from an untouched one.
    EXPECT_NEAR(level->ExtractedObjects()->WordFragments().GetObjectsRect().Height(), text.Height(), 5);
}

// Levelled, the lines of a page as wide or as tall as the largest image span a little more than it, so that the canvas
// is cut short and the page keeps the part of its region that lies on it, with the objects found there.
TEST(TransformedPage, CutShortByTheLargestImageKeepsThePartOfItsRegionOnTheCanvas)
{
    constexpr int longSide = Image::MaxImageDimension;
    const struct {
        CTestPageFormat format;
        CSRect paragraph;
        CPageTransformation transformation;
    } cases[]{
        { { .width = longSide, .height = 600 }, { 300, 100, longSide - 300, 500 }, { .CorrectSkew = true } },
        { { .width = longSide, .height = 600 }, { 300, 100, longSide - 300, 500 },
            { .CorrectSkew = true, .Rotation = RT_UpsideDown, .Mirror = true } },
        { { .width = 600, .height = longSide }, { 100, 300, 500, longSide - 300 },
            { .CorrectSkew = true, .Rotation = RT_Clockwise } },
    };
    for (const auto& [format, paragraph, transformation] : cases) {
        SCOPED_TRACE(paragraph);
        CTestPage page(format);
        page.Paragraph(paragraph, { .hasShortLastLine = false });
        // Half a degree is enough to overrun the canvas: the side of 600 adds about 600 × sin 0.5°
        // ≈ 5 pixels to the long one, well inside the 20 allowed below.
        const auto skewed =
            extract(*Image::RotateImage(page.DrawnImage(), rational(1, 2), Image::CColorValue::White()));

        const auto level = transformed(*skewed, page.Rect(), transformation);
        ASSERT_TRUE(level->IsSkewCorrected());
        const CRect objectsPage = level->ExtractedObjects()->PageRect();
        EXPECT_EQ(std::max(objectsPage.Width(), objectsPage.Height()), longSide);
        const CRect region = level->Region()->SurroundingRect();
        EXPECT_TRUE(objectsPage.Contains(level->RegionInObjects()->SurroundingRect()));
        EXPECT_TRUE(objectsPage.Contains(level->FromImage(region)));
        // What is cut off is the few pixels that the turn of the short side adds to the long one.
        EXPECT_GT(std::max(region.Width(), region.Height()), longSide - 20);
        // Every word is found again; turned back, the rectangle of the level words takes in the corners of the skew.
        EXPECT_THAT(wordsRect(*level), Near(wordsRect(*skewed), 45));
    }
}

// A null result means that no split was found. Gap and shadow are both switched on, so a test may
// rest on either sign.
CPtr<const IDoublePageSplit> detectSplit(const CTestPage& page)
{
    const auto params = CreateObject<IDoublePageSplitDetectionParams>(L"Paginax.DoublePageSplitDetectionParams");
    params->SetSplitByGap(true);
    params->SetSplitByShadow(true);
    return CreatePageProcessor()->DetectDoublePageSplit(*page.PageObjects(), *CreateOrientation(), *params);
}

constexpr CTestPageFormat landscape{ .width = 3300, .height = 2400 };

TEST(DoublePageSplit, IsSureOfWideInnerMarginsAndOfABinding)
{
    CTestPage open(landscape);
    open.Columns({ 200, 200, 3100, 2200 }, 2, 340);
    const auto split = detectSplit(open);
    ASSERT_NE(split, nullptr);
    EXPECT_GE(split->Quality().Value(), 768);
    const CPageRects pages = CreatePageProcessor()->GetPageRects(*split, open.Rect());
    // The columns fill 200 to 3100, whose middle is 1650. The second page must start exactly where
    // the first ends, wherever within the five pixels the cut falls.
    EXPECT_NEAR(pages.First.right, 1650, 5);
    EXPECT_EQ(pages.Second, CRect(pages.First.right, 0, 3300, 2400));
    EXPECT_FALSE(CreatePageProcessor()->IsSinglePage(*open.Objects(), false));

    CTestPage bound(landscape);
    bound.Columns({ 200, 200, 3100, 2200 }, 2, 100);
    // The gap between the columns is only 100 here, against 340 above, but the bar runs the full
    // height of the page, from 0 to 2400, and its left side gives the bound of 1640.
    bound.Rule({ 1640, 0, 1660, 2400 });
    ASSERT_NE(detectSplit(bound), nullptr);
    EXPECT_GE(detectSplit(bound)->Quality().Value(), 768);
    EXPECT_EQ(detectSplit(bound)->LeftBound(), 1640);
}

TEST(DoublePageSplit, IsNotFoundOnOnePageOfTwoColumns)
{
    CTestPage upright;
    upright.Columns({ 200, 200, 2350, 3000 }, 2, 300);
    CTestPage ruled(landscape);
    ruled.Columns({ 200, 200, 3100, 2200 }, 2, 90);
    // Unlike the binding above, this line is 4 pixels wide instead of 20 and ends with the text,
    // at 200 and 2200, so it counts as a rule between columns.
    ruled.Rule({ 1648, 200, 1652, 2200 });
    CTestPage table(landscape);
    table.RuledTable({ 200, 200, 3100, 2200 }, { .rows = 30, .columns = 2 });

    for (const CTestPage* page : { &upright, &ruled, &table })
        EXPECT_EQ(detectSplit(*page), nullptr);
}

TEST(DoublePageSplit, TheRightPageComesFirstInRightToLeftAndVerticalText)
{
    const auto isLeftFirst = [](TTextGraphicsType script, TTextReadingType readingType, bool areSidesExchanged) {
        const auto orientation = CreateTextOrientation(RT_NoRotation, readingType);
        return CreatePageProcessor()->IsFirstPageReadFirst(
            *orientation, *orientation, *CreateObjectsExtractionParams(script), areSidesExchanged);
    };
    // The first two cases differ in reading type alone, which shows that vertical text turns the
    // order round. Hebrew does so even when horizontal, and exchanging the sides does so for
    // Latin.
    EXPECT_TRUE(isLeftFirst(TGT_Chinese, TRT_Horizontal, false));
    EXPECT_FALSE(isLeftFirst(TGT_Chinese, TRT_Vertical, false));
    EXPECT_FALSE(isLeftFirst(TGT_Hebrew, TRT_Horizontal, false));
    EXPECT_FALSE(isLeftFirst(TGT_Latin, TRT_Horizontal, true));
}

TEST(PageProcessor, GivesEveryCellItsInversionAndOrientation)
{
    CTestPage page({ .width = 900, .height = 900 });
    page.InvertedBand({ 100, 100, 800, 300 });
    page.Paragraph({ 120, 340, 780, 560 });
    const auto table = CreateObject<ITableBlock>(L"Folimar.TableBlock");
    table->SetRegion(*Image::MakeRegion(CRect(100, 100, 800, 800)));
    // The lines cut the table into rows from 100 to 300, 300 to 600 and 600 to 800: the first
    // holds the inverted band, the second the paragraph, and the third nothing. The empty cell
    // must still get a definite answer, normal and unrotated.
    table->AddHorizontalLine(300);
    table->AddHorizontalLine(600);
    for (int row = 0; row < 3; ++row) {
        table->AddCell({ .FirstRow = row });
        table->Cells().back().TextBlock = CreateObject<ITextBlock>(L"Folimar.TextBlock");
    }
    const auto params = CreateObject<IOrientationDetectionParams>(L"Paginax.OrientationDetectionParams");
    params->SetDetectRotation(true);

    CreatePageProcessor()->DetectCellsInversion(*page.PageObjects(), *table);
    CreatePageProcessor()->DetectCellsOrientation(
        *page.PageObjects(), *CreateRecognizerParams(), *params, *CreateRecognizerSession(), *table);

    for (const auto& [position, block] : table->Cells()) {
        EXPECT_EQ(block->InversionType(), position.FirstRow == 0 ? IT_Inverted : IT_Normal);
        EXPECT_EQ(block->TextOrientation().Orientation().Rotation(), RT_NoRotation);
        EXPECT_EQ(block->TextOrientation().ReadingType(), TRT_Horizontal);
        EXPECT_FALSE(block->Attributes().IsInversionPending || block->Attributes().IsOrientationPending);
    }
}

TEST(PageProcessor, TellsWhichWayTextIsTurned)
{
    CTestPage page({ .width = 900, .height = 900 });
    page.Paragraph({ 100, 100, 800, 400 });
    const auto params = CreateObject<IOrientationDetectionParams>(L"Paginax.OrientationDetectionParams");
    params->SetDetectRotation(true);

    for (const auto& [degrees, rotation] : { std::pair{ 90, RT_Clockwise }, { -90, RT_Counterclockwise } }) {
        const auto turned = extract(*Image::RotateImage(page.DrawnImage(), degrees, Image::CColorValue::White()));
        const auto block = CreateObject<ITextBlock>(L"Folimar.TextBlock");
        // The page is square, 900 by 900, so its region covers the image after a quarter turn too.
        block->SetRegion(*page.Region());
        CreatePageProcessor()->DetectOrientation(
            *turned, *CreateRecognizerParams(), *params, *CreateRecognizerSession(), *block);
        EXPECT_EQ(block->TextOrientation().Orientation().Rotation(), rotation);
        EXPECT_EQ(block->InversionType(), IT_Normal);
    }
}

TEST(PictureClassifiers, TellPicturesFromTextBlankPaperAndMargins)
{
    CTestPage page;
    const CSRect photo = page.Photo({ 300, 200, 1200, 900 });
    const CSRect drawing = page.Drawing({ 1400, 200, 2300, 900 });
    const CSRect text = page.Paragraph({ 300, 1000, 2300, 1600 });
    const CSRect invertedText = page.InvertedBand({ 300, 1700, 2300, 2100 });
    const CSRect margin = page.InvertedZone({ 0, 0, 120, 3300 });
    const CSRect blank(300, 2300, 2300, 3000);

    // Builds a fresh classifier and calculator for each question, so neither carries anything over
    // from one rectangle to the next. The features must be measured with the settings of the
    // classifier that will judge them, which is why the classifier is made first.
    const auto quality = [&](const CRect& rect, TClassifierType type) {
        const auto classifier = CreatePictureClassifier(type);
        CFeaturesCalculator calculator;
        calculator.SetResolution(page.Resolution());
        calculator.SetExtractionParams(page.PageObjects()->ExtractionParams());
        calculator.SetBinarizedImage(page.PageObjects()->BlackWhiteImage());
        calculator.SetGradientImages(page.PageObjects()->GradientImages());
        calculator.SetFeatureSettings(classifier->FeatureSettings());
        const auto features = calculator.Calculate(*Image::MakeRegion(rect));
        return classifier->EstimateQuality(classifier->CreateTarget(OC_Picture), *features).Value();
    };
    // Both types must accept the pictures, while text is put only to CLT_AgainstText, and blank
    // paper and the margin only to CLT_General. The extra parentheses keep the commas within the
    // braces from splitting the macro's arguments.
    for (const TClassifierType type : { CLT_General, CLT_AgainstText })
        EXPECT_THAT((std::array{ quality(photo, type), quality(drawing, type) }), Each(Ge(800)));
    EXPECT_THAT((std::array{ quality(text, CLT_AgainstText), quality(invertedText, CLT_AgainstText) }), Each(Le(250)));
    EXPECT_THAT((std::array{ quality(blank, CLT_General), quality(margin, CLT_General) }), Each(Le(250)));
}

} // namespace
} // namespace Paginax
