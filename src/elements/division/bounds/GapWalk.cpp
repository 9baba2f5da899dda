#include "elements/division/bounds/GapWalk.h"

#include "elements/division/bounds/IntercolumnsBound.h"
#include "toolset/profiles/Histogram.h"

#include <paginax/platform/objects/WordFragment.h>

namespace Paginax {
namespace {

// Lengths are in span units, areas in their squares.

// A sure word alone makes a column solid; lighter things narrow a gap from its sides but do not split it.
constexpr int lightWeight = 1;
constexpr int solidWeight = 4;
// Up to this quality a word with very little ink is dust, and a likely mark is light.
constexpr CQuality maxUnsureWordQuality{ 920 };
constexpr CQuality maxLetterPunctuationQuality{ 512 };
constexpr rational maxDustInk{ 1, 16 };
// With more ink than this, anything is solid.
constexpr int maxLightInk = 2;

constexpr rational minGapWidth{ 1, 4 };
// A wide gap is cut to this share of the span. It keeps its right end, since columns are flush on the left.
constexpr rational maxGapShareOfSpan{ 2, 3 };
// A walk's window reaches this far beyond its seed, and twice as far beyond the expected place.
constexpr rational usualSeparatorMargin{ 1 };
constexpr rational wideSeparatorMargin{ 3, 2 };
// In choosing a seed, a pixel of distance from the expected place outweighs so many pixels of width.
constexpr int seedDistanceWeight = 2;

int weightOf(const CWordFragment& word, int spanUnit)
{
    const CRasterObjectInfo* raster = word.RasterInfo();
    if (word.TextQuality() <= maxUnsureWordQuality) {
        if (raster != nullptr && raster->BlackPixelsCount() < maxDustInk.TruncOf(Square(spanUnit)))
            return 0;
        if (word.PunctuationQuality() > maxLetterPunctuationQuality)
            return lightWeight;
    }
    VEXO_ASSUME(word.TextQuality().IsDefined());
    if (raster != nullptr && raster->BlackPixelsCount() > maxLightInk * Square(spanUnit))
        return solidWeight;
    return word.TextQuality().ConvertToInt(lightWeight, solidWeight);
}

// How heavily words occupy each column of a window. The column at the window's end is included, and always free.
class COccupation {
public:
    COccupation(std::span<const CWordFragment* const> words, CInterval window, int spanUnit)
        : window(window)
        , minWidth(minGapWidth.TruncOf(spanUnit))
        , profile(window.Length() + 1)
    {
        for (const CWordFragment* word : words) {
            if (!window.Intersects(word->Rect().HorzInterval()))
                continue;
            const int weight = weightOf(*word, spanUnit);
            profile[std::max(word->Left(), window.start) - window.start] += weight;
            profile[std::min(word->Right(), window.end) - window.start] -= weight;
        }
        Histogram::Integrate(profile);
    }

    CInterval FindGap() const { return bestFreeRun({ window.start, window.end + 1 }); }

    // What has become of the gap of the band before: an occupied end retreats, a free one advances to the words.
    CInterval FollowGap(CInterval previous) const
    {
        VEXO_ASSUME(window.Contains(previous));
        CInterval gap = previous;
        while (gap.start < previous.end && !isFree(gap.start))
            ++gap.start;
        while (gap.end > previous.start && !isFree(gap.end))
            --gap.end;
        if (gap.start == previous.end || gap.end == previous.start)
            return {};
        if (gap.start == previous.start)
            gap.start = freeRunStart(gap.start);
        if (gap.end == previous.end)
            gap.end = freeRunEnd(gap.end);
        if (gap.Length() < minWidth)
            return {};
        for (int x = gap.start; x < gap.end; ++x) {
            if (at(x) >= solidWeight)
                return bestFreeRun(gap);
        }
        return gap;
    }

private:
    const CInterval window;
    const int minWidth;
    CArray<int> profile;

    int at(int x) const { return profile[x - window.start]; }
    bool isFree(int x) const { return at(x) == 0; }

    // The first of the longest.
    CInterval bestFreeRun(CInterval columns) const
    {
        CInterval best;
        int runStart = columns.start;
        for (int x = columns.start; x < columns.end; ++x) {
            if (!isFree(x))
                runStart = x + 1;
            else if (x + 1 - runStart > std::max(best.Length(), minWidth))
                best = { runStart, x + 1 };
        }
        return best;
    }

