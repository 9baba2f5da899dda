/*
 * Finds the runs of low values in a profile and thins out such gaps by place, width and the text
 * beside them. The filters change the caller's list itself. The one that weighs the text needs the
 * gaps in order and apart, since it measures the text from the end of one gap to the start of the
 * next.
 */
#include "elements/xycut/splitters/GapIntervals.h"

#include "toolset/fuzzy/FuzzyInterval.h"
#include "toolset/profiles/Profiles.h"
#include "toolset/ranges/Selection.h"

namespace Paginax::GapIntervals {
namespace {

// A gap much narrower than the widest belongs to a later split.
constexpr rational minShareOfLongest{ 1, 2 };

// Word spaces line up by chance through a few lines, but not through this many.
constexpr int sureTextDepth = 5;
// Added to the depths, to limit the width asked of a gap between single words.
constexpr int textDepthBias = 2;
// How the width of a gap is rated, in parts of the width asked of it.
constexpr rational worstGapWidth{ 1, 2 };
constexpr rational bestGapWidth{ 3, 2 };
constexpr CQuality minGapQuality{ 512 };

int widenedForDepth(int width, int depth)
{
    // A width of 12 becomes 7 * 12 / 3 = 28 beside a single line, and stays 12 from five lines on.
    return std::max(width, (sureTextDepth + textDepthBias) * width / (depth + textDepthBias));
}

CQuality calculateIntervalQuality(const CIntervals& gaps, int index, const CProfile& text, int minGapWidth)
{
    const auto depthOver = [&](int start, int end) { return MaxOf(text.Over({ start, end }), std::identity(), 0); };
    const CSInterval gap = gaps[index];
    const int depthBefore = depthOver(index == 0 ? text.Extent.start : gaps[index - 1].end, gap.start);
    const int depthAfter = depthOver(gap.end, index + 1 == SizeOf(gaps) ? text.Extent.end : gaps[index + 1].start);
    // A gap at the edge of the extent has no text on one side and so divides nothing.
    if (depthBefore == 0 || depthAfter == 0)
        return WorstQuality;
    // Both sides widen the width in turn: 12 with a single line on either side becomes 28, then
    // 65, and the ramp runs from 32 to 97.
    const int width = widenedForDepth(widenedForDepth(minGapWidth, depthAfter), depthBefore);
    return RisingRamp(gap.Length(), worstGapWidth.TruncOf(width), bestGapWidth.TruncOf(width));
}

} // namespace

std::span<const int> CProfile::Over(CSInterval range) const
{
    VEXO_ASSUME(range.Length() >= 0 && Extent.Contains(range));
    // With an extent from 100, the range from 150 to 200 gives the 50 values from index 50.
    return std::span(Values).subspan(range.start - Extent.start, range.Length());
}

CIntervals findHistogramLEIntervals(const CProfile& profile, CSInterval range, int threshold)
{
    return FindRuns(profile.Over(range), range.start, [&](int value) { return value <= threshold; });
}

CIntervals filterBoundIntervals(CSInterval bounds, int distance, CIntervals& intervals)
{
    CIntervals nearBounds = ExtractIf(intervals, [&](CSInterval interval) {
        return interval.start <= bounds.start + distance || interval.end >= bounds.end - distance;
    });
    std::ranges::reverse(nearBounds);
    return nearBounds;
}

void filterIntervalsByLength(CIntervals& intervals, int minLength)
{
    std::erase_if(intervals, [&](CSInterval interval) { return interval.Length() < minLength; });
}

void filterIntervalsByClusterLength(CIntervals& intervals)
{
    // Rounded up, so that a longest gap of 15 sets the limit at 8 and one of 7 goes.
    filterIntervalsByLength(intervals, minShareOfLongest.CeilOf(MaxOf(intervals, &CSInterval::Length, 0)));
}

void filterTextIntervalsByLength(CIntervals& gaps, const CProfile& text, int minGapWidth)
{
    const auto qualityOf = [&](int index) { return calculateIntervalQuality(gaps, index, text, minGapWidth); };
    CArray<CQuality> qualities = Mapped(std::views::iota(0, SizeOf(gaps)), qualityOf);
    while (!gaps.empty()) {
        const int worst = IndexOfLeast(qualities);
        if (qualities[worst] >= minGapQuality)
            break;
        gaps.erase(gaps.begin() + worst);
        qualities.erase(qualities.begin() + worst);
        // The removal joins the text on its two sides into one stretch, whose depth may now ask
        // less width of the gaps next to it. The gap that followed has moved to the worst index,
        // hence these two positions.
        for (const int neighbour : { worst - 1, worst }) {
            if (0 <= neighbour && neighbour < SizeOf(gaps))
                qualities[neighbour] = qualityOf(neighbour);
        }
    }
}

CSRect estimateIntervalInBlockRect(const CRxycBlock& block, CSInterval interval, TAxis axis)
{
    // In a notched block a band within the bounds can still miss the exact region, which gives an
    // empty rectangle.
    return block.GetExactRegion()->Intersected(block.Rect().WithInterval(axis, interval))->Rect();
}

void filterIntervalsOutOfBlock(const CRxycBlock& block, TAxis axis, CIntervals& intervals)
{
    std::erase_if(
        intervals, [&](CSInterval interval) { return estimateIntervalInBlockRect(block, interval, axis).IsEmpty(); });
}

} // namespace Paginax::GapIntervals
