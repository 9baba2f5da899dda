/*
 * Stores a plane region as horizontal strips, each with a list of half-open runs closed by a
 * sentinel, and provides the set operations on such lists. CStrips keeps all runs in one array,
 * and each interval holds a strip's top and its first entry; the next interval supplies the bottom
 * and the end. Strips are added from top to bottom by reserving entries, filling them and
 * committing the number used, and Close then adds the interval at PlusInfinity that lookups need.
 * The list operations return the number of entries written, sentinel included, which is the count
 * commitStrip takes.
 */
#include <paginax/platform/raster/Strips.h>

#include <algorithm>
#include <array>

namespace Rgn {
namespace {

// Most strips hold a run or two; the complement of a list this short needs no heap.
constexpr size_t inlineEntryCount = 8;

// Builds a run list from pieces in the order of their starts: empty ones are dropped, those that meet are joined.
class CRunWriter {
public:
    explicit CRunWriter(CIntRLEStroke* out)
        : begin(out)
        , next(out)
    {
    }

    void Add(int start, int end)
    {
        if (start >= end)
            return;
        // Taking the larger end allows nested pieces: 3-5 after 1-9 leaves 1-9. Only the starts
        // have to be in order.
        if (next != begin && start <= next[-1].End)
            next[-1].End = std::max(next[-1].End, end);
        else
            *next++ = { start, end };
    }

