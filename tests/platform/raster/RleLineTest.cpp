/*
 * Checks the run-length line operations against rows given as functions that tell whether a pixel
 * is black. lineOf turns such a function into runs closed by a sentinel, blockOf strings several
 * rows together, and written collects what an operation puts out, so a comparison covers the runs,
 * the sentinels and the returned end pointer at once. Random rows are tested against per-pixel
 * formulas, while hand-made blocks cover middle pixels, margins, line counts and malformed input.
 * The last tests convert rows to packed bits and back and resample a line of values.
 */
#include <paginax/platform/raster/ImageLine.h>
#include <paginax/platform/raster/RleLine.h>

#include <gmock/gmock.h>

#include <climits>
#include <functional>
#include <random>

namespace Image {

// GoogleTest finds this function by the namespace of its argument, so it has to stand in Image.
void PrintTo(const CRleStroke& stroke, std::ostream* stream)
{
    *stream << '[' << stroke.Start << ", " << stroke.End << ')';
}

} // namespace Image

namespace RLELine {
namespace {

using testing::ElementsAre;
using TBlock = std::vector<CRleStroke>;
// Whether the pixel is black.
using TRow = std::function<bool(int x)>;

constexpr CRleStroke stop = CRleStroke::Sentinel;
constexpr int width = 37;
constexpr int room = 400;

// Scanning starts at 0, so ink that a formula puts left of the row is dropped. It goes on to 3 *
// width because zooming doubles the row and shifting moves it right. Neighbouring black pixels
// extend one run, so runs never touch.
TBlock lineOf(const TRow& isBlack)
{
    TBlock line;
    for (int x = 0; x < 3 * width; ++x) {
        if (!isBlack(x))
            continue;
        if (!line.empty() && line.back().End == x)
            ++line.back().End;
        else
            line.emplace_back(x, x + 1);
    }
    line.push_back(stop);
    return line;
}

// The colour flips with a chance of one in meanRun + 1 at each pixel, giving short runs or long
// ones from row to row. Pixels outside the width are white, so formulas may look past both ends.
TRow randomRow(std::mt19937& random)
{
    std::vector<bool> pixels(width);
    const unsigned meanRun = 1 + random() % 20;
    bool isBlack = random() % 2;
    for (auto&& pixel : pixels)
        pixel = isBlack ^= random() % (meanRun + 1) == 0;
    return [=](int x) { return x >= 0 && x < width && pixels[x]; };
}

int blackIn(const TRow& row, int left, int right)
{
    int count = 0;
    for (int x = left; x < right; ++x)
        count += row(x);
    return count;
}

TBlock blockOf(const std::vector<TRow>& rows)
{
    TBlock block;
    for (const TRow& row : rows)
        std::ranges::copy(lineOf(row), std::back_inserter(block));
    return block;
}

// What an operation writes.
TBlock written(const std::function<CRleStroke*(CRleStroke*)>& operation)
{
    // The returned pointer stands behind the last sentinel, and resizing to it makes a wrong end
    // show up as a difference.
    TBlock result(room);
    result.resize(operation(result.data()) - result.data());
    return result;
}

TEST(RleLine, BlockOperationsAgreeWithPixels)
{
    using TIn = const CRleStroke*;
    using TOut = CRleStroke*;
    struct CCase {
        const char* Name;
        bool WorksInPlace;
        std::function<TOut(TIn, TOut, int)> Operation;
        std::function<bool(const TRow&, int)> Pixel;
    };
    // Each formula tells when output pixel x is black. For "expand", the run 4 to 5 becomes 4 to
    // 7, as x looks back two pixels; for "contract", 4 to 9 becomes 4 to 7. Keeping white leaves
    // the last pixel of a gap: runs 2 to 3 and 5 to 6 become 2 to 4 and 5 to 8. Keeping black
    // leaves the first pixel of a run too short to survive.
    const CCase cases[] = {
        { "copy", true, CopyLine, [](auto& row, int x) { return row(x); } },
        { "shift", true, [](TIn in, TOut out, int count) { return ShiftLine(in, out, 5, count); },
            [](auto& row, int x) { return row(x - 5); } },
        { "invert", false, [](TIn in, TOut out, int count) { return Invert(in, out, width, count); },
            [](auto& row, int x) { return x < width && !row(x); } },
        { "mirror", true, [](TIn in, TOut out, int count) { return Mirror(in, out, width, count); },
            [](auto& row, int x) { return row(width - 1 - x); } },
        { "mid", true, [](TIn in, TOut out, int count) { return Mid(in, 7, 20, out, -7, count); },
            [](auto& row, int x) { return x < 13 && row(x + 7); } },
        { "empty mid", true, [](TIn in, TOut out, int count) { return Mid(in, 7, 7, out, 0, count); },
            [](auto&, int) { return false; } },
        { "halve and", false, StretchAnd, [](auto& row, int x) { return row(2 * x) && row(2 * x + 1); } },
        { "halve or", false, StretchOr, [](auto& row, int x) { return row(2 * x) || row(2 * x + 1); } },
        { "zoom", false, Zoom, [](auto& row, int x) { return row(x / 2); } },
        { "filter black", true, [](TIn in, TOut out, int count) { return FilterBlack(in, out, 1, count); },
            [](auto& row, int x) { return row(x) && (row(x - 1) || row(x + 1)); } },
        { "filter white", true, [](TIn in, TOut out, int count) { return FilterWhite(in, out, 1, count); },
            [](auto& row, int x) { return row(x) || (row(x - 1) && row(x + 1)); } },
        { "expand", true, [](TIn in, TOut out, int count) { return ExpandStrokes(in, out, 2, count); },
            [](auto& row, int x) { return blackIn(row, x - 2, x + 1) > 0; } },
        { "expand, keep white", true,
            [](TIn in, TOut out, int count) { return ExpandStrokesPreserveWhite(in, out, 2, count); },
            [](auto& row, int x) { return row(x) || (!row(x + 1) && blackIn(row, x - 2, x) > 0); } },
        { "contract", true, [](TIn in, TOut out, int count) { return ContractStrokes(in, out, 2, count); },
            [](auto& row, int x) { return blackIn(row, x, x + 3) == 3; } },
        { "contract, keep black", true,
            [](TIn in, TOut out, int count) { return ContractStrokesPreserveBlack(in, out, 2, count); },
            [](auto& row, int x) { return blackIn(row, x, x + 3) == 3 || (row(x) && !row(x - 1)); } },
        { "expand both ways", true,
            [](TIn in, TOut out, int count) { return ExpandStrokesSymmetrically(in, out, 2, width, count); },
            [](auto& row, int x) { return x < width && blackIn(row, x - 2, x + 3) > 0; } },
        { "contract both ways", true,
            [](TIn in, TOut out, int count) { return ContractStrokesSymmetrically(in, out, 2, count); },
            [](auto& row, int x) { return blackIn(row, x - 2, x + 3) == 5; } },
    };

    std::mt19937 random(1);
    for (int round = 0; round < 100; ++round) {
        const std::vector rows{ randomRow(random), randomRow(random), randomRow(random) };
        for (const CCase& test : cases) {
            std::vector<TRow> expected;
            for (const TRow& row : rows)
                expected.push_back([&](int x) { return test.Pixel(row, x); });
            TBlock block = blockOf(rows);
            // The separate buffer is tried first because the run in place overwrites the block.
            ASSERT_EQ(written([&](TOut out) { return test.Operation(block.data(), out, 3); }), blockOf(expected))
                << test.Name;
            if (test.WorksInPlace) {
                block.resize(test.Operation(block.data(), block.data(), 3) - block.data());
                ASSERT_EQ(block, blockOf(expected)) << test.Name << " in place";
            }
        }
    }
}

TEST(RleLine, CombinationsAgreeWithPixels)
{
    std::mt19937 random(2);
    for (int round = 0; round < 500; ++round) {
        const TRow first = randomRow(random);
        // Equal rows now and then make all run ends coincide, and Xor must then give an empty
        // line.
        const TRow second = round % 20 == 0 ? first : randomRow(random);
        const auto combined = [&](auto operation) {
            return written(
                [&](CRleStroke* out) { return operation(lineOf(first).data(), lineOf(second).data(), out); });
        };
        const auto either = [&](int x) { return first(x) || second(x); };
        const auto both = [&](int x) { return first(x) && second(x); };
        ASSERT_EQ(combined(And), lineOf(both));
        ASSERT_EQ(combined(Or), lineOf(either));
        ASSERT_EQ(combined(Xor), lineOf([&](int x) { return first(x) != second(x); }));
        // A pixel is black when at least two of its four source pixels are: either both columns
        // hold ink, or one column is black in both rows.
        ASSERT_EQ(combined(StretchTwoLines), lineOf([&](int x) {
            return blackIn(either, 2 * x, 2 * x + 2) == 2 || blackIn(both, 2 * x, 2 * x + 2) > 0;
        }));
    }
}

TEST(RleLine, PreservingFiltersKeepTheMiddlePixel)
{
    // Growing by 3 would make both runs of the first row meet at 5, so pixel 5, the middle of the
    // gap, stays white. Ends are cut to 0 and 22.
    const TBlock apart{ { 1, 2 }, { 8, 9 }, stop, { 4, 5 }, { 20, 21 }, stop };
    EXPECT_EQ(written([&](auto out) { return ExpandStrokesPreserveWhiteSymmetrically(apart.data(), out, 3, 22, 2); }),
        (TBlock{ { 0, 5 }, { 6, 12 }, stop, { 1, 8 }, { 17, 22 }, stop }));
    // Taking 2 from each end leaves nothing of the first and last run, so their middle pixels (4 +
    // 7) / 2 = 5 and (20 + 24) / 2 = 22 remain. The second run keeps 16 by itself.
    const TBlock thin{ { 4, 7 }, { 14, 19 }, { 20, 24 }, stop };
    EXPECT_EQ(written([&](auto out) { return ContractStrokesPreserveBlackSymmetrically(thin.data(), out, 2, 1); }),
        (TBlock{ { 5, 6 }, { 16, 17 }, { 22, 23 }, stop }));
}

TEST(RleLine, CountsAgreeWithPixels)
{
    std::mt19937 random(3);
    for (int round = 0; round < 100; ++round) {
        const std::vector rows{ randomRow(random), randomRow(random), randomRow(random), randomRow(random) };
        const TBlock block = blockOf(rows);
        int runs[width + 1];
        short projection[width + 2]{};
        NumberOfVerticalStrokes(block.data(), runs, width, 4);
        ImageLine::CalculateProjection(block.data(), projection, width, 4, 0);

        int black = 0;
        int pieces = 0;
        for (int x = 0; x < width; ++x) {
            int columnRuns = 0;
            int columnBlack = 0;
            for (int y = 0; y < 4; ++y) {
                columnBlack += rows[y](x);
                columnRuns += rows[y](x) && (y == 0 || !rows[y - 1](x));
                // A run that enters the strip from the left counts from column 9: the run 5 to 12
                // is one piece with 3 black pixels.
                pieces += x >= 9 && x < 25 && rows[y](x) && (x == 9 || !rows[y](x - 1));
            }
            black += x >= 9 && x < 25 ? columnBlack : 0;
            ASSERT_EQ(runs[x], columnRuns);
            ASSERT_EQ(projection[x], columnBlack);
        }
        std::pair<int, int> strip;
        ScanStripInfo(block.data(), 9, 25, strip.first, strip.second, 4);
        ASSERT_EQ(strip, std::pair(pieces, black));
        ASSERT_EQ(BlackInRect(block.data(), 4, 9, 25), black);
    }
}

TEST(RleLine, DescribesABlock)
{
    // Six rows: the second holds one run, the fourth holds two and the others are empty.
    const TBlock block{ stop, { 4, 6 }, stop, stop, { 2, 5 }, { 7, 8 }, stop, stop, stop };
    const CRleStroke* const begin = block.data();
    const CRleStroke* const end = begin + block.size();
    int top = 0, bottom = 0, left = 0, right = 0;
    CalculateWhiteFields(begin, top, bottom, left, right, 6);
    EXPECT_EQ(std::tuple(top, bottom, left, right), std::tuple(1, 2, 2, 8));
    // With no ink in either row, both count as top margin, and left and right come out as INT_MAX
    // and 0.
    CalculateWhiteFields(end - 2, top, bottom, left, right, 2);
    EXPECT_EQ(std::tuple(top, bottom, left, right), std::tuple(2, 0, INT_MAX, 0));

    CLineInfo info[3];
    EXPECT_EQ(ScanLineInfo(begin + 1, info, 10, 3), end - 2);
    // For a width of 10, the run 4 to 6 leaves 4 white pixels on each side and has 2 black ones.
    // An empty row has margins as wide as the row.
    EXPECT_THAT(info, ElementsAre(CLineInfo{ 4, 4, 0, 2 }, CLineInfo{ 10, 10, 1, 0 }, CLineInfo{ 2, 2, 0, 4 }));

    int lineCount = 0;
    // The range stops inside the fourth row, so only three full rows count and the pointer
    // returned is the start of the fourth.
    EXPECT_EQ(CalculateLinesNumber(begin, begin + 6, lineCount), begin + 4);
    EXPECT_EQ(lineCount, 3);
    EXPECT_EQ(FindNextLine(begin, end, 6), end);
    EXPECT_EQ(FindNextLine(begin, end, 7), nullptr);

    EXPECT_TRUE(Check(begin, 8, 6));
    EXPECT_FALSE(Check(begin, 7, 6));
    EXPECT_FALSE(Check(begin, 32767, 6));
    // Touching runs, an empty run and a negative start are each rejected.
    for (const TBlock& bad :
        { TBlock{ { 2, 5 }, { 5, 8 }, stop }, TBlock{ { 3, 3 }, stop }, TBlock{ { -1, 3 }, stop } })
        EXPECT_FALSE(Check(bad.data(), 10, 1));
}

TEST(RleLine, ConvertsToBitsAndBack)
{
    constexpr int stride = 8;
    std::mt19937 random(4);
    for (int round = 0; round < 100; ++round) {
        const bool blackIsOne = round % 2 == 0;
        const std::vector rows{ randomRow(random), randomRow(random) };
        const TBlock block = blockOf(rows);
        // The filler makes bytes that the conversion fails to write show up below.
        std::vector<unsigned char> bits(2 * stride, 0x5A);
        ASSERT_EQ(RLE2BMP(block.data(), bits.data(), width, blackIsOne, 4, 2), block.data() + block.size());
        // The leftmost pixel is the highest bit of a byte: bit 10 is read from byte 1 with a shift
        // by 5. All 64 bits of a row are checked, so padding must have the value of white.
        for (int bit = 0; bit < 16 * stride; ++bit)
            ASSERT_EQ(bits[bit / 8] >> (7 - bit % 8) & 1, rows[bit / (8 * stride)](bit % (8 * stride)) == blackIsOne);

        // Only 5 bits of this byte are pixels, and flipping the other 3 shows that reading back
        // ignores them.
        bits[width / 8] ^= 0x07; // the padding bits of the last byte
        ASSERT_EQ(written([&](auto out) { return BMP2RLE(bits.data(), width, out, blackIsOne, 4, 2); }), block);
    }
}

TEST(ImageLine, ResamplesAValueLine)
{
    int division[5];
    ImageLine::CreateBrezenhamDivisionEx(2, 4, division, 2);
    // Bounds are i * 2 / 4 with halves rounded up. Equal neighbours make an empty cell, whose sum
    // is 0.
    EXPECT_THAT(division, ElementsAre(0, 1, 1, 2, 2));
    const short values[] = { 3, 1, 0, 0, 0, 2, 2, 0, 1, 1 };
    short sums[4];
    ImageLine::ShrinkImageLine(values, sums, 4, division);
    EXPECT_THAT(sums, ElementsAre(3, 0, 1, 0));

    ImageLine::CreateBrezenhamDivisionEx(10, 4, division, 2);
    EXPECT_THAT(division, ElementsAre(0, 3, 5, 8, 10));
    // The cells add up to 4, 0, 4 and 2, and a sum equal to the limit 2 counts as black.
    ImageLine::ShrinkImageLine(values, sums, 4, division);
    ImageLine::BinarizeImageLine(sums, 4, 2);
    EXPECT_EQ(written([&](auto out) { return ImageLine::ImageLine2RLE(sums, 4, out); }),
        (TBlock{ { 0, 1 }, { 2, 4 }, stop }));
    // Here each element has its own limit: 1, 0, 1, 1 against 3, 1, 0, 0 gives 0, 0, 1, 1.
    ImageLine::BinarizeImageLine(sums, 4, values);
    EXPECT_THAT(sums, ElementsAre(0, 0, 1, 1));
}

} // namespace
} // namespace RLELine