    // Never the window's first column.
    int freeRunStart(int x) const
    {
        while (x > window.start && isFree(x - 1))
            --x;
        return std::max(x, window.start + 1);
    }

    int freeRunEnd(int x) const
    {
        while (x < window.end && isFree(x))
            ++x;
        return x;
    }
};

// Of equally good ones, the second.
CInterval findBestSeed(int x, CInterval first, CInterval second)
{
    if (first.IsEmpty() || second.IsEmpty())
        return first.IsEmpty() ? second : first;
    const auto meritOf = [x](CInterval gap) {
        return std::pair(gap.Contains(x), gap.Length() - seedDistanceWeight * gap.Gap({ x, x }));
    };
    return meritOf(first) > meritOf(second) ? first : second;
}

// The columns that have been free since the last turn, and the polyline up to that turn.
class CCorridor {
public:
    CCorridor(CInterval seed, int row)
        : columns(seed)
        , turnRow(row)
    {
    }

    // The polyline turns when the gap at the row has left the corridor.
    void Follow(CInterval gap, int row)
    {
        const bool hasMovedLeft = gap.end < columns.start;
        if (!hasMovedLeft && gap.start <= columns.end) {
            columns = { std::max(columns.start, gap.start), std::min(columns.end, gap.end) };
            return;
        }
        if (row != turnRow) {
            points.emplace_back(hasMovedLeft ? columns.end : columns.start, turnRow);
            points.emplace_back(hasMovedLeft ? columns.start : columns.end, row);
            turnRow = row;
        }
        columns = gap;
    }

