/*
 * Checks which pictures come out of synthetic pages, whose photos, rules, frames and text are
 * placed at known pixels, and then runs both finders over real pages. The extractor is reached
 * through a CTestColumn: Read sends the page through line and paragraph building first, while
 * AllNoise hands over the raw words, so a test can choose whether text has been claimed before
 * pictures are sought. The builder is reached through BuildPictures or made by hand. Expected
 * rectangles are mostly exact, so moving a shape by a few pixels can change what a test proves.
 */
#include "FindPictures.h"

#include "elements/pictures/PictureClassifier.h"
#include "support/PatientCallback.h"
#include "support/RealPages.h"
#include "support/TestPage.h"
#include "toolset/ranges/Selection.h"
#include "toolset/runtime/AnalysisCancellation.h"

#include <paginax/platform/objects/XObjectInfo.h>

namespace Paginax {
namespace {

using namespace testing;

// Text above and below the rows 700 to 2500.
CTestPage pageWithRoom()
{
    // The paragraphs end at 600 and begin again at 2600, which leaves 100 pixels free on either
    // side of the band that the tests use.
    CTestPage page;
    page.Paragraph({ 300, 200, 2100, 600 });
    page.Paragraph({ 300, 2600, 2100, 3000 });
    return page;
}

CPictures extract(const CTestPage& page, bool fetchText = false)
{
    return CTestColumn::Read(page.PageObjects()).Extract(fetchText);
}

// The photo becomes a raster image of the source document.
void linkToSourceImage(CTestPage& page, const CSRect& photo)
{
    // Takes the first word fragment found in the photo's rectangle, so the photo must be on the
    // page already. The page hands out const words, hence the cast.
    const auto info = MakeObject<CXObjectInfo>();
    info->AddObjectInfo(MakeObject<CXRasterImageObjectInfo>(0, nullptr));
    const CWordFragment* word = page.Objects()->WordFragments().GetRectObjects(photo).front();
    const_cast<CWordFragment*>(word)->SetXObjectInfo(info);
}

// A photo of 30 by 30 pixels gives nothing, while one of 600 by 600 in the same gap is found with
// its exact rectangle.
TEST(PicturesExtractor, FindsAPhotoBetweenParagraphsButNoSpeck)
{
    CTestPage page = pageWithRoom();
    page.Photo({ 900, 1500, 930, 1530 });
    EXPECT_THAT(extract(page), IsEmpty());

    page = pageWithRoom();
    const CSRect photo = page.Photo({ 900, 800, 1500, 1400 });
    const CPictures pictures = extract(page);
    ASSERT_THAT(pictures, ElementsAre(HasRect(photo)));
    EXPECT_GT(pictures[0]->GetQuality(), CQuality(768));
}

// A stray fragment that rates as text up to this quality may be a picture; from it on it is text that no paragraph
// took.
TEST(PicturesExtractor, TakesNoStrayFragmentThatRatesAsText)
{
    // The photo goes in as noise, so no line or paragraph can claim it first and the text quality
    // alone decides: 767 still gives a picture, 768 does not.
    const auto extractWithQuality = [](CQuality quality) {
        CTestPage page;
        const CSRect photo = page.Photo({ 900, 800, 1500, 1400 });
        const CWordFragment* word = page.Objects()->WordFragments().GetRectObjects(photo).front();
        const_cast<CWordFragment*>(word)->SetTextQuality(quality);
        return CTestColumn::AllNoise(page.PageObjects()).Extract();
    };
    EXPECT_THAT(extractWithQuality(CQuality(767)), SizeIs(1));
    EXPECT_THAT(extractWithQuality(CQuality(768)), IsEmpty());
}

// The photos share their columns and stand 300 pixels apart, from 1400 to 1700. Each case puts
// something else into that gap, or changes the photos themselves.
TEST(PicturesExtractor, StackedPhotosMergeUnlessSomethingPartsThem)
{
    const CSRect upper(900, 800, 1500, 1400);
    const CSRect lower(900, 1700, 1500, 2300);
    const auto extractWith = [&](const std::function<void(CTestPage&)>& addParting) {
        CTestPage page = pageWithRoom();
        page.Photo(upper);
        page.Photo(lower);
        addParting(page);
        return extract(page);
    };
    const auto merged = ElementsAre(HasRect(upper | lower));
    const auto apart = UnorderedElementsAre(HasRect(upper), HasRect(lower));

    EXPECT_THAT(extractWith([](CTestPage&) {}), merged);
    // This rule runs from 950 to 1500, within the photos' own columns, and does not part them. The
    // next one, from 300 to 2100, reaches far beyond both sides and does.
    EXPECT_THAT(extractWith([](CTestPage& page) { page.Rule({ 950, 1550, 1500, 1553 }); }), merged);
    EXPECT_THAT(extractWith([](CTestPage& page) { page.Rule({ 300, 1550, 2100, 1553 }); }), apart);
    EXPECT_THAT(extractWith([](CTestPage& page) { page.Paragraph({ 300, 1480, 2100, 1630 }); }), apart);
    // Nothing lies between the photos here. Each is linked to an image object of its own, and that
    // is enough to keep them apart.
    EXPECT_THAT(extractWith([&](CTestPage& page) {
        linkToSourceImage(page, upper);
        linkToSourceImage(page, lower);
    }),
        apart);
}

// The photo fills 1120 by 820 of a frame of 1200 by 1000, and the label stands below it, still
// inside the frame. The picture takes the frame's rectangle, not the photo's.
TEST(PicturesExtractor, TakesItsFrameAndFetchesItsLabels)
{
    CTestPage page;
    const CSRect frame = page.Frame({ 600, 700, 1800, 1700 });
    page.Photo({ 640, 740, 1760, 1560 });
    const CSRect label = page.Line({ 700, 1600, 1100, 1638 });
    const CTestColumn column = CTestColumn::AllNoise(page.PageObjects());

    const CPictures pictures = column.Extract(true);
    ASSERT_THAT(pictures, ElementsAre(HasRect(frame)));
    EXPECT_TRUE(pictures[0]->HasBoundBox());
    ASSERT_THAT(pictures[0]->GetInternalText(), ElementsAre(Near(label)));
    EXPECT_TRUE(pictures[0]->GetInternalText()[0]->IsHidden());
    // The same column is extracted again without the text, to show that the label is attached only
    // on request.
    EXPECT_FALSE(column.Extract(false).at(0)->HasInternalText());
}

// The paragraph covers 1120 by 410 pixels, some 38 percent of the frame. Nothing is returned, not
// even the photo on its own.
TEST(PicturesExtractor, DropsAFrameThatHoldsMuchText)
{
    CTestPage page;
    page.Frame({ 600, 700, 1800, 1700 });
    page.Photo({ 640, 740, 1760, 1200 });
    page.Paragraph({ 640, 1250, 1760, 1660 });
    EXPECT_THAT(CTestColumn::AllNoise(page.PageObjects()).Extract(), IsEmpty());
}

// The first drawing encloses the photo, and the picture grows to its rectangle. The second, from
// 1900 to 2400, touches no photo and makes no picture by itself.
TEST(PicturesExtractor, GrowsOverADrawingOfTheSourceDocument)
{
    CTestPage page = pageWithRoom();
    page.Photo({ 900, 800, 1500, 1400 });
    const CSRect drawing(700, 750, 1700, 1500);
    page.Data().xVectorObjects.push_back(MakeObject<CXVectorObject>(drawing, XVOK_Drawing));
    page.Data().xVectorObjects.push_back(MakeObject<CXVectorObject>(CSRect(300, 1900, 2100, 2400), XVOK_Drawing));
    EXPECT_THAT(extract(page), ElementsAre(HasRect(drawing)));
}

TEST(PicturesExtractor, ASinglePictureKeepsTheTextBesideItAndPaysForIt)
{
    CTestPage page;
    const auto extractSingle = [&] {
        return CTestColumn::AllNoise(page.PageObjects()).Extractor().ExtractSinglePicture(false);
    };
    EXPECT_EQ(extractSingle(), nullptr);

    const CSRect photo = page.Photo({ 600, 600, 1800, 1800 });
    EXPECT_EQ(extractSingle()->GetQuality(), BestQuality);

    const CSRect caption = page.Line({ 900, 1830, 1300, 1868 });
    const auto picture = extractSingle();
    EXPECT_THAT(picture, HasRect(photo | caption));
    EXPECT_THAT(picture->GetQuality(), AllOf(Le(CQuality(682)), Gt(CQuality(256))));
}

// The scrap, 50 pixels to the right, is taken in, but the line at 1420 keeps the two large photos
// apart although only 80 pixels lie between them. The last photo is as small as the scrap, 60 by
// 60, and with no neighbour it gives no picture.
TEST(PictureBuilder, GrowsOverNeighboursButNotAcrossText)
{
    CTestPage page = pageWithRoom();
    const CSRect photo = page.Photo({ 600, 800, 1200, 1400 });
    const CSRect scrap = page.Photo({ 1250, 900, 1310, 960 });
    page.Line({ 300, 1420, 2100, 1458 });
    const CSRect other = page.Photo({ 600, 1480, 1200, 2000 });
    page.Photo({ 1900, 2300, 1960, 2360 });
    EXPECT_THAT(BuildPictures(page.PageObjects()), ElementsAre(HasRect(photo | scrap), HasRect(other)));
}

// The photo stays 60 pixels short of the frame at the top and right, and 20 at the left and
// bottom. The expected rectangle reaches the frame at the two wide gaps, 800 and 1600, and keeps
// the photo's own edges, 620 and 1780, at the others.
TEST(PictureBuilder, TakesTheShapeOfAFrameThatItNearlyFills)
{
    CTestPage page = pageWithRoom();
    for (const TSide side : AllSides)
        page.GradientSeparator(CSRect(600, 800, 1600, 1800).InnerStrip(side, 3));
    page.Photo({ 620, 860, 1540, 1780 });
    EXPECT_THAT(BuildPictures(page.PageObjects()), ElementsAre(HasRect({ 620, 800, 1600, 1780 })));
}

// No line fragments are passed, so the words of the page alone must speak against the drawing.
// With the flag off, the drawing keeps its full rectangle, text corner included.
TEST(PictureBuilder, DropsAPictureOverSureWordsUnlessToldNotTo)
{
    CTestPage page;
    const CSRect drawing = page.Drawing({ 600, 800, 1200, 1400 });
    page.Paragraph({ 600, 800, 900, 1050 });
    const auto build = [&](bool deleteHypothesesWithText) {
        CPictureBuilder builder(page.Region(), page.Objects(), {});
        builder.DeleteHypothesesWithText = deleteHypothesesWithText;
        CPictures pictures;
        builder.Build(pictures);
        return pictures;
    };
    EXPECT_THAT(build(true), IsEmpty());
    EXPECT_THAT(build(false), ElementsAre(HasRect(drawing)));
}

// The builder asks the host at each of its components, hypotheses, merges and corrections, and a refusal at any
// question ends the building.
TEST(PictureBuilder, AsksTheHostAtEachPieceAndStopsAtItsFirstRefusal)
{
    CTestPage page = pageWithRoom();
    constexpr int photoCount = 6;
    // Every second photo is 400 lower, so the columns are 100 pixels apart and neighbours share no
    // row. That keeps six pictures from merging into fewer.
    for (int index = 0; index < photoCount; ++index)
        page.Photo(CSRect(300 + index * 300, 800, 500 + index * 300, 1000).Shifted(0, index % 2 * 400));
    const CPictures plain = BuildPictures(page.PageObjects());
    ASSERT_EQ(SizeOf(plain), photoCount);

    // The scope lasts until the return, so the callback is in force for the whole build.
    const auto build = [&](Folimar::IProcessingCallback& callback) {
        const CAnalysisCancellationScope scope(&callback);
        return BuildPictures(page.PageObjects());
    };
    CPatientCallback accepting(INT_MAX);
    const CPictures asked = build(accepting);
    EXPECT_EQ(Mapped(asked, RectOf), Mapped(plain, RectOf));
    EXPECT_GT(accepting.Questions, 2 * photoCount);
    // Refuses at each question in turn. With patience 0 the first question must throw and the
    // count must be 1; a higher count would mean that the building went on asking after a refusal.
    for (int patience = 0; patience < accepting.Questions; ++patience) {
        CPatientCallback refusing(patience);
        EXPECT_THROW(build(refusing), CAnalysisCancelException) << patience;
        EXPECT_EQ(refusing.Questions, patience + 1);
    }
}

// The anchor covers columns 110 to 300 of rows 0 to 30. A hypothesis that reaches column 111 in
// those rows overlaps it by one pixel and is refused.
TEST(PictureBuilder, BridgesAroundAnAnchor)
{
    const CRectangularArea anchor({ 110, 0, 300, 30 });
    const CPictureBuilderHypothesisProcessor processor({}, { &anchor }, 10);
    EXPECT_FALSE(processor.CanCreateHypothesis({ 100, 0, 111, 10 }));

    auto hypothesis = processor.CreateHypothesis({ 0, 0, 100, 100 });
    const CSRect object(150, 60, 200, 90);
    // The object lies to the right of the hypothesis, so it is refused for the bottom side and
    // accepted below for the right one. At the same distance of 50 pixels, a piece of 6 by 6 is
    // refused.
    EXPECT_FALSE(processor.CanAddObject(hypothesis, object, SD_Bottom));
    EXPECT_FALSE(processor.CanAddObject(hypothesis, { 150, 60, 156, 66 }, SD_Right)) << "too far for its size";
    EXPECT_FALSE(processor.CanAddObject(hypothesis, { 102, 60, 106, 64 }, SD_Right)) << "dirt";
    ASSERT_TRUE(processor.CanAddObject(hypothesis, object, SD_Right));

    processor.AddPictureObject(hypothesis, object, SD_Right);
    // The upper rectangle stops at the anchor's left edge, 110, and the one that reaches the
    // object begins under the anchor, at row 30. The bound is the union of both and so does cover
    // part of the anchor; only the rectangles keep clear of it.
    EXPECT_THAT(hypothesis.rects, ElementsAre(CSRect(0, 0, 110, 100), CSRect(0, 30, 200, 100)));
    EXPECT_EQ(hypothesis.bound, CSRect(0, 0, 200, 100));
}

TEST(PicturesOnRealPages, AreFoundOnThePageAndRated)
{
    for (const CRealPage& realPage : RealPages()) {
        SCOPED_TRACE(realPage.Name());
        const auto page = realPage.PageObjects();
        CPictureClassifier classifier(page, page->ExtractionParams());
        classifier.UseIsolationBonus = true;

        const CPictures extracted = CTestColumn::Read(page).Extract(true);
        const CPictures built = BuildPictures(page);
        for (const CPictures& pictures : { extracted, built }) {
            for (const auto& picture : pictures) {
                EXPECT_TRUE(page->ExtractedObjects()->PageRect().Contains(picture->Rect()));
                EXPECT_GE(picture->GetQuality(), CQuality(256));
                EXPECT_LE(classifier.EstimateQuality(picture->GetStructure().Region, CLT_General), BestQuality);
            }
        }
        // May return null, so nothing is asked of the result except that no exception is thrown.
        EXPECT_NO_THROW(CTestColumn::AllNoise(page).Extractor().ExtractSinglePicture(false));
    }
}

} // namespace
} // namespace Paginax
