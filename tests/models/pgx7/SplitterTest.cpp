/*
 * Runs the splitter on pages drawn by the tests and checks the blocks that come out. A page is
 * described in its own pixels, reduced to the working resolution, and then cut recursively into a
 * tree whose leaves are the final blocks; most pages here are reduced by 2, so expected
 * coordinates are often half of those drawn. CReducedPage carries out these steps and keeps the
 * global run parameters set for as long as it lives. Other tests look at the stages around the
 * cutting: the sorting of page objects into lists, the painted working image, the straightening of
 * sloped text and the splitting of glued lines. The last one goes through real pages.
 */
#include "models/pgx7/objects/ImageObjectLists.h"
#include "models/pgx7/objects/ImageSourceObjects.h"
#include "models/pgx7/objects/QXGlobal.h"
#include "models/pgx7/splitter/MultilineExpert.h"
#include "models/pgx7/splitter/RxycImageSplitter.h"
#include "models/pgx7/splitter/TextRotator.h"
#include "support/PatientCallback.h"
#include "support/RealPages.h"
#include "support/TestPage.h"
#include "toolset/geometry/Rects.h"
#include "toolset/imaging/ImageWrapper.h"
#include "toolset/runtime/AnalysisCancellation.h"

namespace Pgx7 {
namespace {

using namespace Paginax;
using testing::Contains;
using testing::ElementsAre;

// A page at the working resolution, with the run parameters in force.
class CReducedPage {
public:
    std::unique_ptr<CImageSource> Source;
    std::unique_ptr<CImageSourceObjects> Objects;
    // Handed to the splitter by each Split and kept here, so that a test can read the gutters
    // after the splitter is gone.
    CImageObjectList Gutters;

    explicit CReducedPage(const Folimar::IPageObjects* page)
    {
        PageImageSourceObjects::CreateImageSourceObjects(page, Source, Objects);
        // The resolution is known only once the source has been created, which is why the guard is
        // an optional filled in here and not in the initializer list.
        run.emplace(Source->Resolution, page->ExtractionParams(), false);
    }

    std::unique_ptr<CRXYCBlock> Split() { return Split({ 0, 0, Source->Width, Source->Height }); }
    std::unique_ptr<CRXYCBlock> Split(const CSRect& area)
    {
        CRXYCParams params = CRXYCParams::ForRun();
        CRXYCImageSplitter splitter(Objects.get(), Gutters, params, area, Image::MakeRegion(area));
        // The tree is fetched after the split has run. It is returned to the caller and outlives
        // the splitter.
        splitter.Split();
        return splitter.GetBlockTree();
    }

