// Every wide gap between two words is a seed, the narrowest first, since that is where both columns are full.
// A seed grows up and down while the words that it meets leave most of its width free.

#include "platform/extraction/page/Gutters.h"

#include "platform/extraction/page/ink/Quantile.h"
#include "platform/extraction/page/ink/RectGrid.h"

#include <climits>
#include <span>

namespace Paginax::Extraction {
namespace {

// Distances are in text heights.
constexpr double minWidth = 0.9;
constexpr int maxWidth = 30;
// A word this near lines the gutter; a gutter ends where none does for so long.
constexpr int liningReach = 6;
constexpr int maxBareLength = 6;
constexpr double minKeptWidth = 0.6;

// A river of word spaces lasts a few lines, a gutter many.
constexpr int minLines = 3;
constexpr double riverLines = 1.5;
constexpr double sureLines = 6;
// Beyond these bounds the gaps beside a strip are no word spaces, but those of a table.
constexpr double minSpace = 0.5;
constexpr double maxSpace = 0.9;
// In word spaces of the text beside it.
constexpr double riverWidth = 1.1;
constexpr double sureWidth = 2;
// So many lines in a row are no chance, however narrow the gap.
constexpr double overwhelmingLines = 14;
// The labels of a list are this narrow and stand this close to their items.
constexpr double maxLabelWidth = 2.2;
constexpr double maxListIndent = 4.5;
constexpr CQuality listIndentQuality{ 400 };
constexpr CQuality minQuality{ 384 };

constexpr int none = -1;

CQuality ramp(double value, double worst, double best)
{
    return CQuality(static_cast<int>(std::clamp((value - worst) / (best - worst), 0.0, 1.0) * BestQuality.Value()));
}

class CGuttersFinder {
public:
    CGuttersFinder(std::vector<CRect> words, std::vector<CRect> obstacles, int textHeight);

    std::vector<CGutter> Find();

private:
    const int textHeight;
    const int wordCount;
    const CRectGrid words;
    const CRectGrid obstacles;
    // For every word, the gap up to the next on its line; empty where there is none.
    std::vector<CRect> gaps;

