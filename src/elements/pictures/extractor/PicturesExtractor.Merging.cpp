// How far a hypothesis reaches: it merges with its like and takes in the objects it touches, but swallows no good text.
#include "elements/pictures/extractor/PicturesExtractor.Hypothesis.h"

#include "elements/pictures/PictureQualityCalculator.h"
#include "toolset/geometry/RectComparers.h"
#include "toolset/geometry/Rects.h"
#include "toolset/geometry/RegionPredicates.h"

namespace Paginax {
namespace {

// A paragraph's own quality also tells how tidily it is set, which matters little here.
constexpr CQuality minOwnQualityFactor{ 682 };
// A thin shape spoils a paragraph beyond its own pixels.
constexpr int shapedNoiseWeight = 3;
// So much sure text between two pictures keeps them apart. In squared line heights.
constexpr int minSeparatingTextArea = 16;
// Hypotheses on one level are near within so many widths of the narrower one.
constexpr int maxNearGapInWidths = 2;
// Noise that covers this share of a paragraph leaves nothing of its quality.
constexpr rational maxNoiseShare{ 1, 4 };
// In line heights: a paragraph lower or smaller than the least size is no text; it is surely text from the sure height
// and the sure size on.
constexpr rational minTextSize{ 1, 4 };
constexpr rational sureTextHeight{ 3, 4 };
constexpr rational sureTextSize{ 5, 4 };
// The line heights, or interline distances, that text has: from a quarter of the measure to four times it, and none
// beyond sixteen times.
constexpr rational minPlausibleShare{ 1, 4 };
constexpr int maxSurePlausibleRatio = 4;
constexpr int maxPlausibleRatio = 16;
// A paragraph joins a hypothesis that it reaches into by more than this. In line heights.
constexpr rational paragraphSlack{ 3, 4 };

// How far each kind of object may lie from a hypothesis that takes it in, across and along it, and how far it must
// reach into the hypothesis. In line heights; a negative gap asks for an overlap.
constexpr int separatorHorzGap = 4;
constexpr int separatorVertGap = 2;
constexpr int zoneHorzGap = 2;
constexpr int zoneVertGap = 1;
constexpr rational textureOverlap{ 1, 2 };
constexpr rational lineOverlap{ 1, 8 };
constexpr int lineHorzGap = 1;
constexpr int lineVertGap = -1;

// Paragraphs of these qualities stop the growth over stray lines, and that over faint tones.
constexpr CQuality minQualityAgainstLines{ 682 };
constexpr CQuality minQualityAgainstGradient{ 16 };

} // namespace

// An object joins when it overlaps the hypothesis on one axis by more than that axis's overlap, and lies within the gap
// on the other; a negative gap asks for an overlap. It must bring in no more than that area of paragraphs that good.
struct CPicturesExtractor::CMergeParams {
    int minHorzOverlap = 0;
    int maxHorzGap = 0;
    int minVertOverlap = 0;
    int maxVertGap = 0;
    CQuality minParagraphQuality;
    int64_t maxParagraphsArea = 0;

