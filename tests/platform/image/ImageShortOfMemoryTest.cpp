// The skew search and the turns make their images through the platform's own allocation: their results are
// Leptonica's to the last pixel, and where memory runs short they throw std::bad_alloc and print nothing.
#include "support/ChildProcess.h"

#include "platform/image/Estimates.h"
#include "platform/image/Pix.h"
#include "platform/image/Rows.h"

#include <paginax/platform/base/Factory.h>
#include <paginax/platform/image/ImageTransformer.h>
#include <paginax/platform/image/MemoryImage.h>
#include <paginax/platform/image/Transformations.h>

#include <gmock/gmock.h>

#include <malloc.h>

#include <cmath>
#include <numbers>
#include <random>
#include <string>

namespace Image {
namespace {

// A page of text lines, turned by the degrees; black and white, or grey with its ink and ground a little uneven.
CPtr<IImage> linesPage(CSize size, double degrees, TColorType type = CT_BlackWhite)
{
    const auto regions = MakeObject<IPaintRegions>();
    // Boxes 14 pixels high stand for words, in rows 40 apart, starting a tenth of the page in from
    // the left and the top. They begin 80 pixels apart and are 60, 65 or 70 wide depending on the
    // row, which leaves gaps of 10 to 20. A page of 1203 x 901 gets 18 rows, from y = 90 to y =
    // 770, of 12 boxes each.
    for (int y = size.cy / 10; y + 14 <= size.cy * 9 / 10; y += 40) {
        for (int x = size.cx / 10; x + 60 <= size.cx * 9 / 10; x += 80)
            regions->Add(MakeRegion({ x, y, x + 60 + (y / 40) % 3 * 5, y + 14 }), CColorValue::Gray(40));
    }
    const CPtr<IImage> page = PaintImage(CreateImage(CT_Gray, { size.cx, size.cy, 300 }).Ptr(), regions);
    {
        const CPixels pixels = page->GetImageWriter<IPixelImageWriter>()->GetPixels();
        // The fixed seed gives the same unevenness on each run, so a failure can be repeated.
        std::mt19937 random(7);
        for (int y = 0; y < pixels.Height; ++y) {
            // Ground of 255 becomes 241 to 250 and ink of 40 becomes 40 to 59: both vary, yet they
            // stay far apart for the binarisation.
            for (uint8_t& level : std::span(pixels.Row(y), pixels.Width))
                level = static_cast<uint8_t>(level == 255 ? 250 - random() % 10 : level + random() % 20);
        }
    }
    // The angle goes in as whole hundredths of a degree, -2.4 as -240/100. The corners that the
    // turn uncovers get 245, which lies within the ground's 241 to 250 and so draws no strong edge
    // that a skew search could follow.
    const CPtr<IImage> turned = RotateImage(page, rational(std::lround(degrees * 100), 100), CColorValue::Gray(245));
    // The page is turned while it is still grey and binarised only afterwards. A type other than
    // CT_Gray gives a bitmap, CT_Color included.
    return type == CT_Gray ? turned : Binarize(turned.Ptr(), nullptr);
}

// Specks everywhere and no lines.
CPtr<IImage> specksPage(CSize size)
{
    const CPtr<IImage> page = CreateImage(CT_Gray, { size.cx, size.cy, 300 });
    const CPixels pixels = page->GetImageWriter<IPixelImageWriter>()->GetPixels();
    std::mt19937 random(11);
    // About one pixel in seven is black, wherever it falls, so no direction gathers the ink into
    // rows.
    for (int y = 0; y < pixels.Height; ++y) {
        for (uint8_t& level : std::span(pixels.Row(y), pixels.Width))
            level = random() % 7 == 0 ? 0 : 255;
    }
    return Binarize(page.Ptr(), nullptr);
}

// The skew as Leptonica's own sweep and search find it, with the same steps and bounds.
std::optional<rational> leptonicasSkew(const IImage& image, unsigned flags)
{
    // Leptonica's skew functions take 1-bit images only, so a grey or coloured page is binarised
    // first.
    const CPix pix = image.IsBlackWhite() ? ToPix(image) : ToPix(*Binarize(&image, nullptr));
    const float range = (flags & SF_WideRange) != 0 ? 30 : 7;
    float angle = 0;
    // A coarse sweep comes first, at a quarter of the size and in steps of one degree. A best
    // angle exactly at the end of the range means that the true one may lie beyond it, so a page
    // turned by 8.5 degrees is to give none within the default 7.
    if (pixFindSkewSweep(pix.get(), &angle, 4, range, 1) != 0 || std::abs(angle) == range)
        return std::nullopt;
    float confidence = 0;
    // The search proper sweeps at a quarter of the size, then halves its steps at half the size
    // until they reach 0.01 degrees. A peak with a confidence below 3 does not stand out enough to
    // count as a skew.
    if (pixFindSkewSweepAndSearch(pix.get(), &angle, &confidence, 4, 2, range, 1, 0.01F) != 0 || confidence < 3)
        return std::nullopt;
    // A tiny angle counts as level, which is an answer: 0 is not the same as no skew found.
    if (std::abs(angle) < 0.1F)
        return 0;
    return rational(std::lround(angle * 100), 100);
}

// Gives the optional angle as text, so that one comparison tells 0 ("0.000000") from no answer
// ("none") and a failure prints both sides. The same text serves as the verdict that a child
// process sends back.
std::string textOf(const std::optional<rational>& angle)
{
    return angle ? std::to_string(angle->ToDouble()) : "none";
}

TEST(ShortOfMemory, FindsTheSkewThatLeptonicaFinds)
{
    struct CCase {
        std::string Name;
        CPtr<IImage> Page;
        unsigned Flags = SF_Default;
    };
    // Apart from the turned pages, the cases cover the ways to no skew or a zero one: a level
    // page, a blank one, noise, and an angle beyond the range.
    std::vector<CCase> cases{ { "level", linesPage({ 1203, 901 }, 0) },
        { "blank", CreateImage(CT_BlackWhite, { 800, 600, 300 }) }, { "specks", specksPage({ 999, 777 }) },
        { "grey", linesPage({ 1100, 1301 }, -2.4, CT_Gray) },
        { "steeper than the range", linesPage({ 1200, 900 }, 8.5) },
        { "wide range", linesPage({ 1401, 1203 }, 12.3), SF_WideRange } };
    for (const double degrees : { -6.2, -3.05, -0.8, 0.3, 1.37, 4.5 })
        cases.push_back({ std::to_string(degrees), linesPage({ 1233, 1611 }, degrees) });
    // Equal answers of "none" would pass the comparison too, so the real skews are counted. Eight
    // of the twelve pages are turned by an angle within their range, and at least six must give
    // one that is not 0.
    int skewsFound = 0;
    for (const CCase& test : cases) {
        SCOPED_TRACE(test.Name);
        const std::optional<rational> found = FindSkewAngle(*test.Page, test.Flags);
        EXPECT_EQ(textOf(found), textOf(leptonicasSkew(*test.Page, test.Flags)));
        skewsFound += found.has_value() && *found != 0 ? 1 : 0;
    }
    // Else the cases would not show that the search itself is Leptonica's.
    EXPECT_GE(skewsFound, 6);
}

// The turn as Leptonica's own functions make it, to the size that the transformer gives.
CPix leptonicasTurn(const IImage& image, double degrees, const CColorValue& color, CSize size)
{
    CPix pix = ToPix(image);
    // Half of the growth goes on each side. Growth by an odd number would lose a pixel here, 31
    // giving 15 + 15, and the sizes would then differ. Where the size is the image's own, both
    // halves are 0 and no border is added.
    const int dx = (size.cx - image.GetWidth()) / 2;
    const int dy = (size.cy - image.GetHeight()) / 2;
    const int depth = pixGetDepth(pix.get());
    // The fill in the terms of the depth: in a bitmap 1 is black, in grey it is the brightness,
    // and for 32 bits composeRGBPixel replaces it with the packed colour.
    l_uint32 value = depth == 1 ? (IsDark(color) ? 1 : 0) : Brightness(color);
    if (depth == 32)
        composeRGBPixel(color.Red, color.Green, color.Blue, &value);
    // The border is added before the turn, so that the page turns about the centre of the grown
    // canvas and its corners have room.
    if (dx > 0 || dy > 0)
        pix = OwnPix(pixAddBorderGeneral(pix.get(), dx, dx, dy, dy, value));
    const auto radians = static_cast<float>(degrees * std::numbers::pi / 180);
    if (depth == 32)
        return OwnPix(pixRotateAMColor(pix.get(), radians, value));
    if (depth == 8)
        return OwnPix(pixRotateAMGray(pix.get(), radians, static_cast<l_uint8>(value)));
    // The limit of 0.1 radians is about 5.73 degrees: of the angles tested, 3.25 goes by shears,
    // while -5.8, about 0.101 radians, goes by sampling. Both functions take the same arguments,
    // so one call serves either.
    const auto rotate = std::abs(radians) <= 0.1 ? pixRotate3Shear : pixRotateBySampling;
    return OwnPix(rotate(pix.get(), pixGetWidth(pix.get()) / 2, pixGetHeight(pix.get()) / 2, radians,
        IsDark(color) ? L_BRING_IN_BLACK : L_BRING_IN_WHITE));
}

TEST(ShortOfMemory, TurnsAsLeptonicaTurns)
{
    // Odd sides make the centre of the turn a matter of rounding, 601 / 2 = 300, in which the two
    // sides of the comparison must agree.
    const CPtr<IImage> grey = linesPage({ 601, 433 }, 0, CT_Gray);
    const std::vector<CPtr<IImage>> pages{ Binarize(grey.Ptr(), nullptr), grey, ConvertToColorImage(grey.Ptr()) };
    for (const CPtr<IImage>& page : pages) {
        // The angles fall on both sides of the change from shears to sampling. The smallest, 0.04
        // degrees, is about 0.0007 radians, less than the 0.001 below which Leptonica returns the
        // image unturned.
        for (const double degrees : { 0.04, -1.5, 3.25, -5.8, 6.5, -17.0 }) {
            for (const CColorValue color :
                { CColorValue::White(), CColorValue::Black(), CColorValue::Rgb(200, 90, 30) }) {
                for (const bool grows : { false, true }) {
                    SCOPED_TRACE(testing::Message() << page->GetColorType() << ", " << degrees << " degrees, "
                                                    << Brightness(color) << ", " << grows);
                    const auto params = CreateObject<IImageRotationParams>(L"Image.RotationParams");
                    params->Angle = rational(std::lround(degrees * 100), 100);
                    params->Color = color;
                    params->GrowsCanvas = grows;
                    const CPtr<IImage> turned = RotateImage(page, params.Ptr());
                    // The expected turn uses the angle as rounded in the parameters, not the
                    // loop's own number, so that both turn by the same amount. Its size comes from
                    // the result, so this test does not check the rule for the size itself.
                    const CPix expected =
                        leptonicasTurn(*page, params->Angle.ToDouble(), color, RectOf(*turned).Size());
                    l_int32 same = 0;
                    // The return value tells whether the comparison could be made, and `same`
                    // tells its outcome. A failure of the first ends the test; a difference is
                    // noted and the next case runs.
                    ASSERT_EQ(pixEqual(ToPix(*turned).get(), expected.get(), &same), 0);
                    EXPECT_TRUE(same != 0);
                }
            }
        }
    }
}

// Every pixel at random.
CPtr<IImage> noisePage(TColorType type, CSize size)
{
    const CPtr<IImage> grey = CreateImage(CT_Gray, { size.cx, size.cy, 300 });
    const CPixels pixels = grey->GetImageWriter<IPixelImageWriter>()->GetPixels();
    // The seed comes from the size alone, so pages of one size start from the same grey noise
    // whatever their type: 31 x 33 is seeded with 245522.
    std::mt19937 random(static_cast<unsigned>(size.cx * 7919 + size.cy));
    for (int y = 0; y < pixels.Height; ++y) {
        for (uint8_t& level : std::span(pixels.Row(y), pixels.Width))
            level = static_cast<uint8_t>(random());
    }
    if (type == CT_BlackWhite)
        return ConvertToBWImage(grey.Ptr(), 127);
    return type == CT_Color ? ConvertToColorImage(grey.Ptr()) : grey;
}

TEST(ShortOfMemory, StretchesBySamplingAsLeptonicaSamples)
{
    // Each of the seven sizes is stretched to the six others, so a case may grow on one axis and
    // shrink on the other, as from 1 x 7 to 9 x 1. Widths of 31, 64 and 97 end a bitmap's row just
    // before, at and just after the edge of a 32-bit word.
    const std::vector<CSize> sizes{ { 1, 1 }, { 1, 7 }, { 9, 1 }, { 2, 3 }, { 31, 33 }, { 64, 40 }, { 97, 250 } };
    for (const TColorType type : { CT_BlackWhite, CT_Gray, CT_Color }) {
        for (const CSize source : sizes) {
            const CPtr<IImage> page = noisePage(type, source);
            for (const CSize result : sizes) {
                if (result == source)
                    continue;
                SCOPED_TRACE(testing::Message()
                    << type << ": " << source.cx << " x " << source.cy << " to " << result.cx << " x " << result.cy);
                const CPtr<IImage> stretched = StretchImage(page.Ptr(), result, 0, 0, SM_Nearest);
                const CPix expected = OwnPix(pixScaleBySamplingToSize(ToPix(*page).get(), result.cx, result.cy));
                l_int32 same = 0;
                ASSERT_EQ(pixEqual(ToPix(*stretched).get(), expected.get(), &same), 0);
                EXPECT_TRUE(same != 0);
            }
        }
    }
}

// Smoothing, as the page of uneven resolution is evened out: Leptonica's own where it interpolates, and where it
// doubles, quadruples or averages.
TEST(ShortOfMemory, StretchesSmoothlyAsLeptonicaStretches)
{
    const std::vector<CSize> sources{ { 1, 1 }, { 2, 3 }, { 31, 33 }, { 97, 250 } };
    const std::vector<std::pair<double, double>> scales{ { 1, 2 }, { 2, 1 }, { 1.5, 1 }, { 1, 0.75 }, { 0.7, 1 },
        { 3.3, 0.9 }, { 2, 2 }, { 4, 4 }, { 0.5, 0.6 }, { 1.01, 1 } };
    for (const TColorType type : { CT_Gray, CT_Color }) {
        for (const CSize source : sources) {
            const CPtr<IImage> page = noisePage(type, source);
            for (const auto& [scaleX, scaleY] : scales) {
                // Rounding alone keeps these pages at one pixel or more, as 1 x 0.5 rounds up to
                // 1; the floor matters only for scales below a half.
                const CSize size{ std::max(1, static_cast<int>(std::lround(source.cx * scaleX))),
                    std::max(1, static_cast<int>(std::lround(source.cy * scaleY))) };
                // Small pages can round back to their own size: at 1.01 a width of 31 stays 31,
                // and only the page 97 wide grows, to 98.
                if (size == source)
                    continue;
                SCOPED_TRACE(testing::Message()
                    << type << ": " << source.cx << " x " << source.cy << " to " << size.cx << " x " << size.cy);
                const CPtr<IImage> stretched = StretchImage(page.Ptr(), size, 0, 0, SM_Smooth);
                // The factors come from the rounded size, not from the scale: 97 at 1.5 becomes
                // 146, a factor of about 1.505. The two zeros turn Leptonica's sharpening off.
                CPix expected = OwnPix(
                    pixScaleGeneral(ToPix(*page).get(), static_cast<float>(size.cx) / static_cast<float>(source.cx),
                        static_cast<float>(size.cy) / static_cast<float>(source.cy), 0, 0));
                // Leptonica works out its size from the float factors and can miss the wanted one;
                // the remaining difference is then made up by sampling.
                if (pixGetWidth(expected.get()) != size.cx || pixGetHeight(expected.get()) != size.cy)
                    expected = OwnPix(pixScaleBySamplingToSize(expected.get(), size.cx, size.cy));
                l_int32 same = 0;
                ASSERT_EQ(pixEqual(ToPix(*stretched).get(), expected.get(), &same), 0);
                EXPECT_TRUE(same != 0);
            }
        }
    }
}

// The size of the image and a check sum of its pixels.
std::string digestOf(const IImage& image)
{
    const CPix pix = ToPix(image);
    // Multiplying before each addition makes the sum depend on the order of the words, so swapped
    // words show as well. It wraps at 64 bits, which is well defined for an unsigned type. Whole
    // words are read, so the bits that pad a row count too.
    uint64_t sum = 0;
    for (int y = 0; y < pixGetHeight(pix.get()); ++y) {
        for (const l_uint32 word : std::span(PixLine(pix.get(), y), pixGetWpl(pix.get())))
            sum = sum * 1'000'003 + word;
    }
    return std::to_string(image.GetWidth()) + " x " + std::to_string(image.GetHeight()) + ": " + std::to_string(sum);
}

// The heap keeps the large blocks that it frees for blocks of their size to come, unless told not to; a child would
// then find, within its limit, the memory that the test freed before it.
void returnBigBlocksOnFree()
{
    constexpr int largestKeptBlock = 128 * 1024;
    // Setting the threshold, even to its usual value, stops glibc from raising it as large blocks
    // are freed, so later blocks above 128 KB are still mapped on their own and unmapped when
    // freed. Call this before making the pages, so that their interim buffers go back as well.
    ASSERT_EQ(mallopt(M_MMAP_THRESHOLD, largestKeptBlock), 1);
    // Gives back what the heap already held free from earlier tests.
    malloc_trim(0);
}

enum class TPrinting { Quiet, LeptonicasOwn };

// Under every limit from where the work cannot start to where it fits, the work gives the result that it gives with
// memory to spare, or throws std::bad_alloc, and prints nothing unless it is said that Leptonica may.
void expectUnderEveryLimit(
    const std::function<std::string()>& work, int megabytesWanted, TPrinting printing = TPrinting::Quiet)
{
    // The reference comes from a child without a limit, so it is reached in the same way as the
    // verdicts compared with it.
    const std::string ample = Paginax::RunInChild(work).Verdict;
    int refused = 0;
    // Both ends are run, so a bound of 24 means 25 children, from 0 to 24 MB.
    for (int megabytes = 0; megabytes <= megabytesWanted; ++megabytes) {
        SCOPED_TRACE(std::to_string(megabytes) + " MB to spare");
        const Paginax::CChildRun run = Paginax::RunInChild(
            [&] {
                // Only std::bad_alloc becomes this verdict; any other exception leaves the lambda
                // and is not taken for a shortage of memory.
                try {
                    return work();
                } catch (const std::bad_alloc&) {
                    return std::string("out of memory");
                }
            },
            Paginax::CAddressSpaceLimit{ .SpareMegabytes = megabytes });
        EXPECT_TRUE(run.IsFinished);
        if (printing == TPrinting::Quiet) {
            EXPECT_EQ(run.StandardError, "");
        }
        EXPECT_THAT(run.Verdict, testing::AnyOf(ample, "out of memory"));
        refused += run.Verdict == "out of memory" ? 1 : 0;
    }
    // The two checks prove that the range spans the point where the work begins to fit: with a
    // bound of 24, between 1 and 24 of the 25 runs must be refused. If the work comes to need more
    // memory, the bound has to rise with it.
    EXPECT_GT(refused, 0) << "no limit was short of what the work needs";
    EXPECT_LT(refused, megabytesWanted + 1) << "no limit was enough for the work";
}

TEST(ShortOfMemory, FindsTheSkewOrRunsOutOfMemoryQuietly)
{
    if (!Paginax::CanLimitAddressSpace)
        GTEST_SKIP() << "the sanitizers cannot run with a limited address space";
    returnBigBlocksOnFree();
    // The page is made before any child starts, so the room to spare goes to the search alone. As
    // a bitmap it takes about 6 MB.
    const CPtr<IImage> page = linesPage({ 6000, 8000 }, 1.7);
    expectUnderEveryLimit([&] { return textOf(FindSkewAngle(*page, SF_Default)); }, 24);
}

TEST(ShortOfMemory, StretchesBySamplingOrRunsOutOfMemoryQuietly)
{
    if (!Paginax::CanLimitAddressSpace)
        GTEST_SKIP() << "the sanitizers cannot run with a limited address space";
    returnBigBlocksOnFree();
    const CPtr<IImage> grey = linesPage({ 1500, 1200 }, 0, CT_Gray);
    const std::vector<CPtr<IImage>> pages{ linesPage({ 5000, 4000 }, 0), ConvertToColorImage(grey.Ptr()) };
    for (const CPtr<IImage>& page : pages) {
        SCOPED_TRACE(page->GetColorType());
        // The bitmap grows to 7000 x 5000, about 4.4 MB, and the colour page to 2100 x 1500, about
        // 12.6 MB at four bytes a pixel, hence the higher bound for colour.
        const CSize size{ page->GetWidth() * 7 / 5, page->GetHeight() * 5 / 4 };
        expectUnderEveryLimit([&] { return digestOf(*StretchImage(page.Ptr(), size, 0, 0, SM_Nearest)); },
            page->IsBlackWhite() ? 16 : 30);
    }
}

// As a page of uneven resolution is evened out.
TEST(ShortOfMemory, StretchesSmoothlyOrRunsOutOfMemoryQuietly)
{
    if (!Paginax::CanLimitAddressSpace)
        GTEST_SKIP() << "the sanitizers cannot run with a limited address space";
    returnBigBlocksOnFree();
    const CPtr<IImage> grey = linesPage({ 1500, 1200 }, 0, CT_Gray);
    for (const CPtr<IImage>& page : { grey, ConvertToColorImage(grey.Ptr()) }) {
        SCOPED_TRACE(page->GetColorType());
        // Only the height doubles, as for a page scanned with half as many rows to the inch as
        // columns.
        const CSize size{ page->GetWidth(), page->GetHeight() * 2 };
        expectUnderEveryLimit([&] { return digestOf(*StretchImage(page.Ptr(), size, 0, 0, SM_Smooth)); }, 30);
    }
}

TEST(ShortOfMemory, TurnsOrRunsOutOfMemoryQuietly)
{
    if (!Paginax::CanLimitAddressSpace)
        GTEST_SKIP() << "the sanitizers cannot run with a limited address space";
    returnBigBlocksOnFree();
    // A bitmap takes a bit a pixel: it needs more of them for its turn to take megabytes.
    const CPtr<IImage> grey = linesPage({ 1500, 1200 }, 0, CT_Gray);
    const std::vector<CPtr<IImage>> pages{ linesPage({ 5000, 4000 }, 0), grey, ConvertToColorImage(grey.Ptr()) };
    for (const CPtr<IImage>& page : pages) {
        // A bitmap is turned by shears up to about 5.7 degrees and by sampling beyond; grey and colour by areas.
        const std::vector<double> angles = page->IsBlackWhite() ? std::vector{ 2.5, 6.5 } : std::vector{ 2.5 };
        for (const double degrees : angles) {
            SCOPED_TRACE(testing::Message() << page->GetColorType() << ", " << degrees << " degrees");
            const auto params = CreateObject<IImageRotationParams>(L"Image.RotationParams");
            params->Angle = rational(std::lround(degrees * 100), 100);
            params->GrowsCanvas = true;
            // The digest is taken inside the child, so the memory that it needs falls under the
            // limit together with the turn's.
            expectUnderEveryLimit(
                [&] { return digestOf(*RotateImage(page, params.Ptr())); }, page->IsBlackWhite() ? 16 : 40);
        }
    }
}

// Binarising and removing specks run out of memory as memory, never as the internal error; they are still Leptonica's
// own whole, and Leptonica prints where their memory cannot be had.
TEST(ShortOfMemory, BinarizesAndRemovesSpecksOrRunsOutOfMemory)
{
    if (!Paginax::CanLimitAddressSpace)
        GTEST_SKIP() << "the sanitizers cannot run with a limited address space";
    returnBigBlocksOnFree();
    const CPtr<IImage> grey = linesPage({ 1500, 1200 }, 0, CT_Gray);
    const CPtr<IImage> bitmap = linesPage({ 5000, 4000 }, 0);
    {
        SCOPED_TRACE("binarised");
        // With LeptonicasOwn the error output goes unchecked, but the result must still be the
        // full one or std::bad_alloc.
        expectUnderEveryLimit([&] { return digestOf(*Binarize(grey.Ptr(), nullptr)); }, 30, TPrinting::LeptonicasOwn);
    }
    {
        SCOPED_TRACE("specks removed");
        expectUnderEveryLimit(
            [&] { return digestOf(*RemoveGarbage(bitmap.Ptr(), nullptr, 3)); }, 30, TPrinting::LeptonicasOwn);
    }
}

} // namespace
} // namespace Image
