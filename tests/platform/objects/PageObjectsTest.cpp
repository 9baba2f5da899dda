/*
 * Checks the objects found on a page, from ink statistics and labelled components up to lines,
 * separators, zones and the collection that holds them. Small cases draw their image as text:
 * imageOf turns rows of '#' and '.' into strokes, the tested code works on those, and pictureOf
 * turns a result back into rows that can be compared by eye. Cases that need a whole page draw on
 * a CTestPage first and then ask it for its objects. makeWord supplies single words whose kernel
 * and quality are set by hand.
 */
#include "support/TestPage.h"

#include <paginax/platform/image/MemoryImage.h>

#include <limits>

namespace Paginax {
namespace {

using testing::ElementsAre;
using testing::UnorderedElementsAre;
using CPicture = CArray<std::string>;

// Needs at least one row, and the first row's length is the width of the whole image. The row
// "#.##" becomes the strokes 0-1 and 2-4, ends exclusive, followed by a sentinel.
CPtr<Image::IImage> imageOf(const CPicture& picture)
{
    CArray<Image::CRleStroke> strokes;
    for (const std::string& row : picture) {
        // Searching on from the last stroke's end skips the ink just taken. A stroke that touches
        // the right edge has no '.' after it, so find gives npos and the minimum brings the end
        // back to the row's size.
        for (size_t start = row.find('#'); start != row.npos; start = row.find('#', strokes.back().End))
            strokes.emplace_back(start, std::min(row.find('.', start), row.size()));
        // A blank row adds nothing but this sentinel, which is what keeps the rows below it in
        // place.
        strokes.push_back(Image::CRleStroke::Sentinel);
    }
    return Image::CreateRleImage({ SizeOf(picture[0]), SizeOf(picture), 300 }, strokes);
}

CPicture pictureOf(const Image::IImage& image)
{
    CPicture picture(image.GetHeight(), std::string(image.GetWidth(), '.'));
    const auto reader = image.GetImageReader<Image::IRLEImageReader>();
    for (int y = 0; y < image.GetHeight(); ++y) {
        // The length is passed twice, as the count to remove and as the count of '#' to put in, so
        // the row keeps its width.
        for (const Image::CRleStroke stroke : reader->Line(y))
            picture[y].replace(stroke.Start, stroke.Length(), stroke.Length(), '#');
    }
    return picture;
}

// A line of -1 means that the word has no kernel yet.
CPtr<CWordFragment> makeWord(const CSRect& rect, int upperLine = -1, int baseLine = -1, CQuality quality = BestQuality)
{
    const auto word = MakeObject<CWordFragment>(rect, quality, WorstQuality);
    word->SetKernel(upperLine, baseLine);
    return word;
}

// Pixels that touch only at a corner belong together: the ring on the right has no two pixels side
// by side, yet it is one component with one hole.
TEST(ExtendedRleImage, LabelsComponentsWithTheirStatistics)
{
    const auto labelled = CExtendedRleImage::Label(imageOf({
        "#####..#.#...#.",
        "#.#.#..#.#..#.#",
        "#####..###...#.",
        "#..............",
    }));

    const auto& components = labelled->Data().Components();
    ASSERT_THAT(components, ElementsAre(HasRect({ 0, 0, 5, 4 }), HasRect({ 7, 0, 10, 3 }), HasRect({ 12, 0, 15, 3 })));
    // The numbers are black pixels, holes, runs along rows, runs along columns, longest row run
    // and longest column run. Here 5 + 3 + 5 + 1 pixels make 14, the rows hold 1 + 3 + 1 + 1 = 6
    // runs and the columns 1 + 2 + 1 + 2 + 1 = 7.
    EXPECT_EQ(components[0]->Statistics(), (CRasterStatistics{ 14, 2, 6, 7, 5, 4 }));
    EXPECT_EQ(components[1]->Statistics(), (CRasterStatistics{ 7, 0, 5, 3, 3, 3 }));
    EXPECT_EQ(components[2]->Statistics(), (CRasterStatistics{ 4, 1, 4, 4, 1, 1 }));
    EXPECT_TRUE(std::ranges::equal(labelled->Data().GetLine(2), components));

    const CArray<const CRasterComponent*> outer{ components[0], components[2] };
    // The rectangle starts one row above the image and cuts through both outer shapes. Row -1
    // comes out blank, the ink moves left by 3, and the middle component is left out because it is
    // not in the list.
    EXPECT_THAT(pictureOf(*labelled->CreateImage({ 3, -1, 14, 2 }, outer)),
        ElementsAre("...........", "##........#", ".#.......#."));
}

// A host's counts near the limits of int: their sums end at the limits instead of wrapping round, so that the page's
// rules see too many and refuse them.
TEST(RasterStatistics, AddUpToTheLimitsOfInt)
{
    constexpr int most = std::numeric_limits<int>::max();
    constexpr int least = std::numeric_limits<int>::min();
    EXPECT_EQ(CRasterStatistics::Solid(40, 30), (CRasterStatistics{ 1200, 0, 30, 40, 40, 30 }));
    // The product is 4294836225, about twice the largest int, so the multiplication has to stop at
    // the limit as well.
    EXPECT_EQ(CRasterStatistics::Solid(65535, 65535).blackPixels, most);
    EXPECT_EQ(CRasterStatistics::Solid(-65535, 65535).blackPixels, least);

    struct CSum {
        CRasterStatistics first;
        CRasterStatistics second;
        CRasterStatistics sum;
    };
    // The first four numbers are added, while the last two keep the larger of the pair: in the
    // first row 14 + 7 gives 21, but 5 and 3 give 5. The last row shows that limits of opposite
    // sign simply add up to -1.
    const CSum sums[]{
        { { 14, 2, 6, 7, 5, 4 }, { 7, 0, 5, 3, 3, 6 }, { 21, 2, 11, 10, 5, 6 } },
        { { most - 1, 0, 0, 0, 1, 1 }, { 41, 0, 0, 0, 1, 1 }, { most, 0, 0, 0, 1, 1 } },
        { { 0, most, 2, most, 1, 1 }, { 0, 1, most, most, 1, 1 }, { 0, most, most, most, 1, 1 } },
        { { least, -1, least + 1, 0, 1, 1 }, { -1, least, -2, least, 1, 1 }, { least, least, least, least, 1, 1 } },
        { { most, 0, 0, 0, 1, 1 }, { least, 0, 0, 0, 1, 1 }, { -1, 0, 0, 0, 1, 1 } },
    };
    for (const CSum& sum : sums) {
        CRasterStatistics added = sum.first;
        added += sum.second;
        EXPECT_EQ(added, sum.sum);
    }

    // A bar one pixel high has one row run and a longest column run of 1. The square brings 5 more
    // row runs, which makes 6, and raises the longest column run to 5; the values already at the
    // limit stay there.
    const auto info = MakeObject<CRasterObjectInfo>(CRasterStatistics::Solid(most, 1));
    info->AccumulateRasterComponent(MakeObject<CRasterComponent>(CSRect(0, 0, 5, 5), CRasterStatistics::Solid(5, 5)));
    EXPECT_EQ(info->Statistics(), (CRasterStatistics{ most, 0, 6, most, most, 5 }));
}

// The text quality and the position quality are each asked for again after the line has grown, so
// a result kept from the shorter line would show as a wrong number.
TEST(LineFragment, TakesAfterItsFirstWordAndForgetsCachesWhenItGrows)
{
    const auto first = makeWord({ 0, 90, 100, 130 }, 100, 120);
    first->SetInverted(true);
    CLineFragment line(first);
    EXPECT_TRUE(line.IsInverted());
    EXPECT_EQ(line.CalculateRoughKernelRect(), CSRect(0, 100, 100, 120));
    EXPECT_EQ(line.GetTextQuality(), BestQuality);

    line.AddWordFragment(makeWord({ 120, 90, 420, 130 }, 101, 121, WorstQuality));
    line.AddWordFragment(makeWord({ 430, 100, 431, 101 }));
    // Adding words does not widen the line's rectangle.
    EXPECT_EQ(line.Rect(), first->Rect());
    // The first two words are equally high, so their widths of 100 and 300 decide the mean: 1024 *
    // 100 / 400 = 256. The word of a single pixel is too small to shift it.
    EXPECT_EQ(line.GetTextQuality(), CQuality{ 256 });
    EXPECT_EQ(line.GetWordFragmentsPositionQuality(), BestQuality);

    // This word sits 30 lower than the first and has 100 of the 500 units of width in the
    // full-height words. The other four fifths agree, which gives 1024 * 4 / 5 = 819 after
    // truncation. The second word's shift by one pixel cost nothing.
    line.AddWordFragment(makeWord({ 440, 120, 540, 160 }, 130, 150));
    EXPECT_EQ(line.GetWordFragmentsPositionQuality(), CQuality{ 819 });
}

TEST(LineFragment, AlwaysFindsAKernelByLetters)
{
    CTestPage page;
    CWordFragment& word = page.Word({ 100, 100, 400, 138 });
    // Clearing the word's kernel forces the line to find one from the letters. Until it does, the
    // height is -1 and the rough kernel is the word's whole rectangle.
    word.SetKernel(-1, -1);
    page.PageObjects();

    CLineFragment line(&word);
    EXPECT_EQ(line.GetKernelHeight(), -1);
    EXPECT_EQ(line.CalculateRoughKernelRect(), word.Rect());
    line.CalculateKernelByLetters(false);
    EXPECT_EQ(CInterval(line.UpperLine(), line.BaseLine()), CInterval(110, 130));
    // With true the kernel spans the word's full height, 138 - 100 = 38, instead of the 20 between
    // the lines at 110 and 130.
    line.CalculateKernelByLetters(true);
    EXPECT_EQ(line.GetKernelHeight(), 38);

    // Even a line without words leaves this call with a positive height, not with -1.
    CLineFragment empty;
    empty.CalculateKernelByLetters(false);
    EXPECT_GT(empty.GetKernelHeight(), 0);
}

// In vertical text the left and right edges are the ones measured. The line is 50 wide: the word
// starts 10 after its left edge, 10 / 50 = 1 / 5, and ends 5 before its right edge, -5 / 50 = -1 /
// 10.
TEST(LineFragment, MeasuresAWordAgainstItsEdgesAcrossTheText)
{
    // Accepts one exact ratio, so a wrong sign, edge or divisor fails the test where a tolerant
    // range could hide it.
    struct CExactly {
        rational offset;
        CQuality Contains(rational value) const { return value == offset ? BestQuality : WorstQuality; }
    };
    const auto word = makeWord({ 90, 0, 125, 300 }, 100, 120);
    word->SetVertical(true);
    CLineFragment line(word);
    line.SetRect({ 80, 0, 130, 600 });
    EXPECT_EQ(
        line.CalculateWordFragmentCorrelationQuality(*word, CExactly{ { 1, 5 } }, CExactly{ { -1, 10 } }), BestQuality);
}

TEST(Separators, MeasureTheirInk)
{
    CBlackSeparator slanted({ 0, 0, 100, 9 }, false, BestQuality);
    EXPECT_EQ(slanted.EstimateThickness(), 9);
    // With ink known, the thickness is the black pixels spread over the length, 250 / 100, kept as
    // an exact fraction. Before that it was the height of the rectangle, which a slant makes
    // larger.
    slanted.SetRasterInfo(MakeObject<CRasterObjectInfo>(CRasterStatistics{ .blackPixels = 250 }));
    EXPECT_EQ(slanted.EstimateThickness(), rational(5, 2));

    CTestPage page;
    // Dots 4 long at a step of 20 fill the 204 units exactly: ten steps and one last dot. A
    // separator built from a rectangle alone has no period and answers -1.
    const CDottedSeparator& bullets = page.Leader({ 100, 100, 104, 304 }, 20);
    EXPECT_EQ(bullets.CalculateDotPeriod(), 20);
    EXPECT_EQ(bullets.CalculateDotLength(), 4);
    EXPECT_EQ(CDottedSeparator({ 0, 0, 100, 4 }, false, BestQuality).CalculateDotPeriod(), -1);
}

// The borders are one pixel thick and lie inside the shape, here an L. Nothing is drawn where its
// two parts meet, so the left side is one piece from 0 to 40 and the arm's underside starts at x =
// 10.
TEST(InvertedZone, OutlinesItsShape)
{
    CInvertedZone zone({});
    zone.SetShape(Image::MakeRegion(CRect(0, 0, 30, 10))->United(CRect(0, 10, 10, 40)));
    CArray<CSRect> horizontal;
    CArray<CSRect> vertical;
    zone.GetBorderRects(horizontal, vertical);

    EXPECT_EQ(zone.Rect(), CSRect(0, 0, 30, 40));
    EXPECT_THAT(horizontal, UnorderedElementsAre(CSRect(0, 0, 30, 1), CSRect(10, 9, 30, 10), CSRect(0, 39, 10, 40)));
    EXPECT_THAT(vertical, UnorderedElementsAre(CSRect(0, 0, 1, 40), CSRect(29, 0, 30, 10), CSRect(9, 10, 10, 40)));
}

TEST(ExtractedObjects, SortsItsObjectsAndRefusesUnsoundOnes)
{
    const auto extract = [](CArray<CPtr<const CWordFragment>> words) {
        CExtractedObjectsData data;
        data.image = imageOf({ "#...", "....", "..##" });
        data.wordFragments = std::move(words);
        return CreateExtractedObjects(data);
    };
    // The words go in out of order and come out by top edge, then by left edge.
    const auto objects = extract({ makeWord({ 2, 2, 4, 3 }), makeWord({ 3, 0, 4, 1 }), makeWord({ 0, 0, 1, 1 }) });
    EXPECT_THAT(objects->WordFragments().ToArray(),
        ElementsAre(HasRect({ 0, 0, 1, 1 }), HasRect({ 3, 0, 4, 1 }), HasRect({ 2, 2, 4, 3 })));
    // Transposing swaps x and y: the pixels (2, 2) and (3, 2) become (2, 2) and (2, 3), one below
    // the other.
    EXPECT_THAT(pictureOf(objects->TransposedPageImage()), ElementsAre("#..", "...", "..#", "..#"));
    EXPECT_EQ(objects->ExtendedImage().Data().Components().size(), 2u);
    EXPECT_TRUE(objects->InvertedExtendedImage().Data().Components().empty());

    // Each of these words breaks one rule: it reaches past the image's width of 4, has no width,
    // has its upper line below its base line, or has an undefined quality.
    EXPECT_THROW(extract({ makeWord({ 2, 2, 5, 3 }) }), CInternalError);
    EXPECT_THROW(extract({ makeWord({ 2, 2, 2, 3 }) }), CInternalError);
    EXPECT_THROW(extract({ makeWord({ 0, 0, 4, 3 }, 2, 1) }), CInternalError);
    EXPECT_THROW(extract({ makeWord({ 0, 0, 4, 3 }, -1, -1, UndefinedQuality) }), CInternalError);
}

TEST(ExtractedObjects, TakesAPageOfOneResolutionWithinItsRange)
{
    struct CCase {
        int xResolution;
        int yResolution;
        const char* refusal;
    };
    constexpr const char* twoResolutions = "the image's two resolutions must be equal";
    constexpr const char* outOfRange = "the image's resolution must lie from MinPageResolution to MaxPageResolution";
    // A null refusal marks a page that must be taken. Both limits belong to the range, and one
    // step beyond either is refused.
    const CCase cases[]{
        { MinPageResolution, MinPageResolution, nullptr },
        { 300, 300, nullptr },
        { MaxPageResolution, MaxPageResolution, nullptr },
        { 204, 196, twoResolutions },
        { 204, 98, twoResolutions },
        { 300, 600, twoResolutions },
        { 1, 1, outOfRange },
        { 10, 10, outOfRange },
        { MinPageResolution - 1, MinPageResolution - 1, outOfRange },
        { MaxPageResolution + 1, MaxPageResolution + 1, outOfRange },
        { std::numeric_limits<int>::max(), std::numeric_limits<int>::max(), outOfRange },
    };
    for (const auto& [xResolution, yResolution, refusal] : cases) {
        SCOPED_TRACE(std::to_string(xResolution) + " x " + std::to_string(yResolution));
        Image::CImageFormat format(4, 3, xResolution);
        format.YResolution = yResolution;
        CExtractedObjectsData data;
        // Three sentinels make the three blank rows that the format's height asks for.
        data.image = Image::CreateRleImage(format, CArray<Image::CRleStroke>(3, Image::CRleStroke::Sentinel));
        if (refusal == nullptr) {
            EXPECT_EQ(CreateExtractedObjects(data)->Resolution(), xResolution);
            continue;
        }
        // The error is caught by hand because its message and file are checked too: they tell the
        // intended refusal from another error of the same class.
        try {
            CreateExtractedObjects(data);
            ADD_FAILURE() << "taken";
        } catch (const CInternalError& error) {
            EXPECT_THAT(error.what(), testing::HasSubstr(refusal));
            EXPECT_THAT(error.File(), testing::EndsWith("ExtractedObjects.cpp"));
        }
    }
}

TEST(ExtractedObjects, KeepsTheVerticalWordsOfEachRegion)
{
    CTestPage page;
    const CSRect left = page.VerticalLine({ 100, 100, 140, 600 });
    page.VerticalLine({ 900, 100, 940, 600 });
    const auto region = Image::MakeRegion(CRect(0, 0, 500, 1000));

    const CWordFragments& words = page.Objects()->VerticalWordFragments(*region);
    EXPECT_THAT(words.ToArray(), ElementsAre(HasRect(left)));
    // The same address comes back for a copy of the region, so a result is kept by what the region
    // covers and not by which object describes it.
    EXPECT_EQ(&page.Objects()->VerticalWordFragments(*region->Copy()), &words);
    EXPECT_EQ(page.Objects()->VerticalWordFragments(*page.Region()).Count(), 2);
    // The collection asked for without a region is a separate one, and the queries above do not
    // fill it.
    EXPECT_TRUE(page.Objects()->VerticalWordFragments().IsEmpty());
}

TEST(XObjectInfo, HandsOutItsOwnOperationsOfADrawing)
{
    struct CDrawing : IVectorImage {
        CArray<CVectorImageOperation> Operations() const override
        {
            return { { VIOT_MoveTo }, { VIOT_CurveTo }, { VIOT_Close } };
        }
    };
    CArray<CVectorImageOperation> operations;
    // The last two arguments are the first operation and the one past the last, so 1 and 2 pick
    // the curve alone.
    CXVectorImageObjectInfo(1, MakeObject<CDrawing>(), 1, 2).GetOperations(operations);
    EXPECT_THAT(operations, ElementsAre(testing::Field(&CVectorImageOperation::type, VIOT_CurveTo)));
    // The array still holds the curve from the call above, so this also checks that a missing
    // drawing empties it.
    CXVectorImageObjectInfo(1, nullptr, 0, 3).GetOperations(operations);
    EXPECT_TRUE(operations.empty());
}

TEST(ExtractionParams, AreCopiedAndComparedByValue)
{
    const auto arabic = CreateObjectsExtractionParams(Folimar::TGT_Arabic);
    const auto copy = arabic->Duplicate();
    EXPECT_TRUE(copy->IsEqualTo(*arabic));
    copy->SetMode(OEM_SourceDocument);
    EXPECT_FALSE(copy->IsEqualTo(*arabic));
    // The source comes first and the target second: arabic takes over the mode that was set on its
    // copy.
    CopyObject(*copy, *arabic);
    EXPECT_TRUE(arabic->IsFromSourceDocument());
    EXPECT_THROW(Folimar::IsCjk(static_cast<Folimar::TTextGraphicsType>(12)), CInternalError);
}

TEST(TestPage, MakesEveryWordOfTheComponentsInItsImage)
{
    CTestPage page;
    const CSRect band = page.InvertedBand({ 300, 100, 2250, 200 });
    const auto columns = page.Columns({ 300, 300, 2250, 1500 }, 2);
    page.RuledTable({ 300, 1600, 1200, 2000 }, { .rows = 4, .columns = 3 });
    page.UnruledTable({ 1300, 1600, 2250, 2000 }, { .rows = 4, .columns = 3 });
    const CSRect photo = page.Photo({ 300, 2100, 901, 2603 });
    page.Drawing({ 1000, 2100, 1500, 2600 });
    page.Paragraph(page.Tint({ 1600, 2100, 2250, 2600 }).Inflated(-30), { .alignment = TTestAlignment::Centered });
    page.Line({ 300, 2700, 900, 2776 });
    page.Leader({ 930, 2754, 2000, 2760 });
    const IExtractedObjects& objects = *page.Objects();

    for (const CWordFragment* word : objects.WordFragments()) {
        const CRasterObjectInfo& letters = *word->RasterInfo();
        const auto& labelled = word->IsInverted() ? objects.InvertedExtendedImage() : objects.ExtendedImage();
        ASSERT_EQ(word->IsInverted(), word->IsInsideRect(band));
        // A word's rectangle is exactly the union of its components, with no margin.
        ASSERT_EQ(UnionOfRects(letters.Components(), &CRasterComponent::Rect), word->Rect());
        // Drawing the word's components alone and labelling the result again must give the same
        // number, which would change if some were joined, split or lost.
        const auto redrawn = CExtendedRleImage::Label(labelled.CreateImage(word->Rect(), letters));
        ASSERT_EQ(SizeOf(redrawn->Data().Components()), letters.Components().Size());
    }
    // The columns share 1950 units with a gap of 80, so each is (1950 - 80) / 2 = 935 wide.
    EXPECT_THAT(columns, ElementsAre(Near({ 300, 300, 1235, 1500 }), Near({ 1315, 300, 2250, 1500 })));
    // Four ruled rows need 5 lines and three columns need 4. The 3 white separators match one gap
    // between the text columns and two inside the unruled table.
    EXPECT_EQ(objects.HorzBlackSeparators().Count(), 5);
    EXPECT_EQ(objects.VertBlackSeparators().Count(), 4);
    EXPECT_EQ(objects.VertWhiteSeparators().Count(), 3);
    EXPECT_THAT(objects.GradientComponents().GetRectObjects(photo), ElementsAre(HasRect(photo)));
    EXPECT_EQ(page.DrawnImage()->GetColorType(), Image::CT_Gray);
}

} // namespace
} // namespace Paginax
