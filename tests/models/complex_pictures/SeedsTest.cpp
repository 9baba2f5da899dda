/*
 * Tests the steps that come before a complex pictures model: choosing the large components that
 * may be pictures, splitting the page into picture and text sections round them, and straightening
 * ragged bounds. CSplitPage chains the first two, feeding the components of the seeds creator into
 * the section creator and splitting at once. The tests then read the sections, or merge and cancel
 * them through the arrow operator. Straightening is tested apart from pages, on bare profiles and
 * random shapes.
 */
#include "elements/xycut/RxycPage.h"
#include "models/complex_pictures/BoundStraightening.h"
#include "models/complex_pictures/seeds/ComplexPictureSectionCreator.h"
#include "models/complex_pictures/seeds/ComplexPicturesSeedsCreator.h"
#include "support/RealPages.h"
#include "support/TestPage.h"

#include <random>

namespace Paginax {
namespace {

using testing::ElementsAre;
using testing::Pair;

// The sections of a whole page.
class CSplitPage {
public:
    explicit CSplitPage(const Folimar::IPageObjects* page)
        : objects(page->ExtractedObjects())
        , region(Image::MakeRegion(objects->PageRect()))
        , rxycPage(MakeObject<CRxycPage>(region, objects, page->ExtractionParams(), true))
        , coverage(rxycPage->CreateCoverage(BestQuality))
        , creator(region, objects, coverage.get(),
              CComplexPicturesSeedsCreator(objects, region).CollectLargeComponents(), {})
    {
        // The split is made on construction, so the sections can be read at once, and merging or
        // cancelling starts from them.
        creator.Split();
    }

    CComplexPictureSectionCreator* operator->() { return &creator; }

