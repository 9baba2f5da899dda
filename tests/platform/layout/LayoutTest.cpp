/*
 * Builds small layouts and drawn pages and checks rotation sums, deep copying, validation, page
 * motions and the images that page objects hand out. The table of createTable, put under a top
 * block by layoutOf, feeds the layout tests. The motion tests compare forward and inverse mapping
 * with rectangles worked out by hand, or pixel by pixel. The page tests move an upright page by a
 * known motion, then compare pointers where the very same image must be given and rowsOf where
 * another image must have the same content.
 */
#include <paginax/platform/base/Factory.h>
#include <paginax/platform/image/Region.h>
#include <paginax/platform/layout/Layout.h>
#include <paginax/platform/layout/ModelServices.h>
#include <paginax/platform/layout/PageTransform.h>
#include <paginax/platform/layout/PropertySet.h>

#include "support/HostObjects.h"
#include "support/TestPage.h"

#include <gmock/gmock.h>

namespace Folimar {
namespace {

// Two rows of three columns, the upper one a single cell with text.
CPtr<ITableBlock> createTable()
{
    auto table = CreateObject<ITableBlock>(L"Folimar.TableBlock");
    // The grid lines split this rectangle into rows 20 to 60 and 60 to 120 and columns 10 to 100,
    // 100 to 200 and 200 to 310. The expected cell rectangles rest on these numbers.
    table->SetRegion(*Image::MakeRegion(CRect(10, 20, 310, 120)));
    table->AddHorizontalLine(60);
    table->AddVerticalLine(100);
    table->AddVerticalLine(200);
    // The lower row gets no cell, which leaves room for the validation test to add one.
    table->AddCell({ .ColumnCount = 3 });
    table->Cells()[0].TextBlock = CreateObject<ITextBlock>(L"Folimar.TextBlock");
    table->Cells()[0].TextBlock->TextOrientation().Set(RT_Clockwise, TRT_Vertical);
    return table;
}

CPtr<ILayout> layoutOf(IBlock* block)
{
    auto layout = CreateObject<ILayout>(L"Folimar.Layout");
    // A null block is put in as it is; the validation test needs such a child.
    layout->TopBlock().Children()->push_back(block);
    return layout;
}

TEST(Rotation, TurnsAddUpAndAreUndone)
{
    // Indexed by the numeric values of the two turns. Value 0 changes nothing, 1 and 2 are
    // opposite quarter turns and 3 is the half turn: 1 + 1 gives 3, while 1 + 2 and 3 + 3 give 0.
    const int sums[4][4] = { { 0, 1, 2, 3 }, { 1, 3, 0, 2 }, { 2, 0, 3, 1 }, { 3, 2, 1, 0 } };
    for (int first = 0; first < 4; ++first) {
        for (int second = 0; second < 4; ++second)
            EXPECT_EQ(SumRotationTypes(TRotationType(first), TRotationType(second)), sums[first][second]);
    }
    EXPECT_THROW(SumRotationTypes(RT_Unknown, RT_NoRotation), CInternalError);

    // Complement gives the orientation that undoes this one. A quarter turn is undone by the
    // opposite one, but a mirrored quarter turn undoes itself, because a reflection applied twice
    // changes nothing.
    for (const auto& [rotation, isMirrored, complement] :
        { std::tuple{ RT_Clockwise, false, RT_Counterclockwise }, { RT_UpsideDown, false, RT_UpsideDown },
            { RT_Unknown, false, RT_Unknown }, { RT_Clockwise, true, RT_Clockwise } }) {
        const auto orientation = CreateOrientation(rotation);
        orientation->SetMirrored(isMirrored);
        orientation->Complement();
        EXPECT_EQ(orientation->Rotation(), complement);
        EXPECT_EQ(orientation->IsMirrored(), isMirrored);
    }
}

TEST(Layout, ACopyIsDeepAndKeepsTheTargetsTopBlock)
{
    const auto table = createTable();
    const auto source = layoutOf(table);
    CheckCast<IPropertySet>(*source).Properties()[L"page"] = L"7";
    // The target starts with a block of its own, which the copy must replace and not add to.
    const auto target = layoutOf(CreateObject<IBlock>(L"Folimar.SeparatorBlock"));
    // Taken before the copy and read after it, so the copy has to fill the existing top block;
    // putting a new one in its place would leave this reference behind.
    const IContainerBlock& topBlock = target->TopBlock();

    CopyObject(*source, *target);
    // The source is changed after copying: had the copy shared its blocks, it would show the new
    // orientation and four columns in place of three.
    table->Cells()[0].TextBlock->TextOrientation().Set(RT_NoRotation, TRT_Horizontal);
    table->AddVerticalLine(250);

    ASSERT_EQ(topBlock.Children()->size(), 1u);
    const auto copy = CheckCast<ITableBlock>(topBlock.Children()->front());
    EXPECT_EQ(copy->ColumnCount(), 3);
    EXPECT_TRUE(copy->Region()->IsEqualTo(table->Region()));
    EXPECT_EQ(copy->Cells()[0].TextBlock->TextOrientation().Orientation().Rotation(), RT_Clockwise);
    EXPECT_EQ(CheckCast<IPropertySet>(*target).Properties()[L"page"], L"7");
    EXPECT_THROW(CopyObject(*table, target->TopBlock()), CInternalError);
}

TEST(Layout, CellsLieBetweenTheirGridLines)
{
    const auto table = createTable();
    EXPECT_EQ(table->CellRect({ .ColumnCount = 3 }), CRect(10, 20, 310, 60));
    EXPECT_EQ(table->CellRect({ .FirstColumn = 1, .FirstRow = 1 }), CRect(100, 60, 200, 120));
}

TEST(Layout, ValidationRefusesBrokenBlocksAtAnyDepth)
{
    const auto services = CreateObject<IValidationServices>(L"Folimar.ValidationServices");
    // Each call starts from a fresh table, so one change cannot spoil the next case.
    const auto isValidAfter = [&](auto change) {
        const auto table = createTable();
        change(*table);
        return services->IsValidLayout(layoutOf(table));
    };
    EXPECT_TRUE(isValidAfter([](ITableBlock& table) { table.AddCell({ .FirstColumn = 2, .FirstRow = 1 }); }));
    // Two columns from column 2 on would need a column 3, but the last one is column 2.
    EXPECT_FALSE(isValidAfter([](ITableBlock& table) { table.AddCell({ .FirstColumn = 2, .ColumnCount = 2 }); }));
    EXPECT_FALSE(isValidAfter([](ITableBlock& table) { table.AddVerticalLine(150); }));
    // The fault is in the text block inside a cell, so validation has to look below the table
    // itself.
    EXPECT_FALSE(
        isValidAfter([](ITableBlock& table) { table.Cells()[0].TextBlock->SetInversionType(TInversionType(2)); }));
    EXPECT_FALSE(services->IsValidLayout(layoutOf(nullptr)));
    EXPECT_TRUE(services->IsValidLayout(CreateObject<ILayout>(L"Folimar.Layout")));
}

TEST(PageTransform, QuarterTurnsAndMirrorsAreExact)
{
    const CSize page(100, 200);
    const CRect topLeft(0, 0, 30, 10);
    // Right and lower edges are exclusive. Clockwise, an edge point (x, y) of the 100 by 200 page
    // goes to (200 - y, x), so y from 0 to 10 becomes x from 190 to 200. The last case shows the
    // order of Then: mirrored first to x from 70 to 100, then shifted to 71 to 101.
    for (const auto& [transform, expected] :
        { std::pair{ CPageTransform::Turn(RT_Clockwise, page), CRect(190, 0, 200, 30) },
            { CPageTransform::Turn(RT_Counterclockwise, page), CRect(0, 70, 10, 100) },
            { CPageTransform::Turn(RT_UpsideDown, page), CRect(70, 190, 100, 200) },
            { CPageTransform::Mirror(page).Then(CPageTransform::Shift(1, 2)), CRect(71, 2, 101, 12) } }) {
        EXPECT_EQ(transform.Apply(topLeft), expected);
        EXPECT_EQ(transform.Inverse().Apply(expected), topLeft);
        // A CPoint stands for a pixel, not a corner. Turned clockwise, pixel (3, 4) goes to (195,
        // 3), since it covers y from 4 to 5 and 200 - 5 is 195.
        EXPECT_EQ(CRect::FromPixel(transform.Apply(CPoint(3, 4))), transform.Apply(CRect::FromPixel({ 3, 4 })));
    }
}

TEST(PageTransform, ARotatedRegionHoldsThePixelsThatComeFromIt)
{
    const auto region = Image::MakeRegion(CRect(20, 10, 120, 70))->Subtracted(CRect(50, 30, 80, 45));
    for (const double degrees : { 0.4, -3.0, 93.0 }) {
        const auto transform = CPageTransform::Rotation(degrees).Then(CPageTransform::Shift(7, -5));
        const auto moved = transform.Apply(*region);
        // Mismatches over 40,000 pixels are counted and reported once per angle. Each pixel is
        // traced back through the inverse, so gaps that arise when pixels are pushed forward would
        // show.
        int mismatches = 0;
        for (int y = -20; y < 140; ++y) {
            for (int x = -100; x < 150; ++x)
                mismatches +=
                    moved->Contains(CPoint(x, y)) != region->Contains(transform.Inverse().Apply(CPoint(x, y)));
        }
        EXPECT_EQ(mismatches, 0) << degrees;
    }
}

// Whether a motion keeps a rectangle within bounds is told as Apply would bound it, for motions of any size.
TEST(PageTransform, TellsWhetherItKeepsARectangleWithinBounds)
{
    constexpr int intMax = std::numeric_limits<int>::max();
    constexpr int intMin = std::numeric_limits<int>::min();
    const CSize page(100, 200);
    const CRect whole = CRect::FromSize(page);
    // Touching the edge counts as within: a width of 90 shifted by 10 ends at 100 and fits, 91
    // ends at 101 and does not. One degree takes a corner of the whole page outside, while a
    // rectangle 20 inside the edges stays in, since 200 * sin(1 degree) is only about 3.5.
    const struct {
        CPageTransform transform;
        CRect rect;
        bool isWithin;
        // Whether its result is small enough for Apply to give it.
        bool isApplicable = true;
    } cases[] = {
        { {}, whole, true },
        { CPageTransform::Shift(1, 0), whole, false },
        { CPageTransform::Shift(0, -1), whole, false },
        { CPageTransform::Shift(10, 20), CRect(0, 0, 90, 180), true },
        { CPageTransform::Shift(10, 20), CRect(0, 0, 91, 180), false },
        { CPageTransform::Shift(-10, -20), CRect(10, 20, 100, 200), true },
        { CPageTransform::Shift(page.Width(), 0), whole, false },
        { CPageTransform::Shift(intMax, intMax), whole, false, false },
        { CPageTransform::Shift(intMin, intMin), whole, false, false },
        { CPageTransform::Shift(intMax, 0).Then(CPageTransform::Shift(intMax, 0)), CRect(0, 0, 1, 1), false, false },
        { CPageTransform::Turn(RT_UpsideDown, page), whole, true },
        { CPageTransform::Mirror(page), whole, true },
        { CPageTransform::Rotation(1), CRect(20, 20, 80, 180), true },
        { CPageTransform::Rotation(1), whole, false },
    };
    for (const auto& [transform, rect, isWithin, isApplicable] : cases) {
        EXPECT_EQ(transform.MovesWithin(rect, whole), isWithin) << rect;
        // Where the result is too large for Apply, MovesWithin alone is asked and must still
        // answer: two shifts by intMax add up to more than int holds.
        if (isApplicable) {
            EXPECT_EQ(whole.Contains(transform.Apply(rect)), isWithin) << rect;
        }
    }
}

// A row of the image at a time: the bytes of its pixels, or its black runs.
std::vector<std::vector<int>> rowsOf(const Image::IImage& image)
{
    std::vector<std::vector<int>> rows;
    if (image.IsBlackWhite()) {
        const auto reader = image.GetImageReader<Image::IRLEImageReader>();
        for (int y = 0; y < image.GetHeight(); ++y) {
            // A row without black still gets an entry, so row numbers match. Runs 2 to 5 and 9 to
            // 12 become 2, 5, 9, 12.
            auto& row = rows.emplace_back();
            for (const Image::CRleStroke stroke : reader->Line(y))
                row.insert(row.end(), { stroke.Start, stroke.End });
        }
        return rows;
    }
    const auto reader = image.GetImageReader<Image::IPixelImageReader>();
    const Image::CConstPixels pixels = reader->GetPixels();
    for (int y = 0; y < pixels.Height; ++y)
        rows.emplace_back(pixels.Pixel(0, y), pixels.Pixel(0, y) + pixels.Width * pixels.BytesPerPixel);
    return rows;
}

// A page hands out its own images where its objects are not moved; a moved page, the upright page's images as its
// objects lie, each made once, and its tones, which lie as its image does, moved there too.
TEST(PageObjects, HoldTheirImagesAsTheObjectsLie)
{
    const CSize size(300, 200);
    Paginax::CTestPage drawing({ .width = size.Width(), .height = size.Height() });
    drawing.Line({ 20, 20, 200, 58 });
    drawing.Tint({ 30, 100, 171, 163 }, 180);
    const IPageObjects& upright = *drawing.PageObjects();
    // Without this check the pointer comparisons below could pass with null on both sides.
    ASSERT_NE(upright.ColorImage(), nullptr);
    const CPageImages own = upright.ImagesOnObjectsPage();
    EXPECT_EQ(own.Original, upright.OriginalImage());
    EXPECT_EQ(own.Color, upright.ColorImage());
    EXPECT_EQ(own.BlackWhite, upright.BlackWhiteImage());
    EXPECT_EQ(upright.GradientImages()->ToneImage(), upright.ColorImage());

    // In the last case the turned page is 200 by 300 and is shifted by 3 and 5 on a canvas of 210
    // by 309, which leaves a margin on all four sides.
    const struct {
        CPageTransform uprightToScan;
        CSize canvas;
    } motions[]{
        { CPageTransform::Turn(RT_Clockwise, size), size.Transposed() },
        { CPageTransform::Turn(RT_UpsideDown, size), size },
        { CPageTransform::Mirror(size), size },
        { CPageTransform::Mirror(size)
                .Then(CPageTransform::Turn(RT_Counterclockwise, size))
                .Then(CPageTransform::Shift(3, 5)),
            CSize(size.Height() + 10, size.Width() + 9) },
    };
    for (const auto& [uprightToScan, canvas] : motions) {
        const auto page = Paginax::HostMovedPage(upright, uprightToScan, canvas, RT_NoRotation);
        const CPageImages images = page->ImagesOnObjectsPage();
        ASSERT_NE(images.Color, nullptr);
        EXPECT_EQ(rowsOf(*images.Color), rowsOf(*upright.ColorImage()));
        EXPECT_EQ(rowsOf(*images.BlackWhite), rowsOf(*upright.BlackWhiteImage()));
        // Where the page uses one image as both original and colour image, the moved pair must be
        // shared likewise.
        EXPECT_EQ(images.Original == images.Color, page->OriginalImage() == page->ColorImage());
        EXPECT_EQ(page->ImagesOnObjectsPage().Color, images.Color);
        EXPECT_EQ(page->GradientImages()->ToneImage(), page->ColorImage());
        EXPECT_EQ(page->GradientImagesOnObjectsPage()->ToneImage(), images.Color);
    }
}

// Page objects of a host's own take the motion and the images on the objects' page of the page objects they stand for:
// those that forward to them exactly, and their very images; those that only convert, a shift, turn or mirror exactly
// and a rotation about the centre by whole thousandths of a degree too, with the same images, and any other rotation
// so that the corners of the page go where the step takes them.
TEST(HostPageObjects, TakeTheMotionAndImagesOfThePageObjectsTheyStandFor)
{
    const CSize size(300, 200);
    Paginax::CTestPage drawing({ .width = size.Width(), .height = size.Height() });
    drawing.Line({ 20, 20, 200, 58 });
    drawing.Tint({ 30, 100, 171, 163 }, 180);
    const IPageObjects& upright = *drawing.PageObjects();
    const CPageContent& uprightContent = CheckCast<const CPageObjects>(&upright)->Content();
    const struct {
        const char* name;
        CPtr<const IPageObjects> page;
        // True where the converted motion must match exactly: 1.5 and -0.4 degrees are 1500 and
        // -400 thousandths, while 0.7654321 degrees is 765.4321 thousandths.
        bool isStated;
    } motions[]{
        { "turned",
            Paginax::HostMovedPage(
                upright, CPageTransform::Turn(RT_Clockwise, size), size.Transposed(), RT_Counterclockwise),
            true },
        { "mirrored and shifted",
            Paginax::HostMovedPage(upright, CPageTransform::Mirror(size).Then(CPageTransform::Shift(7, 3)),
                CSize(310, 205), RT_NoRotation),
            true },
        { "levelled", Paginax::HostLevelledPage(uprightContent, 1.5), true },
        { "levelled the other way", Paginax::HostLevelledPage(uprightContent, -0.4), true },
        { "levelled by an angle of many places", Paginax::HostLevelledPage(uprightContent, 0.7654321), false },
    };
    constexpr TConversionStep steps[]{ CS_ObjectsToPage, CS_PageToImage, CS_ImageToPage, CS_PageToObjects };
    for (const auto& [name, page, isStated] : motions) {
        SCOPED_TRACE(name);
        const auto scan = CheckCast<const CPageObjects>(page);
        const CPageImages images = scan->ImagesOnObjectsPage();

        // Forwarding must give the very same image objects, hence the pointer comparisons;
        // converted images need only match in content, hence rowsOf further down.
        const auto forwarding = Paginax::ForwardingPageObjects(scan);
        for (const TConversionStep step : steps)
            EXPECT_EQ(forwarding->Motion(step), scan->Motion(step)) << step;
        const CPageImages forwarded = forwarding->ImagesOnObjectsPage();
        EXPECT_EQ(forwarded.Color, images.Color);
        EXPECT_EQ(forwarded.BlackWhite, images.BlackWhite);
        EXPECT_EQ(forwarding->GradientImagesOnObjectsPage()->ToneImage(), images.Color);

        const auto converting = Paginax::ConvertingPageObjects(scan);
        const CRect pageRect = scan->ExtractedObjects()->PageRect();
        for (const TConversionStep step : steps) {
            if (isStated) {
                EXPECT_EQ(converting->Motion(step), scan->Motion(step)) << step;
            }
            // Checked for every page, also the one whose angle is not matched exactly. The third
            // point keeps the three from lying on one line.
            for (const CPoint corner : { pageRect.TopLeft(), pageRect.BottomRight(), CPoint(pageRect.left, 199) })
                EXPECT_EQ(converting->Motion(step).Apply(corner), scan->Motion(step).Apply(corner)) << step;
        }
        if (!isStated)
            continue;
        const CPageImages converted = converting->ImagesOnObjectsPage();
        EXPECT_EQ(converted.Color == nullptr, images.Color == nullptr);
        if (images.Color != nullptr) {
            EXPECT_EQ(rowsOf(*converted.Color), rowsOf(*images.Color));
            EXPECT_EQ(rowsOf(*converting->GradientImagesOnObjectsPage()->ToneImage()), rowsOf(*images.Color));
        }
        EXPECT_EQ(rowsOf(*converted.BlackWhite), rowsOf(*images.BlackWhite));
        // A second request gives the same object, so the converted image is not made anew each
        // time.
        EXPECT_EQ(converting->ImagesOnObjectsPage().BlackWhite, converted.BlackWhite);
    }
}

} // namespace
} // namespace Folimar
