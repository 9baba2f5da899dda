// A grey page that a host scanned turned, mirrored or as part of a larger scan, and for which it keeps the objects of
// the upright page: what the analysis reads of the page's images (the features of a picture, a margin, the colour of a
// solid layer and of the paper) it reads as on the upright page, so that the layout is the upright page's, moved.
#include "elements/pictures/PictureClassifier.h"
#include "support/Analysis.h"
#include "support/HostObjects.h"
#include "support/RealPages.h"
#include "support/TestPage.h"

#include <paginax/platform/extraction/PageExtractor.h>

namespace Paginax {
namespace {

using namespace Folimar;
using namespace testing;

constexpr CSize pageSize(1700, 2200);
// The upright page's parts, which the classifier is asked about: each cuts cells of the classifier's grid short at
// one side or another, and the last two lie along the page's right edge.
constexpr CSRect headingRect(150, 150, 1011, 226);
constexpr CSRect bodyRect(150, 300, 1101, 853);
constexpr CSRect photoRect(1187, 303, 1563, 857);
constexpr CSRect tintRect(150, 960, 1131, 1323);
constexpr CSRect bandRect(150, 1420, 1563, 1647);
constexpr CSRect lowerBodyRect(150, 1720, 1563, 1900);
// A black frame around a screened tint, whose colour a grid of samples anchored at one side reads otherwise than one
// anchored at the other.
constexpr CSRect boxRect(150, 1950, 1101, 2150);
constexpr int frameThickness = 4;
constexpr CSRect marginRect(1667, 40, 1700, 2161);
constexpr CSRect besideMarginRect(1580, 600, 1690, 1900);

// A pixel moved exactly may still land beside a moved edge.
constexpr int tolerance = 1;

// Columns of two greys, one pixel wide each.
void screen(Image::IImage& image, const CRect& rect)
{
    const auto writer = image.GetImageWriter<Image::IPixelImageWriter>();
    const Image::CPixels pixels = writer->GetPixels();
    for (int y = rect.top; y < rect.bottom; ++y) {
        for (int x = rect.left; x < rect.right; ++x)
            *pixels.Pixel(x, y) = x % 2 == 0 ? 255 : 185;
    }
}

CPtr<const Image::IImage> drawnPage()
{
    CTestPage page({ .width = pageSize.Width(), .height = pageSize.Height() });
    page.Line(headingRect);
    page.Paragraph(bodyRect);
    page.Photo(photoRect);
    page.Tint(tintRect, 170);
    page.Paragraph(tintRect.Inflated(-40));
    page.InvertedBand(bandRect);
    page.Paragraph(lowerBodyRect);
    // The grey edge of the scanner's lid.
    page.Photo(marginRect);
    page.Frame(boxRect, frameThickness);
    const auto image = MovedTones(*page.DrawnImage(), {}, pageSize);
    screen(*image, CRect(boxRect).Inflated(-frameThickness));
    return image;
}

struct CMotion {
    const char* name;
    // From the upright page to the scan.
    CPageTransform uprightToScan;
    CSize canvas;
    // What the host states of the objects' turn against the scan.
    TRotationType rotation;
};

const CMotion motions[]{
    { "upside down", CPageTransform::Turn(RT_UpsideDown, pageSize), pageSize, RT_UpsideDown },
    { "mirrored", CPageTransform::Mirror(pageSize), pageSize, RT_NoRotation },
    { "turned clockwise", CPageTransform::Turn(RT_Clockwise, pageSize), pageSize.Transposed(), RT_Counterclockwise },
    { "turned counterclockwise", CPageTransform::Turn(RT_Counterclockwise, pageSize), pageSize.Transposed(),
        RT_Clockwise },
    { "with white margins on the right and at the bottom", {}, CSize(pageSize.Width() + 40, pageSize.Height() + 24),
        RT_NoRotation },
    { "shifted, with odd white margins on every side", CPageTransform::Shift(13, 7),
        CSize(pageSize.Width() + 13 + 29, pageSize.Height() + 7 + 11), RT_NoRotation },
    { "mirrored, then turned clockwise, within a larger scan",
        CPageTransform::Mirror(pageSize)
            .Then(CPageTransform::Turn(RT_Clockwise, pageSize))
            .Then(CPageTransform::Shift(5, 0)),
        CSize(pageSize.Height() + 5 + 31, pageSize.Width() + 17), RT_Counterclockwise },
};

class MovedImages : public Test {
protected:
    const CPtr<const IPageObjects> upright =
        CreateObject<IPageExtractor>(PageExtractorName)->ExtractPage(*drawnPage(), *CreateObjectsExtractionParams());