    int Close()
    {
        *next = CIntRLEStroke::Sentinel;
        return static_cast<int>(next - begin) + 1;
    }

private:
    CIntRLEStroke* const begin;
    CIntRLEStroke* next;
};

size_t entryCount(const CIntRLEStroke* strip)
{
    size_t count = 1;
    for (; !strip->IsSentinel(); ++strip)
        ++count;
    return count;
}

// The first run that ends after x, or the sentinel.
const CIntRLEStroke* skipTo(const CIntRLEStroke* strip, int x)
{
    // End is exclusive, so run 2-5 is already passed for x = 5.
    while (!strip->IsSentinel() && strip->End <= x)
        ++strip;
    return strip;
}

// Calls visit(start, end) for the overlaps of two lists while it answers true; tells whether it always did.
template<class Visit>
bool forEachOverlap(const CIntRLEStroke* first, const CIntRLEStroke* second, Visit visit)
{
    while (!first->IsSentinel() && !second->IsSentinel()) {
        const int start = std::max(first->Start, second->Start);
        const int end = std::min(first->End, second->End);
        if (start < end && !visit(start, end))
            return false;
        // The run that ends first can overlap nothing further on in the other list, so each list
        // is walked just once.
        ++(first->End <= second->End ? first : second);
    }
    return true;
}

// Rounds down, also below zero.
int halve(int value, int addition)
{
    // The sum is taken in 64 bits so that adding 1 to the largest int cannot overflow. The shift
    // takes -3 to -2, where division by 2 would give -1.
    return static_cast<int>((int64_t{ value } + addition) >> 1);
}

bool isValidRunList(std::span<const CIntRLEStroke> runs)
{
    const auto isEmpty = [](CIntRLEStroke run) { return run.Start >= run.End; };
    // Touching runs are refused as well as overlapping ones, so equal sets always have equal
    // lists; the comparison of neighbouring strips depends on that.
    const auto areTooClose = [](CIntRLEStroke run, CIntRLEStroke next) { return run.End >= next.Start; };
    return std::ranges::none_of(runs, isEmpty) && std::ranges::adjacent_find(runs, areTooClose) == runs.end();
}

} // namespace

int CStrips::Find(int y) const
{
    // The closing interval is left out of the search, so the strips must be closed, and even a y
    // at PlusInfinity finds the last strip. With tops MinusInfinity, 10 and 20, y = 10 gives strip
    // 1 and y = 25 gives strip 2.
    const auto below = std::ranges::upper_bound(Intervals.begin(), Intervals.end() - 1, y, {}, &CVerticalInterval::Top);
    return static_cast<int>(below - Intervals.begin()) - 1;
}

// The count is an upper bound, and commitStrip gives back the rest. The pointer leads into Strokes
// and is valid only until that array grows again.
CIntRLEStroke* CStrips::reserveStrip(int top, int count)
{
    const int first = static_cast<int>(Strokes.size());
    Intervals.push_back({ top, first });
    Strokes.resize(first + count);
    return &Strokes[first];
}

void CStrips::commitStrip(int count)
{
    const int first = Intervals.back().FirstStroke;
    const auto strip = Strokes.begin() + first;
    // The previous strip's entries end where this one's begin, and the four-iterator comparison
    // also takes their lengths into account.
    const bool equalsPrevious = Intervals.size() >= 2
        && std::equal(strip, strip + count, Strokes.begin() + Intervals[Intervals.size() - 2].FirstStroke, strip);
    // A strip equal to the one above is dropped with its entries, and the one above simply extends
    // further down.
    if (equalsPrevious)
        Intervals.pop_back();
    Strokes.resize(equalsPrevious ? first : first + count);
}

void CStrips::AddEmptyStrip(int top)
{
    *reserveStrip(top, 1) = CIntRLEStroke::Sentinel;
    // Adds nothing if the strip above is empty too.
    commitStrip(1);
}

// Copies whole strips without comparing them, so the caller must know that the first one differs
// from the last strip here. The source must be another object, because a vector cannot insert a
// range of its own elements.
void CStrips::copyStrips(const CStrips& source, int from, int to)
{
    if (from >= to)
        return;
    const int first = source.Intervals[from].FirstStroke;
    // Entry numbers are moved by the difference of the two positions: if the block starts at 40 in
    // the source and at 25 here, each one drops by 15.
    const int shift = static_cast<int>(Strokes.size()) - first;
    for (int strip = from; strip < to; ++strip)
        Intervals.push_back({ source.Top(strip), source.Intervals[strip].FirstStroke + shift });
    Strokes.insert(
        Strokes.end(), source.Strokes.begin() + first, source.Strokes.begin() + source.Intervals[to].FirstStroke);
}

void CStrips::CopyAbove(const CStrips& source, int y)
{
    const int strip = source.Find(y);
    // The strip containing y is copied only if it starts above y, and its bottom is then set by
    // whatever is added next. With tops MinusInfinity, 10 and 20, y = 15 takes two strips and y =
    // 10 only the first.
    copyStrips(source, 0, source.Top(strip) < y ? strip + 1 : strip);
}

void CStrips::CopyFrom(const CStrips& source, int y)
{
    if (y == PlusInfinity)
        return;
    const int strip = source.Find(y);
    const int count = source.EntryCount(strip);
    std::copy_n(source.Line(strip), count, reserveStrip(y, count));
    // Only the strip cut at y can equal the one already above it, so it alone goes through the
    // comparison; the later ones already differ from their neighbours.
    commitStrip(count);
    copyStrips(source, strip + 1, source.Count());
}

void CStrips::Close()
{
    Intervals.push_back({ PlusInfinity, static_cast<int>(Strokes.size()) });
}

void CStrips::ReopenLastStrip()
{
    Intervals.pop_back();
    // The closing interval has to go first, so that back() is the last strip, whose entries are
    // cut off before its own interval is removed. New strips can be added afterwards, followed by
    // another Close.
    Strokes.resize(Intervals.back().FirstStroke);
    Intervals.pop_back();
}

bool isValid(const CStrips& strips)
{
    const int strokeCount = static_cast<int>(strips.Strokes.size());
    if (strips.Count() < 1 || strips.Intervals.front() != CVerticalInterval{ MinusInfinity, 0 }
        || strips.Intervals.back() != CVerticalInterval{ PlusInfinity, strokeCount })
        return false;
    for (int strip = 0; strip < strips.Count(); ++strip) {
        const int end = strips.Intervals[strip + 1].FirstStroke;
        // Each strip needs some height and at least its sentinel. The bounds are tested here
        // before the entry at end - 1 is read below.
        if (strips.Top(strip) >= strips.Bottom(strip) || end <= strips.Intervals[strip].FirstStroke
            || end > strokeCount)
            return false;
        if (strips.Strokes[end - 1] != CIntRLEStroke::Sentinel || !isValidRunList(strips.Runs(strip)))
            return false;
        if (strip > 0 && std::ranges::equal(strips.Runs(strip - 1), strips.Runs(strip)))
            return false;
    }
    return true;
}

int andOp(const CIntRLEStroke* first, const CIntRLEStroke* second, CIntRLEStroke* out)
{
    CRunWriter writer(out);
    forEachOverlap(first, second, [&](int start, int end) {
        writer.Add(start, end);
        return true;
    });
    return writer.Close();
}

int orOp(const CIntRLEStroke* first, const CIntRLEStroke* second, CIntRLEStroke* out)
{
    CRunWriter writer(out);
    while (!first->IsSentinel() || !second->IsSentinel()) {
        // An exhausted list is never chosen, because its sentinel starts beyond any run of the
        // other. The output needs at most the runs of both lists plus one sentinel.
        const CIntRLEStroke run = first->Start <= second->Start ? *first++ : *second++;
        writer.Add(run.Start, run.End);
    }
    return writer.Close();
}

int xorOp(const CIntRLEStroke* first, const CIntRLEStroke* second, CIntRLEStroke* out)
{
    CRunWriter writer(out);
    // What is left of the runs taken so far; the next run may still cancel a part of it.
    CIntRLEStroke rest{ MinusInfinity, MinusInfinity };
    while (!first->IsSentinel() || !second->IsSentinel()) {
        const CIntRLEStroke run = first->Start <= second->Start ? *first++ : *second++;
        writer.Add(rest.Start, std::min(rest.End, run.Start));
        // Where the new run overlaps the rest, the common part cancels and what lies between the
        // two ends remains. For 2-6 and 4-9, 2-4 is written and 6-9 becomes the rest; the final
        // Add writes it.
        rest = run.Start >= rest.End ? run : CIntRLEStroke{ std::min(rest.End, run.End), std::max(rest.End, run.End) };
    }
    writer.Add(rest.Start, rest.End);
    return writer.Close();
}

int subOp(const CIntRLEStroke* first, const CIntRLEStroke* second, CIntRLEStroke* out)
{
    // Inverting n runs gives up to n + 1 runs and a sentinel, one entry more than the input has.
    // Six runs need 8 entries and fit the array; seven need 9 and go to the heap.
    const size_t room = entryCount(second) + 1;
    std::array<CIntRLEStroke, inlineEntryCount> shortList;
    std::vector<CIntRLEStroke> longList(room > inlineEntryCount ? room : 0);
    CIntRLEStroke* const inverted = longList.empty() ? shortList.data() : longList.data();
    invertOp(second, inverted);
    return andOp(first, inverted, out);
}

// The output must not overlay the input, since a gap is written before the End of the current run
// is read. An empty list turns into one run from MinusInfinity to PlusInfinity.
int invertOp(const CIntRLEStroke* in, CIntRLEStroke* out)
{
    CRunWriter writer(out);
    int gapStart = MinusInfinity;
    for (; !in->IsSentinel(); ++in) {
        writer.Add(gapStart, in->Start);
        gapStart = in->End;
    }
    writer.Add(gapStart, PlusInfinity);
    return writer.Close();
}

// With distance 2, runs 1-3 and 6-8 overlap as -1-5 and 4-10 and merge into -1-10. A negative
// distance shrinks the runs, and those left empty are dropped.
int expandLine(const CIntRLEStroke* in, CIntRLEStroke* out, int distance)
{
    CRunWriter writer(out);
    for (; !in->IsSentinel(); ++in)
        writer.Add(in->Start - distance, in->End + distance);
    return writer.Close();
}

// Adding 1 before halving rounds that end up, adding 0 rounds it down. Run 3-8 becomes 2-4 in
// stretchAnd and 1-4 in stretchOr.
int stretch(const CIntRLEStroke* in, CIntRLEStroke* out, int addToStart, int addToEnd)
{
    CRunWriter writer(out);
    for (; !in->IsSentinel(); ++in)
        writer.Add(halve(in->Start, addToStart), halve(in->End, addToEnd));
    return writer.Close();
}

int stretchAnd(const CIntRLEStroke* in, CIntRLEStroke* out)
{
    return stretch(in, out, 1, 0);
}

int stretchOr(const CIntRLEStroke* in, CIntRLEStroke* out)
{
    return stretch(in, out, 0, 1);
}

int buildStrip(CIntRLEStroke* out, const Image::CRleStroke* line, int dx)
{
    CRunWriter writer(out);
    for (; !line->IsSentinel(); ++line)
        writer.Add(line->Start + dx, line->End + dx);
    return writer.Close();
}

// Only the columns of the rectangles count. They must be sorted by left but may overlap, and out
// needs one entry for each plus the sentinel.
int buildMask(std::span<const CRect> rects, CIntRLEStroke* out)
{
    CRunWriter writer(out);
    for (const CRect& rect : rects)
        writer.Add(rect.left, rect.right);
    return writer.Close();
}

bool hasIntersection(const CIntRLEStroke* strip, const CRect& rect)
{
    return skipTo(strip, rect.left)->Start < rect.right;
}

bool hasIntersection(const CIntRLEStroke* first, const CIntRLEStroke* second)
{
    // The visitor refuses the first overlap, which stops the walk and makes it answer false.
    return !forEachOverlap(first, second, [](int, int) { return false; });
}

bool isInStrip(const CIntRLEStroke* strip, int x)
{
    const CIntRLEStroke* run = skipTo(strip, x);
    return run->Start <= x && x < run->End;
}

bool isInStrip(const CIntRLEStroke* strip, const CRect& rect)
{
    const CIntRLEStroke* run = skipTo(strip, rect.left);
    // Runs never touch, so a covered rectangle lies within a single run and the first candidate
    // decides.
    return run->Start <= rect.left && run->Start < rect.right && run->End >= rect.right;
}

bool isInStrip(const CIntRLEStroke* strip, const CIntRLEStroke* inner)
{
    for (; !inner->IsSentinel(); ++inner) {
        // Inner runs come in rising order, so the search goes on from the last position instead of
        // starting over.
        strip = skipTo(strip, inner->Start);
        if (strip->Start > inner->Start || strip->End < inner->End)
            return false;
    }
    return true;
}

// Measures columns along one line; the height of the rectangle plays no part.
int64_t getIntersection(const CIntRLEStroke* strip, const CRect& rect)
{
    const CIntRLEStroke columns[] = { { rect.left, rect.right }, CIntRLEStroke::Sentinel };
    return getIntersection(strip, columns);
}

int64_t getIntersection(const CIntRLEStroke* first, const CIntRLEStroke* second)
{
    int64_t length = 0;
    forEachOverlap(first, second, [&](int start, int end) {
        // Widened before subtracting, so that a run between far apart ends cannot overflow an int.
        length += int64_t{ end } - start;
        return true;
    });
    return length;
}

} // namespace Rgn
