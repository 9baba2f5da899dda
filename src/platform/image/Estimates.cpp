#include "platform/image/Estimates.h"

#include "platform/image/Pix.h"
#include "platform/image/Rows.h"

#include <paginax/platform/image/Transformations.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <numeric>
#include <utility>

namespace Image {
namespace {

// About this many pixels pin a colour down to a level; a larger region is sampled on a grid.
constexpr double wantedSampleCount = 40'000;
// Grain and stains scatter a flat colour this many levels either way.
constexpr int backgroundSpread = 12;
// Dense text leaves more of its ground than this; a photograph has no colour so common.
constexpr rational minBackgroundShare{ 1, 3 };

// The skew is swept for on the page halved twice and refined on it halved once, each half a pixel where any of the
// four that it stands for is black. All in degrees.
constexpr float usualSkewRange = 7;
constexpr float wideSkewRange = 30;
constexpr float sweepStep = 1;
constexpr int anglePrecision = 100; // parts of a degree
constexpr float leastSearchStep = 1.0F / anglePrecision;
// Leptonica's own value, so that the shears are those of its skew search to the last bit.
constexpr float radiansPerDegree = 3.1415926535 / 180.;
// Leptonica's skew search starts its least and greatest scores from these: a least score above the first counts as it.
constexpr float unscoredLeast = 1e9F;
constexpr float unscoredGreatest = -1e9F;
// Leptonica's bounds of a score that it trusts: a best score below the first says that no lines were seen; a least
// score below the second, a share of height times width squared, that the page is all black with white specks.
constexpr float leastTrustedBestScore = 10000;
constexpr float leastScoreShare = 0.000002F;
// The rows that a shear carries past the top or the bottom do not count: a twentieth of the width, a tenth of the
// height at most, split between the two ends, and at least one row at each.
constexpr double skippedShareOfWidth = 0.05;
constexpr int skippedFractionOfHeight = 10;
// The search cannot tell a smaller angle from none, and answers a few hundredths for a perfectly level page.
constexpr float minSkewAngle = 0.1F;
// The best score over the worst; below this the rows' profile shows no lines.
constexpr float minSkewConfidence = 3;
// Nothing is left of a smaller image once it is reduced.
constexpr int minSkewImageSide = 32;

using CHistogram = std::array<int, 256>;

// Calls visit(y, columns) for every run of the region inside the image, on every `step`th row.
template<class TVisit>
void forEachRun(const IImage& image, const IRegion* region, int step, TVisit visit)
{
    const CRect bounds = region == nullptr ? RectOf(image) : region->SurroundingRect() & RectOf(image);
    for (int y = bounds.top + std::min(step, bounds.Height()) / 2; y < bounds.bottom; y += step) {
        if (region == nullptr) {
            visit(y, bounds.HorzInterval());
            continue;
        }
        for (const CRleStroke stroke : region->GetRuns(y))
            visit(y, CInterval(stroke.Start, stroke.End) & bounds.HorzInterval());
    }
}

CColorValue prevailingInk(const IImage& image, const IRegion* region)
{
    const auto reader = image.GetImageReader<IRLEImageReader>();
    int64_t area = 0;
    int64_t black = 0;
    forEachRun(image, region, 1, [&](int y, CInterval columns) {
        area += columns.Length();
        for (const CRleStroke stroke : reader->Line(y))
            black += columns.Overlap({ stroke.Start, stroke.End });
    });
    if (area == 0)
        return CColorValue::Undefined();
    return 2 * black > area ? CColorValue::Black() : CColorValue::White();
}

std::vector<CColorValue> samplePixels(const IImage& image, const IRegion* region, int step)
{
    const CSourcePixels pixels(image);
    std::vector<CColorValue> samples;
    forEachRun(image, region, step, [&](int y, CInterval columns) {
        for (int x = columns.start + std::min(step, columns.Length()) / 2; x < columns.end; x += step) {
            const uint8_t* pixel = pixels.Pixel(x, y);
            samples.push_back(
                pixels.BytesPerPixel == 1 ? CColorValue::Gray(*pixel) : CColorValue::Rgb(pixel[0], pixel[1], pixel[2]));
        }
    });
    return samples;
}

std::vector<CColorValue> sampleRegion(const IImage& image, const IRegion* region)
{
    int64_t area = 0;
    forEachRun(image, region, 1, [&](int, CInterval columns) { area += columns.Length(); });
    const int step = std::max(1, static_cast<int>(std::sqrt(static_cast<double>(area) / wantedSampleCount)));
    std::vector<CColorValue> samples = samplePixels(image, region, step);
    // Thin bands can slip between the rows of the grid.
    return samples.empty() ? samplePixels(image, region, 1) : samples;
}

// The range of brightness, as wide as a flat colour scatters, that holds the most samples; the lightest of equals.
CInterval densestLevels(std::span<const CColorValue> samples)
{
    CHistogram counts{};
    for (const CColorValue& sample : samples)
        counts[Brightness(sample)]++;

    constexpr int width = 2 * backgroundSpread + 1;
    CInterval best;
    int bestCount = 0;
    for (int start = 0; start + width <= std::ssize(counts); start++) {
        const int count = std::reduce(counts.begin() + start, counts.begin() + start + width);
        if (count >= bestCount) {
            best = { start, start + width };
            bestCount = count;
        }
    }
    return best;
}

uint8_t medianComponent(std::span<CColorValue> samples, uint8_t CColorValue::*component)
{
    const auto middle = samples.begin() + std::ssize(samples) / 2;
    std::ranges::nth_element(samples, middle, {}, component);
    return (*middle).*component;
}

// The skew search, as Leptonica's sweep and search compute it in single precision, so that its angles and
// confidences are Leptonica's; but on images that it makes through our own allocation, so that a page whose search
// does not fit throws std::bad_alloc rather than printing and passing for a page without lines. Leptonica shears
// within the images given, taking no memory.

// The 32 pixels of a row word in pairs: 16 pixels, the first in the highest of the low 16 bits, each black where
// either of its pair is.
l_uint32 pairsOf(l_uint32 word)
{
    l_uint32 bits = (word | word << 1) >> 1 & 0x55555555U;
    bits = (bits | bits >> 1) & 0x33333333U;
    bits = (bits | bits >> 2) & 0x0F0F0F0FU;
    bits = (bits | bits >> 4) & 0x00FF00FFU;
    return (bits | bits >> 8) & 0x0000FFFFU;
}

// Half the width and the height, odd ends dropped; a pixel is black where any of the four that it stands for is.
CPix halved(const PIX& source)
{
    CPix result = CreatePix(pixGetWidth(&source) / 2, pixGetHeight(&source) / 2, 1);
    const int sourceWords = pixGetWpl(&source);
    const int words = pixGetWpl(result.get());
    const int width = pixGetWidth(result.get());
    for (int y = 0; y < pixGetHeight(result.get()); ++y) {
        const l_uint32* upper = PixLine(&source, 2 * y);
        const l_uint32* lower = PixLine(&source, 2 * y + 1);
        l_uint32* line = PixLine(result.get(), y);
        for (int word = 0; word < words; ++word) {
            const auto half = [&](int index) {
                return index < sourceWords ? pairsOf(upper[index] | lower[index]) : l_uint32{ 0 };
            };
            line[word] = half(2 * word) << PixWordBits / 2 | half(2 * word + 1);
        }
        if (width % PixWordBits != 0)
            line[words - 1] &= ~l_uint32{ 0 } << (PixWordBits - width % PixWordBits);
    }
    return result;
}

int blackInRow(const PIX& pix, int y)
{
    const int width = pixGetWidth(&pix);
    const l_uint32* line = PixLine(&pix, y);
    int count = 0;
    for (int word = 0; word < width / PixWordBits; ++word)
        count += std::popcount(line[word]);
    if (width % PixWordBits != 0)
        count += std::popcount(line[width / PixWordBits] & ~l_uint32{ 0 } << (PixWordBits - width % PixWordBits));
    return count;
}

bool isBlank(const PIX& pix)
{
    for (int y = 0; y < pixGetHeight(&pix); ++y) {
        if (blackInRow(pix, y) != 0)
            return false;
    }
    return true;
}

// How sharply the black of the rows changes from row to row: the lines of text stand out most where they lie level.
float differentialSquareSum(const PIX& pix)
{
    const int height = pixGetHeight(&pix);
    const int skipped =
        std::min(height / skippedFractionOfHeight, static_cast<int>(skippedShareOfWidth * pixGetWidth(&pix)));
    const int skippedAtEachEnd = std::max(skipped / 2, 1);
    float sum = 0;
    int previous = blackInRow(pix, skippedAtEachEnd - 1);
    for (int y = skippedAtEachEnd; y < height - skippedAtEachEnd; ++y) {
        const int black = blackInRow(pix, y);
        const float difference = static_cast<float>(black) - static_cast<float>(std::exchange(previous, black));
        sum += difference * difference;
    }
    return sum;
}

// An image and a canvas of its size, which holds each of its shears in turn.
class CShearScores {
public:
    explicit CShearScores(CPix image)
        : image(std::move(image))
        , sheared(CreatePix(pixGetWidth(this->image.get()), pixGetHeight(this->image.get()), 1))
    {
    }

