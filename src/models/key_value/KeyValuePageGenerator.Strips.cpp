// Cuts the page from top to bottom into header strips and table regions.
#include "models/key_value/KeyValuePageGenerator.h"
#include "toolset/geometry/Rects.h"
#include "toolset/profiles/Histogram.h"

namespace Paginax {
namespace {

// All in line heights.
constexpr rational maxPossibleVertDistanceBetweenKeyAndValue{ 5, 4 };
// A strip as tall as this is a table for sure. A lower one needs a wide gap, and values of several lines.
constexpr int sureTableHeight = 5;
constexpr rational minSureVertSplitWidth{ 5, 2 };
constexpr rational minTableHeight{ 5, 2 };
// Headers that lie closer, with nothing between them, are one.
constexpr int minHeadersDistance = 8;

} // namespace

// False when the headers do not follow each other down the page.
bool CKeyValuePageGenerator::locateHeadersAndTableRegions()
{
    const int height = rect.Height();
    int invertedIndex = 0;
    const auto nextInverted = [&] {
        return invertedIndex < SizeOf(invertedHeaders) ? rowOf(invertedHeaders[invertedIndex]->Top()) : -1;
    };

    int prevBottom = -1;
    if (const CSRect first = locateHeader(0, -1, nextInverted()); !first.IsEmpty()) {
        headers.push_back(first);
        prevBottom = rowOf(first.bottom);
    }

    for (int row = findCrossingRow(prevBottom + 1); row < height; row = findCrossingRow(prevBottom + 1)) {
        const bool isInverted = nextInverted() != -1 && nextInverted() <= row;
        const CSRect header =
            isInverted ? buildInvertedHeadersRect(invertedIndex) : locateHeader(row, prevBottom, nextInverted());
        if (header.IsEmpty() || rowOf(header.bottom) <= prevBottom)
            return false;
        locateHeaderOrTableInStrip(std::max(prevBottom, 0), rowOf(header.top));
        if (!isInverted)
            headers.push_back(header);
        prevBottom = rowOf(header.bottom);
    }

    const CSRect last = locateHeader(height - 1, prevBottom, -1);
    locateHeaderOrTableInStrip(std::max(prevBottom, 0), last.IsEmpty() ? height : rowOf(last.top));
    if (!last.IsEmpty())
        headers.push_back(last);

    splitTables();
    unifyCloseHeaders();
    adjustHeadersByLines();
    return true;
}

// The first row in which text crosses the split and no rule runs in it; beyond the last row when there is none.
int CKeyValuePageGenerator::findCrossingRow(int from) const
{
    int row = from;
    while (row < rect.Height() && (profile.wellProfile[row] < MinTextWeight || profile.wellSeparatorsProfile[row] > 0))
        ++row;
    return row;
}

CSRect CKeyValuePageGenerator::locateHeader(int row, int prevBottom, int nextInverted) const
{
    const CMergedSeparator* above = findSepFromTop(row);
    return stripOf(correctHeaderTop(above, row, prevBottom), correctHeaderBottom(above, row + 1, nextInverted));
}

// Walks up to a separator or to something like a table, then settles on a blank row.
int CKeyValuePageGenerator::correctHeaderTop(const CMergedSeparator* above, int from, int prevBottom) const
{
    const CProfile& middle = profile.middleProfile;
    const int reach = keyToValueReach();
    const int limit = std::max(prevBottom, 0);
    std::optional<int> lastCrossing;
    int row = from;
    for (;; --row) {
        if (row <= limit)
            return limit;
        if (above != nullptr && row <= rowOf(above->Bottom()))
            return row;
        if (profile.wellProfile[row] >= MinTextWeight) {
            lastCrossing = row;
        } else if (middle[row] != 0) {
            const CSRect strip = stripOf(std::max(row + 1 - reach, 0), row + 1);
            if (isRectIntersectVertSeparator(wellPartOf(strip)) || canBeTableStrip(strip, false))
                break;
        }
    }

    if (!lastCrossing)
        return Histogram::ScanWhileNE(middle, row, rect.Height(), 0);
    // Text that close to the header belongs to it.
    if (*lastCrossing - row < reach)
        return Histogram::ReverseScanWhileNE(middle, std::max(row - reach, limit), row + 1, 0) + 1;
    return Histogram::ScanWhileNE(middle, row, *lastCrossing + 1, 0);
}

// The same downward. Here a row is an exclusive end, so the one before it is looked at.
int CKeyValuePageGenerator::correctHeaderBottom(const CMergedSeparator* above, int from, int nextInverted) const
{
    const CProfile& middle = profile.middleProfile;
    const int reach = keyToValueReach();
    const int limit = nextInverted == -1 ? rect.Height() : nextInverted;
    const CMergedSeparator* below = above == nullptr ? fullwidthSeparators.First() : above->Next();
    std::optional<int> lastCrossing;
    int row = from;
    for (;; ++row) {
        if (row >= limit)
            return limit;
        if (below != nullptr && row >= rowOf(below->Top()))
            return row;
        if (profile.wellProfile[row - 1] >= MinTextWeight) {
            lastCrossing = row;
        } else if (middle[row - 1] != 0) {
            const CSRect strip = stripOf(row - 1, std::min(row - 1 + reach, rect.Height()));
            if (isRectIntersectVertSeparator(wellPartOf(strip)) || canBeTableStrip(strip, true))
                break;
        }
    }

    if (lastCrossing && row - *lastCrossing < reach)
        return Histogram::ScanWhileNE(middle, row, std::min(row + reach, limit), 0);
    return Histogram::ReverseScanWhileNE(middle, lastCrossing.value_or(0), row, 0) + 1;
}

int CKeyValuePageGenerator::keyToValueReach() const
{
    return maxPossibleVertDistanceBetweenKeyAndValue.RoundedOf(lineHeight);
}

// Under a header a short line on the left may be the header's last, so only a value counts there.
bool CKeyValuePageGenerator::canBeTableStrip(const CSRect& strip, bool isBelowHeader) const
{
    if (!isBlank(profile.wellSeparatorsProfile, rowsOf(strip)))
        return true;
    if (!isRectFreeOfLines(wellPartOf(strip)))
        return false;
    const CSRect valuesStart = halfOf(strip, SD_Right).WithSide(SD_Right, (rect.right + 2 * split.right) / 3);
    return !isRectFreeOfLines(valuesStart) || (!isBelowHeader && !isRectFreeOfLines(halfOf(strip, SD_Left)));
}

bool CKeyValuePageGenerator::isRectIntersectVertSeparator(const CSRect& area) const
{
    return !objects().VertBlackSeparators().GetRectObjects(area).empty();
}

bool CKeyValuePageGenerator::isRectFreeOfLines(const CSRect& area) const
{
    return lineFragments->GetRectObjects(area).empty();
}

// The bounds of the lines that lie wholly in the area.
CSRect CKeyValuePageGenerator::adjustRectByLines(const CSRect& area) const
{
    return GetBoundingRect(ItemsInside(lineFragments->GetRectObjects(area), area));
}

// Unites the zone at the index with those beside it, and moves the index past them.
CSRect CKeyValuePageGenerator::buildInvertedHeadersRect(int& index) const
{
    CSRect header = invertedHeaders[index++]->Rect();
    while (index < SizeOf(invertedHeaders) && invertedHeaders[index]->OverlapsVertically(header))
        header |= invertedHeaders[index++]->Rect();
    return header;
}

void CKeyValuePageGenerator::locateHeaderOrTableInStrip(int top, int bottom)
{
    const CSRect strip = adjustStripByHisto({ top, bottom });
    if (strip.Height() > lineHeight / 2)
        (isTableRegion(strip) ? tableRegions : headers).push_back(strip);
}

// Trims the blank rows at both ends, but not past a full-width separator.
CSRect CKeyValuePageGenerator::adjustStripByHisto(CInterval rows) const
{
    const CMergedSeparator* first = findSepBelow(rows.start);
    const CMergedSeparator* last = findSepFromTop(rows.end);
    const int maxTop = first == nullptr ? rows.end : std::min(rows.end, rowOf(first->Top()));
    const int top = Histogram::ScanWhileE(profile.middleProfile, rows.start, maxTop, 0);
    const int minBottom = last == nullptr ? top : std::max(top, rowOf(last->Bottom()));
    return stripOf(top, Histogram::ReverseScanWhileE(profile.middleProfile, minBottom, rows.end, 0) + 1);
}

bool CKeyValuePageGenerator::isTableRegion(const CSRect& strip) const
{
    if (strip.Height() >= sureTableHeight * lineHeight || !isBlank(profile.wellSeparatorsProfile, rowsOf(strip)))
        return true;

    const CSRect left = adjustRectByLines(halfOf(strip, SD_Left));
    const CSRect right = adjustRectByLines(halfOf(strip, SD_Right));
    if (left.IsEmpty() || right.IsEmpty() || right.left - left.right < minSureVertSplitWidth * lineHeight)
        return false;
    return left.top - right.top >= lineHeight || right.bottom - left.bottom >= lineHeight
        || strip.Height() >= minTableHeight.TruncOf(lineHeight);
}

void CKeyValuePageGenerator::unifyCloseHeaders()
{
    for (int i = SizeOf(headers) - 1; i > 0; --i) {
        CSRect& upper = headers[i - 1];
        const CSRect lower = headers[i];
        const auto startsBetween = [&](const auto& item) {
            return upper.top <= RectOf(item).top && RectOf(item).top <= lower.top;
        };
        if (lower.top - upper.bottom < minHeadersDistance * lineHeight
            && std::ranges::none_of(tableRegions, startsBetween) && std::ranges::none_of(invertedHeaders, startsBetween)
            && std::ranges::none_of(fullwidthSeparators, startsBetween)) {
            upper |= lower;
            headers.erase(headers.begin() + i);
        }
    }
}

void CKeyValuePageGenerator::adjustHeadersByLines()
{
    for (CSRect& header : headers)
        header = adjustRectByLines(header);
    std::erase_if(headers, [](const CSRect& header) { return header.IsEmpty(); });
}

} // namespace Paginax
