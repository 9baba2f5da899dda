/*
 * Checks the image operations on bitmaps, grey and colour, mostly through small pictures written
 * as text: FromArt makes an image of '#' and '.', an operation returns a new one, and ToArt turns
 * that back for comparison. Pages too large to write out are drawn with `painted` and `textLike`
 * and judged by their bounds, colours or angles. Tests on the AnyImage fixture run once for each
 * colour type with the same expectations. Random input comes from fixed seeds, so runs can be
 * repeated.
 */
#include "support/ImageArt.h"

#include <paginax/platform/base/Factory.h>
#include <paginax/platform/image/CoordinatesConverter.h>
#include <paginax/platform/image/ImageServices.h>
#include <paginax/platform/image/MemoryImage.h>

#include <gtest/gtest.h>

#include <random>

namespace Image {
namespace {

constexpr CColorValue black = CColorValue::Black();
constexpr CColorValue white = CColorValue::White();

CPtr<IImage> painted(const IImage* image, const std::vector<CRect>& rects, CColorValue color)
{
    const auto regions = MakeObject<IPaintRegions>();
    regions->Add(MakeRegion(rects), color);
    return PaintImage(image, regions);
}

// Rows of word-sized boxes.
std::vector<CRect> textLike(const CRect& area)
{
    std::vector<CRect> words;
    // The start of each row shifts by y % 17, so that the gaps between words do not line up into
    // columns: rows at y = 100, 136 and 172 shift by 15, 0 and 2. The words cover about a quarter
    // of the area.
    for (int y = area.top; y + 12 <= area.bottom; y += 36) {
        for (int x = area.left + y % 17; x + 40 <= area.right; x += 55)
            words.push_back({ x, y, x + 40, y + 12 });
    }
    return words;
}

CRect rectOf(const IImage* image)
{
    return { 0, 0, image->GetWidth(), image->GetHeight() };
}

CRect blackBounds(const IImage* image)
{
    // Going through a bitmap lets one loop serve all colour types. The end of a stroke is
    // exclusive, like the right side of a rectangle, so the two go together without a correction.
    const auto reader = ConvertToBWImage(image, 127)->GetImageReader<IRLEImageReader>();
    CRect bounds;
    for (int y = 0; y < image->GetHeight(); y++) {
        for (const CRleStroke stroke : reader->Line(y))
            bounds |= CRect(stroke.Start, y, stroke.End, y + 1);
    }
    return bounds;
}

CPtr<IImageServices> services()
{
    return CreateObject<IImageServices>(L"Image.ImageServices");
}

TEST(RleImage, KeepsHeldLinesWhileOtherRowsAreWrittenAndRewritten)
{
    const CPtr<IImage> image = CreateImage(CT_BlackWhite, { 6, 2000, 300 });
    const auto writer = image->GetImageWriter<IRLEImageWriter>();
    const auto reader = image->GetImageReader<IRLEImageReader>();
    const CRleStroke strokes[] = { { 0, 1 }, { 2, 3 }, { 4, 6 } };
    writer->SetLine(0, std::span(strokes, 1));
    // This line stays held through the 3996 writes that follow, which must neither move nor change
    // what it shows.
    const CHeldLine first = reader->Line(0);
    for (int y = 1999; y > 1; y--) {
        writer->SetLine(y, std::span(strokes, 1));
        // The second write is longer than the first, so the row needs more room than it was given.
        writer->SetLine(y, strokes);
    }
    // A sentinel in place of the second stroke ends the row after the first one, which leaves
    // "#.....".
    writer->AccessLine(3)[1] = CRleStroke::Sentinel;
    writer->ReleaseLine(3);

    EXPECT_EQ(*first.begin(), strokes[0]);
    // Row 1 was not written and must still be blank.
    EXPECT_EQ(ToArt(CutImage(image, { 0, 0, 6, 5 })), (CArt{ "#.....", "......", "#.#.##", "#.....", "#.#.##" }));
}

TEST(RleImage, RefusesWhatWouldCorruptIt)
{
    const CPtr<IImage> image = CreateImage(CT_BlackWhite, { 6, 2, 300 });
    // The stroke ends at 7 in an image 6 pixels wide.
    const CRleStroke tooLong[] = { { 0, 7 } };
    EXPECT_THROW(image->GetImageWriter<IRLEImageWriter>()->SetLine(0, tooLong), CInternalError);
    EXPECT_THROW(image->GetImageReader<IRLEImageReader>()->GetLine(2), CInternalError);
    EXPECT_THROW(image->GetImageReader<IPixelImageReader>(), CInternalError);
    // A single sentinel closes one row, but the image has two.
    EXPECT_THROW(CreateRleImage({ 6, 2, 300 }, { CRleStroke::Sentinel }), CInternalError);
    EXPECT_THROW(CreateImage(CT_Gray, { MaxImageDimension + 1, 1, 300 }), CInternalError);
}

TEST(ImageInfo, ReadsThePdfMarkAsA32BitInteger)
{
    // The last number is 2^32 + 1, which would pass for 1 if it were cut to 32 bits. Text that is
    // not wholly a number counts as false, and so does 0.
    const std::pair<const wchar_t*, bool> cases[] = { { L"1", true }, { L"-7", true }, { L"0", false }, { L"", false },
        { L"1x", false }, { L"4294967297", false } };
    CImageFormat format(1, 1, 300);
    EXPECT_FALSE(CreateImage(CT_Gray, format)->GetInfo()->IsPDFWithTextLayer());
    for (const auto& [text, expected] : cases) {
        format.Properties[L"isPDFWithTextLayer"] = text;
        // Reading the mark after a conversion also shows that the property is carried over to the
        // new image.
        EXPECT_EQ(ConvertToColorImage(CreateImage(CT_Gray, format))->GetInfo()->IsPDFWithTextLayer(), expected) << text;
    }
}

TEST(Transposition, AgreesWithBruteForce)
{
    std::mt19937 random(1);
    for (int round = 0; round < 50; round++) {
        // Sides of 1 to 70 take in single rows and columns as well as widths on both sides of 8,
        // 32 and 64.
        const size_t width = 1 + random() % 70;
        const size_t height = 1 + random() % 70;
        CArt art(height, std::string(width, '.'));
        CArt expected(width, std::string(height, '.'));
        // One random value goes to both pictures, with row and column exchanged in the expected
        // one.
        for (size_t i = 0; i < width * height; i++)
            art[i / width][i % width] = expected[i % width][i / width] = random() % 2 ? '#' : '.';
        ASSERT_EQ(ToArt(TransposeBWImage(FromArt(art))), expected);
    }
}

TEST(GarbageRemoval, TakesSmallSpecksInsideTheRegion)
{
    const auto image = FromArt({ "#..###..#.", ".#......#." });
    // At size 2 the diagonal pair and the upright pair go, while the bar three pixels wide stays.
    // Limited to the left five columns, the next check keeps the upright pair at column 8.
    EXPECT_EQ(ToArt(RemoveGarbage(image, nullptr, 2)), (CArt{ "...###....", ".........." }));
    EXPECT_EQ(ToArt(RemoveGarbage(image, MakeRegion({ 0, 0, 5, 2 }), 2)), (CArt{ "...###..#.", "........#." }));
    EXPECT_EQ(ToArt(RemoveGarbage(FromArt({ "..." }), nullptr, 2)), CArt{ "..." });
}

TEST(Binarizer, FollowsTheBackgroundAndKeepsDarkAreasSolid)
{
    auto page = CreateImage(CT_Gray, { 600, 300, 300 });
    // The ground is darker than the middle level, so a fixed threshold of 127 would turn the whole
    // page black; the stroke of 70 shows only against its surroundings.
    page = painted(page, { { 0, 0, 600, 300 } }, CColorValue::Gray(120));
    page = painted(page, { { 100, 100, 104, 130 } }, CColorValue::Gray(70));
    page = painted(page, { { 300, 50, 500, 250 } }, CColorValue::Gray(30));

    const CArt art = ToArt(Binarize(page, nullptr));
    EXPECT_EQ(art[110][50], '.');
    EXPECT_EQ(art[110][102], '#');
    // The middle of the dark block lies 100 pixels from its sides, where nearby pixels offer no
    // contrast, and it must still come out black.
    EXPECT_EQ(art[150][400], '#');
}

TEST(BackgroundColor, IsSteadyUnderGrainAndTextAndUndefinedOnAPhoto)
{
    const CColorValue tint = CColorValue::Rgb(200, 220, 240);
    auto page = painted(CreateImage(CT_Color, { 900, 600, 300 }), { { 0, 0, 600, 600 } }, tint);
    page = painted(page, textLike({ 0, 0, 300, 600 }), black);
    std::mt19937 random(2);
    const auto writer = page->GetImageWriter<IPixelImageWriter>();
    for (int y = 0; y < 600; y++) {
        uint8_t* row = writer->GetPixels().Row(y);
        // The index counts bytes, three to a pixel. The left 600 columns gain 0 to 10 a byte, 5 on
        // average, which takes the tint from 200, 220, 240 to 205, 225, 245 without overflow. The
        // rest becomes a diagonal ramp through all levels, where no colour prevails.
        for (int i = 0; i < 900 * 3; i++)
            row[i] = static_cast<uint8_t>(i < 600 * 3 ? row[i] + random() % 11 : (i / 3 + y) % 256);
    }

    // In order: text on the tint, bare tint, the ramp, a place outside the page, and an empty
    // region. The last three have no colour to give.
    const std::vector<CPtr<const IRegion>> regions = { MakeRegion({ 0, 0, 300, 600 }), MakeRegion({ 300, 0, 600, 600 }),
        MakeRegion({ 600, 0, 900, 600 }), MakeRegion({ 1000, 0, 1100, 10 }), MakeRegion() };
    const CColorValue grainy = CColorValue::Rgb(205, 225, 245);
    const CColorValue none = CColorValue::Undefined();
    EXPECT_EQ(services()->EstimateBackgroundColors(page, nullptr, regions),
        (std::vector{ grainy, grainy, none, none, none }));
    // In the first four pixels three are black, so black wins; in the whole row it is three of
    // eight, so white does.
    EXPECT_EQ(services()->EstimateBackgroundColor(nullptr, FromArt({ "##.#...." }), MakeRegion({ 0, 0, 4, 1 })), black);
    EXPECT_EQ(services()->EstimateBackgroundColor(nullptr, FromArt({ "##.#...." }), nullptr), white);
}

class AnyImage : public testing::TestWithParam<TColorType> {
protected:
    const CPtr<IImage> image = FromArt({ "##..", "#..#", "...." }, GetParam());
};

INSTANTIATE_TEST_SUITE_P(ColorTypes, AnyImage, testing::Values(CT_BlackWhite, CT_Gray, CT_Color));

TEST_P(AnyImage, IsPaintedAndInvertedWithinItsEdges)
{
    // Both rectangles reach past the edges and must be clipped: the first leaves columns 2 and 3
    // of the top row, the second only the first pixel of the bottom row.
    EXPECT_EQ(ToArt(painted(image, { { 2, -5, 9, 1 }, { -3, 2, 1, 9 } }, black)), (CArt{ "####", "#..#", "#..." }));
    EXPECT_EQ(ToArt(painted(image, { { 1, 0, 4, 3 } }, white)), (CArt{ "#...", "#...", "...." }));
    EXPECT_EQ(ToArt(InvertImage(image, nullptr)), (CArt{ "..##", ".##.", "####" }));
    EXPECT_EQ(ToArt(InvertImage(image, MakeRegion({ 1, 0, 3, 1 }))), (CArt{ "#.#.", "#..#", "...." }));
    // The source must be unchanged after all the operations above.
    EXPECT_EQ(ToArt(image), (CArt{ "##..", "#..#", "...." }));
}

TEST_P(AnyImage, IsCutToARegionWithTheRestFilled)
{
    // The region's bounds are 3 x 2, but its second row holds one pixel. The ink at column 3 of
    // that row lies outside, so it takes the fill: white hides it, and black darkens the pixel
    // beside it too.
    const CRect corner[] = { { 1, 0, 4, 1 }, { 1, 1, 2, 2 } };
    EXPECT_EQ(ToArt(CutImage(image, MakeRegion(corner), white)), (CArt{ "#..", "..." }));
    EXPECT_EQ(ToArt(CutImage(image, MakeRegion(corner), black)), (CArt{ "#..", ".##" }));
    EXPECT_EQ(ToArt(CutImage(image, { -1, -1, 2, 1 })), (CArt{ "...", ".##" }));
    // Pixels beyond the image take the fill as well: one column on each side and the whole row
    // below.
    EXPECT_EQ(ToArt(CutImage(image, MakeRegion({ -1, 2, 5, 4 }), black)), (CArt{ "#....#", "######" }));
    EXPECT_EQ(CutImage(image, CRect())->GetHeight(), 0);
}

TEST_P(AnyImage, IsMirroredAndTurnedByQuartersExactly)
{
    EXPECT_EQ(ToArt(MirrorImage(image, MT_LeftRight)), (CArt{ "..##", "#..#", "...." }));
    // A positive angle turns clockwise: the left column, read from the bottom up, becomes the top
    // row.
    EXPECT_EQ(ToArt(RotateImage(image, 90, white)), (CArt{ ".##", "..#", "...", ".#." }));
    EXPECT_EQ(ToArt(RotateImage(image, 180, white)), (CArt{ "....", "#..#", "..##" }));
    EXPECT_EQ(ToArt(RotateImage(image, -90, white)), (CArt{ ".#.", "...", "#..", "##." }));
}

TEST_P(AnyImage, IsHalvedRoundingUpAndStretchedToAnySize)
{
    // Five by three halves to three by two; the odd last column and row make blocks of their own,
    // judged by the pixels they have.
    const auto half = ScaleDownImageTwice(FromArt({ "##...", "##...", "..##." }, GetParam()), nullptr);
    EXPECT_EQ(ToArt(half), (CArt{ "#..", ".#." }));
    EXPECT_EQ(half->GetResolution(), 150);
    EXPECT_EQ(rectOf(StretchImageTwice(image)), CRect(0, 0, 8, 6));
    for (const CSize size : { CSize(1, 1), CSize(2, 1), CSize(9, 2), CSize(40, 31) })
        EXPECT_EQ(rectOf(StretchImage(image, size, 0, 0, SM_Smooth)), CRect::FromSize(size));
}

TEST_P(AnyImage, MovesAsTheConverterSays)
{
    const CRect mark(500, 60, 540, 90);
    CImageFormat format(601, 401, 200);
    // With half as many dots down as across, evening out doubles the height, so the mark moves to
    // rows 120 to 180 and the cut can reach row 700 of a page first 401 high.
    format.YResolution = 100;
    const auto page = painted(CreateImage(GetParam(), format), { mark }, black);
    for (const int degrees : { -3, 25, 90 }) {
        const auto rotation = MakeObject<IImageRotationParams>();
        rotation->Angle = degrees;
        rotation->GrowsCanvas = true;
        // One converter goes through each step that moves pixels and gathers their transforms in
        // order; the conversion to a bitmap moves nothing and does not take it.
        const auto converter = CreateCoordinatesConverter();
        auto moved = EvenOutResolution(page, converter);
        moved = RotateImage(CutImage(moved, { 20, 30, 590, 700 }, converter), rotation, converter);
        moved = TransposeBWImage(ConvertToBWImage(MirrorImage(moved, MT_TopBottom, converter), 127), converter);

        const CRect expected = converter->GetTransform().Apply(mark);
        const CRect found = blackBounds(moved);
        // Containment is checked both ways, so the found box may be neither too large nor too
        // small by more than 3 pixels, which leaves room for rounding and resampling.
        EXPECT_TRUE(expected.Inflated(3).Contains(found) && found.Inflated(3).Contains(expected)) << expected << found;
        EXPECT_TRUE(converter->GetTransform().Inverse().Apply(found.Inflated(3)).Contains(mark));
        EXPECT_EQ(moved->GetResolution(), 200);
    }
}

TEST_P(AnyImage, HasItsSkewFoundAsTheAngleThatUndoesIt)
{
    const auto blank = CreateImage(GetParam(), { 1200, 900, 300 });
    const auto page = painted(blank, textLike({ 100, 100, 1100, 800 }), black);
    const auto skewAfter = [&](rational turn, unsigned flags) {
        return services()->DetectSkew(RotateImage(page, turn, white), nullptr, flags)->GetAngle().ToDouble();
    };
    EXPECT_EQ(skewAfter(0, SF_Default), 0);
    // The angle found has the opposite sign to the turn: a page turned by 1.5 degrees gives -1.5,
    // ready to be passed to a rotation that levels it.
    EXPECT_NEAR(skewAfter({ 3, 2 }, SF_Default), -1.5, 0.1);
    EXPECT_NEAR(skewAfter(-12, SF_WideRange), 12, 0.3);
    EXPECT_FALSE(services()->DetectSkew(blank, nullptr, SF_Default)->IsReliable());
}

} // namespace
} // namespace Image
