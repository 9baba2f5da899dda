/*
 * Exercises the image operations on tiny pictures written as text, with # for black and a dot for
 * white. Most tests draw an image, apply one operation and compare the picture drawn back, so the
 * expected strings serve as the definition of the edge cases. The rest cover the geometry that
 * predicts a stretched image without making it, the counting of black pixels and the arguments
 * that must be refused. Vertical operations are tested through a column helper that transposes a
 * single row.
 */
#include "toolset/imaging/ImageWrapper.h"

#include "support/ImageArt.h"
#include "toolset/imaging/ImageMeasurements.h"
#include "toolset/imaging/RegionOperations.h"
#include "toolset/imaging/RleImageOperations.h"
#include "toolset/imaging/StretchGeometry.h"

#include <paginax/platform/image/MemoryImage.h>

#include <gtest/gtest.h>

namespace ImageWrapper {
namespace {

using Image::CArt;
using Image::CColorValue;
using Image::FromArt;
using Image::IImage;
using Image::ToArt;
using Vexo::CInternalError;
using Vexo::CPtr;
using Vexo::CRect;
using Vexo::rational;

// A column of pixels from the top, and back.
CPtr<IImage> column(const std::string& pixels)
{
    // Writes a one-pixel-wide image as a row and turns it, so that the string reads from top to
    // bottom.
    return TransposeRleImage(FromArt({ pixels }));
}

std::string pixelsOf(const IImage* column)
{
    return ToArt(TransposeRleImage(column)).front();
}

TEST(ImageWrapper, ReturnsTheSourceItselfForAnIdentity)
{
    const CPtr<const IImage> image = FromArt({ "#.", ".#" });
    // Compares addresses alone: an operation with nothing to do must hand back its source and not
    // an equal copy. The image stays owned by the variable above, so the pointers outlast the
    // temporaries that deliver them.
    for (const IImage* result : { StretchImage(image, 0),
             ImageWrapper::RotateImage(image, rational(0, 5), CColorValue::White()), AddPaddingsToRleImage(image, 0, 0),
             FilterRleImageBlackStrokes(image, 0), FilterRleImageWhiteStrokes(image, 0),
             ExpandRleImageBlackStrokes(image, 0), ConstrictRleImageBlackStrokes(image, 0),
             ExpandRleImageBlackStrokesTransposed(image, 0), ConstrictRleImageBlackStrokesTransposed(image, 0) })
        EXPECT_EQ(result, image.Ptr());
}

TEST(ImageWrapper, RaisesTheInternalErrorForUnfitArguments)
{
    const CPtr<IImage> image = FromArt({ "#." });
    const CPtr<IImage> gray = CreateGrayMemoryImage(image->GetInfo());
    // The calls break one condition each, such as a null image, a grey image where runs are
    // needed, a different size or resolution, or a part that reaches outside the image. The grey
    // image is refused even with a width of 0, which for a black-and-white image means no change.
    const std::function<void()> calls[] = {
        [&] { CreateMemoryImage(nullptr); },
        [&] { ImageWrapper::CutImage(image, nullptr, CColorValue::White()); },
        [&] { RemoveRleImageGarbage(gray, nullptr, 1); },
        [&] { RemoveRleImageGarbage(nullptr, 1, image); },
        [&] { FilterRleImageIsolatedSurfacePixels(image.Ptr()); },
        [&] { FilterRleImageBlackStrokes(gray, 0); },
        [&] { AndRleImages(image, CreateMemoryRleImage(2, 1, 200)); },
        [&] { OrRleImages(image, CreateMemoryRleImage(3, 1, 300)); },
        [&] { ExpandRleImageBlackStrokesTransposed(image, -1); },
        [&] { AddPaddingsToRleImage(image, -1, 0); },
        [&] { GetBlackCount(image, CSRect(0, 0, 3, 1)); },
        [&] { GetBlackCount(image, CreateRegion(CRect(-1, 0, 1, 1))); },
        [&] { CalculateStretchRatio(32); },
        [&] {
            // The rectangle of a whole image has to begin at the origin; this one begins at x =
            // 10.
            CalculateStretchedImageRect({ 10, 0, 20, 5 }, 1);
        },
    };
    // The difference of the addresses is the index in the table, which tells the otherwise
    // nameless calls apart.
    for (const auto& call : calls)
        EXPECT_THROW(call(), CInternalError) << "call " << &call - calls;
}

TEST(ImageWrapper, ThresholdsAtMiddleGreyAndMeasuresTheBackgroundOfTheWholeImage)
{
    const auto left = CreateRegion(CRect(0, 0, 1, 1));
    // Two paintings give one pixel of grey 127 and three of 128, the values on either side of the
    // threshold: 127 turns black, 128 white.
    auto image = PaintImage(CreateRgbMemoryImage(4, 1, 300), left, CColorValue::Gray(127));
    image = PaintImage(image, CreateRegion(CRect(1, 0, 4, 1)), CColorValue::Gray(128));
    EXPECT_EQ(ToArt(ConvertToBlackWhite(image)), CArt{ "#..." });
    // The region names no part of the image to measure: the grey that prevails outside it is the background.
    EXPECT_EQ(EstimateBackgroundColor(image, left), CColorValue::Gray(128));
    EXPECT_THROW(EstimateBackgroundColor(image, nullptr), CInternalError);
}

TEST(StretchGeometry, PredictsTheStretchedImage)
{
    const auto image = CreateMemoryRleImage(101, 51, 300);
    // A step is a power of two: step 2 means a ratio of 1/4, and step -2 enlarges four times. The
    // odd sides of 101 and 51 make the rounding visible, as step 1 gives 51 by 26 and not 50 by
    // 25.
    for (int step = -2; step <= 3; step++) {
        const auto stretched = StretchImage(image, step);
        const CSRect rect(0, 0, stretched->GetWidth(), stretched->GetHeight());
        EXPECT_EQ(CalculateStretchedImageRect({ 0, 0, 101, 51 }, step), rect);
        EXPECT_EQ(CalculateStretchedRect({ 0, 0, 101, 51 }, CalculateStretchRatio(step)), rect);
        EXPECT_EQ(CalculateStretchedImageResolution(300, step), stretched->GetResolution());
    }
    EXPECT_EQ(CalculateStretchRatio(2), rational(1, 4));
    EXPECT_EQ(CalculateStretchedImageResolution(300, 1), 150);
    EXPECT_THROW(CalculateStretchRatio(-31), Vexo::CCheckException);
}

TEST(StretchGeometry, WidensOutward)
{
    // The edges fall on -1.5 and -0.5. The upper left goes down to -2 and the lower right up to 0,
    // so that the result covers the exact rectangle.
    EXPECT_EQ(CalculateStretchedRect({ -3, -3, -1, -1 }, { 1, 2 }), CSRect(-2, -2, 0, 0));
    const auto region = CalculateStretchedRegion(CreateRegion({ CRect(1, 1, 3, 3), CRect(9, 1, 10, 2) }), { 1, 2 });
    EXPECT_TRUE(region->IsEqualTo(CreateRegion({ CRect(0, 0, 2, 2), CRect(4, 0, 5, 1) })));
}

TEST(ImageMeasurements, CountsBlack)
{
    const auto image = FromArt({ "####", "#..#", ".##." });
    EXPECT_EQ(GetBlackCount(image), 8);
    EXPECT_EQ(GetBlackCount(image, CSRect(1, 1, 4, 3)), 3);
    // An empty rectangle may lie outside the image and counts 0, whereas a non-empty one that
    // sticks out raises an error.
    EXPECT_EQ(GetBlackCount(image, CSRect(-3, 3, -3, 8)), 0);
    EXPECT_EQ(GetBlackCount(image, CreateRegion({ CRect(0, 0, 1, 3), CRect(2, 2, 4, 3) })), 3);
}

TEST(ImageMeasurements, FindsSpacesOnlyInEnoughConsecutiveRows)
{
    // In rows 5 and 6 a space of 4 pixels separates the parts; row 7 has no right part and breaks
    // the sequence before row 8. Both limits have to be exceeded: 4 is more than 3 but not more
    // than 4, and 2 rows are more than 1 but not more than 2.
    const auto region = CreateRegion({ CRect(0, 5, 5, 9), CRect(9, 5, 12, 7), CRect(9, 8, 12, 9) });
    EXPECT_TRUE(HasHorzSpaces(region, 3, 1));
    EXPECT_FALSE(HasHorzSpaces(region, 3, 2));
    EXPECT_FALSE(HasHorzSpaces(region, 4, 0));
}

TEST(RleImageOperations, CombinesTwoImages)
{
    const auto first = FromArt({ "##..", "###." });
    const auto second = FromArt({ "..##", ".###" });
    EXPECT_EQ(ToArt(AndRleImages(first, second)), (CArt{ "....", ".##." }));
    EXPECT_EQ(ToArt(OrRleImages(first, second)), (CArt{ "####", "####" }));
    EXPECT_EQ(ToArt(XorRleImages(first, second)), (CArt{ "####", "#..#" }));
}

TEST(RleImageOperations, ChangesStrokesAlikeInACopyAndInPlace)
{
    // Both variants share a name, and the type of the member picks the overload. The copying one
    // takes the image first, the one in place takes the number first.
    const struct {
        CPtr<const IImage> (*Copying)(const IImage*, int);
        void (*InPlace)(int, IImage*);
        // For a width of 2, strokes of up to 2 pixels count as short. Filtering white leaves the
        // last dot alone, as no black follows it. Expanding and constricting move the right ends
        // by 2, within the image.
        std::string Expected;
    } cases[] = {
        { FilterRleImageBlackStrokes, FilterRleImageBlackStrokes, "###.........." },
        { FilterRleImageWhiteStrokes, FilterRleImageWhiteStrokes, "#######...##." },
        { ExpandRleImageBlackStrokes, ExpandRleImageBlackStrokes, "#########.###" },
        { ConstrictRleImageBlackStrokes, ConstrictRleImageBlackStrokes, "#............" },
    };
    for (const auto& [copying, inPlace, expected] : cases) {
        // One image serves both variants in turn, so a copying variant that touched its source
        // would spoil the second comparison.
        const auto image = FromArt({ "###..##...##." });
        EXPECT_EQ(ToArt(copying(image, 2)), CArt{ expected });
        inPlace(2, image);
        EXPECT_EQ(ToArt(image), CArt{ expected });
    }
}

TEST(RleImageOperations, ExpandsBeyondSixteenBitsUpToTheWidth)
{
    // The black pixel stands at x = 31000 in a width of 32000. Moving its end by 900 gives 901
    // pixels. Moving it by 40000 would lead to 71000, beyond 16 bits, and has to stop at the
    // width: 32000 - 31000 = 1000.
    const auto image = AddPaddingsToRleImage(FromArt({ "#" + std::string(999, '.') }), 31000, 0);
    EXPECT_EQ(GetBlackCount(ExpandRleImageBlackStrokes(image, 900)), 901);
    EXPECT_EQ(GetBlackCount(ExpandRleImageBlackStrokes(image, 40000)), 1000);
}

TEST(RleImageOperations, MovesTheLowerEndsOfVerticalRunsWithinTheBand)
{
    // The run in row 0 stays as it is, because an end in the first row of the band does not move;
    // without explicit limits the band is the whole column.
    EXPECT_EQ(pixelsOf(ExpandRleImageBlackStrokesTransposed(column("#..##....."), 2)), "#..####...");
    // The band covers rows 2 to 6 and the distance is 3. The run in row 2 ends in the band's first
    // row and stays, while the one in row 5 would grow to row 8 but is cut after row 6.
    EXPECT_EQ(pixelsOf(ExpandRleImageBlackStrokesTransposed(column("..#..#...."), 2, 7, 3)), "..#..##...");
    EXPECT_EQ(pixelsOf(ConstrictRleImageBlackStrokesTransposed(column("#.###..###"), 2)), "#.#....###");
    // In the band of rows 1 to 5 the first run loses row 2 and keeps row 1. The run in rows 4 and
    // 5 reaches the lower limit of the band, so its end stays, like that of the run below the
    // band.
    EXPECT_EQ(pixelsOf(ConstrictRleImageBlackStrokesTransposed(column(".##.##.#.."), 1, 6, 2)), ".#..##.#..");
}

TEST(RleImageOperations, DropsPixelsWithoutAVerticalNeighbor)
{
    // A pixel stays if the one right above or below it is black. In the middle row columns 2 and 3
    // are held from above and column 5 from below, while column 4 has neither.
    EXPECT_EQ(ToArt(FilterRleImageOnePixelVerticalStrokes(FromArt({ "####....", "..####..", ".....#.#" }))),
        (CArt{ "..##....", "..##.#..", ".....#.." }));
    EXPECT_EQ(ToArt(FilterRleImageOnePixelVerticalStrokes(FromArt({ "##" }))), CArt{ ".." });
}

TEST(RleImageOperations, DropsPixelsThatStickOutOfASurface)
{
    // Pairs a picture with its expected result. In the one with the full middle row between two
    // shorter ones, the ends of that row have white above and below and go.
    const std::pair<CArt, CArt> cases[] = {
        // The first and last rows need black on both sides below or above.
        { { ".#..#..", "###.##." }, { "....#..", "###.##." } },
        { { "##...", "#....", "....#" }, { "##...", ".....", "....#" } },
        // With no strokes left below, the stricter rule holds for an inner row too.
        { { "##...", "#....", "....." }, { "##...", "#....", "....." } },
        { { "###..", ".#...", "..###" }, { "###..", ".#...", "..###" } },
        { { "..###", ".#...", "#...." }, { "..###", ".#...", "#...." } },
        { { ".###.", "#####", ".###." }, { ".###.", ".###.", ".###." } },
        { { ".##.##.", "#######", "######." }, { ".##.##.", "######.", "######." } },
        { { ".#." }, { ".#." } },
        { {}, {} },
    };
    for (const auto& [source, expected] : cases) {
        const CPtr<const IImage> image = FromArt(source);
        EXPECT_EQ(ToArt(FilterRleImageIsolatedSurfacePixels(image)), expected);
    }
}

TEST(RleImageOperations, PutsACutBackAtItsPlaceAndMirrorsInPlace)
{
    const auto page = FromArt({ "####", "#.##", "##.#" });
    // The paddings go to the left and the top, so those equal to the corner of the cut, 1 and 1,
    // bring its pixels back to their old coordinates. Nothing is added at the right, which leaves
    // a width of 3.
    EXPECT_EQ(ToArt(AddPaddingsToRleImage(CutImage(page, CSRect(1, 1, 3, 3)), 1, 1)), (CArt{ "...", "..#", ".#." }));
    MirrorRleImage(page);
    EXPECT_EQ(ToArt(page), (CArt{ "####", "##.#", "#.##" }));
}

} // namespace
} // namespace ImageWrapper
