// The line height, the interline and the space width of a block, from the gaps between its line fragments.
#include "models/pgx7/splitter/RxycBlock.h"

#include "models/pgx7/objects/Histogram.h"
#include "models/pgx7/objects/QXGlobal.h"
#include "toolset/ranges/Statistics.h"
#include "toolset/runtime/AnalysisCancellation.h"

namespace Pgx7 {
namespace {

// Wider gaps say nothing about the spacing of the text. In line heights.
constexpr int maxMeasuredGap = 8;
// The same for spaces, in the space widths expected so far.
constexpr int maxMeasuredSpace = 4;
// A group of peaks ends where the counts fall to this share of its highest.
constexpr rational peakFoot{ 1, 10 };
// The measures are upper bounds of the usual gap, so they lie above its mean and its peak.
constexpr rational interlineOverMean{ 14, 10 };
constexpr rational interlineOverPeak{ 12, 10 };
constexpr rational spaceOverPeak{ 13, 10 };
constexpr rational maxSpaceOverTypical{ 17, 8 };
// Unless more of the objects than this have a neighbour, the spaces are not worth measuring.
constexpr rational minSpacesShare{ 1, 20 };
// Narrower gaps lie inside words. In inches.
constexpr rational minSpace{ 1, 25 };

bool isLineBelow(const CImageObject& line, const CImageObject& other)
{
    return other.HasAny(IOT_LINE_FRAGMENT) && line.Height() < 2 * other.Height() && other.Height() < 2 * line.Height()
        && line.OverlapsHorizontally(other.Rect());
}

// Moves the cursor past the separators above the rectangle.
bool isCrossedByRule(const CSRect& rect, const CImageObject*& cursor)
{
    while (cursor != nullptr && cursor->Bottom() < rect.top)
        cursor = cursor->Next();
    for (const CImageObject* separator = cursor; separator != nullptr && separator->Top() < rect.bottom;
         separator = separator->Next()) {
        if (separator->SeparatesAs(IOT_BLACK_VERT_SEPARATOR) && separator->HasIntersection(rect))
            return true;
    }
    return false;
}

// From the valley on the left to that on the right, both included.
struct CPeak {
    int Left;
    int Right;
};

CPeak peakAround(const CHistogram& gaps, int top, int from)
{
    const auto isDeep = [&](int at) { return gaps[at] < gaps[at + 1] && gaps[at] < gaps[top] / 3; };
    CPeak peak{ top, top + 1 };
    while (peak.Right < gaps.Highest() - 1 && gaps[peak.Right] > 0
        && !(gaps[peak.Right] <= gaps[peak.Right - 1] && isDeep(peak.Right)))
        ++peak.Right;
    while (peak.Left >= from && gaps[peak.Left] > 0 && !(gaps[peak.Left] < gaps[peak.Left - 1] && isDeep(peak.Left)))
        --peak.Left;
    return peak;
}

// The first peak that ends inside the histogram and holds over a quarter of the gaps.
std::optional<CPeak> findSpacesPeak(const CHistogram& gaps, int from)
{
    const int64_t quarter = gaps.Sum(from, gaps.Highest()) / 4 + 1;
    for (int top = from + 1; top < gaps.Highest() - 1; ++top) {
        if (gaps[top - 1] > gaps[top] || gaps[top + 1] > gaps[top])
            continue;
        const CPeak peak = peakAround(gaps, top, from);
        if (peak.Right != gaps.Highest() - 1 && gaps.Sum(peak.Left, peak.Right) > quarter)
            return peak;
    }
    return std::nullopt;
}

int widestSpace(const CHistogram& gaps, int defaultValue)
{
    const int from = minSpace.FloorOf(WorkingResolution());
    if (const auto peak = findSpacesPeak(gaps, from)) {
        int limit = std::max(
            std::min(spaceOverPeak.TruncOf(gaps.LeftMax(peak->Left, peak->Right)), gaps.Highest()), peak->Right);
        limit = std::min(maxSpaceOverTypical.TruncOf(gaps.Mean(from, limit)), limit);
        limit = std::min(maxSpaceOverTypical.TruncOf(gaps.LeftMax(from, limit)), limit);
        if (limit != 0)
            return limit;
    }
    const int narrowest = gaps.ScanLE(from, gaps.Highest(), 0);
    return std::max(defaultValue, std::min(spaceOverPeak.TruncOf(narrowest), gaps.Highest()));
}

} // namespace

void CRXYCBlock::UpdateMeasures(int defaultLineHeight, int defaultInterline, int defaultSpaceWidth)
{
    UpdateLineHeight(defaultLineHeight);
    UpdateInterline(defaultInterline);
    UpdateSpaceWidth(defaultSpaceWidth);
}

void CRXYCBlock::UpdateLineHeight(int defaultValue)
{
    Paginax::CMean height;
    for (const CImageObject& object : Objects) {
        if (object.HasAny(IOT_LINE_FRAGMENT))
            height.Add(object.Height(), object.Width());
    }
    LineHeight = height.TotalWeight() > 0 ? height.Ceil() : defaultValue;
}

// From the first group of peaks that holds more than half of the gaps.
void CRXYCBlock::UpdateInterline(int defaultValue)
{
    CHistogram gaps(0, std::min(Height() / 2, maxMeasuredGap * LineHeight));
    getInterLineDistribution(gaps);
    const int64_t half = gaps.Sum(0, gaps.Highest()) / 2;
    for (int start = 0; start < gaps.Highest();) {
        int end = gaps.ScanSlopeGE(start, gaps.Highest(), 0);
        int peak = gaps[gaps.LeftMax(0, end + 1)];
        for (; end + 1 < gaps.Highest() && gaps[end + 1] > peakFoot.TruncOf(peak); ++end)
            peak = std::max(peak, gaps[end + 1]);
        start = end + 1;
        if (gaps.Sum(0, start) > half) {
            Interline = std::max({ end, interlineOverMean.TruncOf(gaps.Mean(0, start)),
                interlineOverPeak.TruncOf(gaps.LeftMax(0, start)) });
            return;
        }
    }
    Interline = defaultValue;
}

// This and the distribution of spaces answer the gaps counted per object.
rational CRXYCBlock::getInterLineDistribution(CHistogram& histogram) const
{
    int count = 0;
    for (const CImageObject& line : Objects) {
        if (!line.HasAny(IOT_LINE_FRAGMENT))
            continue;
        const CImageObject* below = line.Next();
        while (below != nullptr && !isLineBelow(line, *below)
            && below->Top() < line.Bottom() + maxMeasuredGap * line.Height())
            below = below->Next();
        if (below == nullptr || line.OverlapsVertically(below->Rect()))
            continue;
        if (const int gap = VerticalGap(line.Rect(), below->Rect()); gap < histogram.Highest()) {
            ++histogram.ClampedCell(gap);
            ++count;
        }
    }
    return { count, std::max(Objects.Size(), 1) };
}

void CRXYCBlock::UpdateSpaceWidth(int defaultValue)
{
    // The distribution is gathered against this first guess.
    SpaceWidth = std::max({ 3 * defaultValue / 4, 17 * Interline / 16, LinePitch() / 2 });
    CHistogram gaps(0, std::min(Width(), maxMeasuredGap * LineHeight));
    const bool hasSpaces = getInterWordDistribution(gaps) > minSpacesShare;
    SpaceWidth =
        std::max(SpaceWidth, hasSpaces ? std::min(2 * LineHeight, widestSpace(gaps, defaultValue)) : defaultValue);
}

rational CRXYCBlock::getInterWordDistribution(CHistogram& histogram) const
{
    const auto isWord = [&](const CImageObject& object) {
        return object.HasAny(IOT_LINE_FRAGMENT) && 2 * object.Width() <= Width();
    };
    const CImageObject* separatorsCursor = Separators.First();
    int count = 0;
    for (const CImageObject& word : Objects) {
        if (!isWord(word))
            continue;
        // Each word looks along its row for the nearest word, past all the specks of a noisy row.
        Paginax::PollAnalysisCancellation();
        int space = std::numeric_limits<int>::max();
        for (const CImageObject* other = word.Next();
             other != nullptr && other->Top() < word.Top() + word.Height() / 2 && space >= SpaceWidth;
             other = other->Next()) {
            const int gap = HorizontalGap(word.Rect(), other->Rect());
            if (isWord(*other) && gap > 0 && gap < space
                && !isCrossedByRule(word.Rect() | other->Rect(), separatorsCursor))
                space = gap;
        }
        if (space < std::min(histogram.Highest(), maxMeasuredSpace * SpaceWidth)) {
            ++histogram.ClampedCell(space);
            ++count;
        }
    }
    return { count, std::max(Objects.Size(), 1) };
}

// Whatever is clearly narrower than the narrowest gutter is a space.
void CRXYCBlock::UpdateSpaceWidthOnWhiteSeparators()
{
    int gutter = INT16_MAX;
    for (const CImageObject& separator : Separators) {
        if (separator.HasAny(IOT_WHITE_VERT_SEPARATOR))
            gutter = std::min(gutter, separator.Width());
    }
    if (gutter < 4 * LineHeight)
        SpaceWidth = std::max(SpaceWidth, std::min(3 * gutter / 4, 3 * LineHeight / 2));
}

} // namespace Pgx7