    // Keeps the creator's order and gives each section's surrounding rectangle, so two sections
    // that do not overlap may still have rectangles that do.
    CArray<std::pair<bool, CSRect>> Sections() const
    {
        CArray<std::pair<bool, CSRect>> sections;
        for (int i = 0; i < creator.SectionCount(); ++i)
            sections.emplace_back(creator.GetSection(i)->IsPicture, creator.GetSection(i)->Region->Rect());
        return sections;
    }

private:
    // The order of these members matters: each is built from those above it, and the creator is
    // handed a bare pointer to the coverage, which therefore has to be destroyed after it. The
    // page objects are not owned and have to outlive this object.
    const IExtractedObjects* objects;
    CPtr<Image::IRegion> region;
    CPtr<CRxycPage> rxycPage;
    std::unique_ptr<CRxycCoverage> coverage;
    CComplexPictureSectionCreator creator;
};

TEST(ComplexPicturesSeeds, PictureSizeFollowsTheRegionWithinBounds)
{
    const CTestPage page;
    // The first region gets a size of its own, 100. The small one is held up at 66 and the large
    // one held down at 266, which are the bounds on this page.
    for (const auto& [size, expected] :
        { std::pair(CSize(600, 300), 100), { { 150, 90 }, 66 }, { { 2500, 2400 }, 266 } }) {
        const auto region = Image::MakeRegion(CRect::FromSize(size));
        EXPECT_EQ(CComplexPicturesSeedsCreator::GetMinPictureSize(page.Objects(), region), expected);
    }
}

TEST(ComplexPicturesSeeds, OnlyLargeComponentsThatAreNoWordBecomeSeeds)
{
    CTestPage page;
    // The smallest photo that passes, 133 by 199. The next two are one pixel too narrow and one
    // pixel too low, so each shows that one side alone is enough to fail.
    const CSRect large = page.Photo({ 200, 200, 333, 399 });
    page.Photo({ 600, 200, 732, 399 });
    page.Photo({ 1000, 200, 1133, 398 });
    const CSRect bigType = page.Photo({ 200, 1000, 800, 1300 });
    // Large enough by far, but a word fragment of quality 409 covers it, so it counts as type and
    // not as a picture.
    page.Data().wordFragments.push_back(MakeObject<CWordFragment>(bigType, CQuality{ 409 }, WorstQuality));

    const CComplexPicturesSeedsCreator creator(page.Objects(), page.Region());
    EXPECT_THAT(creator.CollectLargeComponents(), ElementsAre(HasRect(large)));
    EXPECT_THAT(creator.CreateSeeds(), ElementsAre(Near(large, 1)));
}

TEST(ComplexPictureSections, PartAPhotoFromTheTextAroundItAndMergeAgain)
{
    CTestPage page;
    const CSRect photo = page.Photo({ 200, 200, 1200, 1200 });
    const CSRect beside = page.Paragraph({ 1400, 200, 2300, 1150 });
    const CSRect below = page.Paragraph({ 200, 1500, 2300, 2500 });

    CSplitPage split(page.PageObjects());
    // The picture's section reaches to the corner of the page, and the text sections start where
    // their text does. The strip between rows 1200 and 1500 belongs to none of them yet.
    EXPECT_THAT(split.Sections(),
        ElementsAre(Pair(true, Near({ 0, 0, photo.right, photo.bottom }, 2)),
            Pair(false, Near({ beside.left, 0, 2550, photo.bottom }, 2)),
            Pair(false, Near({ 0, below.top, 2550, 3300 }, 2))));

    split->MergeNonPictureSections();
    ASSERT_EQ(split->SectionCount(), 2);
    // A point in that strip: merging joins the two text sections and takes in the blank between
    // them, but leaves the photo out.
    EXPECT_TRUE(split->GetSection(1)->Region->Contains(CPoint(2000, 1350)));
    EXPECT_FALSE(split->GetSection(1)->Region->HasIntersection(photo));

    // Once cancelled, the picture is an ordinary section, and the next merge leaves one that
    // equals the whole page.
    split->CancelComplexPicture(0);
    split->MergeNonPictureSections();
    ASSERT_EQ(split->SectionCount(), 1);
    EXPECT_TRUE(split->GetSection(0)->Region->IsEqualTo(page.Region()));
}

// Text stands on all four sides of the photo, so it has no way to the edge of the page. The page
// still splits into five sections, but none is a picture.
TEST(ComplexPictureSections, APictureThatTextSurroundsIsNoSection)
{
    CTestPage page;
    page.Paragraph({ 200, 200, 2300, 800 });
    page.Paragraph({ 200, 1000, 700, 1900 });
    page.Photo({ 850, 1000, 1650, 2000 });
    page.Paragraph({ 1800, 1000, 2300, 1900 });
    page.Paragraph({ 200, 2200, 2300, 2800 });

    EXPECT_THAT(CSplitPage(page.PageObjects()).Sections(),
        testing::AllOf(testing::SizeIs(5), testing::Each(Pair(false, testing::_))));
}

TEST(ComplexPictureSections, NeverOverlapOnRealPages)
{
    for (const CRealPage& page : RealPages()) {
        SCOPED_TRACE(page.Name());
        const auto pageObjects = page.PageObjects();
        CSplitPage split(pageObjects);
        split->MergeNonPictureSections();
        const auto taken = Image::MakeRegion();
        for (int i = 0; i < split->SectionCount(); ++i) {
            // Tested before the section is added, since it would otherwise meet itself.
            EXPECT_FALSE(taken->HasIntersection(split->GetSection(i)->Region));
            taken->Unite(split->GetSection(i)->Region);
        }
    }
}

TEST(BoundStraightening, OffersEverFullerFillings)
{
    const auto candidates = [](const CArray<int>& profile, int start, int end, TSide side) {
        return CreateStraigteningCandidates(profile, start, end, side);
    };
    // The profile holds the bound's x for each row, and the index is the row. The first filling
    // covers rows 2 to 5, from 15 at row 2 to the deepest point, 25; a rectangle's bottom is the
    // row after its last.
    EXPECT_THAT(candidates({ 10, 10, 15, 20, 25, 25, 18, 12, 10, 10 }, 1, 5, SD_Left),
        ElementsAre(CRect(15, 2, 25, 6), CRect(18, 2, 25, 6), CRect(10, 1, 25, 7), CRect(10, 1, 25, 9)));
    EXPECT_THAT(candidates({ 10, 10, 10, 20, 20, 20, 10, 10, 10 }, 2, 5, SD_Left), ElementsAre(CRect(10, 2, 20, 8)));
    // On the right side the dent goes the other way: its deepest point is the least x, 80, and
    // every filling starts there.
    EXPECT_THAT(candidates({ 90, 90, 85, 80, 80, 85, 85, 90 }, 1, 4, SD_Right),
        ElementsAre(CRect(80, 1, 90, 5), CRect(80, 1, 85, 5), CRect(80, 1, 90, 7)));
    EXPECT_THAT(candidates({ 10, 10, 15, 20, 20, 15, 15, 10 }, 1, 4, SD_Left),
        ElementsAre(CRect(10, 1, 20, 5), CRect(10, 1, 20, 7)));
}

TEST(BoundStraightening, AnyRaggedShapeStaysWithinItsBoundsAndGainsByEveryFilling)
{
    // Seeded by default, so each run draws the same sequence.
    std::minstd_rand random;
    const auto chooseAny = [&](const CArray<CRect>& candidates) {
        return candidates.empty() ? CRect() : candidates[random() % candidates.size()];
    };
    for (int attempt = 0; attempt < 20000; ++attempt) {
        CArray<CRect> rects;
        // A left end of at most 7 and a right end of at least 10 leave columns 7 to 9 filled in
        // every row, so the shape is ragged but connected.
        for (int y = 0; y < 16; ++y)
            rects.emplace_back(static_cast<int>(random() % 8), y, static_cast<int>(10 + random() % 8), y + 1);
        const auto shape = Image::MakeRegion(rects);
        StraightenBound(attempt % 2 == 0 ? SD_Left : SD_Right, shape->SurroundingRect(), chooseAny, rects);
        // StraightenBound appends its fillings to the 16 rows that it was given, so those are
        // skipped. Each filling has to stay within the shape's rectangle and add something that
        // the shape did not have.
        for (const CRect& filling : rects | std::views::drop(16)) {
            ASSERT_TRUE(shape->SurroundingRect().Contains(filling));
            ASSERT_FALSE(shape->Contains(filling));
        }
    }
}

} // namespace
} // namespace Paginax
