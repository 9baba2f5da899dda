// A page that the host levelled by a rotation in the scan's own frame, so that the scan's corners fall off the page and
// the page's region leaves them out, as ImageToObjects states: the layout is the upright page's, moved back onto the
// scan, and the library's own copies of the page keep to that region; its rules and their boxes too, to the pixel. A
// rotation of any angle is analysed within the region, or refused as the page is made. And a region that the host asks
// for, however large or however placed, costs no more than the image and ends in a layout.
#include "found/FoundLayout.h"
#include "output/FoundLayoutTranslator.h"
#include "output/SeparatorsFinder.h"
#include "support/Analysis.h"
#include "support/ChildProcess.h"
#include "support/MovedSeparators.h"
#include "support/TestPage.h"

#include <paginax/platform/extraction/PageExtractor.h>
#include <paginax/platform/image/MemoryImage.h>
#include <paginax/platform/image/Transformations.h>

#include <limits>

namespace Paginax {
namespace {

using namespace Folimar;
using namespace testing;
using CImage = CPtr<const Image::IImage>;

constexpr int intMax = std::numeric_limits<int>::max();
constexpr int intMin = std::numeric_limits<int>::min();

// A block may move by a few pixels where the motion rounds, and grow by its turned corners where it rotates.
constexpr int blockTolerance = 30;

// The objects of the upright page and the layout that they give.
struct CUprightPage {
    CImage image;
    CPtr<const IPageObjects> page;
    CArray<CRect> textBlocks;
};

CUprightPage uprightPageOf(const CTestPage& drawing)
{
    CUprightPage upright;
    upright.image = drawing.DrawnImage();
    upright.page = CreateObject<IPageExtractor>(PageExtractorName)
                       ->ExtractPage(*upright.image, *CreateObjectsExtractionParams(TGT_Latin));
    upright.textBlocks = RectsOf(*CTestAnalysis(upright.page).AnalyzePage(), BLT_Text);
    return upright;
}

// A heading, two columns, a white-on-black band and a story.
const CUprightPage& uprightPage()
{
    static const CUprightPage page = [] {
        CTestPage drawing({ .width = 1700, .height = 2200 });
        drawing.Line({ 200, 150, 1000, 226 });
        drawing.Columns({ 200, 300, 1500, 1000 }, 2);
        drawing.InvertedBand({ 200, 1100, 1500, 1300 });
        drawing.Column({ 200, 1400, 1500, 2000 });
        return uprightPageOf(drawing);
    }();
    return page;
}

// A spread, whose pages the library reads one at a time, each levelled on a copy of its own.
const CUprightPage& uprightSpread()
{
    static const CUprightPage page = [] {
        CTestPage drawing({ .width = 3500, .height = 2480 });
        drawing.Column({ 200, 250, 1550, 2200 });
        drawing.Column({ 1950, 250, 3300, 2200 });
        return uprightPageOf(drawing);
    }();
    return page;
}

CPageTransform aboutCentre(const CPageTransform& motion, CSize size)
{
    const int x = size.cx / 2;
    const int y = size.cy / 2;
    return CPageTransform::Shift(-x, -y).Then(motion).Then(CPageTransform::Shift(x, y));
}

// The largest rectangle about the centre of the image whose pixels the motion takes onto a page of the image's size: a
// scan levelled in its own frame loses its corners.
CRect regionKeptOnPage(const CPageTransform& motion, CSize size)
{
    const CRect page = CRect::FromSize(size);
    for (int inset = 0; 2 * inset < std::min(size.cx, size.cy); inset += 10) {
        const CRect rect = page.Inflated(-inset);
        if (motion.MovesWithin(rect, page))
            return rect;
    }
    return {};
}

// How the host moved its scan. The scan is made from the upright image by the inverse motion.
struct CMotion {
    const char* name;
    std::function<CImage(const Image::IImage& upright)> scanOf;
    // Given the scan's size.
    std::function<CPageTransform(CSize scan)> imageToObjects;
    // The part of the scan whose pixels the motion takes onto the upright page; none: all of it.
    std::function<std::optional<CRect>(CSize scan)> region = [](CSize) { return std::nullopt; };
};

CMotion levelledBy(const char* name, int degrees)
{
    const auto motionOf = [=](CSize scan) { return aboutCentre(CPageTransform::Rotation(degrees), scan); };
    const auto scanOf = [=](const Image::IImage& upright) {
        return CImage(Image::RotateImage(&upright, -degrees, Image::CColorValue::White()));
    };
    return { name, scanOf, motionOf,
        [=](CSize scan) { return std::optional(regionKeptOnPage(motionOf(scan), scan)); } };
}

const CMotion motions[]{
    levelledBy("levelled by 2 degrees", 2),
    levelledBy("levelled by -1 degree", -1),
};

// The host's page: the scan, with the objects of the upright image.
CPtr<const IPageObjects> hostPageOf(
    const CUprightPage& upright, const Image::IImage& scan, const CMotion& motion, TRotationType rotation)
{
    const CSize size(scan.GetWidth(), scan.GetHeight());
    CPageContent content = DynamicCast<const CPageObjects>(upright.page.Ptr())->Content();
    content.OriginalImage = nullptr;
    content.ColorImage = nullptr;
    content.BlackWhiteImage = scan.IsBlackWhite() ? CImage(&scan) : CImage(Image::ConvertToBWImage(&scan, 128));
    content.ImageToObjects = motion.imageToObjects(size);
    const auto region = motion.region(size);
    content.Region = region ? Image::MakeRegion(*region) : nullptr;
    content.RotationType = rotation;
    return MakeObject<CPageObjects>(content);
}

// Where the upright page's blocks lie on the scan.
CArray<Matcher<CRect>> expectedBlocks(const CUprightPage& upright, const IPageObjects& page)
{
    CArray<Matcher<CRect>> blocks;
    for (const CRect& block : upright.textBlocks)
        blocks.push_back(Near(page.ToImage(block), blockTolerance));
    return blocks;
}

// The host may state any of the four turns beside its motion: it tells how the text is oriented, not where it lies.
void checkMotions(const CUprightPage& upright, std::initializer_list<TRotationType> rotations)
{
    ASSERT_THAT(upright.textBlocks, SizeIs(Ge(2)));
    for (const CMotion& motion : motions) {
        const CImage scan = motion.scanOf(*upright.image);
        for (const TRotationType rotation : rotations) {
            SCOPED_TRACE(std::string(motion.name) + ", rotation type " + std::to_string(rotation));
            CPtr<const IPageObjects> page;
            ASSERT_NO_THROW(page = hostPageOf(upright, *scan, motion, rotation));
            const CTestAnalysis analysis(page);
            const CRect image = page->ImageRect();
            const auto expected = expectedBlocks(upright, *page);
            for (const auto& layout : { analysis.AnalyzePage(), analysis.AnalyzeRegion(image) }) {
                EXPECT_THAT(RectsOf(*layout, BLT_Text), UnorderedElementsAreArray(expected));
                EXPECT_TRUE(image.Contains(layout->TopBlock().Region()->SurroundingRect()));
            }
            ASSERT_NO_THROW(analysis.DetectShadow(false));
        }
    }
}

// A page levelled by any angle keeps only what its region holds, and the text found lies in that region. A host that
// states a region that the motion takes off the page is refused, in the words of the rule.
TEST(LevelledPages, ByAnyAngleAreAnalysedWithinTheirRegionOrRefused)
{
    struct CCase {
        double degrees;
        TRotationType rotation;
    };
    const CUprightPage& upright = uprightPage();
    const CSize size(upright.image->GetWidth(), upright.image->GetHeight());
    for (const auto [degrees, rotation] : { CCase{ 30, RT_NoRotation }, CCase{ -45, RT_Clockwise },
             CCase{ 90, RT_Clockwise }, CCase{ 135, RT_UpsideDown }, CCase{ 180, RT_UpsideDown },
             CCase{ -100, RT_Counterclockwise }, CCase{ 1e9, RT_NoRotation } }) {
        SCOPED_TRACE(degrees);
        const CPageTransform motion = aboutCentre(CPageTransform::Rotation(degrees), size);
        const CRect region = regionKeptOnPage(motion, size);
        ASSERT_FALSE(region.IsEmpty());
        const CMotion levelled{ "levelled", [](const Image::IImage& image) { return CImage(&image); },
            [&](CSize) { return motion; }, [&](CSize) { return std::optional(region); } };
        const auto page = hostPageOf(upright, *upright.image, levelled, rotation);
        const CTestAnalysis analysis(page);
        for (const auto& layout :
            { analysis.AnalyzePage(), analysis.AnalyzeRegion(region.Inflated(-region.Width() / 4, 0)) }) {
            for (const CRect& block : RectsOf(*layout, BLT_Text))
                EXPECT_TRUE(region.Inflated(blockTolerance).Contains(block)) << block;
        }
        ASSERT_NO_THROW(analysis.DetectShadow(true));

        const CMotion wholeImage{ "levelled, with the whole image", levelled.scanOf, levelled.imageToObjects };
        EXPECT_THAT([&] { hostPageOf(upright, *upright.image, wholeImage, rotation); },
            Throws<CInternalError>(Property(&CInternalError::what, HasSubstr("off the objects' page"))));
    }
}

TEST(LevelledPages, GiveTheUprightLayoutOnTheScan)
{
    checkMotions(uprightPage(), { RT_NoRotation, RT_Clockwise, RT_Counterclockwise, RT_UpsideDown });
}

// Each page of a spread is offered to the skew model, which asks for a levelled copy of the host's levelled page; the
// copy keeps to the host's region, which leaves the scan's corners out.
TEST(LevelledPages, ASpreadGivesItsPagesOnTheScan)
{
    checkMotions(uprightSpread(), { RT_NoRotation });
}

// The scan's rules are the upright page's rules moved by the rotation: each separator's ends lie on its tilted line,
// and a box's frame is made of its tilted sides.
TEST(LevelledPages, GiveTheUprightRulesMovedOntoTheScan)
{
    CTestPage drawing({ .width = 1700, .height = 2200 });
    DrawRules(drawing);
    const CUprightPage upright = uprightPageOf(drawing);
    const CTestAnalysis uprightAnalysis(upright.page);
    const CPtr<ILayout> uprightLayouts[]{ uprightAnalysis.AnalyzePage(),
        uprightAnalysis.AnalyzeRegion(upright.page->ImageRect()) };
    ASSERT_THAT(BlocksOf(*uprightLayouts[0], BLT_SeparatorsBox), SizeIs(1));
    ASSERT_THAT(BlocksOf(*uprightLayouts[0], BLT_Separator), SizeIs(3));

    for (const CMotion& motion : motions) {
        SCOPED_TRACE(motion.name);
        const CImage scan = motion.scanOf(*upright.image);
        const auto page = hostPageOf(upright, *scan, motion, RT_NoRotation);
        const CPageTransform uprightToScan =
            motion.imageToObjects(CSize(scan->GetWidth(), scan->GetHeight())).Inverse();
        const CTestAnalysis analysis(page);
        const CPtr<ILayout> layouts[]{ analysis.AnalyzePage(), analysis.AnalyzeRegion(page->ImageRect()) };
        for (size_t call = 0; call < std::size(layouts); ++call) {
            SCOPED_TRACE(call == 0 ? "the page" : "the whole scan");
            ExpectUprightSeparatorsMoved(*uprightLayouts[call], *layouts[call], uprightToScan, 1);
        }
    }
}

// The rules that the page reports for a layout confined to the rectangle, as the session finds them after the layout is
// written: each as the drawn rule it was found from, and each box as the rules of its frame.
struct CReportedRules {
    CArray<CSRect> separators;
    CArray<CArray<CSRect>> boxes;
};

CReportedRules reportedRules(const IPageObjects& page, const CSRect& effectiveRect, std::span<const CSRect> drawnRules)
{
    const auto found = MakeObject<CFoundLayout>();
    found->SetMaxEffectiveRect(effectiveRect);
    const CFoundLayoutTranslator translator(&page);
    const auto layout = translator.CreateLayout(found);
    const auto [boxes, separators] =
        CSeparatorsFinder(&page).Find(*layout->TopBlock().Region(), *translator.ObjectsRegion(found));
    // A rule that the image cuts is reported as far as the image shows it.
    const auto drawnRuleOf = [&](const ISeparatorBlock& block) {
        const CRect onPage = page.FromImage(*block.Region())->SurroundingRect();
        const auto drawn = std::ranges::find_if(
            drawnRules, [&](const CSRect& rule) { return CRect(rule).Inflated(2).Contains(onPage); });
        return drawn != drawnRules.end() ? *drawn : CSRect();
    };
    CReportedRules reported;
    for (const auto& separator : separators)
        reported.separators.push_back(drawnRuleOf(*separator));
    for (const auto& box : boxes) {
        reported.boxes.emplace_back();
        for (const auto& separator : box->Separators())
            reported.boxes.back().push_back(drawnRuleOf(*separator));
    }
    return reported;
}

// The layout is confined to a part of the objects' page that reaches its top and right edges, whose corners the
// levelled scan does not show. A rule runs out of that part at the bottom, where it also runs off the scan: the
// scan shows only what lies within, but the rule is left out as on the upright page. A short rule in the corner and a
// frame in another reach off the scan within the part: they are kept, the frame as a box, as on the upright page.
TEST(LevelledPages, HoldTheirRulesWholeToThePartOfTheObjectsPageThatTheLayoutTakes)
{
    CTestPage drawing({ .width = 1700, .height = 2200 });
    drawing.Paragraph({ 300, 400, 1400, 1100 });
    const CSRect effectiveRect(0, 0, 1700, 2190);
    const CSRect leaving = drawing.Rule({ 1675, 1300, 1679, 2196 }).Rect();
    const CSRect corner = drawing.Rule({ 1300, 24, 1697, 28 }).Rect();
    const CSRect frame = drawing.Frame({ 29, 8, 600, 400 });
    CArray<CSRect> drawnRules{ leaving, corner };
    for (const TSide side : AllSides)
        drawnRules.push_back(frame.InnerStrip(side, 3));
    const CUprightPage upright{ drawing.DrawnImage(), drawing.PageObjects(), {} };

    const CReportedRules onUpright = reportedRules(*upright.page, effectiveRect, drawnRules);
    ASSERT_THAT(onUpright.separators, ElementsAre(corner));
    ASSERT_THAT(onUpright.boxes, ElementsAre(UnorderedElementsAreArray(std::span(drawnRules).subspan(2))));
    for (const CMotion& motion : motions) {
        SCOPED_TRACE(motion.name);
        const CImage scan = motion.scanOf(*upright.image);
        const auto page = hostPageOf(upright, *scan, motion, RT_NoRotation);
        // The scan shows a part of each rule, and the whole of neither the two rules nor the frame.
        for (const CSRect& rule : drawnRules)
            ASSERT_TRUE(page->ToImage(*Image::MakeRegion(CRect(rule)))->HasIntersection(page->ImageRect())) << rule;
        for (const CSRect& rect : { leaving, corner, frame })
            ASSERT_FALSE(page->ImageRect().Contains(page->ToImage(CRect(rect)))) << rect;

        const CReportedRules onScan = reportedRules(*page, effectiveRect, drawnRules);
        EXPECT_EQ(onScan.separators, onUpright.separators);
        EXPECT_EQ(onScan.boxes, onUpright.boxes);
    }
}

// A copy that the library makes of a part of the levelled scan (mirrored, as the model of right-to-left text makes it;
// turned, as the models of sideways titles make theirs; inverted) is laid out on the objects' page: it is the copy that
// the upright page gives of the same part, and each point of the page lies on it where it lies on the upright copy. The
// scan's frame, turned against the page, adds no paper to it.
TEST(LevelledPages, GiveCopiesOfTheUprightPage)
{
    // Each copy's name, the part of the scan copied in eighths of the scan's sides, and how it is copied.
    const std::tuple<const char*, CRect, CPageTransformation> copies[]{
        { "the page mirrored", { 0, 0, 8, 8 }, { .Mirror = true } },
        { "a strip along the left, turned", { 0, 1, 1, 7 }, { .Rotation = RT_Clockwise } },
        { "a block in the lower right, inverted", { 4, 5, 8, 8 }, { .Invert = true } },
    };
    const CUprightPage& upright = uprightPage();
    const CSize size(upright.image->GetWidth(), upright.image->GetHeight());
    for (const int degrees : { 4, -2 }) {
        const CMotion motion = levelledBy("levelled", degrees);
        const auto scan = hostPageOf(upright, *motion.scanOf(*upright.image), motion, RT_NoRotation);
        const CPageTransform scanToPage = motion.imageToObjects(size);
        for (const auto& [name, eighths, transformation] : copies) {
            SCOPED_TRACE(std::to_string(degrees) + " degrees, " + name);
            const auto part = Image::MakeRegion(CRect(size.cx * eighths.left / 8, size.cy * eighths.top / 8,
                size.cx * eighths.right / 8, size.cy * eighths.bottom / 8));
            const auto copy = scan->CreateTransformed(*part, transformation);
            // The same part of the upright page, as the scan's region and the part lie on it.
            CPageContent shown = DynamicCast<const CPageObjects>(upright.page.Ptr())->Content();
            shown.Region = scanToPage.Apply(*scan->Region())->Intersected(CRect::FromSize(size));
            const auto uprightCopy = MakeObject<CPageObjects>(shown)->CreateTransformed(
                *scanToPage.Apply(*part)->Intersected(CRect::FromSize(size)), transformation);

            const CRect copyRect = uprightCopy->ExtractedObjects()->PageRect();
            EXPECT_EQ(CRect(copy->ExtractedObjects()->PageRect()), copyRect);
            const CRect onPage = uprightCopy->ToImage(copyRect);
            for (const CPoint point : { onPage.TopLeft(), onPage.BottomRight(), onPage.Center() }) {
                const CPoint expected = uprightCopy->FromImage(point);
                const CPoint actual = copy->FromImage(scan->ToImage(point));
                EXPECT_LE(std::max(std::abs(actual.x - expected.x), std::abs(actual.y - expected.y)), 1)
                    << point << ": " << actual << " in place of " << expected;
            }
        }
    }
}

// What the host asks for, on a plain page and on one that it levelled, where moving a region takes a rectangle for
// every row.
struct CRegionCase {
    const char* name;
    std::function<CRect(const CRect& image)> region;
    std::function<CRect(const CRect& image)> excluded = nullptr;
    bool findsText;
};

const CRegionCase regionCases[]{
    { "the whole image", [](const CRect& image) { return image; }, nullptr, true },
    { "a region at the limits of int", [](const CRect&) { return CRect(intMin, intMin, intMax, intMax); }, nullptr,
        true },
    { "2^31 rows and columns about the page, as the host-input fuzzer's seeds 310725 and 1202883 draw it",
        [](const CRect&) { return CRect(intMin / 2, intMin / 2, intMax / 2, intMax / 2); }, nullptr, true },
    { "a strip of 2^31 rows across the text",
        [](const CRect& image) { return CRect(image.left, intMin / 2, image.CenterX(), intMax / 2); }, nullptr, true },
    { "a region wholly beside the image",
        [](const CRect& image) { return CRect(image.right + 10, 0, image.right + 100, 50); }, nullptr, false },
    { "a region wholly below the image, reaching the limit of int",
        [](const CRect& image) { return CRect(0, image.bottom, image.right, intMax); }, nullptr, false },
    { "the image's corner pixel", [](const CRect&) { return CRect(0, 0, 1, 1); }, nullptr, false },
    { "all but the image's corner pixel left out", [](const CRect& image) { return image; },
        [](const CRect& image) { return CRect(1, 0, image.right, image.bottom); }, false },
    { "2^31 rows and columns about the page left out", [](const CRect& image) { return image; },
        [](const CRect&) { return CRect(intMin / 2, intMin / 2, intMax / 2, intMax / 2); }, false },
};

std::string analyseRegion(const IPageObjects& page, const CRegionCase& regionCase)
{
    const CTestAnalysis analysis(&page);
    const CRect image = page.ImageRect();
    const auto layout = CreateEmptyLayout();
    const auto excluded = regionCase.excluded ? Image::MakeRegion(regionCase.excluded(image)) : nullptr;
    analysis.Session->AnalyzeRegion(Image::MakeRegion(regionCase.region(image)), excluded, layout, nullptr);
    if (!image.Contains(layout->TopBlock().Region()->SurroundingRect()))
        return "the layout reaches beyond the image";
    return RectsOf(*layout, BLT_Text).empty() ? "no text" : "text";
}

TEST(HostRegions, CostNoMoreThanTheImageAndEndInALayout)
{
    const CUprightPage& upright = uprightPage();
    const CMotion level = levelledBy("levelled", 2);
    const CImage scan = level.scanOf(*upright.image);
    const CPtr<const IPageObjects> pages[]{ upright.page, hostPageOf(upright, *scan, level, RT_NoRotation) };
    for (const auto& page : pages) {
        for (const CRegionCase& regionCase : regionCases) {
            SCOPED_TRACE(std::string(regionCase.name) + (page == upright.page ? ", plain page" : ", levelled page"));
            // Moving a region of 2^31 rows row by row would take tens of gigabytes.
            const CChildRun run = RunInChild([&] { return analyseRegion(*page, regionCase); },
                CanLimitAddressSpace ? std::optional(CAddressSpaceLimit{ 2048, size_t{ 8 } << 30 }) : std::nullopt);
            ASSERT_TRUE(run.IsFinished) << run.StandardError;
            EXPECT_EQ(run.Verdict, regionCase.findsText ? "text" : "no text");
        }
    }
}

// The image is 3 pixels wider than the part of it that the objects were extracted from, as the page's region says; a
// page analysis that leaves that part out leaves only what lies beside the objects' page (the host-input fuzzer's seed
// 913426).
TEST(HostRegions, BesideTheObjectsPageGiveAnEmptyLayout)
{
    CTestPage page({ .width = 1700, .height = 2200 });
    page.Column({ 200, 300, 1500, 1000 });
    CPageContent content = DynamicCast<const CPageObjects>(page.PageObjects())->Content();
    const CRect extracted = CRect::FromSize({ 1700, 2200 });
    content.BlackWhiteImage = Image::CreateImage(Image::CT_BlackWhite, { 1703, 2200, 300 });
    content.Region = Image::MakeRegion(extracted);
    const auto wider = MakeObject<CPageObjects>(content);
    const CTestAnalysis analysis(wider);

    const auto layout = CreateEmptyLayout();
    analysis.Session->AnalyzePage(Image::MakeRegion(extracted), layout, nullptr);
    EXPECT_THAT(RectsOf(*layout, BLT_Text), IsEmpty());
    EXPECT_THAT(RectsOf(*analysis.AnalyzeRegion({ 1700, 0, 1703, 2200 }), BLT_Text), IsEmpty());
}

} // namespace
} // namespace Paginax