    CRect findGapAfter(int word) const;
    void grow(CRect& strip, TSide side, int leastWidth) const;
    std::vector<int> wordsLining(const CRect& strip, TSide side) const;
    void trimToText(CRect& strip) const;
    bool isIndentOfList(const CRect& strip) const;
    int lineCountOf(std::span<const int> lining) const;
    CQuality estimate(const CRect& strip) const;
};

CGuttersFinder::CGuttersFinder(std::vector<CRect> wordRects, std::vector<CRect> obstacleRects, int textHeight)
    : textHeight(textHeight)
    , wordCount(static_cast<int>(wordRects.size()))
    , words(std::move(wordRects), 4 * textHeight)
    , obstacles(std::move(obstacleRects), 4 * textHeight)
{
    for (int word = 0; word < wordCount; ++word)
        gaps.push_back(findGapAfter(word));
}

std::vector<CGutter> CGuttersFinder::Find()
{
    std::vector<int> seeds;
    for (int word = 0; word < wordCount; ++word) {
        if (gaps[word].Width() >= textHeight * minWidth)
            seeds.push_back(word);
    }
    std::ranges::stable_sort(seeds, {}, [&](int word) { return gaps[word].Width(); });

    std::vector<CGutter> found;
    std::vector<bool> isSpent(wordCount);
    for (const int seed : seeds) {
        if (isSpent[seed])
            continue;
        CRect strip = gaps[seed];
        const auto leastWidth = static_cast<int>(std::max(strip.Width() * minKeptWidth, textHeight * minWidth));
        grow(strip, SD_Top, leastWidth);
        grow(strip, SD_Bottom, leastWidth);
        trimToText(strip);
        const CQuality quality = estimate(strip);
        if (quality < minQuality)
            continue;
        found.push_back({ strip, quality });
        words.ForEach(strip.OuterStrip(SD_Left, maxWidth * textHeight),
            [&](int word) { isSpent[word] = isSpent[word] || gaps[word].Intersects(strip); });
    }

    // Of two that overlap, the longer holds.
    std::ranges::stable_sort(found, std::greater(), [](const CGutter& gutter) { return gutter.rect.Height(); });
    std::vector<CGutter> gutters;
    for (const CGutter& gutter : found) {
        if (std::ranges::none_of(gutters, [&](const CGutter& kept) { return kept.rect.Intersects(gutter.rect); }))
            gutters.push_back(gutter);
    }
    return gutters;
}

CRect CGuttersFinder::findGapAfter(int word) const
{
    const CRect& rect = words[word];
    int nearest = none;
    // Most words have their neighbour close by.
    for (const int reach : { 2, maxWidth }) {
        words.ForEach(rect.OuterStrip(SD_Right, reach * textHeight), [&](int other) {
            if (nearest == none || words[other].left < words[nearest].left)
                nearest = other;
        });
        if (nearest != none)
            break;
    }
    if (nearest == none)
        return {};
    const CRect gap =
        CRect::FromIntervals({ rect.right, words[nearest].left }, rect.VertInterval() & words[nearest].VertInterval());
    return gap.IsEmpty() || obstacles.Intersects(gap) ? CRect() : gap;
}

// Takes the words and obstacles ahead in the order it meets them. The strip ends at the last word that lines it.
void CGuttersFinder::grow(CRect& strip, TSide side, int leastWidth) const
{
    struct CMet {
        CRect rect;
        bool isWord;
    };
    std::vector<CMet> ahead;
    for (bool hasGrown = true; std::exchange(hasGrown, false);) {
        const CRect stretch = strip.OuterStrip(side, maxBareLength * textHeight);
        ahead.clear();
        words.ForEach(stretch.Inflated(liningReach * textHeight, 0), [&](int index) {
            ahead.push_back({ words[index], true });
        });
        obstacles.ForEach(stretch, [&](int index) { ahead.push_back({ obstacles[index], false }); });
        std::ranges::stable_sort(ahead, {}, [&](const CMet& met) { return GapBeyond(strip, side, met.rect); });

        for (const auto& [rect, isWord] : ahead) {
            if (HorizontalOverlap(rect, strip) > 0) {
                const CInterval left(strip.left, rect.left);
                const CInterval right(rect.right, strip.right);
                const CInterval rest = left.Length() > right.Length() ? left : right;
                if (rest.Length() < leastWidth) {
                    strip = strip.Extended(side, std::min(0, GapBeyond(strip, side, rect)));
                    return;
                }
                strip.SetInterval(AX_Horizontal, rest);
            }
            if (isWord && Inset(strip, side, rect) < 0) {
                strip.SetSide(side, rect.Side(side));
                hasGrown = true;
            }
        }
    }
}

std::vector<int> CGuttersFinder::wordsLining(const CRect& strip, TSide side) const
{
    std::vector<int> lining;
    words.ForEach(strip.OuterStrip(side, liningReach * textHeight), [&](int word) { lining.push_back(word); });
    std::ranges::stable_sort(lining, {}, [&](int word) { return words[word].CenterY(); });
    return lining;
}

void CGuttersFinder::trimToText(CRect& strip) const
{
    CInterval rows = strip.VertInterval();
    for (const TSide side : { SD_Left, SD_Right }) {
        // The short last line of a paragraph counts too.
        CInterval textRows;
        words.ForEach(
            strip.OuterStrip(side, maxWidth * textHeight), [&](int word) { textRows |= words[word].VertInterval(); });
        rows &= textRows;
    }
    strip.SetInterval(AX_Vertical, rows);
}

// On one side of it stand only bullets or numbers.
bool CGuttersFinder::isIndentOfList(const CRect& strip) const
{
    const auto holdsLabels = [&](TSide side) {
        return UnionOfRects(wordsLining(strip, side), [&](int word) { return words[word]; }).Width()
            <= textHeight * maxLabelWidth;
    };
    return strip.Width() <= textHeight * maxListIndent && (holdsLabels(SD_Left) || holdsLabels(SD_Right));
}

int CGuttersFinder::lineCountOf(std::span<const int> lining) const
{
    int count = 0;
    int lineBottom = INT_MIN;
    for (const int word : lining) {
        if (words[word].CenterY() >= lineBottom) {
            ++count;
            lineBottom = words[word].bottom;
        }
    }
    return count;
}

CQuality CGuttersFinder::estimate(const CRect& strip) const
{
    if (strip.Height() < minLines * textHeight)
        return WorstQuality;
    int lineCount = INT_MAX;
    std::vector<int> spaces;
    for (const TSide side : { SD_Left, SD_Right }) {
        const std::vector<int> lining = wordsLining(strip, side);
        lineCount = std::min(lineCount, lineCountOf(lining));
        for (const int word : lining) {
            if (!gaps[word].IsEmpty() && !gaps[word].Intersects(strip) && gaps[word].Width() < 2 * textHeight)
                spaces.push_back(gaps[word].Width());
        }
    }
    if (lineCount < minLines)
        return WorstQuality;
    const double space =
        std::clamp<double>(spaces.empty() ? 0 : Median(spaces), textHeight * minSpace, textHeight * maxSpace);
    return (isIndentOfList(strip) ? listIndentQuality : BestQuality) * ramp(lineCount, riverLines, sureLines)
        * (ramp(strip.Width() / space, riverWidth, sureWidth) | ramp(lineCount, sureLines, overwhelmingLines));
}

} // namespace

std::vector<CGutter> FindGutters(std::vector<CRect> words, std::vector<CRect> obstacles, const CPrintScale& scale)
{
    return CGuttersFinder(std::move(words), std::move(obstacles), scale.textHeight).Find();
}

} // namespace Paginax::Extraction