    // In page pixels.
    CArray<CSRect> LeafRects()
    {
        // Leaves() gives pointers into the tree, so the tree is held in a variable until their
        // rectangles are mapped.
        const auto tree = Split();
        return Mapped(tree->Leaves(),
            [&](const CRXYCBlock* leaf) { return CImageObject::StretchRect(leaf->Rect(), Source->ReductionFactor); });
    }

private:
    // Declared last and therefore destroyed first, while the source and the objects still exist.
    std::optional<CQXGlobalParams> run;
};

TEST(Pgx7SourceObjects, ReducesThePageToAtMost239Dpi)
{
    // A resolution of 239 is kept and 240 is already halved. 600 is divided by 4, not by 3, though
    // 200 would also fit the limit. Divisions drop the remainder: 301 / 2 is 150.
    for (const auto& [resolution, factor] : { std::pair(239, 1), { 240, 2 }, { 301, 2 }, { 600, 4 } }) {
        CTestPage page({ .width = 800, .height = 400, .resolution = resolution });
        page.Word({ 100, 200, 300, 240 });
        const CReducedPage reduced(page.PageObjects());
        EXPECT_EQ(reduced.Source->Resolution, resolution / factor);
        EXPECT_EQ(reduced.Source->Width, 800 / factor);
        EXPECT_THAT(RectsOf(reduced.Objects->Objects),
            ElementsAre(CSRect(100 / factor, 200 / factor, 300 / factor, 240 / factor)));
    }
}

TEST(Pgx7SourceObjects, SortsThePagesObjectsIntoTheirLists)
{
    CTestPage page;
    page.InvertedZone({ 300, 100, 900, 200 });
    page.Word({ 320, 130, 500, 168 });
    page.Leader({ 300, 400, 900, 404 });
    // The two white separators differ only in place and in one point of quality. Only the one of
    // 716 is expected in the list, so the limit lies between 715 and 716.
    page.WhiteSeparator({ 1000, 100, 1060, 900 }, CQuality{ 715 });
    page.WhiteSeparator({ 1200, 100, 1260, 900 }, CQuality{ 716 });
    page.Drawing({ 300, 1000, 1200, 1800 });
    const CReducedPage reduced(page.PageObjects());
    const CImageSourceObjects& objects = *reduced.Objects;

    EXPECT_THAT(RectsOf(objects.InvertedZones), ElementsAre(CSRect(150, 50, 450, 100)));
    // The word inside the zone is found in two places: among the inverted fragments and, marked as
    // inverted, among the ordinary objects.
    EXPECT_EQ(objects.InvertedWordFragments.Size(), 1);
    EXPECT_EQ(CalcChildsCount(objects.Objects, IOT_INVERTED), 1);
    EXPECT_THAT(RectsOf(objects.WhiteSeparators), ElementsAre(CSRect(600, 50, 630, 450)));

    // A leader's ink is that of its reduced dots, not reduced once more.
    ASSERT_EQ(objects.Separators.Size(), 1);
    // Each reduced dot counts for 4 pixels.
    EXPECT_EQ(objects.Separators.First()->PixelCount, 4 * objects.SeparatorDots.Size());

    const CImageObject& drawing = *objects.Objects.Last();
    // The drawing is 450 by 400 pixels after reduction and is broken into pieces with no side
    // above 37, a quarter of an inch at 150 dpi, so it needs more than ten.
    EXPECT_GT(drawing.Children.Size(), 10);
    for (const CImageObject& piece : drawing.Children) {
        EXPECT_EQ(piece.Type, IOT_BIG_NONRECT_OBJECT_CHILD);
        EXPECT_LE(piece.Rect().MaxDimension(), 37);
    }
}

// The strokes of a row of the working image.
CArray<Image::CRleStroke> strokesOf(const CImageSource& source, int y)
{
    const auto reader = source.WorkingImage->GetImageReader<Image::IRLEImageReader>();
    // The strokes are copied out, since the reader ends with this function.
    CArray<Image::CRleStroke> strokes;
    for (const Image::CRleStroke stroke : reader->Line(y))
        strokes.push_back(stroke);
    return strokes;
}

// Where a page has inverted zones, the image that the engine reads is black but for the zones and a margin of two
// points around them.
TEST(Pgx7SourceObjects, PaintsAllButTheInvertedZonesOver)
{
    CTestPage plain;
    plain.Word({ 320, 1300, 500, 1338 });
    const CReducedPage unpainted(plain.PageObjects());
    // The control case: without an inverted zone row 300 has no ink, as the word lies further
    // down, so the full black row below can only come from the painting.
    EXPECT_THAT(strokesOf(*unpainted.Source, 300), testing::IsEmpty());

    CTestPage page;
    page.InvertedZone({ 300, 100, 900, 200 });
    page.Word({ 320, 1300, 500, 1338 });
    const CReducedPage painted(page.PageObjects());
    const int width = painted.Source->Width;
    EXPECT_THAT(strokesOf(*painted.Source, 300), ElementsAre(Image::CRleStroke(0, width)));
    // At 150 dpi two points are 4 pixels; the zone itself is dark.
    EXPECT_THAT(strokesOf(*painted.Source, 75),
        ElementsAre(Image::CRleStroke(0, 146), Image::CRleStroke(150, 450), Image::CRleStroke(454, width)));
}

TEST(Pgx7Splitter, CutsAHeadingOffTwoColumnsAndFindsTheirGutter)
{
    CTestPage page;
    const CSRect heading = page.Line({ 300, 200, 2250, 276 });
    const CSRect left = page.Paragraph({ 300, 400, 1230, 1500 });
    const CSRect right = page.Paragraph({ 1320, 400, 2250, 1500 });
    CReducedPage reduced(page.PageObjects());

    EXPECT_THAT(reduced.LeafRects(), ElementsAre(Near(heading), Near(left), Near(right)));
    // The gutter spans the space between the columns, 1230 to 1320 on the page, and reaches from
    // the bottom of the heading, 276 / 2 = 138, to the end of the right column.
    EXPECT_THAT(RectsOf(reduced.Gutters), Contains(Near({ 615, 138, 660, right.bottom / 2 }, 5)));
    const auto tree = reduced.Split();
    // Leaves come in reading order, so index 1 is the left column, below the heading.
    EXPECT_TRUE(tree->Leaves()[1]->IsSimpleColumn());
    EXPECT_FALSE(tree->IsSimpleColumn());
}

TEST(Pgx7Splitter, ALeaderGoesToItsColumnAndStaysWithTheRoot)
{
    CTestPage page;
    page.Paragraph({ 300, 400, 1230, 1500 });
    page.Paragraph({ 1320, 400, 2250, 1500 });
    page.Leader({ 400, 892, 1100, 896 });
    CReducedPage reduced(page.PageObjects());

    const auto tree = reduced.Split();
    const auto countLeaders = [](const CRXYCBlock* block) {
        return CalcChildsCount(block->Separators, IOT_DOTTED_SEPARATOR);
    };
    EXPECT_EQ(countLeaders(tree.get()), 1);
    // The leader lies within the left column, whose leaf lists it as well as the root does. Adding
    // up separators over the whole tree would therefore count it twice.
    EXPECT_THAT(Mapped(tree->Leaves(), countLeaders), ElementsAre(1, 0));
}

TEST(Pgx7Splitter, CutsAlongARuleWhereThereIsNoGap)
{
    CTestPage page;
    page.Paragraph({ 300, 400, 1270, 1500 });
    page.Paragraph({ 1282, 400, 2250, 1500 });
    page.Rule({ 1274, 400, 1278, 1500 });
    // The word straddles the rule just below the columns and closes the gap between them, which is
    // only 12 page pixels wide anyway.
    page.Word({ 1200, 1500, 1350, 1524 });

    // The temporary page, and with it the run parameters, is gone at the end of this statement;
    // the tree is read afterwards.
    const auto tree = CReducedPage(page.PageObjects()).Split();
    EXPECT_EQ(tree->Cut.Direction, SPLIT_Vertical);
    // The cut runs along the middle of the rule: 1276 / 2 = 638.
    EXPECT_EQ(tree->Cut.Position, 638);
    // The word belongs to neither side of the cut, so it stays with the root itself.
    EXPECT_EQ(tree->Objects.Size(), 1);
}

// Each block that may be cut is a question, and so is each rule that may cut across columns; the gutters are left
// out, as their lines ask questions of their own.
TEST(Pgx7Splitter, AsksTheHostAtEveryBlockAndStopsAtItsFirstRefusal)
{
    CTestPage page;
    page.Line({ 300, 200, 2250, 276 });
    page.Rule({ 1274, 400, 1278, 2600 });
    for (const auto& [top, bottom] : { std::pair(400, 1500), { 1600, 2600 } }) {
        page.Rule({ 300, top - 70, 2250, top - 66 });
        page.Paragraph({ 300, top, 1230, bottom });
        page.Paragraph({ 1320, top, 2250, bottom });
    }
    CReducedPage reduced(page.PageObjects());
    const CSRect area{ 0, 0, reduced.Source->Width, reduced.Source->Height };
    const auto split = [&](Folimar::IProcessingCallback* callback) {
        // The callback is in force only within this scope. A null one gives the plain result that
        // the other runs are compared with.
        const CAnalysisCancellationScope scope(callback);
        CRXYCParams params = CRXYCParams::ForRun();
        params.ExtractWhiteSeparators = false;
        CRXYCImageSplitter splitter(reduced.Objects.get(), reduced.Gutters, params, area, Image::MakeRegion(area));
        splitter.Split();
        return Mapped(splitter.GetBlockTree()->Leaves(), &CRXYCBlock::Rect);
    };
    const auto plain = split(nullptr);
    ASSERT_GT(SizeOf(plain), 2);

    // A host that never refuses serves to count the questions. Being asked must not change the
    // blocks.
    CPatientCallback accepting(INT_MAX);
    EXPECT_EQ(split(&accepting), plain);
    EXPECT_GT(accepting.Questions, SizeOf(plain));
    // Refuses at each question in turn: with a patience of n, n questions are accepted and the
    // next one is refused. Exactly n + 1 questions means that nothing more is asked after a
    // refusal. The same page serves all runs, so a split broken off halfway must leave its objects
    // fit for the next.
    for (int patience = 0; patience < accepting.Questions; ++patience) {
        CPatientCallback refusing(patience);
        EXPECT_THROW(split(&refusing), CAnalysisCancelException) << patience;
        EXPECT_EQ(refusing.Questions, patience + 1);
    }
}

TEST(Pgx7Splitter, CutsWhereTheTypeChangesItsSize)
{
    for (const auto& [height, leafCount] : { std::pair(76, 2), { 50, 1 } }) {
        CTestPage page;
        // The bottom of the line is fixed at 388, so the gap to the paragraph is 12 page pixels in
        // both cases and only the height of the type differs. A line of 76 is cut off, one of 50
        // is not.
        page.Line({ 300, 388 - height, 2250, 388 });
        page.Paragraph({ 300, 400, 2250, 1500 });
        EXPECT_EQ(SizeOf(CReducedPage(page.PageObjects()).LeafRects()), leafCount) << height;
    }
}

TEST(Pgx7Splitter, SetsInvertedTextApart)
{
    CTestPage page;
    page.InvertedBand({ 300, 200, 2250, 400 });
    page.Paragraph({ 300, 500, 2250, 1000 });

    const auto tree = CReducedPage(page.PageObjects()).Split();
    ASSERT_EQ(tree->ChildCount(), 2);
    // The band stands above the paragraph on the page and yet is the last child: the ordinary text
    // comes first, whatever the positions.
    EXPECT_FALSE(tree->FirstChild()->IsInverted);
    EXPECT_TRUE(tree->LastChild()->IsInverted);
    EXPECT_THAT(tree->LastChild()->Rect(), Near({ 150, 100, 1125, 200 }));
}

TEST(Pgx7Splitter, StraightensSlopedTextWithoutLosingWordsAtTheAreasEdge)
{
    CTestPage page;
    // Ten rows of ten words, every other row shifted by 50. Each word is lowered by 1 for every 50
    // to the right, a slope of 20 thousandths.
    for (int y = 2400; y < 2900; y += 50) {
        for (int x = y % 100; x < 1000; x += 100)
            page.Word(CSRect(1400, y, 1484, y + 38).Shifted(x, x / 50));
    }
    CReducedPage reduced(page.PageObjects());
    // The area is the tight bounding box of the words, so those on the rim touch its edge and
    // would be the first to be clipped or lost.
    const auto tree = reduced.Split(reduced.Objects->Objects.ChildsRect());

    int wordCount = 0;
    for (CRXYCBlock* leaf : tree->Leaves()) {
        // Every pair votes for 20 give or take 8 thousandths, and the slope nearest to 0 wins.
        EXPECT_EQ(leaf->Skew, rational(12, 1000));
        CTextRotator::Rotate(leaf, -leaf->Skew);
        // A word of 84 by 38 is 42 by 19 after reduction. The limits allow one pixel for rounding,
        // and a word that was cut or clipped falls below them.
        wordCount +=
            CountIf(leaf->Objects, [](const CImageObject& word) { return word.Width() >= 41 && word.Height() >= 18; });
    }
    EXPECT_EQ(wordCount, 100);
}

TEST(Pgx7MultilineExpert, SplitsGluedLinesUnlessARuleCrossesThem)
{
    const CQXGlobalParams run(150, nullptr, false);
    // Two rows of stems, joined by the first.
    const auto image = ImageWrapper::CreateMemoryRleImage(200, 30, 150);
    const auto writer = image->GetImageWriter<Image::IRLEImageWriter>();
    CArray<Image::CRleStroke> stems;
    for (int x = 0; x < 200; x += 6)
        stems.emplace_back(x, x + 2);
    // Rows 12 to 17 keep only the first stem, which alone holds the two lines together.
    for (int y = 0; y < 30; ++y)
        writer->SetLine(y, std::span(stems).first(y < 12 || y >= 18 ? stems.size() : 1));

    CImageObjectList objects;
    CImageObject* glued =
        objects.EmplaceLast(CSRect(0, 0, 200, 30), IOT_SMALL_LETTER_TEXT | IOT_LINE_FRAGMENT_SMALL_LETTER_TEXT);
    // 34 stems in 24 rows and one in the other 6 make 34 * 24 + 6 = 822 horizontal runs, each 2
    // pixels wide, so 1644 pixels.
    glued->Statistics() = { .PixelCount = 1644, .HorzRunCount = 822, .VertRunCount = 300 };
    CImageObjectList rules;
    rules.EmplaceLast(CSRect(0, 14, 300, 16), IOT_BLACK_HOR_SEPARATOR);

    const CMultilineExpert expert(image, MM_InBlock);
    // The rule lies in rows 14 to 16, within the gap, and forbids the split. This call must leave
    // the object as it was, since the next one splits it.
    EXPECT_FALSE(expert.SplitIfMultiline(glued, &rules));
    ASSERT_TRUE(expert.SplitIfMultiline(glued, nullptr));
    EXPECT_THAT(RectsOf(objects), ElementsAre(CSRect(0, 0, 200, 12), CSRect(0, 18, 200, 30)));
    // Half of the 1644 pixels, shared out between two pieces of equal size. Counting the ink of
    // the upper 12 rows would give 816.
    EXPECT_EQ(objects.First()->PixelCount, 822);
    EXPECT_TRUE(objects.First()->HasAll(IOT_LINE_FRAGMENT_CAPITAL_LETTER_TEXT | IOT_ANY_TEXT));
}

TEST(Pgx7Splitter, KeepsEveryObjectOfRealPages)
{
    for (const CRealPage& page : RealPages()) {
        SCOPED_TRACE(page.Name());
        const auto pageObjects = page.PageObjects();
        CReducedPage reduced(pageObjects);
        const auto tree = reduced.Split();
        int count = 0;
        // Walks the inner blocks too, since an object that a cut runs through stays with the block
        // that was cut and would be missing from a count of the leaves.
        for (const CRXYCBlock* block = tree.get(); block != nullptr; block = block->NextInTree())
            count += block->Objects.Size();
        // A lower bound and not an equality: the point is that nothing gets lost, and a tree with
        // more objects than the page had also passes.
        EXPECT_GE(count, reduced.Objects->Objects.Size());
    }
}

} // namespace
} // namespace Pgx7