    bool ShouldMergeObject(const CSRect& rect, const CRectangularArea& object) const
    {
        return object.Overlaps(rect, maxHorzGap, -minVertOverlap) || object.Overlaps(rect, -minHorzOverlap, maxVertGap);
    }
};

CQuality CPicturesExtractor::calculateParagraphQuality(const CParagraphDocumentModelObject& paragraph) const
{
    const CSRect& rect = paragraph.Rect();
    const int64_t noiseArea = SumOf(noiseWordFragmentsMap.GetRectObjects(rect), [&](const CWordFragment* word) {
        return std::min(
            IntersectionArea(word->Rect(), rect), shapedNoiseWeight * ObjectRectIntersectionArea(word, rect));
    });
    return FallingRamp(noiseArea, 0, maxNoiseShare.TruncOf(rect.Area()))
        * (CPictureQualityCalculator::CalculateParagraphQuality(paragraph)
            * paragraph.GetQuality().Softened(minOwnQualityFactor));
}

// For being tiny, or set in a size or a spacing that text does not have.
void CPicturesExtractor::penalizePictureParagraphs()
{
    const auto plausibleFor = [](int size) {
        const int least = minPlausibleShare.TruncOf(size);
        return CFuzzyInterval(-least, least, maxSurePlausibleRatio * size, maxPlausibleRatio * size);
    };
    const int leastSize = minTextSize.TruncOf(lineHeight);
    for (auto& [paragraph, quality] : pictureParagraphs) {
        quality *= RisingRamp(paragraph->Height(), leastSize, sureTextHeight.TruncOf(lineHeight));
        quality *= RisingRamp(paragraph->Rect().MaxDimension(), leastSize, sureTextSize.TruncOf(lineHeight));
        quality *= plausibleFor(lineHeight).Contains(paragraph->GetLineHeight());
        if (paragraph->GetInterlineDistance() != -1)
            quality *= plausibleFor(paragraph->GetLineHeight()).Contains(paragraph->GetInterlineDistance());
    }
}

void CPicturesExtractor::expandByIntersectedParagraphs(CHypotheses& hypotheses) const
{
    const int slack = paragraphSlack.TruncOf(lineHeight);
    for (CPictureHypothesis& hypothesis : hypotheses) {
        hypothesis.rect |= GetBoundingRect(Filtered(pictureParagraphs,
            [&](const CPictureParagraph& text) { return text.paragraph->Overlaps(hypothesis.rect, -slack, -slack); }));
    }
    SortByTop(hypotheses);
}

// Joins those on one level. They are sorted by top, and stay so.
void CPicturesExtractor::mergeIntersectedVerticallyHypotheses(CHypotheses& hypotheses, bool nearOnly)
{
    // From the bottom up, so that whatever is merged away lies near the end.
    CHypotheses below;
    for (CPictureHypothesis& current : hypotheses | std::views::reverse) {
        auto other = below.rbegin();
        while (other != below.rend() && current.rect.VertInterval().Intersects(other->rect.VertInterval())) {
            const int maxGap = maxNearGapInWidths * std::min(current.rect.Width(), other->rect.Width());
            if (nearOnly && !CRectangularArea(current.rect).OverlapsHorizontally(other->rect, maxGap)) {
                ++other;
                continue;
            }
            current.MergeWith(*other);
            below.erase(std::next(other).base());
            other = below.rbegin();
        }
        below.push_back(std::move(current));
    }
    std::ranges::reverse(below);
    hypotheses = std::move(below);
}

// Neither a rule nor much sure text lies between them.
bool CPicturesExtractor::canMergeHypothesisVertically(
    const CPictureHypothesis& upper, const CPictureHypothesis& lower) const
{
    const CSRect gap = CSRect::FromIntervals(
        upper.rect.HorzInterval() | lower.rect.HorzInterval(), { upper.rect.bottom, lower.rect.top });
    const auto spansGap = [&](const CBlackSeparator* rule) {
        return rule->ContainsHorizontally(gap) && gap.VertInterval().Contains(rule->Rect().VertInterval());
    };
    if (std::ranges::any_of(extractedObjects->HorzBlackSeparators().GetRectObjects(gap), spansGap))
        return false;

    const auto isSure = [](const CPictureParagraph& text) { return text.quality >= MinSurePictureParagraphQuality; };
    const auto startsBelowGap = [&](const CPictureParagraph& text) { return text.Rect().top >= gap.bottom; };
    const auto endsBelowUpper = [&](const CPictureParagraph& text) { return text.Rect().bottom > gap.top; };
    auto textBetween = pictureParagraphs | std::views::reverse | std::views::filter(isSure)
        | std::views::drop_while(startsBelowGap) | std::views::filter(endsBelowUpper);
    return TotalArea(textBetween) < minSeparatingTextArea * Square(lineHeight);
}

// Joins neighbours across the gaps between them. They are sorted by top, and no two are on one level.
void CPicturesExtractor::mergeHypothesesVertically(CHypotheses& hypotheses) const
{
    CHypotheses below;
    for (CPictureHypothesis& upper : hypotheses | std::views::reverse) {
        if (!below.empty()) {
            const CPictureHypothesis& lower = below.back();
            VEXO_ASSUME(!upper.rect.VertInterval().Intersects(lower.rect.VertInterval()));
            if (!shouldAbortMergeByXRasterInfo(upper, lower) && canMergeHypothesisVertically(upper, lower)) {
                upper.MergeWith(lower);
                below.pop_back();
            }
        }
        below.push_back(std::move(upper));
    }
    std::ranges::reverse(below);
    hypotheses = std::move(below);
}

void CPicturesExtractor::mergeHypotheses(CHypotheses& hypotheses) const
{
    SortByTop(hypotheses);
    mergeIntersectedVerticallyHypotheses(hypotheses, false);
    mergeHypothesesVertically(hypotheses);
}

// The text that the growth would newly touch.
int64_t CPicturesExtractor::calculateMergedParagraphsArea(
    const CSRect& rect, const CSRect& enlarged, CQuality minQuality) const
{
    VEXO_ASSUME(rect.IsEmpty() || enlarged.Contains(rect));
    return TotalArea(pictureParagraphs | std::views::filter([&](const CPictureParagraph& text) {
        return text.quality >= minQuality && !text.Rect().Intersects(rect) && text.Rect().Intersects(enlarged);
    }));
}

// Takes in the first object that may join. Those that are settled either way leave the array.
bool CPicturesExtractor::mergeIntersectedObjects(CSRect& rect, CAreas& unprocessed, const CMergeParams& params) const
{
    bool hasGrown = false;
    for (const CRectangularArea*& object : unprocessed) {
        if (object->IsInsideRect(rect)) {
            object = nullptr;
        } else if (params.ShouldMergeObject(rect, *object)) {
            const CSRect enlarged = rect | std::exchange(object, nullptr)->Rect();
            if (calculateMergedParagraphsArea(rect, enlarged, params.minParagraphQuality) <= params.maxParagraphsArea) {
                rect = enlarged;
                hasGrown = true;
                break;
            }
        }
    }
    CompressArray(unprocessed);
    return hasGrown;
}

void CPicturesExtractor::mergeHypothesisWithIntersectedObjects(
    CPictureHypothesis& hypothesis, CAreas objects, const CMergeParams& params) const
{
    while (mergeIntersectedObjects(hypothesis.rect, objects, params)) { }
}

bool CPicturesExtractor::mergeHypothesisWithObjects(CPictureHypothesis& hypothesis, const CNearbyObjects& objects) const
{
    const CSRect initial = hypothesis.rect;
    const int64_t letterArea = Square(lineHeight);
    mergeHypothesisWithIntersectedObjects(
        hypothesis, objects.boxAreas, { .minParagraphQuality = MinSurePictureParagraphQuality });
    mergeHypothesisWithIntersectedObjects(hypothesis, objects.freeSeparators,
        { .maxHorzGap = separatorHorzGap * lineHeight,
            .maxVertGap = separatorVertGap * lineHeight,
            .minParagraphQuality = MinTextPictureParagraphQuality,
            .maxParagraphsArea = letterArea });
    mergeHypothesisWithIntersectedObjects(hypothesis, objects.invertedZones,
        { .maxHorzGap = zoneHorzGap * lineHeight,
            .maxVertGap = zoneVertGap * lineHeight,
            .minParagraphQuality = MinTextPictureParagraphQuality,
            .maxParagraphsArea = letterArea });
    mergeHypothesisWithIntersectedObjects(hypothesis, objects.textureAreas,
        { .minHorzOverlap = textureOverlap.TruncOf(lineHeight),
            .minVertOverlap = textureOverlap.TruncOf(lineHeight),
            .minParagraphQuality = MinTextPictureParagraphQuality,
            .maxParagraphsArea = letterArea });
    mergeHypothesisWithIntersectedObjects(hypothesis, objects.paragraphLines,
        { .minHorzOverlap = lineOverlap.TruncOf(lineHeight),
            .maxHorzGap = lineHorzGap * lineHeight,
            .minVertOverlap = lineOverlap.TruncOf(lineHeight),
            .maxVertGap = lineVertGap * lineHeight,
            .minParagraphQuality = minQualityAgainstLines });
    return hypothesis.rect != initial;
}

// Whether any of them grew.
bool CPicturesExtractor::mergeHypothesesWithObjects(CHypotheses& hypotheses, const CNearbyObjects& objects) const
{
    bool hasChanged = false;
    for (CPictureHypothesis& hypothesis : hypotheses)
        hasChanged |= mergeHypothesisWithObjects(hypothesis, objects);
    return hasChanged;
}

// The band of the region between the nearest text, table or chart above and below the hypothesis.
CSRect CPicturesExtractor::calculateMaxRectWithoutParagraphs(const CPictureHypothesis& hypothesis) const
{
    const CSRect& rect = hypothesis.rect;
    CArray<CSRect> limits = structureRects;
    for (const auto& [paragraph, quality] : pictureParagraphs) {
        if (paragraph->OverlapsVertically(rect))
            AppendArray(RectsOf(paragraph->GetLines()), limits);
        else
            limits.push_back(paragraph->Rect());
    }

    CSRect band = regionRect;
    for (const CSRect& limit : limits) {
        if (limit.VertInterval().Intersects(rect.VertInterval()))
            continue;
        if (limit.CenterY() < rect.top)
            band.top = std::max(band.top, limit.bottom);
        else
            band.bottom = std::min(band.bottom, limit.top);
    }
    for (const TSide side : { SD_Left, SD_Right }) {
        if (hypothesis.HasBoundSeparator(side))
            band.SetSide(side, rect.Side(side));
    }
    return band;
}

// Takes in the faint tones that adjoin it above and below, where no frame ends it.
bool CPicturesExtractor::expandHypothesisByGradientObjects(CPictureHypothesis& hypothesis) const
{
    const CSRect initial = hypothesis.rect;
    const CSRect band = calculateMaxRectWithoutParagraphs(hypothesis);
    const int minSize = FromPunctsToPixels(1, extractedObjects->Resolution()) + 1;
    const CMergeParams params{ .maxHorzGap = minSize,
        .maxVertGap = FromPunctsToPixels(2, extractedObjects->Resolution()),
        .minParagraphQuality = minQualityAgainstGradient };

    for (const TSide side : { SD_Top, SD_Bottom }) {
        const CSRect strip = band.WithSide(OppositeSide(side), hypothesis.rect.Side(side));
        if (hypothesis.HasBoundSeparator(side) || strip.IsEmpty())
            continue;
        CAreas components;
        extractedObjects->GradientComponents().GetRectObjects(strip, components);
        std::erase_if(components, [&](const CRectangularArea* component) {
            return component->Rect().MaxDimension() < minSize || !component->IsInsideRect(band);
        });
        mergeHypothesisWithIntersectedObjects(hypothesis, std::move(components), params);
    }
    return hypothesis.rect != initial;
}

bool CPicturesExtractor::expandHypothesesByGradientObjects(CHypotheses& hypotheses) const
{
    bool hasChanged = false;
    for (CPictureHypothesis& hypothesis : hypotheses)
        hasChanged |= expandHypothesisByGradientObjects(hypothesis);
    return hasChanged;
}

void CPicturesExtractor::defineHypothesisBounds(CPictureHypothesis& hypothesis, const CBoxes& boxes) const
{
    for (const CSeparatorsBox& box : boxes) {
        const auto distanceAt = [&](TSide side) { return std::abs(Inset(box.Rect(), side, hypothesis.rect)); };
        if (MaxOf(AllSides, distanceAt) <= lineHeight / 2)
            hypothesis.boundBox = &box;
    }
}

void CPicturesExtractor::defineHypothesesBounds(CHypotheses& hypotheses, const CBoxes& boxes) const
{
    for (CPictureHypothesis& hypothesis : hypotheses)
        defineHypothesisBounds(hypothesis, boxes);
}

} // namespace Paginax
