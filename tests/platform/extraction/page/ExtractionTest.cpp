/*
 * Runs the page extraction on drawn, hand-painted, random and real pages and checks the words,
 * separators, zones, gradients and pictures that it finds. Typically a test draws known shapes on
 * a test page, extracts, and compares rectangles with those that the page recorded or with literal
 * coordinates, some within a tolerance. Tests that need shades of grey paint an image and give it
 * to ExtractObjects themselves. Two helpers check the rules that must hold between the objects of
 * whatever page, and the noise and real-page tests rely on them alone.
 */
#include "platform/extraction/page/Extraction.h"

#include "support/RealPages.h"
#include "support/TestPage.h"

#include <paginax/platform/image/ImageFile.h>
#include <paginax/platform/image/MemoryImage.h>
#include <paginax/platform/image/Transformations.h>

namespace Paginax {
namespace {

using namespace testing;

// Goes through the extraction that the test page itself offers; a test with an image of its own
// calls ExtractObjects instead.
CPtr<const IExtractedObjects> extract(const CTestPage& page)
{
    return page.ExtractedPageObjects()->ExtractedObjects();
}

// Keeps the order of the collection, so comparing two results checks the order as well as the
// rectangles.
CArray<CSRect> rectsOf(const auto& objects)
{
    CArray<CSRect> rects;
    for (const auto* object : objects)
        rects.push_back(object->Rect());
    return rects;
}

// The array holds plain pointers to the words of objects, which must outlive it.
CArray<const CWordFragment*> wordsOfKind(const IExtractedObjects& objects, TWordFragmentKind kind)
{
    CArray<const CWordFragment*> words = objects.WordFragments().ToArray();
    std::erase_if(words, [&](const CWordFragment* word) { return !word->HasKind(kind); });
    return words;
}

// The page in two shades: its ink, on a ground that may differ from place to place.
CPtr<Image::IImage> shaded(const CTestPage& page, int inkLevel, const std::function<int(CPoint)>& groundAt)
{
    const auto image = Image::ConvertToGrayImage(page.DrawnImage());
    const auto writer = image->GetImageWriter<Image::IPixelImageWriter>();
    const Image::CPixels pixels = writer->GetPixels();
    for (int y = 0; y < pixels.Height; ++y) {
        // Level 0 alone counts as ink in the drawn image; the other pixels take the level that
        // groundAt gives for their position.
        for (int x = 0; x < pixels.Width; ++x)
            *pixels.Pixel(x, y) = static_cast<uint8_t>(*pixels.Pixel(x, y) == 0 ? inkLevel : groundAt({ x, y }));
    }
    return image;
}

// The statistics of a word are those of its components, which label the runs of the page.
void expectSoundWord(const IExtractedObjects& objects, const CWordFragment& word)
{
    ASSERT_NE(word.RasterInfo(), nullptr);
    // A light word on a dark ground has its runs in the inverted image, so its labels must be
    // sought there.
    const CExtendedRleImage& image = word.IsInverted() ? objects.InvertedExtendedImage() : objects.ExtendedImage();
    int pixels = 0;
    for (const auto& component : word.RasterInfo()->Components()) {
        pixels += component->BlackPixelsCount();
        // A component has at least one run in its top row. If its label is missing from that row,
        // the word and the image disagree.
        const auto labels = image.Data().GetLine(component->Top());
        ASSERT_NE(std::ranges::find(labels, component.Ptr()), labels.end()) << word.Rect();
    }
    ASSERT_EQ(pixels, word.RasterInfo()->BlackPixelsCount());
    // Picture and worst text quality go together both ways: neither may occur without the other.
    ASSERT_TRUE(word.HasKind(WFK_Picture) == (word.TextQuality() == WorstQuality)) << word.Rect();
    ASSERT_TRUE(word.HasKind(WFK_Picture) || !word.HasShape()) << word.Rect();
    // Upper and base line are checked only where there is a kernel; they must then lie within the
    // word's extent across its axis.
    ASSERT_TRUE(!word.HasKernel()
        || word.Rect().Interval(CrossAxis(word.Axis())).Contains({ word.UpperLine(), word.BaseLine() }))
        << word.Rect();
}

// Rectangles, qualities and order are checked where the collections are made.
void expectSoundObjects(const IExtractedObjects& objects)
{
    for (const CWordFragments* words : { &objects.WordFragments(), &objects.VerticalWordFragments() }) {
        for (const CWordFragment* word : *words) {
            ASSERT_EQ(word->IsVertical(), words != &objects.WordFragments());
            // A fatal assertion returns from its own function alone, so the failure has to be
            // passed on to stop this loop.
            ASSERT_NO_FATAL_FAILURE(expectSoundWord(objects, *word));
        }
    }
    for (const CInvertedZone* zone : objects.InvertedZones()) {
        // The lookup by rectangle gives the candidates, the zone itself among them. The rectangles
        // of two zones may overlap, but their regions may not.
        for (const CInvertedZone* other : objects.InvertedZones().GetRectObjects(zone->Rect()))
            ASSERT_TRUE(other == zone || !zone->GetRegion()->HasIntersection(other->GetRegion())) << zone->Rect();
    }
    ASSERT_NE(objects.GradientImage(), nullptr);
}

TEST(Extraction, FindsTheWordsOfTwoColumnsAndTheGutterBetween)
{
    CTestPage page;
    const auto columns = page.Columns({ 300, 400, 2250, 1500 }, 2);
    page.Speck({ 100, 100, 102, 102 });

    const auto objects = extract(page);

    EXPECT_EQ(rectsOf(objects->WordFragments()), rectsOf(page.Objects()->WordFragments()));
    EXPECT_THAT(objects->RasterComponents().Object(0), HasRect({ 100, 100, 102, 102 }));
    CArray<const CWhiteSeparator*> gutters = objects->VertWhiteSeparators().ToArray();
    // Weaker white gaps are allowed anywhere; from 512 up a single one may remain, the space
    // between the columns.
    std::erase_if(gutters, [](const CWhiteSeparator* gutter) { return gutter->Quality() < CQuality{ 512 }; });
    ASSERT_THAT(gutters, ElementsAre(Near({ columns[0].right, 400, columns[1].left, 1500 }, 50)));
    EXPECT_GE(gutters[0]->Quality(), CQuality{ 900 });
    expectSoundObjects(*objects);
}

TEST(Extraction, GradesWordsLettersAndMarks)
{
    CTestPage page({ 1200, 400 });
    page.Word({ 100, 100, 300, 138 }, 110, 130);
    page.Mark({ 340, 118, 365, 122 });
    // A bare stem, 5 wide and 30 high, must read as a letter, though less surely than a word,
    // hence the quality between 600 and 900 below.
    page.Speck({ 420, 100, 425, 130 });

    const auto objects = extract(page);

    ASSERT_EQ(objects->WordFragments().Count(), 3);
    const CWordFragment& word = *objects->WordFragments().Object(0);
    EXPECT_GE(word.TextQuality(), CQuality{ 950 });
    EXPECT_EQ(CInterval(word.UpperLine(), word.BaseLine()), CInterval(110, 130));
    EXPECT_EQ(
        word.Kind(), WFK_AnyText | WFK_SmallLetterText | WFK_LineFragmentSmallLetterText | WFK_LineSmallLetterText);
    const CWordFragment& stem = *objects->WordFragments().Object(1);
    EXPECT_TRUE(stem.HasKind(WFK_Letter));
    EXPECT_THAT(stem.TextQuality().Value(), AllOf(Ge(600), Le(900)));
    const CWordFragment& dash = *objects->WordFragments().Object(2);
    EXPECT_EQ(dash.Kind(), WFK_PunctuationMark);
    EXPECT_GT(dash.PunctuationQuality(), CQuality{ 896 });
}

TEST(Extraction, KeepsACommaFromTheTallLettersBelowIt)
{
    CTestPage page({ 600, 300 });
    for (int left = 100; left < 160; left += 15)
        page.Speck({ left, 100, left + 12, 118 });
    // The comma starts 3 columns after the last upper letter, which ends at 157. It hangs 7 rows
    // below those letters and ends 9 rows above the next line at 134, so it must join the upper
    // word.
    page.Speck({ 160, 113, 165, 125 });
    for (int left = 140; left < 200; left += 15)
        page.Speck({ left, 134, left + 12, 161 });

    EXPECT_EQ(
        rectsOf(extract(page)->WordFragments()), (CArray<CSRect>{ { 100, 100, 165, 125 }, { 140, 134, 197, 161 } }));
}

TEST(Extraction, TheFrameOfALinkIsNoRuleButThatOfALoneWordIs)
{
    CTestPage page;
    page.Line({ 300, 300, 900, 338 });
    for (const int top : { 300, 600 }) {
        // The first frame starts 12 pixels after the end of the text line and at its height; the
        // second, 300 rows lower, has no text beside it.
        page.Frame({ 912, top - 8, 1112, top + 46 }, 2);
        page.Word({ 920, top, 1104, top + 38 });
    }

    const auto objects = extract(page);

    // Both rules belong to the second frame: 600 - 8 = 592 and 600 + 46 = 646, two rows thick. The
    // first frame gives none.
    EXPECT_EQ(
        rectsOf(objects->HorzBlackSeparators()), (CArray<CSRect>{ { 912, 592, 1112, 594 }, { 912, 644, 1112, 646 } }));
    EXPECT_THAT(objects->WordFragments().GetRectObjects({ 912, 292, 1112, 346 }),
        ElementsAre(HasRect({ 920, 300, 1104, 338 })));
}

TEST(Extraction, DeliversAGridWholeAndFreesTheTextThatTouchesARule)
{
    CTestPage page;
    const CSRect grid = page.RuledTable({ 300, 800, 2100, 1400 }, { .rows = 6, .columns = 4 });
    // The base line is at 330 and the rule below covers the rows 330 to 332, so it runs through
    // the descenders. The word must come back within 8 pixels once the rule is taken out.
    const CSRect underlined = page.Word({ 300, 300, 600, 338 }, 310, 330).Rect();
    page.Rule({ 290, 330, 610, 333 });

    const auto objects = extract(page);

    EXPECT_EQ(rectsOf(objects->HorzBlackSeparators()), rectsOf(page.Objects()->HorzBlackSeparators()));
    EXPECT_EQ(rectsOf(objects->VertBlackSeparators()), rectsOf(page.Objects()->VertBlackSeparators()));
    EXPECT_EQ(rectsOf(objects->WordFragments().GetRectObjects(grid)),
        rectsOf(page.Objects()->WordFragments().GetRectObjects(grid)));
    EXPECT_THAT(objects->WordFragments().GetRectObjects(underlined), ElementsAre(Near(underlined, 8)));
}

TEST(Extraction, AStreakAlongARuleIsPartOfIt)
{
    CTestPage page;
    page.Paragraph({ 300, 300, 2100, 600 });
    // A rule of seven rows whose top row stands apart over a stretch, as a badly printed one may.
    page.Rule({ 300, 1000, 700, 1007 });
    // The lower rows carry on from 1002, while row 1001 is blank from 700 to 950, so the top row
    // forms a streak apart. The result must still be one rule from 300 to 1600.
    page.Rule({ 700, 1002, 950, 1007 });
    page.Rule({ 710, 1000, 940, 1001 });
    page.Rule({ 950, 1000, 1600, 1007 });

    const auto objects = extract(page);

    EXPECT_THAT(objects->HorzBlackSeparators().ToArray(), ElementsAre(HasRect({ 300, 1000, 1600, 1007 })));
}

TEST(Extraction, TakesTheDotsOfALeaderOutOfTheWords)
{
    CTestPage page({ 1600, 400 });
    page.Word({ 100, 100, 300, 138 });
    const CSRect leader = page.Leader({ 320, 125, 1300, 130 }).Rect();
    page.Word({ 1340, 100, 1420, 138 });

    const auto objects = extract(page);

    EXPECT_THAT(objects->HorzDottedSeparators().ToArray(), ElementsAre(Near(leader, 15)));
    // Just the two words remain, so no dot was left as a fragment of its own.
    EXPECT_EQ(objects->WordFragments().Count(), 2);
}

TEST(Extraction, MakesOneFragmentOfAHalftoneAndGivesACurveItsShape)
{
    CTestPage page;
    page.Paragraph({ 300, 300, 2100, 600 });
    const CSRect photo = page.Photo({ 300, 700, 1100, 1300 });
    const CSRect curve = page.Drawing({ 1300, 700, 2100, 1300 });

    const auto objects = extract(page);

    const auto pictures = objects->WordFragments().GetRectObjects(photo | curve);
    ASSERT_THAT(pictures, UnorderedElementsAre(Near(photo, 17), Near(curve, 2)));
    for (const CWordFragment* picture : pictures) {
        EXPECT_EQ(picture->Kind(), WFK_Picture);
        // The left side lies beyond the photo for the curve alone, so the curve must have a shape
        // and the halftone none.
        EXPECT_EQ(picture->HasShape(), picture->Left() > photo.right);
    }
    EXPECT_TRUE(objects->HorzBlackSeparators().IsEmpty() && objects->HorzDottedSeparators().IsEmpty());
    EXPECT_THAT(objects->GradientComponents().GetRectObjects(photo), ElementsAre(Near(photo, 17)));
}

TEST(Extraction, ASolidBarIsARuleButADarkFieldWithHolesIsAPicture)
{
    CTestPage page;
    page.Paragraph({ 300, 300, 2100, 600 });
    // 80 pixels wide and 600 high, but solid throughout, so it must count as a rule in spite of
    // its thickness.
    const CSRect bar = page.Rule({ 400, 800, 480, 1400 }).Rect();
    const CSRect field(1200, 800, 1500, 1000);
    const auto image = Image::ConvertToGrayImage(page.DrawnImage());
    const Image::CPixels pixels = image->GetImageWriter<Image::IPixelImageWriter>()->GetPixels();
    // Paints the field black with a white square of 10 by 10 in each cell of 60 by 50: 5 across
    // and 4 down, 20 holes in all.
    for (int y = field.top; y < field.bottom; ++y) {
        for (int x = field.left; x < field.right; ++x) {
            // A few stars, as on a flag.
            const bool isStar = (x - field.left) % 60 >= 25 && (x - field.left) % 60 < 35 && (y - field.top) % 50 >= 20
                && (y - field.top) % 50 < 30;
            *pixels.Pixel(x, y) = isStar ? 255 : 0;
        }
    }

    const auto objects = ExtractObjects(*image, page.Params());

    EXPECT_THAT(objects->VertBlackSeparators().ToArray(), ElementsAre(HasRect(bar)));
    EXPECT_TRUE(objects->HorzBlackSeparators().GetRectObjects(field).empty());
    EXPECT_TRUE(objects->VertBlackSeparators().GetRectObjects(field).empty());
    EXPECT_THAT(wordsOfKind(*objects, WFK_Picture), ElementsAre(HasRect(field)));
}

TEST(Extraction, APhotoIsNotOneGradientComponentWithTheRulesThatItTouches)
{
    CTestPage page;
    const CSRect photo = page.Photo({ 1400, 300, 2200, 1000 });
    // The two rules meet at their upper left corner, and this one ends where the photo begins, at
    // 1400. Ink thus joins all three, and a single component would reach from 300 to 2200.
    page.Rule({ 300, 300, 1400, 304 });
    page.Rule({ 300, 300, 304, 1500 });
    page.Paragraph({ 350, 350, 1300, 1450 });
    const CSRect frame = page.Frame({ 300, 1700, 2200, 2300 });

    const auto objects = ExtractObjects(*page.DrawnImage(), page.Params());

    EXPECT_THAT(objects->GradientComponents().GetRectObjects(photo), ElementsAre(Near(photo)));
    EXPECT_THAT(objects->GradientComponents().GetRectObjects(frame), ElementsAre(HasRect(frame)));
}

TEST(Extraction, ReadsLightTextOnADarkGround)
{
    CTestPage page;
    page.Paragraph({ 300, 300, 2100, 600 });
    const CSRect band(300, 700, 2100, 900);
    page.InvertedBand(band);

    const auto objects = extract(page);

    EXPECT_THAT(objects->InvertedZones().ToArray(), ElementsAre(HasRect(band)));
    EXPECT_EQ(rectsOf(objects->WordFragments()), rectsOf(page.Objects()->WordFragments()));
    for (const CWordFragment* word : objects->WordFragments())
        EXPECT_EQ(word->IsInverted(), band.Contains(word->Rect()));
    expectSoundObjects(*objects);
}

TEST(Extraction, SpecksInHeavyLightLettersDoNotMakeThemWindows)
{
    CTestPage page;
    page.Paragraph({ 300, 300, 2100, 600 });
    const CSRect band(300, 700, 1500, 900);
    const CSRect heading(400, 765, 1270, 835);
    const auto image = Image::ConvertToGrayImage(page.DrawnImage());
    const Image::CPixels pixels = image->GetImageWriter<Image::IPixelImageWriter>()->GetPixels();
    // Later calls cover earlier ones, so band, letter, counter and specks must be painted in this
    // order.
    const auto paint = [&](const CRect& rect, uint8_t level) {
        for (int y = rect.top; y < rect.bottom; ++y)
            std::fill_n(pixels.Pixel(rect.left, y), rect.Width(), level);
    };
    paint(band, 40);
    // Ten heavy letters, each with one counter and the dark grain of a scan in its face.
    for (int left = heading.left; left < heading.right; left += 90) {
        // The left side runs 400, 490 and so on to 1210. The letter is 70 square, its counter 30
        // by 36, and the four dark specks in its face are 2 by 2.
        const CRect letter(left, heading.top, left + 70, heading.bottom);
        paint(letter, 235);
        paint(CRect(left + 20, heading.top + 17, left + 50, heading.top + 53), 40);
        for (const CPoint speck : { CPoint(5, 5), CPoint(60, 8), CPoint(8, 60), CPoint(62, 62) })
            paint(CRect(left + speck.x, heading.top + speck.y, left + speck.x + 2, heading.top + speck.y + 2), 40);
    }

    const auto objects = ExtractObjects(*image, page.Params());

    const auto lightWords = objects->WordFragments().GetRectObjects(heading);
    // Without this check the loop below would pass on an empty list.
    EXPECT_FALSE(lightWords.empty());
    for (const CWordFragment* word : lightWords)
        EXPECT_TRUE(word->IsInverted()) << word->Rect();
}

TEST(Extraction, JudgesAGreyGroundByThePrintOnIt)
{
    CTestPage page({ 1500, 600 });
    const CRect tint(103, 101, 1397, 403);
    page.Paragraph({ 150, 150, 1350, 360 });
    // The tint of 130 lies about midway between ink at 0 and ink at 255, so its shade alone cannot
    // tell whether the print is light or dark.
    const auto groundAt = [&](CPoint point) { return tint.Contains(point) ? 130 : 255; };

    const auto dark = ExtractObjects(*shaded(page, 0, groundAt), page.Params());
    const auto light = ExtractObjects(*shaded(page, 255, groundAt), page.Params());

    EXPECT_EQ(rectsOf(dark->WordFragments()), rectsOf(page.Objects()->WordFragments()));
    EXPECT_TRUE(dark->InvertedZones().IsEmpty());
    ASSERT_THAT(dark->HorzGradientSeparators().ToArray(),
        ElementsAre(Near(tint.InnerStrip(SD_Top, 1), 1), Near(tint.InnerStrip(SD_Bottom, 1), 1)));
    // 255 - 130 = 125, the step from paper to tint.
    EXPECT_EQ(dark->HorzGradientSeparators().Object(0)->Strength(), 125);
    EXPECT_EQ(dark->VertGradientSeparators().Count(), 2);
    EXPECT_EQ(rectsOf(light->WordFragments()), rectsOf(page.Objects()->WordFragments()));
    EXPECT_THAT(light->InvertedZones().ToArray(), ElementsAre(HasRect(tint)));
}

TEST(Extraction, ReadsThroughAShadowThatIsDarkerThanSomeInk)
{
    CTestPage page({ 1500, 600 });
    page.Paragraph({ 100, 100, 1400, 500 });

    // The ground climbs from 110 at the left to 234 at x = 1499, one level per 12 pixels, while
    // the ink stays at 30.
    const auto objects =
        ExtractObjects(*shaded(page, 30, [](CPoint point) { return 110 + point.x / 12; }), page.Params());

    EXPECT_EQ(rectsOf(objects->WordFragments()), rectsOf(page.Objects()->WordFragments()));
}

TEST(Extraction, TellsAPaleStainFromAPhotoOnUnevenPaper)
{
    CTestPage page({ 1500, 900 });
    page.Paragraph({ 100, 100, 1400, 400 });
    const CRect patch(400, 504, 704, 800);
    const auto picturesWithPatchOf = [&](int level) {
        const auto groundAt = [&](CPoint point) {
            // Cells of 8 by 8 pixels alternate between level and level + 10; the paper around
            // alternates by single pixels between 210 and 220.
            const int mottle = (point.x / 8 + point.y / 8) % 2 * 10;
            return patch.Contains(point) ? level + mottle : 210 + (point.x + point.y) % 2 * 10;
        };
        const auto objects = ExtractObjects(*shaded(page, 30, groundAt), page.Params());
        return rectsOf(wordsOfKind(*objects, WFK_Picture));
    };

    // At 140 to 150 the patch must pass as a stain, at 110 to 120 as a picture; the ink is 30 in
    // both runs.
    EXPECT_THAT(picturesWithPatchOf(140), IsEmpty());
    EXPECT_THAT(picturesWithPatchOf(110), ElementsAre(Near(patch, 8)));
}

TEST(Extraction, GroupsHieroglyphsFromTopToBottomToo)
{
    CTestPage page({ .width = 600, .height = 1200, .script = Folimar::TGT_Chinese });
    const CSRect line = page.VerticalLine({ 200, 100, 240, 1000 });

    const auto objects = extract(page);
    // The same image with the default parameters: the collection of vertical words stays empty,
    // but asking for those of a region still groups the line.
    const auto latin = ExtractObjects(*page.DrawnImage(), *CreateObjectsExtractionParams());

    EXPECT_THAT(objects->VerticalWordFragments().ToArray(), ElementsAre(HasRect(line)));
    EXPECT_TRUE(latin->VerticalWordFragments().IsEmpty());
    EXPECT_EQ(latin->VerticalWordFragments(*page.Region()).GetObjectsRect(), line);
    expectSoundObjects(*objects);
}

TEST(Extraction, LooksOnlyInsideTheRegion)
{
    CTestPage page;
    const CSRect inside = page.Paragraph({ 300, 300, 2100, 600 });
    page.Photo({ 300, 700, 1100, 1300 });
    page.Tint({ 1300, 700, 2100, 1300 });

    // The region ends at 620, above the photo and the tint that begin at 700, so nothing of either
    // may show up.
    const auto objects = ExtractObjects(*page.DrawnImage(), page.Params(), Image::MakeRegion(inside.Inflated(20)));

    EXPECT_EQ(objects->RasterComponents().GetObjectsRect(), inside);
    EXPECT_EQ(objects->GradientComponents().GetObjectsRect(), inside);
    EXPECT_TRUE(objects->HorzGradientSeparators().IsEmpty());
}

// What the objects of a page come to: the rectangles of every kind, with the black runs of the page.
std::vector<std::vector<CSRect>> outlineOf(const IExtractedObjects& objects)
{
    std::vector<std::vector<CSRect>> outline{ rectsOf(objects.WordFragments()), rectsOf(objects.RasterComponents()),
        rectsOf(objects.GradientComponents()), rectsOf(objects.InvertedZones()), rectsOf(objects.TextureAreas()) };
    for (const bool isVertical : { false, true }) {
        outline.push_back(rectsOf(objects.BlackSeparators(isVertical)));
        outline.push_back(rectsOf(objects.DottedSeparators(isVertical)));
        outline.push_back(rectsOf(objects.GradientSeparators(isVertical)));
        outline.push_back(rectsOf(objects.WhiteSeparators(isVertical)));
    }
    const Image::IImage& image = objects.PageImage();
    const auto reader = image.GetImageReader<Image::IRLEImageReader>();
    for (int y = 0; y < image.GetHeight(); ++y) {
        // A row without ink adds an empty list, so the position in the outline still tells the
        // row.
        std::vector<CSRect>& runs = outline.emplace_back();
        for (const Image::CRleStroke run : reader->Line(y))
            runs.push_back(CSRect(run.Start, y, run.End, y + 1));
    }
    return outline;
}

TEST(Extraction, FindsTheSameOnTheBlackAndWhiteImageThatItWouldMake)
{
    CTestPage page;
    page.Paragraph({ 300, 300, 2100, 600 });
    const CSRect photo = page.Photo({ 300, 700, 1100, 1300 });
    page.Tint({ 1300, 700, 2100, 1300 });
    page.Paragraph({ 1350, 750, 2050, 1250 });
    std::vector<CPtr<const Image::IImage>> images{ page.DrawnImage(),
        shaded(page, 40, [](CPoint point) { return 150 + point.x % 100; }) };
    // The drawn and the shaded page come first, so the trace numbers from 2 up stand for real
    // pages.
    for (const CRealPage& realPage : RealPages())
        images.push_back(realPage.ReadImage());
    for (int number = 0; number < std::ssize(images); ++number) {
        SCOPED_TRACE(number);
        const Image::IImage& image = *images[number];
        const auto blackWhite = BinarizePage(image);
        // Once without a region and once with the photo's rectangle widened by 200, from 100, 500
        // to 1300, 1500. For the real pages this is merely some rectangle.
        for (const auto& region : { CPtr<Image::IRegion>(), Image::MakeRegion(photo.Inflated(200)) }) {
            // Handing in the result of BinarizePage must change nothing against leaving it out.
            // The runs of the rows catch a difference that the rectangles would hide.
            EXPECT_EQ(outlineOf(*ExtractObjects(image, page.Params(), region.Ptr(), blackWhite.Ptr())),
                outlineOf(*ExtractObjects(image, page.Params(), region.Ptr())));
        }
    }
}

TEST(Extraction, MakesOneWordOrPlainComponentsOfAnImage)
{
    CTestPage page({ 800, 300 });
    // The page is still blank here, which gives null rather than an empty word; the line must be
    // drawn after this check.
    EXPECT_EQ(ExtractWordFragment(*page.DrawnImage(), page.Params()), nullptr);
    const CSRect line = page.Line({ 100, 100, 700, 138 });

    const auto word = ExtractWordFragment(*page.DrawnImage(), page.Params());

    EXPECT_THAT(word, HasRect(line));
    EXPECT_GE(word->TextQuality(), CQuality{ 950 });
    EXPECT_EQ(rectsOf(*ExtractRasterComponents(*page.DrawnImage())), rectsOf(page.Objects()->RasterComponents()));
}

TEST(Extraction, FindsThePartsOfTheSamplePage)
{
    // The path is relative, so the test has to run from the directory that holds examples. The
    // numbers below belong to this image and change with it.
    const auto objects =
        ExtractObjects(*Image::ReadImageFile("examples/sample-page.png"), *CreateObjectsExtractionParams());

    EXPECT_THAT(wordsOfKind(*objects, WFK_Picture), ElementsAre(Near({ 1280, 648, 2230, 1308 }, 2)));
    EXPECT_EQ(objects->WordFragments().GetRectObjects({ 0, 300, 2480, 430 }).size(), 5U) << "the heading";
    EXPECT_EQ(objects->HorzBlackSeparators().Count(), 7);
    EXPECT_EQ(objects->VertBlackSeparators().Count(), 6);
}

TEST(Extraction, SurvivesNoiseOfAnySizeAndResolution)
{
    std::minstd_rand random(1);
    const auto below = [&](int limit) { return static_cast<int>(random() % limit); };
    for (int round = 0; round < 200; ++round) {
        const int sides[] = { 1, 2, 9, 60, 333 };
        // The sides go from 1 to 333 pixels; the last value lies between 30 and 179 in even rounds
        // and between 30 and 1229 in odd ones.
        const Image::CImageFormat format(sides[below(5)], sides[below(5)], 30 + below(round % 2 == 0 ? 150 : 1200));
        const auto image = Image::CreateImage(Image::CT_Gray, format);
        const Image::CPixels pixels = image->GetImageWriter<Image::IPixelImageWriter>()->GetPixels();
        for (int count = below(400), size = 2 + below(120); count > 0; --count) {
            // The corner falls inside the image, and the intersection cuts off what sticks out,
            // which keeps the writes below within the pixels.
            const CRect blot =
                CRect(0, 0, 1 + below(size), 1 + below(size)).Shifted(below(pixels.Width), below(pixels.Height))
                & CRect(0, 0, pixels.Width, pixels.Height);
            // About one blot in three has a random level; the others are black or white, so white
            // ones cut holes into earlier ones.
            for (int y = blot.top, level = below(3) == 0 ? below(256) : 255 * below(2); y < blot.bottom; ++y)
                std::fill_n(pixels.Pixel(blot.left, y), blot.Width(), level);
        }
        SCOPED_TRACE(round);
        // Every third round uses Chinese, which brings in the vertical words.
        const auto params = CreateObjectsExtractionParams(round % 3 == 0 ? Folimar::TGT_Chinese : Folimar::TGT_Latin);
        expectSoundObjects(*ExtractObjects(*image, *params));
    }
}

TEST(Extraction, KeepsItsInvariantsOnRealPages)
{
    for (const CRealPage& page : RealPages()) {
        SCOPED_TRACE(page.Name());
        // A fatal failure ends the helper alone, so the loop goes on with the next page.
        expectSoundObjects(*page.PageObjects()->ExtractedObjects());
    }
}

} // namespace
} // namespace Paginax
