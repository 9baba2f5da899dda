/*
 * Draws pages whose photos and text have known places, has the complex pictures generator make a
 * model of them, and compares its pictures, text blocks, line height and quality with what was
 * drawn. Most of the tests go through generate(), which runs the generator alone; winnerOn() sets
 * it among the other models, and CTestAnalysis takes the page through the whole analysis. A test
 * draws first and then takes PageObjects(), and takes it anew after it has changed the page. Words
 * and document images that have no ink of their own are put straight into the page's data. The
 * real pages have no expected result, only rules that a result must keep.
 */
#include "framework/Competition.h"
#include "models/complex_pictures/ComplexPicturesDocumentModelGenerator.h"
#include "models/complex_pictures/ComplexPicturesDocumentModelInstance.h"
#include "service/SegmentationCacheGuard.h"
#include "support/Analysis.h"
#include "support/ModelRun.h"
#include "support/RealPages.h"
#include "support/TestPage.h"
#include "toolset/ranges/Selection.h"
#include "toolset/settings/TableAnalysisParams.h"

namespace Paginax {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using testing::UnorderedElementsAre;
using CInstance = CComplexPicturesDocumentModelInstance;

// Runs the generator with no rivals. The region is the whole page unless a rectangle is given. The
// result is null when the generator finds no model, so a test that goes on to use the instance
// either asserts it first or draws a page that surely has a picture.
CPtr<CInstance> generate(
    const Folimar::IPageObjects* page, const CContextAttributes& attributes = {}, std::optional<CSRect> rect = {})
{
    // Declared first, so it is destroyed last: the guard spans the life of the context and the
    // generator, but not that of the instance returned.
    const CSegmentationCacheGuard caches;
    CDocumentModelContext context;
    context.SetPageObjects(page);
    context.SetRegion(Image::MakeRegion(rect.value_or(page->ExtractedObjects()->PageRect())));
    context.SetTableAnalysisParams(MakeObject<CTableAnalysisParams>());
    context.SetAttributes(attributes);
    const auto generator = MakeObject<CComplexPicturesDocumentModelGenerator>();
    generator->Initialize(context);
    return CheckCast<CInstance>(generator->GenerateInstance(WorstQuality));
}

// The instance that a competition of the models of a single page puts first, as the session takes it. The compound
// page model is struck, as its setting strikes it: it would take the pictures' areas as parts of its own.
CPtr<CDocumentModelInstance> winnerOn(const Folimar::IPageObjects* page)
{
    CModelRun run(page);
    // The allowed models have to be set before the competition is initialized from this context.
    // Whatever is left in the set competes, so a test that casts the winner to CInstance checks
    // that this model beats the others, not just that it can be made.
    run.Context.SetAllowedModels(DM_AllModels - CDocumentModels{ DM_Cjk, DM_Rtl, DM_TextOnly, DM_CompoundPage });
    const auto competition = CreateLayoutGenerator(run.Context.GetRxycPage());
    competition->Initialize(run.Context);
    return competition->GenerateInstance(WorstQuality);
}

// Reduces each block to its surrounding rectangle. A block that is no rectangle loses its shape
// here, so tests that care for the shape have to ask its region.
CArray<CSRect> blockRectsOf(const CInstance& instance)
{
    return Mapped(instance.GetBlocks(), &CFoundBlock::GetSurroundingRect);
}

// An image of the source document that knows only where it lies. It keeps a CRect as given, so
// that it can also lie beyond the reach of page coordinates, as a later test needs.
class CImageAt : public IDocumentImage {
public:
    explicit CImageAt(const CRect& rect)
        : rect(rect)
    {
    }
    CRect Rect() const override { return rect; }

private:
    CRect rect;
};

// Makes the page one of a source document that has an image there, and the fragment stand for the other images too.
CPtr<CWordFragment> createXImage(CTestPage& page, const CSRect& rect, std::initializer_list<CRect> otherImages = {})
{
    // One object serves as the source document and as the first raster entry of the fragment. The
    // fragment is only returned, not added to the page: the caller chooses whether it goes among
    // the background images or the word fragments, and may give it another rectangle, which leaves
    // the image where it is.
    const auto image = MakeObject<CImageAt>(rect);
    page.Content().SourceDocument = image;
    const auto info = MakeObject<CXObjectInfo>();
    info->AddObjectInfo(MakeObject<CXRasterImageObjectInfo>(1, image));
    // Not every entry is an image.
    info->AddObjectInfo(MakeObject<CXShadingImageObjectInfo>(2));
    for (const CRect& other : otherImages)
        info->AddObjectInfo(MakeObject<CXRasterImageObjectInfo>(3, MakeObject<CImageAt>(other)));
    // Both qualities are the worst, while the words that the tests add have the best as their
    // first one.
    const auto fragment = MakeObject<CWordFragment>(rect, WorstQuality, WorstQuality);
    fragment->SetXObjectInfo(info);
    return fragment;
}

// Photos at the upper left and lower right, text in the other two corners. The page is taken three
// ways: by the generator alone, in competition, and through the whole analysis.
TEST(ComplexPictures, WinsOnPhotosAndTextInAChequerboard)
{
    CTestPage page;
    const CSRect upper = page.Photo({ 150, 150, 1450, 1500 });
    const CSRect right = page.Paragraph({ 1550, 200, 2400, 1400 });
    const CSRect left = page.Paragraph({ 150, 1750, 1000, 3000 });
    const CSRect lower = page.Photo({ 1500, 1700, 2450, 3200 });

    const auto instance = generate(page.PageObjects());
    ASSERT_NE(instance, nullptr);
    EXPECT_THAT(instance->GetPictures(), UnorderedElementsAre(Near(upper, 2), Near(lower, 2)));
    EXPECT_THAT(blockRectsOf(*instance), UnorderedElementsAre(Near(right), Near(left)));
    EXPECT_NEAR(instance->GetLineHeight(), 20, 2);
    EXPECT_GT(instance->GetEstimatedQuality(), CQuality{ 768 });
    // The cast gives null when another model has won.
    EXPECT_NE(DynamicCast<CInstance>(winnerOn(page.PageObjects())), nullptr);

    CTestAnalysis analysis(page.PageObjects());
    // With no other model allowed, this part does not show who wins; it shows that the pictures
    // come through the rest of the analysis as raster blocks in their places.
    analysis.AllowOnly({ L"ComplexPictures" });
    EXPECT_THAT(
        RectsOf(*analysis.AnalyzePage(), Folimar::BLT_RasterPicture), UnorderedElementsAre(Near(upper), Near(lower)));
}

TEST(ComplexPictures, WinsAPhotoThatTextIsPrintedOnAboveAColumn)
{
    CTestPage page;
    const CSRect photo = page.Photo({ 200, 200, 2300, 1600 });
    // Five words of 200 pixels at a pitch of 220, so 20 apart. The last begins at 400 + 4 * 220 =
    // 1280 and ends at 1480, which is where the line expected below ends.
    for (int i = 0; i < 5; ++i) {
        const auto word =
            MakeObject<CWordFragment>(CSRect(400, 400, 600, 438).Shifted(220 * i, 0), BestQuality, WorstQuality);
        // The kernel is the same for all the words although they move sideways: it is a range of
        // rows, within the word's rows 400 to 438.
        word->SetKernel(410, 430);
        page.Data().wordFragments.push_back(word);
    }
    const CSRect column = page.Paragraph({ 200, 1800, 2300, 3000 });

    const auto winner = DynamicCast<CInstance>(winnerOn(page.PageObjects()));
    ASSERT_NE(winner, nullptr);
    EXPECT_THAT(winner->GetPictures(), ElementsAre(Near(photo, 2)));
    EXPECT_TRUE(winner->GetPictures()[0]->IsBackground());
    EXPECT_THAT(blockRectsOf(*winner), UnorderedElementsAre(Near({ 400, 400, 1480, 438 }), Near(column)));

    CTestAnalysis analysis(page.PageObjects());
    // Here the compound page model is kept out by its setting, since the analysis makes its own
    // choice of models. It has to be set before AnalyzePage.
    SetSetting(L"Paginax.Segmentation\\DocumentModelGenerator", L"Final.ProhibitCompoundPageDocumentModel", 1);
    const auto layout = analysis.AnalyzePage();
    EXPECT_THAT(RectsOf(*layout, Folimar::BLT_RasterPicture), ElementsAre(Near(photo, 2)));
    EXPECT_THAT(RectsOf(*layout, Folimar::BLT_Text), UnorderedElementsAre(Near({ 400, 400, 1480, 438 }), Near(column)));
}

// Two photos side by side, then the same page transposed so that they are stacked: the rule has to
// hold along both axes.
TEST(ComplexPictures, JoinsNeighboursOnlyAcrossANarrowEmptyGap)
{
    struct CCase {
        int gap;
        bool hasText;
        size_t picturesCount;
    };
    // The limit for joining lies between 500 and 560 pixels. Text in the gap keeps the photos
    // apart even at 500.
    for (const auto [gap, hasText, picturesCount] : { CCase{ 500, false, 1 }, { 500, true, 2 }, { 560, false, 2 } }) {
        for (const bool isStacked : { false, true }) {
            SCOPED_TRACE(testing::Message() << gap << ' ' << hasText << ' ' << isStacked);
            const auto placed = [&](const CSRect& rect) { return isStacked ? rect.Transposed() : rect; };
            CTestPage page;
            page.Photo(placed({ 200, 300, 1000, 1500 }));
            // A gap of 500 puts this photo at 1500. The paragraph from 1050 to 1450 then stands 50
            // pixels clear of both photos, so it is the text that parts them and not a touch.
            page.Photo(placed({ 1000 + gap, 300, 2400, 1500 }));
            if (hasText)
                page.Paragraph(placed({ 1050, 350, 1450, 1450 }));
            const auto instance = generate(page.PageObjects());
            ASSERT_NE(instance, nullptr);
            EXPECT_EQ(instance->GetPictures().size(), picturesCount);
        }
    }
}

// The photo stays 40 pixels short of each edge of the page of 2550 by 3300, and the picture still
// takes the whole page. With no text left to measure, the line height is -1.
TEST(ComplexPictures, APhotoThatFillsTheRegionBecomesAllOfIt)
{
    CTestPage page;
    page.Photo({ 40, 40, 2510, 3260 });
    const auto instance = generate(page.PageObjects());
    ASSERT_NE(instance, nullptr);
    EXPECT_THAT(instance->GetPictures(), ElementsAre(HasRect(page.Rect())));
    EXPECT_EQ(instance->GetLineHeight(), -1);
}

// One page is used in three steps, and their order matters: text alone gives no model, the photo
// added to it gives one, and the attribute that forbids pictures takes it away again.
TEST(ComplexPictures, NeedsPicturesAndLeaveToFindThem)
{
    CTestPage page;
    page.Paragraph({ 200, 1800, 2300, 3000 });
    EXPECT_EQ(generate(page.PageObjects()), nullptr);
    page.Photo({ 200, 200, 2300, 1600 });
    EXPECT_NE(generate(page.PageObjects()), nullptr);
    EXPECT_EQ(generate(page.PageObjects(), { DMCA_DontExtractPictures }), nullptr);
}

TEST(ComplexPictures, SmallPicturesCapTheQualityAndMissingGradientImagesDoNot)
{
    // Makes a fresh page for each photo. The instance is used unchecked, so the photo has to be
    // large enough to give a model at all.
    const auto qualityOf = [](const CSRect& photo) {
        CTestPage page;
        page.Content().HasGradientImages = false;
        page.Photo(photo);
        return generate(page.PageObjects())->GetEstimatedQuality();
    };
    // Both pages lack gradient images, so only the size differs: 2100 by 1400 keeps the best
    // quality, and 600 by 600 is held at exactly 256.
    EXPECT_EQ(qualityOf({ 200, 200, 2300, 1600 }), BestQuality);
    EXPECT_EQ(qualityOf({ 200, 200, 800, 800 }), CQuality{ 256 });
}

TEST(ComplexPictures, ALabelOnAPhotoIsHiddenTextAndMuchTextMakesItABackground)
{
    const auto generateWithWords = [](int count, const CContextAttributes& attributes) {
        CTestPage page;
        page.Photo({ 200, 200, 2300, 1600 });
        for (int i = 0; i < count; ++i) {
            const auto word =
                MakeObject<CWordFragment>(CSRect(400, 400, 600, 438).Shifted(220 * i, 0), BestQuality, WorstQuality);
            word->SetKernel(410, 430);
            page.Data().wordFragments.push_back(word);
        }
        return generate(page.PageObjects(), attributes);
    };
    // Three words end at 400 + 2 * 220 + 200 = 1040. So few are a label: they become the picture's
    // internal text, and the picture stays an ordinary one.
    const auto labelled = generateWithWords(3, {});
    EXPECT_THAT(labelled->GetPictures().at(0)->GetInternalText(), ElementsAre(Near({ 400, 400, 1040, 438 })));
    EXPECT_FALSE(labelled->GetPictures().at(0)->IsBackground());
    EXPECT_THAT(
        generateWithWords(3, { DMCA_DontExtractHiddenText })->GetPictures().at(0)->GetInternalText(), IsEmpty());

    // Five words turn the photo into a background, and the line is then a text block of the page.
    // The attribute only forbids hidden text, so it does not take this block away.
    const auto inscribed = generateWithWords(5, { DMCA_DontExtractHiddenText });
    EXPECT_TRUE(inscribed->GetPictures().at(0)->IsBackground());
    EXPECT_THAT(blockRectsOf(*inscribed), ElementsAre(Near({ 400, 400, 1480, 438 })));
}

// The corner lies 50 pixels inside the drawing's rectangle. Without the word the picture covers
// it; with the word the picture has to leave it out.
TEST(ComplexPictures, AHugeWordBesideADrawingKeepsItFromTakingItsWholeRectangle)
{
    const CSRect corner{ 250, 250, 1250, 750 };
    for (const bool hasWord : { false, true }) {
        CTestPage page;
        page.Drawing({ 200, 200, 2300, 2600 });
        if (hasWord)
            page.Word(corner, BestQuality);
        const auto instance = generate(page.PageObjects());
        ASSERT_NE(instance, nullptr);
        // The region is asked and not its rectangle, since a picture with a corner cut out may
        // still have a surrounding rectangle that covers the corner.
        EXPECT_EQ(instance->GetPictures().at(0)->GetStructure().Region->HasIntersection(corner), !hasWord);
    }
}

TEST(ComplexPictures, AFieldOfDotsIsAPicture)
{
    CTestPage page;
    page.Content().HasGradientImages = false;
    const CSRect photo = page.Photo({ 200, 200, 1000, 1000 });
    // Thirty rows of thirty specks, each 3 pixels wide and 10 from the next. The last begins at
    // 1790 and 2290, so the field ends at 1793 and 2293. No speck is large; only together do they
    // make a picture.
    for (int y = 2000; y < 2300; y += 10) {
        for (int x = 1500; x < 1800; x += 10)
            page.Speck({ x, y, x + 3, y + 3 });
    }
    EXPECT_THAT(
        generate(page.PageObjects())->GetPictures(), ElementsAre(Near(photo), Near({ 1500, 2000, 1793, 2293 }, 2)));
}

// The photo covers only part of the image behind it. The picture takes the image's whole rectangle
// while nothing is in the way, and stops short of a word that lies on the image.
TEST(ComplexPictures, APictureGrowsOverItsBackgroundImageUpToTheText)
{
    CTestPage page;
    page.Content().HasGradientImages = false;
    page.Photo({ 500, 500, 1100, 1000 });
    const CSRect image{ 300, 300, 1500, 1500 };
    page.Data().backgroundXImages.push_back(createXImage(page, image));
    const auto whole = generate(page.PageObjects());
    ASSERT_THAT(whole->GetPictures(), ElementsAre(HasRect(image)));
    EXPECT_NE(whole->GetPictures()[0]->GetCorrespondingXPicture(), nullptr);

    // The word begins at row 1300, so the picture now ends near 1280, not at 1500. It is no longer
    // the whole image and so has no corresponding one.
    page.Data().visibleXWords.push_back(
        MakeObject<CWordFragment>(CSRect(600, 1300, 900, 1338), BestQuality, WorstQuality));
    const auto part = generate(page.PageObjects());
    ASSERT_THAT(part->GetPictures(), ElementsAre(Near({ 300, 300, 1500, 1280 })));
    EXPECT_EQ(part->GetPictures()[0]->GetCorrespondingXPicture(), nullptr);
}

TEST(ComplexPictures, AnImageOfTheDocumentIsAPictureEvenWhenItsFragmentLiesUnderText)
{
    CTestPage page;
    page.Photo({ 500, 500, 1100, 1000 });
    const CSRect image{ 400, 400, 1200, 1100 };
    const auto fragment = createXImage(page, image);
    // Stretches only the fragment, down over the word at rows 1300 to 1338. The image still ends
    // at 1100, and the picture has to follow the image.
    fragment->SetRect({ 400, 400, 1200, 1400 });
    page.Data().wordFragments.push_back(fragment);
    page.Data().visibleXWords.push_back(
        MakeObject<CWordFragment>(CSRect(600, 1300, 900, 1338), BestQuality, WorstQuality));
    EXPECT_THAT(generate(page.PageObjects())->GetPictures(), ElementsAre(HasRect(image)));
}

// The source document may place an image where no page coordinate reaches; it must not come back in range elsewhere.
TEST(ComplexPictures, AnImageOfTheDocumentBeyondThePageMakesNoPicture)
{
    // The round without a shift shows that the second image is found when it lies on the page. In
    // the other round 1500 becomes 67036, which would be 1500 again if it were cut to 16 bits.
    for (const int shift : { 0, 1 << 16 }) {
        SCOPED_TRACE(shift);
        CTestPage page;
        page.Photo({ 500, 500, 1100, 1000 });
        // Ink inside the second image's place in both rounds, so a coordinate that wrapped round
        // would land on something.
        page.Speck({ 1600, 2100, 1700, 2200 });
        const CSRect image{ 400, 400, 1200, 1100 };
        const CSRect other{ 1500, 2000, 2000, 2500 };
        const auto fragment = createXImage(page, image, { CRect(other).Shifted(shift, 0) });
        fragment->SetRect({ 400, 400, 1200, 1400 });
        page.Data().wordFragments.push_back(fragment);
        page.Data().visibleXWords.push_back(
            MakeObject<CWordFragment>(CSRect(600, 1300, 900, 1338), BestQuality, WorstQuality));
        const auto instance = generate(page.PageObjects());
        if (shift == 0)
            EXPECT_THAT(instance->GetPictures(), ElementsAre(HasRect(image), HasRect(other)));
        else
            EXPECT_THAT(instance->GetPictures(), ElementsAre(HasRect(image)));
    }
}

TEST(ComplexPictures, AFramedPhotoMayLeaveNoRoomForText)
{
    CTestPage page;
    const CSRect frame = page.Frame({ 200, 200, 1400, 1400 });
    // The photo keeps 3 pixels from the frame on each side. The region is the frame itself, so
    // nothing but the picture fits in it, and the picture takes it all.
    page.Photo(frame.Inflated(-3));
    EXPECT_THAT(generate(page.PageObjects(), {}, frame)->GetPictures(), ElementsAre(HasRect(frame)));
}

TEST(ComplexPictures, GivesConnectedPicturesOnRealPages)
{
    for (const CRealPage& page : RealPages()) {
        SCOPED_TRACE(page.Name());
        const auto pageObjects = page.PageObjects();
        CPtr<CInstance> instance;
        // Declared outside the macro so that the result outlives it. A page that throws leaves it
        // null and is passed over, as is a page without pictures, which is no failure.
        EXPECT_NO_THROW(instance = generate(pageObjects));
        if (instance == nullptr)
            continue;
        EXPECT_GE(instance->GetEstimatedQuality(), WorstQuality);
        for (const auto& block : instance->GetLayout()->Leaves())
            EXPECT_TRUE(block->IsValidRegion(true));
    }
}

// Angled photos in two columns, each round a paragraph in its hollow: with six of them the pictures are many and
// irregular, and cover much of the page.
void drawAngledPhotos(CTestPage& page, int count)
{
    // The columns begin at 300 and 1350, the rows at 600, 1450 and 2300. Two photos that share the
    // edge at y + 250 make one angle, and the paragraph stands 100 pixels off both. Six angles end
    // at 1350 + 900 = 2250 and 2300 + 700 = 3000.
    for (int i = 0; i < count; ++i) {
        const int x = 300 + (i % 2) * 1050;
        const int y = 600 + (i / 2) * 850;
        page.Photo({ x, y, x + 900, y + 250 });
        page.Photo({ x, y + 250, x + 250, y + 700 });
        page.Paragraph({ x + 350, y + 350, x + 900, y + 700 });
    }
}

TEST(ComplexPictures, ScatteredIrregularPicturesBecomeOneBehindTheText)
{
    // The pictures span (300, 599, 2250, 3000). Each side of the one picture stops at the free line nearest to them,
    // unless that line lies within 32 points (133 pixels) of the page's edge; then it goes to the edge.
    const struct {
        CArray<CSRect> words;
        CSRect picture;
    } cases[] = {
        // White all round: one free line above and left of the pictures, none below and right.
        { {}, { 299, 598, 2250, 3000 } },
        // Words that touch the pictures: past them, but on the left the free column lies too near the edge.
        { { { 1000, 560, 1100, 600 }, { 1000, 3000, 1100, 3040 }, { 100, 1000, 300, 1040 },
              { 2250, 1000, 2400, 1040 } },
            { 0, 559, 2400, 3040 } },
        // Words that reach to within 32 points of the top and the bottom.
        { { { 1000, 40, 1100, 600 }, { 1000, 3000, 1100, 3200 } }, { 299, 0, 2250, 3300 } },
    };
    for (const auto& [words, picture] : cases) {
        SCOPED_TRACE(testing::Message() << picture);
        CTestPage page;
        drawAngledPhotos(page, 6);
        for (const CSRect& word : words)
            page.Word(word);
        const auto instance = generate(page.PageObjects());
        ASSERT_NE(instance, nullptr);
        // In the second case the left free column is 99, within 133 of the edge, so that side goes
        // to 0; the right one is 2400, 150 short of the edge at 2550, so it stays. In the third,
        // row 39 and row 3200 are both too near, and the picture takes the page's full height.
        ASSERT_THAT(instance->GetPictures(), ElementsAre(HasRect(picture)));
        EXPECT_TRUE(instance->GetPictures()[0]->IsBackground());
        // The text on the picture and round it is read.
        const auto blocks = blockRectsOf(*instance);
        // Each of the six angles has a paragraph in its hollow, so there are at least six blocks
        // besides the words round the pictures.
        EXPECT_THAT(blocks, testing::SizeIs(testing::Ge(6)));
        for (const CSRect& word : words)
            EXPECT_TRUE(std::ranges::any_of(blocks, [&](const CSRect& block) { return block.Contains(word); })) << word;
    }

    // Four are too few: they stay pictures of their own.
    CTestPage page;
    // Four angles end at 1450 + 700 = 2150. The two in a column are 150 pixels apart and become
    // one picture, which gives one for each column.
    drawAngledPhotos(page, 4);
    const auto instance = generate(page.PageObjects());
    ASSERT_NE(instance, nullptr);
    EXPECT_THAT(
        instance->GetPictures(), ElementsAre(HasRect({ 300, 599, 1200, 2150 }), HasRect({ 1350, 599, 2250, 2150 })));
    EXPECT_FALSE(instance->GetPictures()[0]->IsBackground());
}

} // namespace
} // namespace Paginax
