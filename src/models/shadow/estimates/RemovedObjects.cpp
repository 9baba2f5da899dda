/*
 * Judges what a region takes away from the page. One entry point groups long parallel rules, axis
 * by axis, and reports a cut table when the region holds some rules of a group whole and only
 * touches others. The other walks the rectangles of the difference between two regions and adds up
 * weights for content and noise. Its count of cut rules is carried from rectangle to rectangle, so
 * a rule cut early makes later cuts along the same axis weigh more.
 */
#include "models/shadow/estimates/ShadowEstimates.h"

#include "elements/separators/SeparatorVariant.h"
#include "toolset/geometry/RectComparers.h"
#include "toolset/geometry/RegionPredicates.h"
#include "toolset/imaging/RegionOperations.h"
#include "toolset/ranges/Selection.h"
#include "toolset/runtime/AnalysisCancellation.h"

namespace Paginax {
namespace {

// A table's rules are longer than this many line heights, end together, and lie well apart.
constexpr int minRuleLength = 4;
constexpr int parallelEndsToleranceInPuncts = 7;
constexpr int minParallelDistanceInPuncts = 32;

// One cut rule may be the shadow's edge; more of them are a table.
constexpr int separatorWeight = 4;
constexpr int furtherCutSeparatorWeight = 16;
// Words are weighed in quarters of a square of half a line height.
constexpr int weightOfWordUnit = 4;

void appendLongEnoughSeparatorsInsideRect(
    const auto& separators, const CSRect& rect, int minLength, CArray<CSeparatorVariant>& result)
{
    for (const auto* separator : separators.GetRectObjects(rect)) {
        // A rule that crosses the border of rect is left out, as no region within rect could hold
        // it whole. The length test is strict: at a line height of 20, a rule of 80 pixels fails
        // and one of 81 passes.
        if (separator->IsInsideRect(rect) && separator->Length() > minLength)
            result.emplace_back(separator);
    }
}

bool hasRemovedParallelSeparators(
    const CShadedPage& page, CArray<CSeparatorVariant> separators, const Image::IRegion* region)
{
    // The margin of half a line height at both ends makes a rule that stops right at the region's
    // border count as cut.
    const auto isWhole = [&](const CSeparatorVariant& rule) {
        return region->Contains(rule.Rect().InflatedAlong(rule.Axis(), page.LineHeight / 2));
    };
    while (!separators.empty()) {
        PollAnalysisCancellation();
        const CSeparatorVariant first = separators.front();
        // Matching the first rule with itself removes at least one rule per pass, so the loop
        // ends. The first rule is a copy because the extraction changes the array.
        auto group = ExtractIf(separators, [&](const CSeparatorVariant& next) {
            return next == first
                || CSeparatorVariant::AreSeparatorsParallel(first, next, page.ToPixels(parallelEndsToleranceInPuncts),
                    page.ToPixels(minParallelDistanceInPuncts));
        });
        // Rules wholly outside the region are dropped before counting, or a table left out as a
        // unit would look cut.
        std::erase_if(group, [&](const CSeparatorVariant& rule) { return !region->HasIntersection(rule.Rect()); });
        const int wholeCount = CountIf(group, isWhole);
        // With five rules touched, one to four whole ones mean a cut table; none or all five do
        // not.
        if (0 < wholeCount && wholeCount < SizeOf(group))
            return true;
    }
    return false;
}

void calcWordsWeight(
    const CSRect& rect, const CArray<const CWordFragment*>& words, int kernelLineHeight, CObjectsDifference& weights)
{
    // The lower bound of 1 keeps the division below valid for a line height of -1, 0 or 1. At a
    // height of 20 the unit is 100 pixels, so 800 pixels of a word give a size of 32.
    const int64_t unit = Square(std::max(kernelLineHeight / 2, 1));
    for (const CWordFragment* word : words) {
        const int64_t area = ObjectRectIntersectionArea(word, rect);
        if (area == 0)
            continue;
        const int64_t size = weightOfWordUnit * area / unit;
        const CQuality text = word->TextQuality();
        // The added 1 lets even a tiny overlap count on both sides, whatever the word's quality.
        weights.ContentWeight += 1 + (text | text).RoundedPartOf(size);
        weights.NoiseWeight += 1 + text.Complement().RoundedPartOf(size);
    }
}

int calcGoodSeparatorsWeight(const CSRect& rect, const auto& separators, int& cutCount)
{
    int weight = 0;
    for (const CPageSeparator* separator : separators.GetRectObjects(rect)) {
        const bool isCut = Overlap(separator->Rect(), rect, separator->Axis()) < separator->Length();
        // The count is read before it is raised, so the first cut rule still weighs 4: two cut
        // rules and a whole one give 4 + 16 + 4 = 24.
        weight += isCut && cutCount > 0 ? furtherCutSeparatorWeight : separatorWeight;
        cutCount += isCut;
    }
    return weight;
}

} // namespace

bool hasRemovedTableSeparators(const CShadedPage& page, const Image::IRegion* region)
{
    const CSRect& rect = page.Context.GetRect();
    const int minLength = minRuleLength * page.LineHeight;
    for (const bool isVertical : { true, false }) {
        CArray<CSeparatorVariant> rules;
        appendLongEnoughSeparatorsInsideRect(page.Objects().BlackSeparators(isVertical), rect, minLength, rules);
        appendLongEnoughSeparatorsInsideRect(page.Objects().GradientSeparators(isVertical), rect, minLength, rules);
        SortBySide(rules, isVertical ? SD_Left : SD_Top);
        if (hasRemovedParallelSeparators(page, std::move(rules), region))
            return true;
    }
    return false;
}

// Rules add to the content only, so a difference without words stays slight however many rules it
// holds.
CObjectsDifference calcObjectsDifference(
    const CShadedPage& page, int kernelLineHeight, const Image::IRegion* first, const Image::IRegion* second)
{
    const IExtractedObjects& objects = page.Objects();
    CObjectsDifference weights;
    std::array<int, AllAxes.size()> cutCounts{};
    for (const CSRect& rect : ImageWrapper::GetRegionRects(first->Subtracted(second))) {
        auto words = objects.WordFragments().GetRectObjects(rect);
        page.collectVertWordFragmentsInRect(rect, words);
        calcWordsWeight(rect, words, kernelLineHeight, weights);
        for (const bool isVertical : { false, true }) {
            int& cutCount = cutCounts[isVertical];
            weights.ContentWeight += calcGoodSeparatorsWeight(rect, objects.BlackSeparators(isVertical), cutCount);
            weights.ContentWeight += calcGoodSeparatorsWeight(rect, objects.DottedSeparators(isVertical), cutCount);
            weights.ContentWeight += calcGoodSeparatorsWeight(rect, objects.GradientSeparators(isVertical), cutCount);
        }
        // The sums are partial after this exit, so they serve for comparison with the threshold,
        // not as totals.
        if (weights.IsSurelyNotable())
            break;
    }
    return weights;
}

} // namespace Paginax
