/*
 * Turns the positions of lines and words into a text rectangle: they are counted into
 * one-dimensional profiles, the profiles are cut into intervals, and the intervals that rate well
 * are kept. Extract does this for both line directions, lets one win if it has far more text, and
 * then grows the result over the kernel objects. Within a direction the columns come first,
 * because rows are searched only in the strip the columns span. The methods share just the inputs
 * held by reference and the another-page mode, which has to be set before Extract since it changes
 * row weights and the column threshold.
 */
#include "models/shadow/kernel/ShadowTextKernelExtractor.h"

#include "models/shadow/kernel/TextIntervals.h"
#include "models/shadow/kernel/TextKernelObjects.h"
#include "toolset/geometry/Points.h"
#include "toolset/geometry/Rects.h"
#include "toolset/geometry/RegionPredicates.h"
#include "toolset/profiles/Histogram.h"
#include "toolset/profiles/Profiles.h"

namespace Paginax {
namespace {

// Only words this good and this large draw the profiles.
constexpr CQuality minProfileWordQuality{ 501 };
constexpr int profileStepInPuncts = 4;
// A word weighs one in the profile of rows for every so many steps of its length.
constexpr int stepsPerRowWeight = 4;

// How much of an object must lie in a rectangle to take part.
constexpr rational minProfileLineShare(8, 10);
constexpr rational minProfileWordShare(9, 10);

// Columns of pixels with so many times fewer words than the average hold no body text.
constexpr int sparseColumnRatio = 5;
// Fewer line ends than this are no facing page.
constexpr int minAnotherPageLines = 5;
// A column half as wide as this many line heights is never too narrow.
constexpr int wideColumnInLineHeights = 5;
constexpr int shadowMarginInPuncts = 1;

// Text of one kind is ignored beside so many times more of the other.
constexpr int64_t orientationDominance = 8;
constexpr int64_t normalTextDominance = 8;
// Inverted text needs a smaller lead to win alone: 41 against 10 normal is enough, as 4 * 10 < 41,
// while normal text needs 81 against 10 inverted.
constexpr int64_t invertedTextDominance = 4;

bool isShareInside(const CRectangularArea& object, const CSRect& rect, rational minShare)
{
    // The required area is rounded up, so an object of 101 pixels at a share of 9/10 needs 91 of
    // them inside.
    return IntersectionArea(object.Rect(), rect) >= minShare.CeilOf(object.Area());
}

bool isSureWord(const CWordFragment& word, int step)
{
    return word.TextQuality() >= minProfileWordQuality && word.Rect().MaxDimension() >= step;
}

void dropNarrowIntervals(CArray<CSInterval>& intervals, int lineHeight)
{
    if (intervals.empty())
        return;
    const int meanLength = IntervalTools::TotalLength(intervals) / SizeOf(intervals);
    const int limit = std::min(meanLength, wideColumnInLineHeights * lineHeight);
    // With columns of 40, 200 and 300 and a line height of 20, the mean is 180 and the limit
    // min(180, 100) = 100, so only the column of 40 goes. The widest column always stays, being no
    // shorter than the mean. A line height of -1 makes the limit negative, and nothing is dropped.
    std::erase_if(intervals, [&](CSInterval interval) { return 2 * interval.Length() < limit; });
}

} // namespace

CShadowTextKernelExtractor::CShadowTextKernelExtractor(
    const CSRect& rect, const CTextKernelSource& source, const CTextKernelLines& lines)
    : Rect(rect)
    , source(source)
    , lines(lines)
{
    VEXO_ASSUME(!rect.IsEmpty());
    // Both maps are needed whatever the page looks like, since both line directions are tried.
    VEXO_ASSUME(lines.HorzLineFragments != nullptr && lines.VertLineFragments != nullptr);
}

CShadowTextKernel CShadowTextKernelExtractor::Extract() const
{
    const CSRect core = initializeTextKernelRect();
    if (core.IsEmpty() || !Rect.Contains(core))
        return {};
    const CTextKernelObjects kernelObjects(
        lines, source.WordFragments, source.BlackSeparators, source.DottedSeparators, AnotherPageMode);
    const CSRect expanded = expandTextKernelRect(kernelObjects, core);
    // The search uses the unclipped rectangle; only the rectangle that is returned gets cut to
    // Rect.
    auto objects = findCurrentTextKernelObjects(kernelObjects, expanded);
    if (objects.empty())
        return {};
    return { expanded & Rect, std::move(objects), lines.LineHeight };
}

CSRect CShadowTextKernelExtractor::initializeTextKernelRect() const
{
    const auto horizontal = calculateTextKernelRect(AX_Horizontal);
    const auto vertical = calculateTextKernelRect(AX_Vertical);
    // Counts of 900 and 100 leave the first direction alone, as 8 * 100 < 900; 800 and 100 still
    // join both. A direction without text has a count of 0 and loses to any positive one.
    if (orientationDominance * vertical.Count < horizontal.Count)
        return horizontal.Where;
    if (orientationDominance * horizontal.Count < vertical.Count)
        return vertical.Where;
    return horizontal.Where | vertical.Where;
}

auto CShadowTextKernelExtractor::calculateTextKernelRect(TAxis lineAxis) const -> CTextPlace<CSRect>
{
    const auto columns = calculateHorzTextKernelInterval(lineAxis);
    if (!columns)
        return {};
    const auto rows = calculateVertTextKernelInterval(Rect.WithInterval(lineAxis, *columns), lineAxis);
    if (!rows)
        return {};
    return { CSRect::FromAxis(lineAxis, *columns, rows->Where), rows->Count };
}

std::optional<CSInterval> CShadowTextKernelExtractor::calculateHorzTextKernelInterval(TAxis lineAxis) const
{
    if (lines.Along(lineAxis).Count() == 0)
        return std::nullopt;
    // The added pixel keeps the step above zero at low resolutions; the estimator divides by it.
    const int step = toPixels(profileStepInPuncts) + 1;
    CArray<int> profile = fillHorzTextProfile(lineAxis, step);
    filterHorzProfile(profile);

    CArray<CSInterval> intervals = findProfileIntervals(profile, Rect.Start(lineAxis));
    // Merging has to precede the width check. Two pieces of 45 with a gap of 10 become one column
    // of 100, but at a limit of 100 each piece alone would be dropped.
    mergeHorzTextIntervals(intervals);
    dropNarrowIntervals(intervals, lines.LineHeight);

    const CTextIntervalsEstimator estimator(source, lines.Along(lineAxis), lineAxis, step);
    CEstimatedTextIntervals columns = estimator.estimateHorzTextIntervals(Rect, intervals);
    filterHorzTextIntervalsByQuality(columns);
    // Runs after the quality filter because it compares each outermost column with its neighbour,
    // and those should be columns that have already passed.
    filterShadowHorzTextIntervals(
        estimateSkewUnshadedRect(source).Interval(lineAxis), toPixels(shadowMarginInPuncts), columns);
    if (columns.empty())
        return std::nullopt;
    // The span runs from the first to the last column left, so gaps and rejected columns between
    // them are included.
    return columns.front().Interval | columns.back().Interval;
}

auto CShadowTextKernelExtractor::calculateVertTextKernelInterval(const CSRect& strip, TAxis lineAxis) const
    -> std::optional<CTextPlace<CSInterval>>
{
    // Below 18 dpi the step would be no pixel at all, and it divides the words' lengths.
    const int step = std::max(1, toPixels(profileStepInPuncts));
    const auto intervals =
        findProfileIntervals(fillVertTextProfile(strip, lineAxis, step), strip.Start(CrossAxis(lineAxis)));
    const CTextIntervalsEstimator estimator(source, lines.Along(lineAxis), lineAxis, step);
    const CEstimatedTextIntervals bands = estimator.estimateVertTextIntervals(strip, intervals);

    const auto findText = [&](bool isInverted) -> std::optional<CTextPlace<CSInterval>> {
        const auto rows = findVertTextInterval(bands, isInverted);
        if (!rows)
            return std::nullopt;
        return CTextPlace<CSInterval>{ *rows, calculateTextCount(bands, isInverted, *rows) };
    };
    const auto normal = findText(false);
    const auto inverted = findText(true);
    // With only one kind present that one is returned, and with neither the result is empty.
    if (!normal || !inverted)
        return normal ? normal : inverted;
    if (normalTextDominance * inverted->Count < normal->Count)
        return normal;
    if (invertedTextDominance * normal->Count < inverted->Count)
        return inverted;
    return CTextPlace<CSInterval>{ normal->Where | inverted->Where, normal->Count + inverted->Count };
}

// The number of words of good lines that cover each position along the lines.
CArray<int> CShadowTextKernelExtractor::fillHorzTextProfile(TAxis lineAxis, int step) const
{
    const auto isSure = [&](const CWordFragment* word) { return isSureWord(*word, step); };
    CProfileBuilder profile(Rect.Interval(lineAxis));
    for (const CLineFragment* line : lines.Along(lineAxis)) {
        // One sure word admits the whole line, and its poorer words are then counted too.
        if (!isShareInside(*line, Rect, minProfileLineShare) || std::ranges::none_of(line->WordFragments(), isSure))
            continue;
        for (const CWordFragment* word : line->WordFragments()) {
            if (HasObjectRectIntersection(word, Rect))
                profile.Add(word->Rect().Interval(lineAxis));
        }
    }
    return profile.Build();
}

// The length of the sure words at each position across the lines. Those of good lines count twice.
CArray<int> CShadowTextKernelExtractor::fillVertTextProfile(const CSRect& strip, TAxis lineAxis, int step) const
{
    const TAxis across = CrossAxis(lineAxis);
    const auto fineWeight = [&](const CWordFragment* word) {
        return word->TextQuality().ConvertToInt(0, word->Rect().Length(lineAxis));
    };
    const auto coarseWeight = [&](const CWordFragment* word) {
        return word->TextQuality().ConvertToInt(0, word->Rect().Length(lineAxis) / step) / stepsPerRowWeight;
    };

    CProfileBuilder profile(strip.Interval(across));
    for (const CLineFragment* line : lines.Along(lineAxis)) {
        for (const CWordFragment* word : line->WordFragments()) {
            // At step 10 a word of top quality and length 100 weighs 100 in another-page mode but
            // 10 / 4 = 2 otherwise. The coarse weight of a word shorter than four steps is 0,
            // which would lose the short line ends of a facing page.
            if (isSureWord(*word, step) && HasObjectRectIntersection(word, strip))
                profile.Add(word->Rect().Interval(across), AnotherPageMode ? fineWeight(word) : coarseWeight(word));
        }
    }
    for (const CWordFragment* word : source.WordFragments) {
        // Loose words must match the direction and lie almost wholly in the strip, whereas words
        // of lines need only touch it. Their weight is coarse in both modes.
        if (word->Axis() == lineAxis && isSureWord(*word, step) && isShareInside(*word, strip, minProfileWordShare))
            profile.Add(word->Rect().Interval(across), coarseWeight(word));
    }
    return profile.Build();
}

void CShadowTextKernelExtractor::filterHorzProfile(CArray<int>& profile) const
{
    if (lines.LineHeight != -1)
        Histogram::FrameFilter(profile, lines.LineHeight / 2);
    // Integer division: a sum of 12000 over 1000 columns averages 12 and gives a threshold of 2.
    // An average below 5 gives 0, which removes nothing outside another-page mode.
    int64_t threshold = Histogram::Sum64(profile) / SizeOf(profile) / sparseColumnRatio;
    if (AnotherPageMode)
        threshold = std::max<int64_t>(threshold, minAnotherPageLines);
    // Zeroed columns also stay out of the median that findProfileIntervals takes, as it looks at
    // positive values only.
    std::ranges::replace_if(
        profile, [&](int value) { return value < threshold; }, 0);
}

// Grows until it holds all of its objects.
CSRect CShadowTextKernelExtractor::expandTextKernelRect(const CTextKernelObjects& objects, const CSRect& rect) const
{
    return objects.Expand(rect);
}

CArray<const CRectangularArea*> CShadowTextKernelExtractor::findCurrentTextKernelObjects(
    const CTextKernelObjects& objects, const CSRect& rect) const
{
    return objects.FindIn(rect);
}

int CShadowTextKernelExtractor::toPixels(int points) const
{
    return FromPunctsToPixels(points, source.ExtractedObjects.Resolution());
}

} // namespace Paginax
