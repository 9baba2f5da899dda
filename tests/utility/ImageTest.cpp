/*
 * Checks run-length images and bitmap headers against results worked out by hand or pixel by
 * pixel. Pictures are written as CArt; imageOf turns one into a CRLEImage, the operation under
 * test runs, and artOf reads the result back for comparison. drawn makes the expected picture from
 * a rule for a single pixel. changed serves the methods that alter an image in place. The bitmap
 * test at the end uses none of these helpers.
 */
#include "utility/image/BitmapTools.h"
#include "utility/image/RLEImage.h"

#include <gmock/gmock.h>

#include <cstring>
#include <random>

namespace Utility {
namespace {

// '#' is black.
using CArt = CArray<CString>;

// Asks for the pixels row by row from the left, so a rule that draws random numbers gives the same
// picture for the same generator state.
CArt drawn(int width, int height, const std::function<bool(int, int)>& isBlack)
{
    CArt art(height, CString(width, '.'));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            art[y][x] = isBlack(x, y) ? '#' : '.';
    }
    return art;
}

// Strokes are half-open: ".##" gives the stroke 1 to 3. Every row ends with the sentinel, even one
// without black. The art must have at least one row, since the width is taken from the first.
CRLEImage imageOf(const CArt& art)
{
    CArray<CRleStroke> strokes;
    for (const CString& row : art) {
        for (size_t start = row.find('#'), end = 0; start != CString::npos; start = row.find('#', end)) {
            // At the right edge find returns npos, which min turns into the width.
            end = std::min(row.find('.', start), row.size());
            strokes.emplace_back(start, end);
        }
        strokes.push_back(SENTINEL_STROKE);
    }
    return { strokes.data(), SizeOf(art.front()), SizeOf(art) };
}

// An empty image becomes an art without rows, so it compares equal to CArt().
CArt artOf(const CRLEImage& image)
{
    EXPECT_TRUE(image.IsValidImage());
    if (image.IsEmpty())
        return {};
    return drawn(image.Width(), image.Height(), [&](int x, int y) {
        return image.BlackInRect(CRect::FromPixel({ x, y })) == 1;
    });
}

// Runs the change on a copy and then reads the original again, which would show if the two shared
// strokes that were changed in place.
CArt changed(const CArt& art, const std::function<void(CRLEImage&)>& change)
{
    const CRLEImage original = imageOf(art);
    CRLEImage copy = original;
    change(copy);
    EXPECT_EQ(artOf(original), art) << "a change showed through a copy";
    return artOf(copy);
}

TEST(RleImage, AgreesWithPlainPixels)
{
    std::mt19937 random(7);
    for (int round = 0; round < 200; ++round) {
        const int width = 1 + random() % 14;
        // At least two rows, because ExtractRect below drops the first one.
        const int height = 2 + random() % 9;
        const auto noise = [&](int, int) { return random() % 2 == 0; };
        const CArt art = drawn(width, height, noise);
        const CArt otherArt = drawn(width, height, noise);
        const CRLEImage image = imageOf(art);
        const CRLEImage other = imageOf(otherArt);
        // Rows outside the picture read as white. VerticalExpandStrokes needs that, as its rule
        // looks up to two rows above and its result is two rows taller.
        const auto at = [&](int x, int y) { return x < width && 0 <= y && y < height && art[y][x] == '#'; };
        const auto otherAt = [&](int x, int y) { return otherArt[y][x] == '#'; };

        EXPECT_EQ(
            artOf(Xor(image, other)), drawn(width, height, [&](int x, int y) { return at(x, y) != otherAt(x, y); }));
        EXPECT_EQ(
            artOf(Or(image, other)), drawn(width, height, [&](int x, int y) { return at(x, y) || otherAt(x, y); }));
        EXPECT_EQ(
            artOf(And(image, other)), drawn(width, height, [&](int x, int y) { return at(x, y) && otherAt(x, y); }));
        EXPECT_EQ(artOf(image.Invert()), drawn(width, height, std::not_fn(at)));
        EXPECT_EQ(artOf(image.Transpose()), drawn(height, width, [&](int x, int y) { return at(y, x); }));
        EXPECT_EQ(
            changed(art, &CRLEImage::Mirror), drawn(width, height, [&](int x, int y) { return at(width - 1 - x, y); }));
        EXPECT_EQ(artOf(image.Zoom2()), drawn(2 * width, 2 * height, [&](int x, int y) { return at(x / 2, y / 2); }));
        EXPECT_EQ(artOf(image.VerticalExpandStrokes(2)),
            drawn(width, height + 2, [&](int x, int y) { return at(x, y) || at(x, y - 1) || at(x, y - 2); }));
        EXPECT_EQ(artOf(image.ExtractRect({ width / 2, 1, width, height })),
            drawn(width - width / 2, height - 1, [&](int x, int y) { return at(x + width / 2, y + 1); }));
        // Enlarging by whole factors turns each pixel into an equal block, so shrinking back must
        // restore the image exactly.
        EXPECT_TRUE(image.Resize(3 * width, 2 * height).Resize(width, height) == image);
        EXPECT_TRUE(image.ScaleByPowerOf2(2).ScaleByPowerOf2(-2) == image);
        // An arbitrary size has no simple rule for its pixels, so just the form of the strokes is
        // checked.
        EXPECT_TRUE(image.Resize(1 + random() % 20, 1 + random() % 20).IsValidImage());
    }
}

TEST(RleImage, CountsCornersAndSides)
{
    // The figures are outward corners, inward corners and pixel sides. Pixels that touch at a
    // corner count as joined: the diagonal pair has 3 + 3 outward corners and 2 inward ones where
    // they meet. The ring has 12 sides outside and 4 around its hole. The CString in front of a
    // pair of literals keeps them from being read as the two iterators of one string.
    for (const auto& [art, expected] : std::initializer_list<std::pair<CArt, std::array<int, 3>>>{
             { { "#" }, { 4, 0, 4 } }, { { CString("#."), ".#" }, { 6, 2, 8 } },
             { { CString("##"), "#." }, { 5, 1, 8 } }, { { "###", "#.#", "###" }, { 4, 4, 16 } } }) {
        std::array<int, 3> figures{};
        imageOf(art).GetContourInfo(figures[0], figures[1], figures[2]);
        EXPECT_EQ(figures, expected);
    }
    // The 1 and 3 are the ends of the row's single stroke; the value is (32 ^ 3) * 32 = 1120.
    EXPECT_EQ(imageOf({ ".##" }).HashValue(), ((1u << 5) ^ 3) << 5);
}

TEST(RleImage, IsCutToItsBlackByThinningAndTellsWhere)
{
    const CArt art{ ".....", ".###.", "..##.", "....." };
    int top = 0;
    int left = 0;
    EXPECT_EQ(
        changed(art, [&](CRLEImage& image) { image.RemoveWhiteFields(top, left); }), CArt({ CString("###"), ".##" }));
    EXPECT_EQ(std::pair(top, left), std::pair(1, 1));
    // A pixel stays if the one below it is black too, which leaves columns 2 and 3 of row 1. White
    // columns are cut away but white rows are not, hence top 0 and left 2.
    EXPECT_EQ(artOf(imageOf(art).VerticalContractStrokes(1, top, left)), CArt({ "..", "##", ".." }));
    EXPECT_EQ(std::pair(top, left), std::pair(0, 2));
    // No stroke is longer than 3, so nothing is left; the variant that preserves black keeps the
    // first pixel of each stroke.
    EXPECT_EQ(changed(art, [&](CRLEImage& image) { image.ContractStrokes(3, top, left); }), CArt());
    EXPECT_EQ(changed(art, [](CRLEImage& image) { image.ContractStrokesPreserveBlack(3); }),
        CArt({ "...", ".#.", "..#", "..." }));
}

TEST(RleImage, IsResizedAndUnskewed)
{
    // VerticalResize keeps a column that is black in any of the three rows, whereas Resize below
    // drops column 1, black in one row of three.
    EXPECT_EQ(changed({ "#...", ".#..", "...#" }, [](CRLEImage& image) { image.VerticalResize(1); }), CArt({ "##.#" }));
    EXPECT_EQ(changed({ ".#..", "#...", "#.#." }, [](CRLEImage& image) { image.HorizontalResize(2); }),
        CArt({ "..", "#.", "##" }));
    EXPECT_EQ(artOf(imageOf({ "##", "#.", ".." }).Resize(2, 1)), CArt({ "#." }));

    int left = 0;
    std::array<int, 3> shifts{};
    EXPECT_EQ(changed({ ".#...", ".#...", "..#.." },
                  [&](CRLEImage& image) {
                      image.CorrectSkew({ 1, 2 }, left, shifts.data(), 0);
                  }),
        CArt({ "#", "#", "#" }));
    // Black in columns 1, 1 and 2 moves to column 0 in every row.
    EXPECT_THAT(shifts, testing::ElementsAre(-1, -1, -2));
}

TEST(RleImage, NeitherWrapsItsCountsNorPassesItsCoordinates)
{
    // Six million black pixels fall into the one pixel of the next line, far more than 16 bits can
    // count.
    const CRLEImage black = imageOf({ "#" }).Resize(20000, 300);
    EXPECT_EQ(artOf(black.Resize(1, 1)), CArt({ "#" }));
    // These would need coordinates of 40000, 33000 and 40000, above the 32767 of a signed 16-bit
    // number.
    EXPECT_THROW((void)black.Zoom2(), CInternalError);
    EXPECT_THROW(CRLEImage(black).ExpandStrokes(13000), CInternalError);
    EXPECT_THROW(CRLEImage(black).HorizontalResize(40000), CInternalError);
    EXPECT_THROW(CRLEImage().BlackInImage(), CInternalError);

    // A negative distance would leave empty or touching strokes behind.
    const CRLEImage strokes = imageOf({ "#.##.###" });
    for (const auto& thin :
        std::initializer_list<std::function<void(CRLEImage&)>>{ [](CRLEImage& image) { image.ExpandStrokes(-1); },
            [](CRLEImage& image) { image.ExpandStrokesPreserveWhite(-1); },
            [](CRLEImage& image) {
                int top = 0;
                int left = 0;
                image.ContractStrokes(-1, top, left);
            },
            [](CRLEImage& image) { image.ContractStrokesPreserveBlack(-1); } }) {
        CRLEImage image = strokes;
        EXPECT_THROW(thin(image), CInternalError);
        // The refusal has to come before any stroke is changed.
        EXPECT_EQ(artOf(image), CArt({ "#.##.###" }));
    }
}

TEST(BitmapInfo, HasTheTableOfItsDepthAndIsReadBackFromAHandle)
{
    // The size is a header of 40 bytes plus the table: 2, 16 or 256 colours of 4 bytes, three
    // 4-byte masks at 16 bits, nothing at 24 and 32.
    for (const auto& [bits, size] : { std::pair(1, 48), { 4, 104 }, { 8, 1064 }, { 16, 52 }, { 24, 40 }, { 32, 40 } })
        EXPECT_EQ(CBitmapInfoHeader({ 1, 1 }, bits, 0, 0, true, false).GetBitmapInfoSize(), size);
    EXPECT_THROW(CBitmapInfoHeader({ 1, 1 }, 2, 0, 0, true, false), CInternalError);
    // Sixteen greys lie 255 / 15 = 17 apart.
    EXPECT_EQ(CBitmapInfoHeader({ 1, 1 }, 4, 0, 0, true, true).BitmapInfo()->bmiColors[1].rgbRed, 17);

    const CBitmapInfoHeader info({ 30, 20 }, 8, 11811, 11812, false, false);
    // With the last argument false the greys run from white to black, so entry 17 is 255 - 17.
    EXPECT_EQ(info.BitmapInfo()->bmiColors[17].rgbGreen, 238);
    CGlobalMemory memory{ CArray<uint8_t>(info.GetBitmapInfoSize()) };
    std::memcpy(memory.Bytes.data(), info.BitmapInfo(), memory.Bytes.size());
    EXPECT_EQ(BitmapTools::GetSize(&memory), CSize(30, 20));
    // Dots per metre become dots per inch, rounded up: 11811 * 0.0254 is just under 300, and 11812
    // * 0.0254 = 300.02 gives 301.
    EXPECT_EQ(BitmapTools::GetXResolution(&memory), 300);
    EXPECT_EQ(BitmapTools::GetYResolution(&memory), 301);
    // Each query must release the lock it takes on the memory.
    EXPECT_EQ(memory.LocksCount, 0);
    // One byte short of the header.
    memory.Bytes.resize(39);
    EXPECT_THROW(BitmapTools::GetSize(&memory), CCheckException);
}

} // namespace
} // namespace Utility