    CArray<CSPoint> Finish(int endRow)
    {
        points.emplace_back(columns.Center(), turnRow);
        if (endRow != turnRow)
            points.emplace_back(columns.Center(), endRow);
        return std::move(points);
    }

private:
    CInterval columns;
    int turnRow;
    CArray<CSPoint> points;
};

} // namespace

CGapWalk::CGapWalk(int x, const CSRect& rect, std::span<const CWordFragment* const> words, const CMeasures& measures)
    : x(x)
    , rect(rect)
    , words(words)
    , measures(measures)
    , boundRows(rect.VertInterval())
{
    VEXO_ASSUME(rect.left < x && x < rect.right && words.size() >= 2);
}

void CGapWalk::MakeReferencePoints()
{
    const CInterval searchWindow = withinRect(x - spanWidth() / 2, x + spanWidth() / 2);
    const CBandGap top = calculateInterval(0, searchWindow);
    const CBandGap middle = calculateInterval(SizeOf(words) / 2, searchWindow);
    const CBandGap bottom = calculateInterval(SizeOf(words) - 1, searchWindow);
    const CInterval seed =
        middle.Gap.Contains(x) ? middle.Gap : findBestSeed(x, findBestSeed(x, top.Gap, bottom.Gap), middle.Gap);
    if (seed.IsEmpty())
        return;

    if (seed == middle.Gap) {
        const int startIndex = (middle.First + middle.Last) / 2;
        const CInterval upwardWindow = walkWindow(seed, top.Gap);
        const CInterval start = narrowed(seed, upwardWindow);
        goUp(start, startIndex, upwardWindow);
        goDown(start, startIndex, walkWindow(start, bottom.Gap));
    } else if (seed == top.Gap) {
        const CInterval window = walkWindow(seed, bottom.Gap);
        goDown(narrowed(seed, window), top.First, window);
    } else {
        VEXO_ASSUME(seed == bottom.Gap);
        const CInterval window = walkWindow(seed, top.Gap);
        goUp(narrowed(seed, window), bottom.Last, window);
        // The walk started at the top of the last word.
        if (referencePoints.size() >= 2)
            referencePoints.back().y = std::max(referencePoints.back().y, words[bottom.Last]->Rect().bottom);
    }
}

void CGapWalk::MakeReferencePoints(const CWhiteSeparator& separator)
{
    const int margin = (measures.IsWideSpan ? wideSeparatorMargin : usualSeparatorMargin).TruncOf(measures.SpanUnit);
    const CInterval window = withinRect(
        std::min(separator.Left() - margin, x - 2 * margin), std::max(separator.Right() + margin, x + 2 * margin));
    const CInterval seed(std::max(window.start, separator.Left()), std::min(separator.Right(), window.end));

    int upperIndex = findWordByTop(std::max(separator.Top(), boundRows.start));
    int lowerIndex = findWordByTop(std::min(separator.Bottom(), boundRows.end));
    VEXO_ASSUME(upperIndex <= lowerIndex);
    if (upperIndex == lowerIndex) {
        const bool isLastWord = lowerIndex == SizeOf(words) - 1;
        if (isLastWord || (upperIndex > 0 && separator.Rect().CenterY() < words[upperIndex]->Top()))
            --upperIndex;
        else
            ++lowerIndex;
    }
    goUp(seed, upperIndex, window);
    goDown(seed, lowerIndex, window);
}

int CGapWalk::spanWidth() const
{
    return CIntercolumnsBound::GetSpanWidth(measures.SpanUnit, measures.IsWideSpan);
}

CInterval CGapWalk::withinRect(int start, int end) const
{
    return { std::max(rect.Left(), start), std::min(end, rect.Right()) };
}

// Room for the gap to move to where its companion, the gap at the far end of the walk, was seen.
CInterval CGapWalk::walkWindow(CInterval gap, CInterval companion) const
{
    const int unit = measures.SpanUnit;
    if (companion.IsEmpty())
        return withinRect(std::min(gap.start - unit, x - 2 * unit), std::max(gap.end + unit, x + 2 * unit));
    const CInterval both = gap | companion;
    return withinRect(std::min(x, both.start) - unit, std::max(x, both.end) + unit);
}

CInterval CGapWalk::narrowed(CInterval gap, CInterval window) const
{
    gap &= window;
    return gap.IsEmpty() ? gap
                         : CInterval(std::max(gap.start, gap.end - maxGapShareOfSpan.TruncOf(spanWidth())), gap.end);
}

// A word with that top, else the first below it, else the last.
int CGapWalk::findWordByTop(int y) const
{
    int low = 0;
    int high = SizeOf(words) - 1;
    while (low < high) {
        const int middle = (low + high) / 2;
        if (words[middle]->Top() == y)
            return middle;
        if (words[middle]->Top() < y)
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}

CGapWalk::CBandGap CGapWalk::calculateInterval(int index, CInterval window, CInterval previousGap) const
{
    const int lastWord = SizeOf(words) - 1;
    int first = index;
    int last = index;
    while ((first > 0 || last < lastWord) && words[last]->Top() - words[first]->Bottom() < measures.Reach) {
        first = std::max(first - 1, 0);
        last = std::min(last + 1, lastWord);
    }
    const COccupation occupation(words.subspan(first, last - first + 1), window, measures.SpanUnit);
    const CInterval gap = previousGap.IsEmpty() ? occupation.FindGap() : occupation.FollowGap(previousGap);
    return { narrowed(gap, window), first, last };
}

void CGapWalk::goUp(CInterval seed, int startIndex, CInterval window)
{
    const CArray<CSPoint> points = walk(SD_Top, seed, startIndex, window);
    referencePoints.insert(referencePoints.begin(), points.rbegin(), points.rend());
}

void CGapWalk::goDown(CInterval seed, int startIndex, CInterval window)
{
    const CArray<CSPoint> points = walk(SD_Bottom, seed, startIndex, window);
    referencePoints.insert(referencePoints.end(), points.begin(), points.end());
}

// The points in the order of the walk. Where the gap is lost, the bound ends.
CArray<CSPoint> CGapWalk::walk(TSide toward, CInterval seed, int startIndex, CInterval window)
{
    const bool isUpward = toward == SD_Top;
    int& limit = isUpward ? boundRows.start : boundRows.end;
    int index = startIndex;
    int row = words[index]->Top();
    CInterval gap = seed;
    CCorridor corridor(seed, row);
    while (isUpward ? row >= limit + measures.Reach : row < limit - measures.Reach) {
        const CBandGap band = calculateInterval(index, window, gap);
        gap = band.Gap;
        if (gap.IsEmpty()) {
            limit = row;
            break;
        }
        index = isUpward ? std::min(index - 1, band.First) : std::max(index + 1, band.Last);
        if (index < 0 || index >= SizeOf(words))
            break;
        corridor.Follow(gap, row);
        row = words[index]->Top();
    }
    return corridor.Finish(gap.IsEmpty() ? row : limit);
}

} // namespace Paginax
