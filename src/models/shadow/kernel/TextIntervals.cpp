#include "models/shadow/kernel/TextIntervals.h"

#include "toolset/fuzzy/Qualities.h"
#include "toolset/profiles/Profiles.h"
#include "toolset/ranges/Statistics.h"

namespace Paginax {
namespace {

// The floor of a profile is this many times lower than its typical value.
constexpr int profileFloorRatio = 10;

// Two columns are one body when each is so many times wider than their gap.
constexpr int minLengthToGapRatio = 4;

// An outermost column is weak when it falls short of the fullest one in both quality and amount.
constexpr CQuality weakEdgeQualityShare{ 768 };
constexpr int weakEdgeCountRatio = 8;

// The strip of a facing page is narrow: the page and its widest column are so many times wider.
constexpr int pageToShadowRatio = 3;
constexpr int columnToShadowRatio = 2;

constexpr CQuality goodIntervalQuality{ 512 };
// The bands beside the good ones need this share of their quality.
constexpr CQuality extensionFraction{ 716 };
// A band counts twice as much for each of these that it falls short of, so that a patchy body asks less of its edges.
constexpr std::array weightDoublingQualities{ CQuality{ 128 }, CQuality{ 256 }, CQuality{ 512 } };

void dropEnds(CEstimatedTextIntervals& intervals, bool first, bool last)
{
    if (last)
        intervals.pop_back();
    if (first)
        intervals.erase(intervals.begin());
}

bool shouldFilterShadowInterval(CSInterval inner, CSInterval interval, CSInterval neighbour, int maxLength)
{
    VEXO_ASSUME(!inner.IsEmpty() && !interval.IsEmpty() && !neighbour.IsEmpty());
    const int length = interval.Length();
    return !inner.Contains(interval) && pageToShadowRatio * length < inner.Length()
        && length < maxLength / columnToShadowRatio && length / 2 < interval.Gap(neighbour);
}

} // namespace

CArray<CSInterval> findProfileIntervals(std::span<const int> profile, int origin)
{
    const std::optional<int> median = MedianOf(Filtered(profile, [](int value) { return value > 0; }));
    if (!median)
        return {};
    return FindRuns(profile, origin, [&](int value) { return value > *median / profileFloorRatio; });
}

void mergeHorzTextIntervals(CArray<CSInterval>& intervals)
{
    for (bool isChanged = true; std::exchange(isChanged, false);) {
        for (int i = SizeOf(intervals) - 1; i > 0; --i) {
            CSInterval& previous = intervals[i - 1];
            const CSInterval next = intervals[i];
            if (std::min(previous.Length(), next.Length()) >= minLengthToGapRatio * previous.Gap(next)) {
                previous.end = next.end;
                intervals.erase(intervals.begin() + i);
                isChanged = true;
            }
        }
    }
}

void filterHorzTextIntervalsByQuality(CEstimatedTextIntervals& intervals)
{
    if (intervals.empty())
        return;
    const CEstimatedTextInterval fullest = *BestBy(intervals, &CEstimatedTextInterval::TotalCount);
    const CQuality minQuality{ MaxOf(intervals, &CEstimatedTextInterval::TotalQuality).Value() / 2 };
    std::erase_if(intervals, [&](const auto& interval) { return interval.TotalQuality() < minQuality; });
    if (intervals.size() < 2)
        return;

    const auto isWeak = [&](const CEstimatedTextInterval& interval) {
        return interval.TotalQuality() < fullest.TotalQuality() * weakEdgeQualityShare
            && interval.TotalCount() < fullest.TotalCount() / weakEdgeCountRatio;
    };
    dropEnds(intervals, isWeak(intervals.front()), isWeak(intervals.back()));
}

void filterShadowHorzTextIntervals(CSInterval skewUnshaded, int margin, CEstimatedTextIntervals& intervals)
{
    const CSInterval inner = skewUnshaded.Inflated(-margin);
    if (intervals.size() < 2 || inner.IsEmpty())
        return;
    const int maxLength = MaxOf(intervals, [](const auto& estimated) { return estimated.Interval.Length(); });
    const auto isShadow = [&](int index, int neighbour) {
        return shouldFilterShadowInterval(inner, intervals[index].Interval, intervals[neighbour].Interval, maxLength);
    };
    const int last = SizeOf(intervals) - 1;
    dropEnds(intervals, isShadow(0, 1), isShadow(last, last - 1));
}

std::optional<CSInterval> findVertTextInterval(const CEstimatedTextIntervals& intervals, bool isInverted)
{
    const auto qualityOf = [&](const CEstimatedTextInterval& band) { return band.Estimate(isInverted).Quality; };
    const auto isGood = [&](const CEstimatedTextInterval& band) { return qualityOf(band) >= goodIntervalQuality; };
    const auto weightOf = [&](const CEstimatedTextInterval& band) {
        const int doublings = CountIf(weightDoublingQualities, [&](CQuality bound) { return qualityOf(band) < bound; });
        return band.Interval.Length() << doublings;
    };

    auto first = std::ranges::find_if(intervals, isGood);
    if (first == intervals.end())
        return std::nullopt;
    auto end = std::find_if(intervals.rbegin(), intervals.rend(), isGood).base();

    const CQuality minQuality =
        CQuality::CombineQualities(QualityPiecesOf(std::span(first, end), qualityOf, weightOf)) * extensionFraction;
    while (end != intervals.end() && qualityOf(*end) >= minQuality)
        ++end;
    while (first != intervals.begin() && qualityOf(*std::prev(first)) >= minQuality)
        --first;
    return CSInterval(first->Interval.start, std::prev(end)->Interval.end);
}

int calculateTextCount(const CEstimatedTextIntervals& intervals, bool isInverted, CSInterval range)
{
    return SumOf(intervals, [&](const CEstimatedTextInterval& band) {
        const bool meetsRange = band.Interval.end >= range.start && band.Interval.start < range.end;
        return meetsRange ? band.Estimate(isInverted).Count : 0;
    });
}

} // namespace Paginax