    const PIX& Image() const { return *image; }

    // The score of the image sheared down by the angle, the left edge held.
    float At(float degrees)
    {
        pixVShearCorner(sheared.get(), image.get(), radiansPerDegree * degrees, L_BRING_IN_WHITE);
        return differentialSquareSum(*sheared);
    }

private:
    CPix image;
    CPix sheared;
};

struct CSkewScore {
    float Angle = 0;
    float Score = 0;
};

struct CSkewFound {
    float Angle = 0;
    float Confidence = 0;
};

// The best angle of whole steps across the range, the first of equals; none where it lies at an end of the range,
// as it does where the lines are steeper than the range.
std::optional<CSkewScore> bestOfSweep(CShearScores& scores, float range)
{
    const auto count = static_cast<int>(2.0 * range / sweepStep + 1);
    CSkewScore best{ 0, unscoredGreatest };
    int bestIndex = 0;
    for (int index = 0; index < count; ++index) {
        const float angle = -range + static_cast<float>(index) * sweepStep;
        const float score = scores.At(angle);
        if (score > best.Score) {
            best = { angle, score };
            bestIndex = index;
        }
    }
    if (bestIndex == 0 || bestIndex == count - 1)
        return std::nullopt;
    return best;
}

// Halves the step about the best angle until it is as fine as the angles are given; the confidence is the best score
// over the least of all that were tried.
CSkewFound searchAround(CShearScores& scores, CSkewScore swept, float range)
{
    float centre = swept.Angle;
    std::array<float, 5> window{};
    window[2] = scores.At(centre);
    window[0] = scores.At(centre - sweepStep);
    window[4] = scores.At(centre + sweepStep);
    float least = std::min({ unscoredLeast, window[2], window[0], window[4] });
    float best = swept.Score;
    for (float step = 0.5F * sweepStep; step >= leastSearchStep; step = 0.5F * step) {
        window[1] = scores.At(centre - step);
        window[3] = scores.At(centre + step);
        least = std::min({ least, window[1], window[3] });
        int bestIndex = 1;
        best = window[1];
        for (int index = 2; index < 4; ++index) {
            if (window[index] > best) {
                best = window[index];
                bestIndex = index;
            }
        }
        window = { window[bestIndex - 1], 0, best, 0, window[bestIndex + 1] };
        centre = centre + step * static_cast<float>(bestIndex - 2);
    }

    const int width = pixGetWidth(&scores.Image());
    const int height = pixGetHeight(&scores.Image());
    const float leastTrusted =
        leastScoreShare * static_cast<float>(width) * static_cast<float>(width) * static_cast<float>(height);
    CSkewFound found{ centre, least > leastTrusted ? best / least : 0 };
    if (centre > -range + 2 * range - sweepStep || centre < -range + sweepStep || best < leastTrustedBestScore)
        found.Confidence = 0;
    return found;
}

} // namespace

CColorValue FindBackgroundColor(const IImage& image, const IRegion* region)
{
    if (image.IsBlackWhite())
        return prevailingInk(image, region);

    std::vector<CColorValue> samples = sampleRegion(image, region);
    const int sampleCount = static_cast<int>(samples.size());
    const CInterval levels = densestLevels(samples);
    std::erase_if(samples, [&](const CColorValue& sample) { return !levels.Contains(Brightness(sample)); });
    if (samples.empty() || std::ssize(samples) < minBackgroundShare.CeilOf(sampleCount))
        return CColorValue::Undefined();
    return CColorValue::Rgb(medianComponent(samples, &CColorValue::Red), medianComponent(samples, &CColorValue::Green),
        medianComponent(samples, &CColorValue::Blue));
}

std::optional<rational> FindSkewAngle(const IImage& image, unsigned flags)
{
    if (RectOf(image).MinDimension() < minSkewImageSide)
        return std::nullopt;
    CShearScores search(halved(*(image.IsBlackWhite() ? ToPix(image) : ToPix(*Binarize(&image, nullptr)))));
    CShearScores sweep(halved(search.Image()));
    if (isBlank(sweep.Image()))
        return std::nullopt;
    const float range = (flags & SF_WideRange) != 0 ? wideSkewRange : usualSkewRange;
    const std::optional<CSkewScore> swept = bestOfSweep(sweep, range);
    if (!swept)
        return std::nullopt;
    const CSkewFound found = searchAround(search, *swept, range);
    if (found.Confidence < minSkewConfidence)
        return std::nullopt;
    if (std::abs(found.Angle) < minSkewAngle)
        return 0;
    return rational(std::lround(found.Angle * anglePrecision), anglePrecision);
}

} // namespace Image
