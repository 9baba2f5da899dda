#include "platform/image/Estimates.h"

#include "platform/image/Pix.h"
#include "platform/image/Rows.h"

#include <paginax/platform/image/Transformations.h>

#include <array>
#include <cmath>
#include <numeric>

namespace Image {
namespace {

// About this many pixels pin a colour down to a level; a larger region is sampled on a grid.
constexpr double wantedSampleCount = 40'000;
// Grain and stains scatter a flat colour this many levels either way.
constexpr int backgroundSpread = 12;
// Dense text leaves more of its ground than this; a photograph has no colour so common.
constexpr rational minBackgroundShare{ 1, 3 };

// The skew is swept for on the page reduced four times and refined on it reduced twice. All in degrees.
constexpr int sweepReduction = 4;
constexpr int searchReduction = 2;
constexpr float usualSkewRange = 7;
constexpr float wideSkewRange = 30;
constexpr float sweepStep = 1;
constexpr int anglePrecision = 100; // parts of a degree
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

// Whether the sweep over the range finds its best angle inside it. Where the best lies at an end, the search warns on
// the standard error and answers without confidence; the sweep alone says so quietly, and fails where the search
// would find nothing either.
bool isSweptInside(PIX* pix, float range)
{
    float angle = 0;
    return pixFindSkewSweep(pix, &angle, sweepReduction, range, sweepStep) == 0 && std::abs(angle) != range;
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
    const CPix pix = image.IsBlackWhite() ? ToPix(image) : ToPix(*Binarize(&image, nullptr));
    const float range = (flags & SF_WideRange) != 0 ? wideSkewRange : usualSkewRange;
    if (!isSweptInside(pix.get(), range))
        return std::nullopt;
    float angle = 0;
    float confidence = 0;
    // Leptonica reports a blank page as a failure.
    const int failed = pixFindSkewSweepAndSearch(
        pix.get(), &angle, &confidence, sweepReduction, searchReduction, range, sweepStep, 1.0F / anglePrecision);
    if (failed != 0 || confidence < minSkewConfidence)
        return std::nullopt;
    if (std::abs(angle) < minSkewAngle)
        return 0;
    return rational(std::lround(angle * anglePrecision), anglePrecision);
}

} // namespace Image
