// Cutting noise off above and below the text. Headers and footers lie there, so only what is surely noise goes.
#include "models/shadow/expert/ShadowExpert.h"

#include "models/shadow/description/ShadowGeometry.h"
#include "models/shadow/expert/NoiseProfiles.h"
#include "toolset/fuzzy/FuzzyInterval.h"
#include "toolset/geometry/Rects.h"
#include "toolset/profiles/Histogram.h"

#include <numeric>

namespace Paginax {
namespace {

// The outermost rows go in any case when their noise outweighs their text so much; at the bottom only a band of the
// height of a scanner's edge, in points.
constexpr CFuzzyThreshold topNoiseToText{ rational(1, 2), rational(1) };
constexpr CQuality minTopNoiseQuality{ 410 };
constexpr CFuzzyThreshold bottomNoiseToText{ rational(1, 3), rational(2) };
constexpr CFuzzyInterval bottomNoiseHeight{ 14, 20, 40, 50 };
constexpr CQuality minBottomNoiseQuality{ 513 };

// Rows are noise when their text is doubtful; so many times more noise leave nothing of it.
constexpr CQuality minTextRowsQuality{ 512 };
constexpr int hopelessNoiseRatio = 5;

// A block of text, in line heights: its words, its size, and how far it may differ from the rectangle asked about.
constexpr rational textWordHeightFloor(1, 4);
constexpr int textWordHeightLimit = 3;
constexpr int minTextPartHeight = 6;
constexpr int minTextPartWidth = 10;
constexpr int maxTextPartOverhang = 4;
constexpr int maxTextPartShift = 3;

// `words` are those that overlap the rectangle.
bool isProbablyTextPart(const CSRect& rect, const CArray<const CWordFragment*>& words, int lineHeight, bool isInverted)
{
    const CSRect block = GetBoundingRect(Filtered(words, [&](const CWordFragment* word) {
        return word->IsInverted() == isInverted && textWordHeightFloor * lineHeight < word->Height()
            && word->Height() < textWordHeightLimit * lineHeight && HasPixelsInside(*word, rect);
    }));
    const auto fitsSide = [&](TSide side) {
        const int overhang = -Inset(rect, side, block);
        return AxisOf(side) == AX_Horizontal ? overhang <= maxTextPartOverhang * lineHeight
                                             : std::abs(overhang) <= maxTextPartShift * lineHeight;
    };
    return block.Height() >= minTextPartHeight * lineHeight && block.Width() >= minTextPartWidth * lineHeight
        && std::ranges::all_of(AllSides, fitsSide);
}

// In 64 bits: for ten lines of small type 1000 pixels wide the sum of squares already passes 32 bits.
int64_t dotProduct(const CArray<int>& first, const CArray<int>& second)
{
    return std::inner_product(first.begin(), first.end(), second.begin(), int64_t{}, std::plus(), WideProduct);
}

// The best balance of text kept and noise removed; nothing when the margin has no noise.
std::optional<int> findBalancedCut(const CNoiseProfiles& profiles, TSide side)
{
    const CSInterval margin = profiles.Margin(side);
    if (margin.IsEmpty() || profiles.NoiseIn(margin) == 0)
        return std::nullopt;
    return margin.start
        + getMaximumProfilePosition(calculateVertQualityProfile(prepareSideProfiles(profiles, side), side));
}

bool isOutermostIntervalNoise(const CNoiseProfiles& profiles, TSide side, int resolution)
{
    if (profiles.Intervals.empty())
        return false;
    const CSInterval rows = side == SD_Top ? profiles.Intervals.front() : profiles.Intervals.back();
    if (profiles.Kernel.Overlap(rows) > 0)
        return false;
    if (profiles.TextIn(rows) == 0)
        return true;

    const rational noiseToText(profiles.NoiseIn(rows), profiles.TextIn(rows));
    if (side == SD_Top)
        return topNoiseToText.Above(noiseToText) >= minTopNoiseQuality;
    return bottomNoiseHeight.InPixels(resolution).Contains(rows.Length()) * bottomNoiseToText.Above(noiseToText)
        >= minBottomNoiseQuality;
}

} // namespace

CSInterval CShadowExpert::findDenoisedVertInterval(
    const CNoiseProfiles& profiles, CSInterval topCut, CSInterval bottomCut, bool& top, bool& bottom) const
{
    const int size = profiles.Size();
    const int start = top ? 0 : cutTop(profiles, topCut, top).value_or(0);
    const int end = bottom ? size : cutBottom(profiles, bottomCut, bottom).value_or(size);
    return { start, end };
}

std::optional<int> CShadowExpert::cutTop(const CNoiseProfiles& profiles, CSInterval separator, bool& top) const
{
    VEXO_ASSUME(!top);
    const int resolution = ExtractedObjects->Resolution();
    top = trySeparatorCutPoint(profiles, separator, OD_Top, resolution);
    if (top)
        return separator.end;
    const auto balanced = findBalancedCut(profiles, OD_Top);
    if (!balanced)
        return std::nullopt;

    int cut = getTopCutPoint(profiles, *balanced);
    if (isOutermostIntervalNoise(profiles, OD_Top, resolution))
        cut = std::max(cut, profiles.Intervals.front().End());
    return MoveCutToText(profiles, cut, OD_Top);
}

std::optional<int> CShadowExpert::cutBottom(const CNoiseProfiles& profiles, CSInterval separator, bool& bottom) const
{
    VEXO_ASSUME(!bottom);
    const int resolution = ExtractedObjects->Resolution();
    bottom = trySeparatorCutPoint(profiles, separator, OD_Bottom, resolution);
    if (bottom)
        return separator.start;
    const auto balanced = findBalancedCut(profiles, OD_Bottom);
    if (!balanced)
        return std::nullopt;

    int cut = getBottomCutPoint(profiles, *balanced);
    if (isOutermostIntervalNoise(profiles, OD_Bottom, resolution))
        cut = std::min(cut, profiles.Intervals.back().Start());
    return MoveCutToText(profiles, cut, OD_Bottom);
}

// The gap below the nearest sure noise that begins above the limit. The lines of a photographed page bend and run into
// each other, so there all rows out to the edge are judged together.
int CShadowExpert::getTopCutPoint(const CNoiseProfiles& profiles, int limit) const
{
    const CArray<CSInterval>& intervals = profiles.Intervals;
    const int countAbove = CountIf(intervals, [&](CSInterval rows) { return rows.start < limit; });
    if (countAbove == 0)
        return limit;
    for (int i = countAbove - 1; i >= 0; --i) {
        if (!isSureNoiseInterval(profiles.Kernel, PageObjectsFlag ? intervals.front() | intervals[i] : intervals[i]))
            continue;
        if (i + 1 == SizeOf(intervals))
            return intervals[i].end;
        return (intervals[i].end + std::min(intervals[i + 1].Start(), profiles.Kernel.start - 1)) / 2;
    }
    return intervals.front().start;
}

// The gap above the nearest sure noise that ends below the limit.
int CShadowExpert::getBottomCutPoint(const CNoiseProfiles& profiles, int limit) const
{
    const CArray<CSInterval>& intervals = profiles.Intervals;
    const int firstBelow = IndexOfFirst(intervals, [&](CSInterval rows) { return rows.end > limit; });
    if (firstBelow < 0)
        return limit;
    for (int i = firstBelow; i < SizeOf(intervals); ++i) {
        if (!isSureNoiseInterval(profiles.Kernel, PageObjectsFlag ? intervals[i] | intervals.back() : intervals[i]))
            continue;
        if (i == 0)
            return intervals[i].start;
        return (intervals[i].start + std::max(intervals[i - 1].End(), profiles.Kernel.end + 1)) / 2;
    }
    return intervals.back().end;
}

// Rows outside the kernel that form no block of text, and whose noise outweighs their text or shares its columns.
bool CShadowExpert::isSureNoiseInterval(CSInterval kernel, CSInterval candidate) const
{
    if (kernel.Overlap(candidate) > 0)
        return false;
    const CSRect probe = TextKernel.Rect.WithInterval(AX_Vertical, candidate.Shifted(UnshadedRect.top));
    const CWords words = findPageWords(probe);
    if (isProbablyTextPart(probe, words, LineHeight, false) || isProbablyTextPart(probe, words, LineHeight, true))
        return false;

    const CNoiseProfiles columns = fillObjectsHorzProfiles(probe, true);
    const int64_t text = Histogram::Sum64(columns.Text);
    VEXO_ASSUME(text >= 0);
    const CQuality byAmount = FallingRamp(Histogram::Sum64(columns.Noise), text / 2, hopelessNoiseRatio * text);
    const CQuality byPlace =
        FallingRamp(dotProduct(columns.Text, columns.Noise), 0, dotProduct(columns.Text, columns.Text));
    return byAmount * byPlace < minTextRowsQuality;
}

} // namespace Paginax
