// Construction, editing by rows, the line cache and the archive form.
#include <paginax/platform/raster/Region.h>

#include <paginax/platform/base/Archive.h>

#include <algorithm>
#include <bit>
#include <tuple>

namespace Rgn {
namespace {

using Image::CRleStroke;

// A rectangle has an empty strip above and below it: four intervals with the terminator, and four entries.
constexpr int rectEntryCount = 4;

// Left comes first, so the active rectangles reach buildMask ordered from left to right. The tuple
// holds references and must not outlive the rectangle.
auto sweepKey(const CRect& rect)
{
    return std::tie(rect.left, rect.right, rect.top, rect.bottom);
}

bool sortsBefore(const CRect& first, const CRect& second)
{
    return sweepKey(first) < sweepKey(second);
}

// The top or the bottom edge of a rectangle.
struct CEvent {
    // The rectangle's top in an opening event, its bottom in a closing one.
    int Y;
    CRect Rect;
    bool IsOpening;
};

// Only identical events tie under this order, so any sort gives the same result.
struct CCmpEventTop {
    bool operator()(const CEvent& first, const CEvent& second) const
    {
        return first.Y != second.Y ? first.Y < second.Y : sortsBefore(first.Rect, second.Rect);
    }
};

bool isSorted(const CArray<CEvent>& events)
{
    return std::ranges::is_sorted(events, CCmpEventTop());
}

CArray<CEvent> buildEvents(std::span<const CRect> rects)
{
    CArray<CEvent> events;
    events.reserve(2 * rects.size());
    for (const CRect& rect : rects) {
        if (rect.IsEmpty())
            continue;
        events.push_back({ rect.top, rect, true });
        events.push_back({ rect.bottom, rect, false });
    }
    // One pass may spare the sort, for instance when the rectangles are listed one below another
    // with gaps.
    if (!isSorted(events))
        std::ranges::sort(events, CCmpEventTop());
    return events;
}

// Merges from the back, so that the rectangles before the first added one are not touched.
void addRects(CArray<CRect>& active, CArray<CRect>& added)
{
    // Both lists must be sorted by sortsBefore. The gap between the unmoved part and the filled
    // back is as long as the added list, so nothing is overwritten before it is moved. That list
    // ends up empty, ready for the next row.
    size_t unmoved = active.size();
    active.resize(unmoved + added.size());
    while (!added.empty()) {
        CRect& target = active[unmoved + added.size() - 1];
        if (unmoved > 0 && sortsBefore(added.back(), active[unmoved - 1])) {
            target = active[--unmoved];
        } else {
            target = added.back();
            added.pop_back();
        }
    }
}

void delRects(CArray<CRect>& active, CArray<CRect>& removed)
{
    if (removed.empty())
        return;
    // Each entry cancels one equal rectangle, so duplicates disappear one for one. Both lists are
    // in the same order, which lets a single pass find them; what lies before the first is
    // skipped.
    auto nextRemoved = removed.begin();
    auto kept = std::ranges::lower_bound(active, *nextRemoved, sortsBefore);
    for (auto rect = kept; rect != active.end(); ++rect) {
        if (nextRemoved != removed.end() && *rect == *nextRemoved)
            ++nextRemoved;
        else
            *kept++ = *rect;
    }
    VEXO_ASSUME(nextRemoved == removed.end());
    active.erase(kept, active.end());
    removed.clear();
}

// Starts the strips of something whose first row is `top`.
CStrips openStrips(int top)
{
    CStrips strips;
    // Strips cover the rows from minus infinity on, so an empty one goes first unless the top is
    // already there.
    if (top != MinusInfinity)
        strips.AddEmptyStrip(MinusInfinity);
    return strips;
}

// Ends the strips of something whose last row lies before `bottom`.
void closeStrips(CStrips& strips, int bottom)
{
    if (bottom != PlusInfinity)
        strips.AddEmptyStrip(bottom);
    strips.Close();
}

bool areRLELinesIdentical(const CRleStroke* first, const CRleStroke* second)
{
    for (; *first == *second; ++first, ++second) {
        if (first->IsSentinel())
            return true;
    }
    return false;
}

void addLineStrip(CStrips& strips, int top, const CRleStroke* line, int dx)
{
    strips.commitStrip(buildStrip(strips.reserveStrip(top, SizeOf(Image::Strokes(line)) + 1), line, dx));
}

void addBitsStrip(CStrips& strips, int top, const CDynamicBitSet& row, int dx)
{
    // The runs are collected first because reserveStrip needs their number. Bits 2 to 4 with dx 10
    // become { 12, 15 }: the last bit is inclusive, the end of a run is not.
    CArray<CIntRLEStroke> runs;
    for (int start = row.FindFirstElement(); start != NotFound;) {
        const int last = findEndGroupElement(row, start);
        runs.push_back({ start + dx, last + dx + 1 });
        start = row.FindNextElement(last);
    }
    runs.push_back(CIntRLEStroke::Sentinel);
    std::ranges::copy(runs, strips.reserveStrip(top, SizeOf(runs)));
    strips.commitStrip(SizeOf(runs));
}

// Lets empty rectangles through and refuses only inverted ones.
bool checkRect(const CRect& rect)
{
    return rect.top <= rect.bottom && rect.left <= rect.right;
}

bool checkRects(std::span<const CRect> rects)
{
    return std::ranges::all_of(rects, checkRect);
}

} // namespace

CRegion::CRegion()
    : CRegion(CRect())
{
}

CRegion::CRegion(const CRect& rect)
{
    strips.Intervals.reserve(rectEntryCount);
    strips.Strokes.reserve(rectEntryCount);
    addRect(rect, MinusInfinity);
}

CRegion::CRegion(std::span<const CRect> rects)
{
    createFromRects(rects);
}

CRegion::CRegion(CStrips&& closedStrips)
    : strips(std::move(closedStrips))
{
}

CRegion CRegion::FromLines(const CRleStroke* lines, int count, CPoint origin)
{
    CRegion region;
    region.createFromRLE(lines, count, origin);
    return region;
}

CRegion CRegion::FromBits(std::span<const CDynamicBitSet> rows, CPoint origin)
{
    CRegion region;
    region.createFromBWArray(rows, origin);
    return region;
}

// Puts the line in the rows from y up to y + height. If the empty last strip starts right at y, it
// is replaced; otherwise the old content of those rows gives way and the strips above and below
// are copied.
void CRegion::AddLine(const CRleStroke* line, int y, int height)
{
    VEXO_ASSUME(height >= 1);
    const int last = strips.Count() - 1;
    if (strips.IsEmpty(last) && strips.Top(last) == y)
        addLineToTail(line, y, height);
    else
        addLine(line, y, height);
}

void CRegion::Serialize(CArchive& archive)
{
    if (archive.IsLoading()) {
        // Loaded rectangles may overlap or come in any order, as the strips are built anew from
        // them.
        const auto loaded = archive.Read<CArray<CRect>>();
        archive.Check(checkRects(loaded));
        createFromRects(loaded);
        return;
    }
    CArray<CRect> rects;
    GetRects(rects);
    archive << rects;
}

int CRegion::maxStrokesCount() const
{
    int count = 0;
    for (int strip = 0; strip < strips.Count(); ++strip)
        count = std::max(count, strips.EntryCount(strip));
    return count;
}

// The cached line serves all rows of its strip. The pointer holds until a line of another strip is
// asked for or the region changes; although const, the call writes to the cache.
const CRleStroke* CRegion::GetLine(int y) const
{
    if (cachedStrip == noStrip || y < strips.Top(cachedStrip) || y >= strips.Bottom(cachedStrip))
        buildRLEMask(y);
    return cachedLine.data();
}

void CRegion::createFromInternals(CStrips&& closedStrips)
{
    strips = std::move(closedStrips);
    clearCaches();
}

// Sweeps the edges downwards. Each row with an edge starts a strip made from the rectangles active
// there: rows [0, 4) and [2, 6) give strips at 0, 2 and 4, and the closing empty one at 6.
void CRegion::createFromRects(std::span<const CRect> rects)
{
    const CArray<CEvent> events = buildEvents(rects);
    if (events.empty()) {
        *this = CRegion();
        return;
    }

    CStrips result = openStrips(events.front().Y);
    CArray<CRect> active;
    CArray<CRect> added;
    CArray<CRect> removed;
    const int bottom = events.back().Y;
    // At the last row only closings remain, so closeStrips takes over there. Those events also end
    // the inner loop, which has no test for the end of the list.
    for (auto event = events.begin(); event->Y != bottom;) {
        const int y = event->Y;
        for (; event->Y == y; ++event)
            (event->IsOpening ? added : removed).push_back(event->Rect);
        addRects(active, added);
        delRects(active, removed);
        result.commitStrip(buildMask(active, result.reserveStrip(y, SizeOf(active) + 1)));
    }
    closeStrips(result, bottom);
    createFromInternals(std::move(result));
}

void CRegion::createFromRLE(const CRleStroke* lines, int count, CPoint origin)
{
    VEXO_ASSUME(lines != nullptr && count >= 1);
    CStrips result = openStrips(origin.y);
    const CRleStroke* previous = nullptr;
    for (int row = 0; row < count; ++row, lines = Image::NextLine(lines)) {
        // A row equal to the one above adds nothing, since a strip runs on until the next one
        // begins.
        if (previous == nullptr || !areRLELinesIdentical(previous, lines))
            addLineStrip(result, origin.y + row, lines, origin.x);
        previous = lines;
    }
    closeStrips(result, origin.y + count);
    createFromInternals(std::move(result));
}

void CRegion::createFromBWArray(std::span<const CDynamicBitSet> rows, CPoint origin)
{
    CStrips result = openStrips(origin.y);
    for (int row = 0; row < SizeOf(rows); ++row) {
        if (row == 0 || rows[row] != rows[row - 1])
            addBitsStrip(result, origin.y + row, rows[row], origin.x);
    }
    closeStrips(result, origin.y + SizeOf(rows));
    createFromInternals(std::move(result));
}

// The strips are open and hold what lies above the row `from`.
void CRegion::addRect(const CRect& rect, int from)
{
    // Fills the rows between the start row and the rectangle; one that begins right at the start
    // row needs no filler, and an empty one leaves just this strip to the end. The top must not
    // lie above the start row, as strips are ordered downwards.
    if (rect.IsEmpty() || rect.top > from)
        strips.AddEmptyStrip(from);
    if (!rect.IsEmpty())
        strips.commitStrip(buildMask({ &rect, 1 }, strips.reserveStrip(rect.top, 2)));
    closeStrips(strips, rect.IsEmpty() ? PlusInfinity : rect.bottom);
    clearCaches();
}

void CRegion::addLineToTail(const CRleStroke* line, int y, int height)
{
    strips.ReopenLastStrip();
    addLineStrip(strips, y, line, 0);
    closeStrips(strips, y + height);
    clearCaches();
}

void CRegion::addLine(const CRleStroke* line, int y, int height)
{
    CStrips result;
    result.CopyAbove(strips, y);
    addLineStrip(result, y, line, 0);
    result.CopyFrom(strips, y + height);
    result.Close();
    createFromInternals(std::move(result));
}

void CRegion::buildRLEMask(int y) const
{
    // Marked invalid until the line is complete, so that a failure midway leaves no half-built
    // line in use.
    cachedStrip = noStrip;
    cachedLine.clear();
    const int strip = strips.Find(y);
    for (const CIntRLEStroke& run : strips.Runs(strip)) {
        VEXO_ASSUME(run.Start >= 0 && run.End <= Image::MaxRleCoordinate);
        cachedLine.emplace_back(run.Start, run.End);
    }
    cachedLine.push_back(CRleStroke::Sentinel);
    cachedStrip = strip;
}

void CRegion::clearCaches()
{
    cachedRect.reset();
    cachedArea.reset();
    cachedStrip = noStrip;
    cachedLine.clear();
}

// Returns the last element of the unbroken group around the position. The shift brings that bit to
// the bottom, and a later word counts only while the group has filled the one before. With 32-bit
// words, a group from 30 to 33 gives an end of 32 after the first word, then 34, and 33 is
// returned.
int findEndGroupElement(const CDynamicBitSet& set, int position)
{
    VEXO_ASSUME(set.Has(position));
    const auto words = set.Words();
    int end = position + std::countr_one(words[position / BitsPerWord] >> position % BitsPerWord);
    for (int word = position / BitsPerWord + 1; word < SizeOf(words) && end == word * BitsPerWord; ++word)
        end += std::countr_one(words[word]);
    return end - 1;
}

} // namespace Rgn
