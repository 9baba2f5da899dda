/*
 * Scores a region by weighing the text lines found in it against the specks left over, and rates
 * it as a picture with a classifier. A text query first becomes a request that names the page, the
 * region and the reading flags; extractLines answers it from the cache or by a new extraction, and
 * the penalty or the lines come from that result. Both caches only grow, and what their keys leave
 * out, such as the right-to-left flag, must not change in the context.
 */
#include "competition/comparators/shadow/ShadowRegionMeasures.h"

#include "elements/lines/LinesExtractor.h"
#include "models/transformed/cjk/CjkDocumentModelInstance.h"
#include "toolset/ranges/Selection.h"

#include <paginax/platform/layout/Classification.h>
#include <paginax/platform/objects/ExtractedObjects.h>

namespace Paginax {
namespace {

// A line is worth its length in heights, times a rating in this range over the divisor for its sign.
constexpr int worstLineRating = -128;
constexpr int bestLineRating = 384;
// The best line gives 384 / 256 = 1.5 for each height of its length, so one 20 heights long is
// worth 30.
constexpr int goodLineDivisor = 256;
constexpr int badLineDivisor = 64;

// Left-over words are counted in squares of this side. More of them than this are sure noise.
constexpr int garbageUnitInPuncts = 3;
constexpr int maxGarbage = 10;
constexpr int noiseBonus = 10;

// Of the good text's worth: garbage begins to matter, and drowns the text.
constexpr rational harmlessGarbage{ 1, 30 };
constexpr rational drowningGarbage{ 1, 3 };
constexpr int minTextWorth = 2;
// These two caps bound the text score to 3 * 10 = 30 points either way.
constexpr int maxCountedLines = 3;
constexpr int maxPointsPerLine = 10;

// Where no trained classifier can speak, less white around a region makes it a picture.
constexpr CFuzzyThreshold lenientIsolation{ rational(0), rational(1) };

} // namespace

bool HasVerticalText(const CFoundTextBlock& block)
{
    const Folimar::ITextOrientation* orientation = block.GetTextOrientation();
    VEXO_ASSUME(orientation != nullptr);
    return orientation->ReadingType() == Folimar::TRT_Vertical;
}

bool CShadowRegionMeasures::CCachedLineExtractionResult::IsSutableRequest(const CLinesRequest& other) const
{
    return Request.PageObjects == other.PageObjects && Request.IsInverted == other.IsInverted
        && Request.IsVerticalCjk == other.IsVerticalCjk && Request.Region->IsEqualTo(other.Region);
}

int CShadowRegionMeasures::objectsInShadowRegionPenalty(
    const Image::IRegion* region, const CFoundTextBlock& block, const CDocumentModelInstance& instance)
{
    return objectsInShadowRegionPenalty(createRequest(region, block, instance), false);
}

int CShadowRegionMeasures::objectsInShadowRegionPenalty(const Image::IRegion* region, bool ignoreGarbage)
{
    return objectsInShadowRegionPenalty(
        CLinesRequest{ context.GetPageObjects(), region, false, context.Has(DMCA_CjkText) }, ignoreGarbage);
}

const CLineExtractionResult& CShadowRegionMeasures::extractLinesInFoundBlock(
    const CFoundTextBlock& block, const CDocumentModelInstance& instance)
{
    CLinesRequest request = createRequest(block.GetRegion(), block, instance);
    // The block's own direction replaces the context's CJK flag. The flag is part of the cache
    // key, so a penalty request for the same region may need an extraction of its own.
    request.IsVerticalCjk = HasVerticalText(block);
    return extractLines(request);
}

CQuality CShadowRegionMeasures::getPictureQuality(const Image::IRegion* region)
{
    const auto* cached =
        FirstThat(pictureClassificationCache, [&](const auto& entry) { return entry.IsSutableRequest(region); });
    if (cached != nullptr)
        return cached->Quality;
    const CQuality quality = getPictureClassifier().EstimateQuality(region, CLT_General);
    pictureClassificationCache.push_back({ region, quality });
    return quality;
}

// Vertical text of a CJK instance is read on its turned page.
auto CShadowRegionMeasures::createRequest(const Image::IRegion* region, const CFoundTextBlock& block,
    const CDocumentModelInstance& instance) const -> CLinesRequest
{
    CLinesRequest request{ context.GetPageObjects(), region, block.GetInversionType() == Folimar::IT_Inverted,
        context.Has(DMCA_CjkText) };
    const auto* cjk = DynamicCast<CCjkDocumentModelInstance>(&instance);
    if (cjk != nullptr && HasVerticalText(block)) {
        // The turned page has its own coordinates, so the region goes through the image to reach
        // it and is then clipped to that page. The page must be set first, as the conversion uses
        // it. Something of the region must be left after clipping.
        request.PageObjects = cjk->GetVertPageObjects();
        request.Region = request.PageObjects->FromImage(*context.GetPageObjects()->ToImage(*region))
                             ->Intersected(request.PageObjects->ExtractedObjects()->PageRect());
        VEXO_ASSUME(!request.Region->IsEmpty());
    }
    return request;
}

const CLineExtractionResult& CShadowRegionMeasures::extractLines(const CLinesRequest& request)
{
    const auto* cached =
        FirstThat(lineExtractionCache, [&](const auto& entry) { return entry.IsSutableRequest(request); });
    if (cached != nullptr)
        return cached->Result;
    CLinesExtractor extractor(
        request.Region, request.PageObjects, {}, request.IsInverted, request.IsVerticalCjk, context.Has(DMCA_RtlText));
    extractor.ProhibitDropCaps(true);
    CLineExtractionResult result;
    extractor.Extract(result);
    // A deque leaves its elements in place when it grows at the end, so references handed out
    // earlier stay valid.
    lineExtractionCache.push_back({ request, std::move(result) });
    return lineExtractionCache.back().Result;
}

int CShadowRegionMeasures::objectsInShadowRegionPenalty(const CLinesRequest& request, bool ignoreGarbage)
{
    const CLineExtractionResult& text = extractLines(request);
    int good = 0;
    int64_t garbage = 0;
    for (const auto& line : text.Lines) {
        const int rating = line->GetQuality().ConvertToInt(worstLineRating, bestLineRating);
        if (rating >= 0)
            good += RoundDivHalfAway(rating * line->Width(), goodLineDivisor * line->Height());
        else
            garbage += RoundDivHalfAway(rating * line->Width(), badLineDivisor * line->Height());
    }
    // The lower limit of one pixel keeps the divisor from being zero at a low resolution. The
    // division is made word by word and rounds down, so specks smaller than one square add
    // nothing, however many there are.
    const int64_t unit =
        Square(std::max(1, FromPunctsToPixels(garbageUnitInPuncts, request.PageObjects->Resolution())));
    garbage += SumOf(text.WordFragments, [&](const CWordFragment* word) { return word->Area() / unit; });
    if (ignoreGarbage)
        garbage = 0;
    // This comes before the look at the text, so more than 10 squares of garbage outweigh even
    // good lines.
    if (garbage > maxGarbage)
        return noiseBonus;
    if (good < minTextWorth)
        return 0;
    const int points = std::min(SizeOf(text.Lines), maxCountedLines) * std::min(good + 1, maxPointsPerLine);
    // Three lines worth 30 in all give 30 points, with garbage limits of 1 and 10: garbage of 1
    // yields -30, and garbage of 10 yields 30.
    return RisingRamp(garbage, harmlessGarbage.TruncOf(good), drowningGarbage.TruncOf(good))
        .ConvertToInt(-points, points);
}

const CPictureClassifier& CShadowRegionMeasures::getPictureClassifier()
{
    if (!pictureClassifier) {
        const Folimar::IPageObjects* page = context.GetPageObjects();
        // Built on the first picture query and then kept, so its settings are chosen once for the
        // page.
        pictureClassifier.emplace(page, page->ExtractionParams());
        pictureClassifier->UseClassifier = !page->IsPhotographed();
        pictureClassifier->UseIsolationBonus = true;
        if (page->GradientImages() == nullptr)
            pictureClassifier->IsolationThreshold = lenientIsolation;
    }
    return *pictureClassifier;
}

} // namespace Paginax