    CPtr<const IPageObjects> moved(const CMotion& motion) const
    {
        return HostMovedPage(*upright, motion.uprightToScan, motion.canvas, motion.rotation);
    }
};

// Both classifiers, with the isolation bonus and without, on the parts of the page and on their neighbourhoods.
CArray<CQuality> pictureQualities(const IPageObjects& page)
{
    CArray<CQuality> qualities;
    for (const bool isolated : { false, true }) {
        CPictureClassifier classifier(&page, page.ExtractionParams());
        classifier.UseIsolationBonus = isolated;
        for (const CSRect& rect : { headingRect, bodyRect, photoRect, bodyRect | photoRect, headingRect | photoRect,
                 tintRect, bandRect, lowerBodyRect, marginRect, besideMarginRect, boxRect }) {
            for (const int reach : { 0, 9 }) {
                const CRect part = CRect(rect).Inflated(reach) & CRect::FromSize(pageSize);
                for (const TClassifierType type : { CLT_General, CLT_AgainstText })
                    qualities.push_back(classifier.EstimateQuality(Image::MakeRegion(part), type));
            }
        }
    }
    return qualities;
}

TEST_F(MovedImages, AreReadAsTheUprightPageIs)
{
    const CArray<CQuality> uprightQualities = pictureQualities(*upright);
    // The page must be one on which the classifiers tell its parts apart.
    ASSERT_THAT(uprightQualities, Contains(Lt(CQuality(256))));
    ASSERT_THAT(uprightQualities, Contains(Gt(CQuality(768))));
    for (const CMotion& motion : motions) {
        SCOPED_TRACE(motion.name);
        EXPECT_EQ(pictureQualities(*moved(motion)), uprightQualities);
    }
}

CArray<CRect> movedRects(const CArray<CRect>& rects, const CPageTransform& motion)
{
    CArray<CRect> result;
    for (const CRect& rect : rects)
        result.push_back(motion.Apply(rect));
    return result;
}

std::vector<CNearMatcher> near(const CArray<CRect>& rects)
{
    std::vector<CNearMatcher> matchers;
    for (const CRect& rect : rects)
        matchers.push_back(Near(rect, tolerance));
    return matchers;
}

constexpr TBlockType blockTypes[]{ BLT_Container, BLT_Text, BLT_Table, BLT_RasterPicture, BLT_VectorPicture,
    BLT_Separator, BLT_SeparatorsBox };

void expectUprightLayoutMoved(const ILayout& layout, const ILayout& uprightLayout, const CPageTransform& uprightToScan)
{
    for (const TBlockType type : blockTypes) {
        SCOPED_TRACE(type);
        EXPECT_THAT(RectsOf(layout, type),
            UnorderedElementsAreArray(near(movedRects(RectsOf(uprightLayout, type), uprightToScan))));
    }
}

TEST_F(MovedImages, GiveTheUprightLayoutMoved)
{
    const CTestAnalysis uprightAnalysis(upright);
    const auto uprightLayout = uprightAnalysis.AnalyzePage();
    // What the page is made of, each read from the images: its text, its picture and its solid layers.
    ASSERT_THAT(RectsOf(*uprightLayout, BLT_Text), Not(IsEmpty()));
    ASSERT_THAT(RectsOf(*uprightLayout, BLT_RasterPicture), Not(IsEmpty()));
    ASSERT_THAT(RectsOf(*uprightLayout, BLT_VectorPicture), Not(IsEmpty()));

    for (const CMotion& motion : motions) {
        SCOPED_TRACE(motion.name);
        const CTestAnalysis analysis(moved(motion));
        expectUprightLayoutMoved(*analysis.AnalyzePage(), *uprightLayout, motion.uprightToScan);
    }
}

// A copy that the library makes of the page, or of a part of it (mirrored, as the model of right-to-left text makes
// it, or turned, as the models of sideways titles make theirs), is made of the objects' page alone: the white of a
// larger scan beyond it adds no paper to the copy, so that the copy of the scan's page is the upright page's copy, and
// each point of the scan lies on it where the upright point does.
TEST_F(MovedImages, GiveMovedCopiesOfTheUprightPage)
{
    struct CCopy {
        const char* name;
        CRect part;
        CPageTransformation transformation;
    };
    const CCopy copies[]{
        { "the page mirrored", CRect::FromSize(pageSize), { .Mirror = true } },
        { "a strip along the bottom right, turned", CRect(1560, 1700, 1700, 2200),
            { .Rotation = RT_Counterclockwise } },
    };
    for (const auto& [name, part, transformation] : copies) {
        SCOPED_TRACE(name);
        const auto uprightCopy = upright->CreateTransformed(*Image::MakeRegion(part), transformation);
        const CRect points = uprightCopy->Convert(CS_ObjectsToPage, CRect(uprightCopy->ExtractedObjects()->PageRect()));
        for (const CMotion& motion : motions) {
            SCOPED_TRACE(motion.name);
            const auto copy =
                moved(motion)->CreateTransformed(*Image::MakeRegion(motion.uprightToScan.Apply(part)), transformation);
            EXPECT_EQ(copy->ExtractedObjects()->PageRect().Size(), uprightCopy->ExtractedObjects()->PageRect().Size());
            for (const CPoint point : { points.TopLeft(), points.BottomRight(),
                     CPoint((part.left + part.right) / 2, (part.top + part.bottom) / 2) }) {
                EXPECT_EQ(copy->Convert(CS_PageToObjects, motion.uprightToScan.Apply(point)),
                    uprightCopy->Convert(CS_PageToObjects, point))
                    << point;
            }
        }
    }
}

// Real pages whose images once gave another layout when they were moved: a book page on a yellowed ground mirrored, a
// report with a tinted box upside down, tickets in black and white turned a quarter, and pages within a larger scan,
// whose white strips once moved the page's margins.
TEST(MovedRealPages, GiveTheUprightLayoutMoved)
{
    const auto halfTurn = [](CSize size) { return std::pair{ CPageTransform::Turn(RT_UpsideDown, size), size }; };
    const auto mirror = [](CSize size) { return std::pair{ CPageTransform::Mirror(size), size }; };
    const auto quarterTurn = [](CSize size) {
        return std::pair{ CPageTransform::Turn(RT_Clockwise, size), size.Transposed() };
    };
    const auto withinLargerScan = [](CSize margins) {
        return [=](CSize size) {
            return std::pair{ CPageTransform(),
                CSize(size.Width() + margins.Width(), size.Height() + margins.Height()) };
        };
    };
    struct CCase {
        const char* page;
        std::function<std::pair<CPageTransform, CSize>(CSize)> motion;
        TRotationType rotation;
    };
    const CCase cases[]{
        { "books/ruempler_gartenbau_1882_1011", mirror, RT_NoRotation },
        { "reports/eu-021-01", halfTurn, RT_UpsideDown },
        { "scans/tickets", quarterTurn, RT_Counterclockwise },
        { "scans/pageseg2", withinLargerScan(CSize(20, 0)), RT_NoRotation },
        { "scans/boxedpage", withinLargerScan(CSize(8, 8)), RT_NoRotation },
    };
    for (const CCase& testCase : cases) {
        const auto truth = std::filesystem::path(PAGINAX_PAGES_DIR) / (std::string(testCase.page) + ".json");
        if (!std::filesystem::exists(truth))
            GTEST_SKIP() << "no real pages";
        SCOPED_TRACE(testCase.page);
        const auto upright = CRealPage(truth).PageObjects();
        const auto [uprightToScan, canvas] = testCase.motion(upright->ImageRect().Size());
        const auto page = HostMovedPage(*upright, uprightToScan, canvas, testCase.rotation);
        expectUprightLayoutMoved(
            *CTestAnalysis(page).AnalyzePage(), *CTestAnalysis(upright).AnalyzePage(), uprightToScan);
    }
}

} // namespace
} // namespace Paginax
