#include "elements/grid/SplitEstimator.h"

#include "elements/grid/TableStructure.h"
#include "toolset/fuzzy/FuzzyInterval.h"
#include "toolset/geometry/RectComparers.h"
#include "toolset/profiles/Profiles.h"
#include "toolset/ranges/ArrayExt.h"
#include "toolset/ranges/Selection.h"

#include <paginax/platform/objects/ExtractedObjects.h>

#include <numeric>

namespace Paginax {
namespace {

// Up to this quality a band counts as cutting objects, even when it is empty.
constexpr CQuality veryBadContinuationQuality{ 128 };
// A clean band of this quality needs no second look at its kernel.
constexpr CQuality goodQuality{ 960 };
// A window well short of the wanted width is worth no more.
constexpr CQuality maxNarrowWindowQuality{ 768 };

// A clean band proves less when there is nothing for it to part.
constexpr CQuality oneSideFactor{ 819 };
constexpr CQuality freeFactor{ 512 };
constexpr CQuality lowFreeFactor{ 409 };

constexpr int minScore = -12;
constexpr int maxScore = 8;

// The windows sought in a white band: in pixels and in points at least, in line heights at most.
constexpr int minWhiteWindow = 4;
constexpr int minWhiteWindowInPuncts = 4;
constexpr int maxWhiteWindow = 3;
// In the kernel so many pixels will do.
constexpr int minKernelWindow = 3;

// Smaller words are noise. In line heights.
constexpr rational minWordSize{ 1, 3 };
// A bar or a strip of a picture that was taken for a word: its size, and the ink of each row, in line heights.
constexpr rational minBarHeight{ 3, 2 };
constexpr int minBarWidth = 16;
constexpr int minBarRowInk = 8;
constexpr int maxPlainShapeHoles = 3;

bool isLargeNonText(const CWordFragment& word, int lineHeight)
{
    if (word.XObjectInfo() != nullptr || word.Height() < minBarHeight.TruncOf(lineHeight)
        || word.Width() < minBarWidth * lineHeight || word.TextQuality() > WorstQuality
        || word.PunctuationQuality() > WorstQuality)
        return false;
    if (word.RasterInfo() == nullptr)
        return true;
    const CRasterStatistics& ink = word.RasterInfo()->Statistics();
    return ink.blackPixels >= WideProduct(std::max(minBarRowInk * lineHeight, word.Width() / 2), word.Height())
        && ink.holes > maxPlainShapeHoles;
}

// The band around a separator over the whole working area; empty when the separator has little to do with that area.
CSRect calculateRectToAdd(const CPageSeparator& separator, const CSRect& workingArea, int margin)
{
    const TAxis along = separator.Axis();
    const TAxis across = CrossAxis(along);
    const int minOverlap = std::min(2 * separator.Length() / 3, workingArea.Length(along) / 2);
    if (!workingArea.Interval(across).Contains(separator.Rect().Interval(across))
        || Overlap(separator.Rect(), workingArea, along) <= minOverlap)
        return {};
    return workingArea & workingArea.WithInterval(across, separator.Rect().Interval(across).Inflated(margin));
}

// The strips of the black and dotted separators of one direction. Words inside them are crumbs of the separators.
CArray<CSRect> fillSeparatorParts(
    const CSRect& workingArea, const IExtractedObjects& objects, int lineHeight, bool isVertical)
{
    CArray<CSRect> strips;
    const auto addStrips = [&](const auto& separators) {
        for (const CPageSeparator* separator : separators) {
            VEXO_ASSUME(separator->IsVertical() == isVertical);
            if (const CSRect strip = calculateRectToAdd(*separator, workingArea, lineHeight / 4 + 1); !strip.IsEmpty())
                strips.push_back(strip);
        }
    };
    addStrips(objects.BlackSeparators(isVertical));
    addStrips(objects.DottedSeparators(isVertical));

    SortBySide(strips, isVertical ? SD_Left : SD_Top);
    for (int i = SizeOf(strips) - 1; i > 0; --i) {
        if (strips[i - 1].Intersects(strips[i])) {
            strips[i - 1] |= strips[i];
            strips.erase(strips.begin() + i);
        }
    }
    return strips;
}

// The sums are the running totals of a band, beginning with 0.
int64_t findLeastWindowSum(const CArray<int64_t>& sums, int width)
{
    return MinOf(std::views::iota(width, SizeOf(sums)), [&](int end) { return sums[end] - sums[end - width]; });
}

// A quality, despite the name: high for a wide and empty window.
CQuality calcCutPenalty(
    int width, const CFuzzyThreshold<int>& wide, const CFuzzyThreshold<int>& narrow, int64_t objectsSum, int lineHeight)
{
    const CQuality widthQuality = wide.Above(width) | std::min(narrow.Above(width), maxNarrowWindowQuality);
    return FallingRamp(objectsSum, 0, lineHeight * width / 2) * widthQuality;
}

} // namespace

struct CSplitEstimator::CSeparation {
    CQuality Quality = WorstQuality;
    bool CutsObjects = true;
};

CSplitEstimator::CSplitEstimator(const CSRect& area, const IExtractedObjects* objects,
    std::span<const CWordFragment* const> words, const CTableStructure& table, bool isHorizontal)
    : area(area)
    , resolution(CPtr(objects)->Resolution())
    , lineHeight(table.GetLineHeight())
    , profileAxis(isHorizontal ? AX_Vertical : AX_Horizontal)
{
    createHisto(table.Rect(), *objects, words);
}

void CSplitEstimator::createHisto(
    const CSRect& tableRect, const IExtractedObjects& objects, std::span<const CWordFragment* const> words)
{
    CArray<CSRect> strips = fillSeparatorParts(area | tableRect, objects, lineHeight, false);
    AppendArray(fillSeparatorParts(area | tableRect, objects, lineHeight, true), strips);

    CProfileBuilder builder({ area.Start(profileAxis), area.End(profileAxis) + 1 });
    for (const CWordFragment* word : words) {
        if (word->IsVertical() || !word->Overlaps(area) || word->Rect().Contains(area)
            || word->Rect().MaxDimension() < minWordSize.TruncOf(lineHeight) || isLargeNonText(*word, lineHeight))
            continue;
        const CSRect part = word->Rect() & area;
        if (std::ranges::none_of(strips, [&](const CSRect& strip) { return strip.Contains(part); }))
            builder.Add(part.Interval(profileAxis), part.Length(CrossAxis(profileAxis)));
    }
    profile = builder.Build();
}

// As indexes, clipped to the profile.
CInterval CSplitEstimator::toProfile(CInterval coordinates) const
{
    return coordinates.Shifted(-area.Start(profileAxis)) & CInterval(0, SizeOf(profile));
}

CSplitEstimate CSplitEstimator::EstimateSplitPoint(
    const CSplitPoint& split, const CSplitPoint* previous, const CSplitPoint* next, bool lowerFreeFactor) const
{
    VEXO_ASSUME(split.PositionAxis() == profileAxis);
    auto [quality, cutsObjects] = getSplitContinuationQuality(split);
    TSplitPointProperty property = SPP_CutsObjects;
    if (quality > veryBadContinuationQuality) {
        const bool hasObjectsBefore = previous != nullptr && hasObjectsBetweenSplitPoints(*previous, split);
        const bool hasObjectsAfter = next != nullptr && hasObjectsBetweenSplitPoints(split, *next);
        if (hasObjectsBefore && hasObjectsAfter) {
            property = SPP_ObjectsOnBothSides;
        } else if (hasObjectsBefore || hasObjectsAfter) {
            property = SPP_ObjectsOnOneSide;
            quality *= oneSideFactor;
        } else {
            property = SPP_NoObjectsAround;
            quality *= lowerFreeFactor ? lowFreeFactor : freeFactor;
        }
    }
    return { cutsObjects ? SPP_CutsObjects : property, quality.ConvertToInt(minScore, maxScore) };
}

bool CSplitEstimator::hasObjectsBetweenSplitPoints(const CSplitPoint& first, const CSplitPoint& second) const
{
    const CInterval between = toProfile({ first.Rect().End(profileAxis), second.Rect().Start(profileAxis) });
    return std::ranges::any_of(
        std::span(profile).subspan(between.start, between.Length()), [](int value) { return value > 0; });
}

CSplitEstimator::CSeparation CSplitEstimator::getSplitContinuationQuality(const CSplitPoint& split) const
{
    return split.IsExplicit() ? estimateExplicitSplit(split) : estimateWhiteSplit(split);
}

// A rule may slant, so it is continued from its piece nearest to the area.
CSplitEstimator::CSeparation CSplitEstimator::estimateExplicitSplit(const CSplitPoint& split) const
{
    const TAxis along = split.Axis();
    const auto pieces = Filtered(split.GetSplitRects() | std::views::reverse, &CSplitRect::IsExplicit);
    const CSplitRect& nearest = *LeastBy(pieces, [&](const CSplitRect& piece) {
        const bool isBefore = area.Center(along) >= piece.Rect.Center(along);
        return std::max(0, GapBeyond(area, isBefore ? StartSide(along) : EndSide(along), piece.Rect));
    });

    const CInterval rule = nearest.Rect.Interval(profileAxis);
    const int minWidth = std::min(rule.Length() / 4, lineHeight / 8) + 1;
    const int slack = nearest.HasCause(SC_BlackSeparator) ? minWidth + 1 : 1;
    return estimateSeparation(toProfile(rule.Inflated(slack)), minWidth, rule.Length());
}

CSplitEstimator::CSeparation CSplitEstimator::estimateWhiteSplit(const CSplitPoint& split) const
{
    const CInterval band = toProfile(split.Across());
    const int minWidth =
        std::min(std::max(minWhiteWindow, FromPunctsToPixels(minWhiteWindowInPuncts, resolution)), band.Length());
    const int width = std::clamp(maxWhiteWindow * lineHeight, minWidth, band.Length());
    const CSeparation whole = estimateSeparation(band, minWidth, width);

    const CInterval kernel = toProfile(split.GetKernelRect().Interval(profileAxis));
    if (split.GetKernelRect().IsEmpty() || kernel.IsEmpty() || (whole.Quality >= goodQuality && !whole.CutsObjects))
        return whole;
    const int minKernelWidth = std::min(kernel.Length() / 2, minKernelWindow);
    const CSeparation inKernel = estimateSeparation(kernel, minKernelWidth, std::max(width - 1, minKernelWidth + 1));
    return whole.Quality <= inKernel.Quality ? inKernel : whole;
}

// The best window of the band, trying ever narrower ones. A band that the area's edge has cut short limits both widths.
CSplitEstimator::CSeparation CSplitEstimator::estimateSeparation(CInterval band, int minWidth, int width) const
{
    // A band that keeps nothing of the area parts nothing there, so it counts as cutting objects, not as clean.
    if (band.IsEmpty())
        return {};
    minWidth = std::min(minWidth, band.Length());
    width = std::clamp(width, minWidth, band.Length());
    const CFuzzyThreshold<int> wide{ minWidth - 1, width };
    const CFuzzyThreshold<int> narrow{ minWidth - 1, std::min(std::max(width / 2, minWidth + 1), 3 * minWidth) };

    CArray<int64_t> sums(band.Length() + 1);
    std::inclusive_scan(
        profile.begin() + band.start, profile.begin() + band.end, sums.begin() + 1, std::plus(), int64_t{});

    CQuality best = WorstQuality;
    for (; width >= minWidth; --width) {
        const int64_t objectsSum = findLeastWindowSum(sums, width);
        const CQuality quality = calcCutPenalty(width, wide, narrow, objectsSum, lineHeight);
        if (quality >= best && objectsSum == 0)
            return { quality, quality <= veryBadContinuationQuality };
        best = std::max(best, quality);
    }
    return { best, true };
}

} // namespace Paginax
