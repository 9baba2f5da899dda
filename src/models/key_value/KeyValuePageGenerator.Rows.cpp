// The rows of a table: one for each key, and perhaps one of column titles.
#include "models/key_value/KeyValuePageGenerator.h"
#include "toolset/geometry/Rects.h"
#include "toolset/profiles/Histogram.h"

namespace Paginax {
namespace {

// Lines closer than this are one key. In line heights, plus a pixel.
constexpr rational maxInterlineSpaceRatio{ 7, 8 };
// A column title lies in its column with this part of its area, and is indented further than a paragraph.
constexpr rational minOverlappedArea{ 4, 5 };
constexpr rational maxPossibleRelativeParagraphIndent{ 5, 2 };
// The white among the values that starts a row above the first key or below the last. In line heights.
constexpr rational minSureFirstGapHeightInLines{ 3, 2 };
constexpr rational minSureLastGapHeightInLines{ 2, 1 };
// A gap further from the key must be this much taller to be preferred.
constexpr rational fartherGapAdvantage{ 5, 4 };

// Among the rows [from, to). Without such a row the answer lies just beyond them.
int firstTextRow(const CArray<int>& profile, int from, int to)
{
    return Histogram::ScanWhileL(profile, from, to, CKeyValuePageGenerator::MinTextWeight);
}

int lastTextRow(const CArray<int>& profile, int from, int to)
{
    return Histogram::ReverseScanWhileL(profile, from, to, CKeyValuePageGenerator::MinTextWeight);
}

int firstEmptyRow(const CArray<int>& profile, int from, int to)
{
    return Histogram::ScanWhileG(profile, from, to, CKeyValuePageGenerator::SeparatorWeight);
}

int lastEmptyRow(const CArray<int>& profile, int from, int to)
{
    return Histogram::ReverseScanWhileG(profile, from, to, CKeyValuePageGenerator::SeparatorWeight);
}

CSplitRect splitAlong(const CMergedSeparator& rule, const CSRect& region)
{
    return { rule.Rect() & region, SC_BlackSeparator };
}

} // namespace

CTableSplitPoints CKeyValuePageGenerator::splitTableHorizontally(CSRect region) const
{
    const auto headerSplit = tryToSplitTableHeader(region);
    if (headerSplit)
        region.top = headerSplit->Rect.bottom;

    CSplits splits;
    if (const CRects keys = findKeysRects(region); !keys.empty()) {
        splits = findSplitsBetweenKeys(region, keys);
        findFirstAndLastSplits(region, keys, splits);
    }
    if (headerSplit)
        splits.insert(splits.begin(), *headerSplit);
    return Mapped(splits, [](const CSplitRect& piece) {
        return std::make_unique<CTableSplitPoint>(MakeObject<CSplitPoint>(false, piece));
    });
}

// The split under a first row that holds one indented line in each column.
std::optional<CSplitRect> CKeyValuePageGenerator::tryToSplitTableHeader(const CSRect& region) const
{
    const CSRect titles = calculatePossibleHeaderRect(region);
    if (titles.IsEmpty())
        return std::nullopt;
    for (const TSide side : { SD_Left, SD_Right }) {
        const CLineFragment* title = findOneLineInRect(halfOf(titles, side));
        if (title == nullptr || !canBeTableHeaderLine(*title))
            return std::nullopt;
    }

    const int bodyTop = firstTextRow(profile.middleProfile, rowOf(titles.bottom), rowOf(region.bottom));
    const CMergedSeparator* rule = findSepBelow(rowOf(titles.top));
    if (rule != nullptr && rowOf(rule->Top()) < bodyTop)
        return splitAlong(*rule, region);
    return CSplitRect(stripOf(rowOf(titles.bottom), bodyTop), SC_WhiteGap);
}

// The first band of text, unless it is all there is.
CSRect CKeyValuePageGenerator::calculatePossibleHeaderRect(const CSRect& region) const
{
    const CInterval rows = rowsOf(region);
    const int top = firstTextRow(profile.middleProfile, rows.start, rows.end);
    const int bottom = firstEmptyRow(profile.middleProfile, top, rows.end);
    return bottom < rows.end ? stripOf(top, bottom) : CSRect();
}

const CLineFragment* CKeyValuePageGenerator::findOneLineInRect(const CSRect& area) const
{
    const auto lines = Filtered(lineFragments->GetRectObjects(area), [&](const CLineFragment* line) {
        return IntersectionArea(line->Rect(), area) >= minOverlappedArea.CeilOf(line->Area());
    });
    return SizeOf(lines) == 1 ? lines.front() : nullptr;
}

bool CKeyValuePageGenerator::canBeTableHeaderLine(const CLineFragment& line) const
{
    return line.Left() - rect.left >= maxPossibleRelativeParagraphIndent * lineHeight;
}

CArray<CSRect> CKeyValuePageGenerator::findKeysRects(const CSRect& region) const
{
    const CProfile& text = keyProfile();
    const int end = rowOf(region.bottom);
    const auto keyAt = [&](int top, int bottom) {
        return halfOf(stripOf(top, bottom), keysOnLeft ? SD_Left : SD_Right);
    };

    int keyTop = firstTextRow(text, rowOf(region.top), end);
    if (keyTop >= end)
        return {};

    CRects keys;
    const CMergedSeparator* rule = findSepBelow(keyTop);
    int keyBottom = firstEmptyRow(text, keyTop, end);
    for (int lineTop = firstTextRow(text, keyBottom, end); lineTop < end;
         lineTop = firstTextRow(text, keyBottom, end)) {
        const bool isRuledOff = rule != nullptr && rowOf(rule->Top()) < lineTop;
        if (isRuledOff || lineTop - keyBottom - 1 > maxInterlineSpaceRatio * lineHeight) {
            keys.push_back(keyAt(keyTop, keyBottom));
            keyTop = lineTop;
            rule = findSepBelow(lineTop - 1);
        }
        keyBottom = firstEmptyRow(text, lineTop, end);
    }
    keys.push_back(keyAt(keyTop, keyBottom));
    return keys;
}

CArray<CSplitRect> CKeyValuePageGenerator::findSplitsBetweenKeys(const CSRect& region, const CRects& keys) const
{
    CSplits splits;
    for (int i = 1; i < SizeOf(keys); ++i) {
        const CMergedSeparator* rule = findSepFromTop(rowOf(keys[i].top));
        const bool isRuled = rule != nullptr && keys[i - 1].bottom <= rule->Top();
        splits.push_back(isRuled ? splitAlong(*rule, region) : findWhiteGapSplit(keys[i - 1], keys[i]));
    }
    return splits;
}

// The tallest gap among the values, searched upward from the middle of the key's first line.
CSplitRect CKeyValuePageGenerator::findWhiteGapSplit(const CSRect& previousKey, const CSRect& key) const
{
    int bestBottom = rowOf(key.top);
    int bestHeight = 1;
    int height = 0;
    for (int row = std::min(rowOf(key.top) + lineHeight / 2, rect.Height() - 1); row >= rowOf(previousKey.bottom);
         --row) {
        height = valueProfile()[row] < MinTextWeight ? height + 1 : 0;
        const int bottom = row + height;
        if (height > fartherGapAdvantage * bestHeight || (bottom == bestBottom && height > bestHeight)) {
            bestBottom = bottom;
            bestHeight = height;
        }
    }
    return { stripOf(bestBottom - bestHeight - 1, bestBottom), SC_WhiteGap };
}

// Adds to the splits between the keys those above the first and below the last, where there are any.
void CKeyValuePageGenerator::findFirstAndLastSplits(const CSRect& region, const CRects& keys, CSplits& splits) const
{
    const CSplitsStatistics statistics = calculateSplitsStatistics(keys, splits);
    auto first = findFirstSplitAsExplicit(region, keys.front());
    if (!first)
        first = findFirstSplitAsWhiteGap(region, keys.front(), statistics);
    auto last = findLastSplitAsExplicit(region, keys.back());
    if (!last)
        last = findLastSplitAsWhiteGap(region, keys.back(), statistics);

    if (first)
        splits.insert(splits.begin(), *first);
    if (last)
        splits.push_back(*last);
}

CKeyValuePageGenerator::CSplitsStatistics CKeyValuePageGenerator::calculateSplitsStatistics(
    const CRects& keys, const CSplits& splitsBetweenKeys)
{
    CSplitsStatistics statistics;
    for (int i = 0; i < SizeOf(splitsBetweenKeys); ++i) {
        if (splitsBetweenKeys[i].IsExplicit())
            continue;
        const CSRect& gap = splitsBetweenKeys[i].Rect;
        statistics.whiteGapHeights.push_back(gap.Height());
        statistics.maxSplitToNextKeyDistance =
            std::max(statistics.maxSplitToNextKeyDistance, At(keys, i + 1).top - gap.top);
    }
    StableSort(statistics.whiteGapHeights);
    return statistics;
}

std::optional<CSplitRect> CKeyValuePageGenerator::findFirstSplitAsExplicit(
    const CSRect& region, const CSRect& key) const
{
    const CMergedSeparator* rule = findSepFromTop(rowOf(key.top));
    if (rule == nullptr || rule->Top() <= region.top)
        return std::nullopt;
    return splitAlong(*rule, region);
}

std::optional<CSplitRect> CKeyValuePageGenerator::findLastSplitAsExplicit(const CSRect& region, const CSRect& key) const
{
    const CMergedSeparator* rule = findSepBelow(rowOf(key.bottom));
    if (rule == nullptr || rule->Bottom() >= region.bottom)
        return std::nullopt;
    return splitAlong(*rule, region);
}

// The nearest tall gap among the values, no further above the key than the other splits lie above theirs.
std::optional<CSplitRect> CKeyValuePageGenerator::findFirstSplitAsWhiteGap(
    const CSRect& region, const CSRect& key, const CSplitsStatistics& statistics) const
{
    if (statistics.whiteGapHeights.empty())
        return std::nullopt;
    const int minHeight = std::max(
        minSureFirstGapHeightInLines.RoundedOf(lineHeight), Histogram::FindMedianSorted(statistics.whiteGapHeights));
    const int top = rowOf(region.top);
    const int limit = std::max(top, rowOf(key.top) - statistics.maxSplitToNextKeyDistance);

    for (int row = std::min(rowOf(key.top) + lineHeight / 2, rect.Height()); row > limit;) {
        const int gapBottom = lastEmptyRow(valueProfile(), top, row);
        if (gapBottom <= limit)
            break;
        row = lastTextRow(valueProfile(), top, gapBottom);
        if (gapBottom - row >= minHeight)
            return CSplitRect(stripOf(row, gapBottom), SC_WhiteGap);
    }
    return std::nullopt;
}

// The lowest tall gap among the values that has text below it.
std::optional<CSplitRect> CKeyValuePageGenerator::findLastSplitAsWhiteGap(
    const CSRect& region, const CSRect& key, const CSplitsStatistics& statistics) const
{
    const int minHeight =
        MaxOf(statistics.whiteGapHeights, std::identity(), minSureLastGapHeightInLines.RoundedOf(lineHeight));
    const int keyBottom = rowOf(key.bottom);
    const int end = rowOf(region.bottom);

    for (int row = end; row > keyBottom;) {
        const int gapBottom = lastEmptyRow(valueProfile(), keyBottom, row) + 1;
        if (gapBottom <= keyBottom)
            break;
        row = lastTextRow(valueProfile(), keyBottom, gapBottom) + 1;
        if (gapBottom < end && gapBottom - row >= minHeight)
            return CSplitRect(stripOf(row, gapBottom), SC_WhiteGap);
    }
    return std::nullopt;
}

} // namespace Paginax
