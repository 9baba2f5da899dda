/*
 * Transforms, combines and measures black and white raster lines stored as strokes: half-open runs
 * of black in increasing order, closed by a sentinel. A block is such lines laid end to end.
 * Operations on one block feed the strokes through transformBlock, or a loop of their own, into a
 * CLineWriter and return the place just past the last sentinel written. The walks over two lines,
 * forEachDifference and forEachUnitedStroke, rely on the sentinel's Start lying beyond every real
 * coordinate. Nothing here checks the room in the destination, so the caller must provide it.
 */
#include <paginax/platform/raster/RleLine.h>

#include <algorithm>
#include <climits>

namespace RLELine {

using Image::NextLine;
using Image::Strokes;

namespace {

// Builds one line from pieces in increasing order: empty ones are dropped, those that meet are joined.
class CLineWriter {
public:
    explicit CLineWriter(CRleStroke* destination)
        : begin(destination)
        , next(destination)
    {
    }

    // A piece also joins the one before it across a gap of up to `maxGap`.
    void Add(int start, int end, int maxGap = 0)
    {
        if (start >= end)
            return;
        // The new end replaces the old one without a comparison, so ends must increase along with
        // starts. With maxGap 2, piece 5-8 after 1-3 gives 1-8, while 6-8 would stay apart. The
        // test against begin keeps a first piece from reaching back before its own line.
        if (next != begin && start - next[-1].End <= maxGap)
            next[-1] = { next[-1].Start, end };
        else
            *next++ = { start, end };
    }

    // Takes the stroke as it is.
    void Append(int start, int end) { *next++ = { start, end }; }

    // The result minus the destination is the number of entries written, sentinel included; Mirror
    // steps its source by this.
    CRleStroke* Close()
    {
        *next = SENTINEL_STROKE;
        return next + 1;
    }

private:
    CRleStroke* const begin;
    CRleStroke* next;
};

// Calls write(writer, stroke, following) for every stroke of a block. The writer never overtakes the reading.
template<class Write>
CRleStroke* transformBlock(const CRleStroke* source, CRleStroke* destination, int lineCount, Write write)
{
    for (int line = 0; line < lineCount; ++line, ++source) {
        // A new writer for each line keeps strokes of neighbouring lines from joining. The
        // callbacks take both strokes by value, so a block can be rewritten in place as long as
        // each call writes at most one stroke.
        CLineWriter writer(destination);
        for (; !source->IsSentinel(); ++source)
            write(writer, source[0], source[1]);
        destination = writer.Close();
    }
    return destination;
}

// Strokes go through Append, so nothing is dropped or joined: the map must keep each start below
// its end and each end below the next start.
template<class Map>
CRleStroke* mapCoordinates(const CRleStroke* source, CRleStroke* destination, int lineCount, Map map)
{
    return transformBlock(source, destination, lineCount,
        [&](CLineWriter& writer, CRleStroke stroke, CRleStroke) { writer.Append(map(stroke.Start), map(stroke.End)); });
}

// Walks the starts and ends of a line as one increasing sequence, which ends with the sentinel's start.
class CBoundaries {
public:
    explicit CBoundaries(const CRleStroke* line)
        : stroke(line)
    {
    }

    int Value() const { return isInside ? stroke->End : stroke->Start; }

    void Pass(int position)
    {
        // Both walkers are offered the lower of their two positions, and the one whose own
        // boundary lies further right must stay where it is.
        if (Value() != position)
            return;
        // Only leaving a stroke moves on to the next one; entering it just makes its End the next
        // boundary.
        stroke += isInside;
        isInside = !isInside;
    }

    bool IsInside() const { return isInside; }

private:
    const CRleStroke* stroke;
    bool isInside = false;
};

// Calls visit(start, end) for every maximal run in which exactly one of the lines is black.
template<class Visit>
void forEachDifference(const CRleStroke* firstLine, const CRleStroke* secondLine, Visit visit)
{
    CBoundaries first(firstLine);
    CBoundaries second(secondLine);
    bool differed = false;
    int start = 0;
    for (int position; (position = std::min(first.Value(), second.Value())) != SENTINEL_STROKE.Start;) {
        first.Pass(position);
        second.Pass(position);
        const bool differs = first.IsInside() != second.IsInside();
        if (differs && !differed)
            start = position;
        else if (differed && !differs)
            visit(start, position);
        differed = differs;
    }
}

// One run of the union of two lines.
struct CUnitedStroke {
    int Start;
    int End;
    // True when both lines start a stroke exactly at Start; BothEnd says the same of End.
    // StretchTwoLines rounds by these flags.
    bool BothStart;
    bool BothEnd;
};

template<class Visit>
void forEachUnitedStroke(const CRleStroke* first, const CRleStroke* second, Visit visit)
{
    while (!first->IsSentinel() || !second->IsSentinel()) {
        const int start = std::min(first->Start, second->Start);
        CUnitedStroke united{ start, start, first->Start == second->Start, false };
        // The run starts out empty and takes in strokes from either line while they begin no later
        // than its end, so touching strokes merge and two visited runs always have white between
        // them.
        while (std::min(first->Start, second->Start) <= united.End) {
            const int end = (first->Start <= second->Start ? first++ : second++)->End;
            // A stroke that ends inside the run changes nothing. Strokes 2-6 and 4-6 leave BothEnd
            // true; a later one reaching 9 would move End and clear the flag again.
            if (end >= united.End) {
                united.BothEnd = end == united.End;
                united.End = end;
            }
        }
        visit(united);
    }
}

int medianOfThree(int before, int value, int after)
{
    // Clamping between the two neighbours gives the median: 2, 7, 3 clamps 7 to the range 2-3 and
    // yields 3.
    return std::clamp(value, std::min(before, after), std::max(before, after));
}

void smoothStrokeCounts(std::span<CLineInfo> lines)
{
    int before = 0;
    for (size_t line = 0; line < lines.size(); ++line) {
        const int count = lines[line].StrokeCount;
        const int after = line + 1 < lines.size() ? lines[line + 1].StrokeCount : 0;
        lines[line].StrokeCount = medianOfThree(before, count, after);
        // The unsmoothed count is carried on, so each result depends on the original neighbours
        // only. Lines outside the span count as zero; 1, 5, 1 becomes 1, 1, 1.
        before = count;
    }
}

} // namespace

// Null means that fewer than lineCount complete lines lie before end. A result equal to end is a
// success: the last line asked for was also the last one there.
const CRleStroke* FindNextLine(const CRleStroke* begin, const CRleStroke* end, int lineCount)
{
    for (int line = 0; line < lineCount; ++line, ++begin) {
        begin = std::find(begin, end, SENTINEL_STROKE);
        if (begin == end)
            return nullptr;
    }
    return begin;
}

// Counts only lines closed by a sentinel and returns the start of what follows them, which is end
// itself when no unfinished line is left over.
const CRleStroke* CalculateLinesNumber(const CRleStroke* begin, const CRleStroke* end, int& lineCount)
{
    lineCount = 0;
    while (const CRleStroke* next = FindNextLine(begin, end, 1)) {
        begin = next;
        ++lineCount;
    }
    return begin;
}

CRleStroke* CopyLine(const CRleStroke* source, CRleStroke* destination, int lineCount)
{
    return mapCoordinates(source, destination, lineCount, [](int x) { return x; });
}

// Nothing is clipped, so dx must keep every coordinate in range; Mid is the variant that cuts.
CRleStroke* ShiftLine(const CRleStroke* source, CRleStroke* destination, int dx, int lineCount)
{
    return mapCoordinates(source, destination, lineCount, [=](int x) { return x + dx; });
}

// A line of n strokes can become n + 1: in width 10, stroke 3-5 turns into 0-3 and 5-10. The
// destination needs that extra entry for each line, and a block of several lines cannot be
// inverted in place, since a longer line would run over the next one before it is read.
CRleStroke* Invert(const CRleStroke* source, CRleStroke* destination, int width, int lineCount)
{
    for (int line = 0; line < lineCount; ++line, ++source) {
        CLineWriter writer(destination);
        int whiteStart = 0;
        for (; !source->IsSentinel(); ++source) {
            const CRleStroke stroke = *source;
            writer.Add(whiteStart, stroke.Start);
            whiteStart = stroke.End;
        }
        writer.Add(whiteStart, width);
        destination = writer.Close();
    }
    return destination;
}

CRleStroke* Mirror(const CRleStroke* source, CRleStroke* destination, int width, int lineCount)
{
    for (int line = 0; line < lineCount; ++line) {
        CRleStroke* const next =
            transformBlock(source, destination, 1, [=](CLineWriter& writer, CRleStroke stroke, CRleStroke) {
                writer.Append(width - stroke.End, width - stroke.Start);
            });
        // Reflected strokes come out in falling order, which Append accepts, and are then reversed
        // without the sentinel at next - 1. In width 10, strokes 1-3 and 6-7 are written as 7-9
        // and 3-4, then swapped.
        std::reverse(destination, next - 1);
        // One stroke is written for each one read, so the source line is exactly as long as the
        // output.
        source += next - destination;
        destination = next;
    }
    return destination;
}

CRleStroke* Mid(const CRleStroke* source, int left, int right, CRleStroke* destination, int dx, int lineCount)
{
    return transformBlock(source, destination, lineCount, [=](CLineWriter& writer, CRleStroke stroke, CRleStroke) {
        // A stroke wholly outside the columns gets a start at or past its end and is dropped by
        // Add. With left 4, right 10 and dx -4, stroke 2-6 is cut to 4-6 and lands at 0-2.
        writer.Add(std::max<int>(stroke.Start, left) + dx, std::min<int>(stroke.End, right) + dx);
    });
}

CRleStroke* And(const CRleStroke* first, const CRleStroke* second, CRleStroke* destination)
{
    CLineWriter writer(destination);
    while (!first->IsSentinel() && !second->IsSentinel()) {
        writer.Add(std::max(first->Start, second->Start), std::min(first->End, second->End));
        ++(first->End <= second->End ? first : second);
    }
    return writer.Close();
}

// The destination needs room for the strokes of both lines plus a sentinel, and must not overlay
// either source: a run taken from one line could overwrite an unread stroke of the other.
CRleStroke* Or(const CRleStroke* first, const CRleStroke* second, CRleStroke* destination)
{
    CLineWriter writer(destination);
    forEachUnitedStroke(first, second, [&](const CUnitedStroke& united) { writer.Append(united.Start, united.End); });
    return writer.Close();
}

// The room and overlap rules of Or hold here too: 0-10 against 2-3 and 5-6 gives three strokes,
// 0-2, 3-5 and 6-10.
CRleStroke* Xor(const CRleStroke* first, const CRleStroke* second, CRleStroke* destination)
{
    CLineWriter writer(destination);
    forEachDifference(first, second, [&](int start, int end) { writer.Append(start, end); });
    return writer.Close();
}

CRleStroke* StretchTwoLines(const CRleStroke* first, const CRleStroke* second, CRleStroke* destination)
{
    CLineWriter writer(destination);
    forEachUnitedStroke(first, second, [&](const CUnitedStroke& united) {
        // An odd edge is rounded outwards if both lines share it and inwards otherwise. Stroke 3-7
        // in both lines gives 1-4, in one line alone 2-3, and a lone pixel 3-4 becomes 2-2 and
        // vanishes.
        writer.Add((united.Start + (united.BothStart ? 0 : 1)) / 2, (united.End + (united.BothEnd ? 1 : 0)) / 2);
    });
    return writer.Close();
}

// A result pixel is black only if both pixels of its pair are, so 3-8 becomes 2-4 and 3-4
// disappears.
CRleStroke* StretchAnd(const CRleStroke* source, CRleStroke* destination, int lineCount)
{
    return transformBlock(source, destination, lineCount,
        [](CLineWriter& writer, CRleStroke stroke, CRleStroke) { writer.Add((stroke.Start + 1) / 2, stroke.End / 2); });
}

// One black pixel of a pair is enough, so 3-4 becomes 1-2. Strokes 1-3 and 4-6 become 0-2 and 2-3,
// which Add joins into 0-3.
CRleStroke* StretchOr(const CRleStroke* source, CRleStroke* destination, int lineCount)
{
    return transformBlock(source, destination, lineCount,
        [](CLineWriter& writer, CRleStroke stroke, CRleStroke) { writer.Add(stroke.Start / 2, (stroke.End + 1) / 2); });
}

CRleStroke* Zoom(const CRleStroke* source, CRleStroke* destination, int lineCount)
{
    return mapCoordinates(source, destination, lineCount, [](int x) { return 2 * x; });
}

// The table is indexed by stroke ends as well, so it needs an entry for the right edge itself, and
// its values must rise strictly between the edges in use.
CRleStroke* ZoomLine(const CRleStroke* source, CRleStroke* destination, const int* table, int lineCount)
{
    return mapCoordinates(source, destination, lineCount, [=](int x) { return table[x]; });
}

CRleStroke* FilterBlack(const CRleStroke* source, CRleStroke* destination, int length, int lineCount)
{
    return transformBlock(source, destination, lineCount, [=](CLineWriter& writer, CRleStroke stroke, CRleStroke) {
        // The limit itself is removed: with length 3, a stroke of three pixels goes and one of
        // four stays.
        if (stroke.Length() > length)
            writer.Append(stroke.Start, stroke.End);
    });
}

CRleStroke* FilterWhite(const CRleStroke* source, CRleStroke* destination, int length, int lineCount)
{
    return transformBlock(source, destination, lineCount,
        [=](CLineWriter& writer, CRleStroke stroke, CRleStroke) { writer.Add(stroke.Start, stroke.End, length); });
}

// Only right ends move, and no width limits them. With distance 2, strokes 1-3 and 5-6 grow to 1-5
// and 5-8 and join as 1-8.
CRleStroke* ExpandStrokes(const CRleStroke* source, CRleStroke* destination, int distance, int lineCount)
{
    return transformBlock(source, destination, lineCount,
        [=](CLineWriter& writer, CRleStroke stroke, CRleStroke) { writer.Add(stroke.Start, stroke.End + distance); });
}

CRleStroke* ExpandStrokesPreserveWhite(const CRleStroke* source, CRleStroke* destination, int distance, int lineCount)
{
    return transformBlock(
        source, destination, lineCount, [=](CLineWriter& writer, CRleStroke stroke, CRleStroke following) {
            // One white pixel is kept before the next stroke: with distance 5, strokes 1-3 and 6-8
            // become 1-5 and 6-13. After the last stroke the following one is the sentinel, whose
            // far Start sets no real limit.
            writer.Append(stroke.Start, std::min(stroke.End + distance, following.Start - 1));
        });
}

CRleStroke* ContractStrokes(const CRleStroke* source, CRleStroke* destination, int distance, int lineCount)
{
    return transformBlock(source, destination, lineCount,
        [=](CLineWriter& writer, CRleStroke stroke, CRleStroke) { writer.Add(stroke.Start, stroke.End - distance); });
}

CRleStroke* ContractStrokesPreserveBlack(const CRleStroke* source, CRleStroke* destination, int distance, int lineCount)
{
    return transformBlock(source, destination, lineCount, [=](CLineWriter& writer, CRleStroke stroke, CRleStroke) {
        // At least the first pixel survives: 5-8 with distance 4 becomes 5-6.
        writer.Append(stroke.Start, std::max(stroke.End - distance, stroke.Start + 1));
    });
}

CRleStroke* ExpandStrokesSymmetrically(
    const CRleStroke* source, CRleStroke* destination, int distance, int width, int lineCount)
{
    return transformBlock(source, destination, lineCount, [=](CLineWriter& writer, CRleStroke stroke, CRleStroke) {
        writer.Add(std::max(0, stroke.Start - distance), std::min(width, stroke.End + distance));
    });
}

CRleStroke* ExpandStrokesPreserveWhiteSymmetrically(
    const CRleStroke* source, CRleStroke* destination, int distance, int width, int lineCount)
{
    // The pixel that must stay white before the current stroke; -1 when the stroke is free to grow.
    int keptWhite = -1;
    // The state lives across calls, but the last stroke of a line is followed by the sentinel,
    // which resets it to -1, so no line affects the next.
    return transformBlock(
        source, destination, lineCount, [&](CLineWriter& writer, CRleStroke stroke, CRleStroke following) {
            const int start = keptWhite >= 0 ? keptWhite + 1 : std::max(0, stroke.Start - distance);
            const int end = std::min(width, stroke.End + distance);
            const bool wouldJoin = !following.IsSentinel() && following.Start - distance <= end;
            // With distance 3 and width 20, strokes 2-5 and 8-10 would meet. Pixel 5 + 3 / 2 = 6
            // stays white, and the results are 0-6 and 7-13.
            keptWhite = wouldJoin ? stroke.End + (following.Start - stroke.End) / 2 : -1;
            writer.Append(start, wouldJoin ? keptWhite : end);
        });
}

CRleStroke* ContractStrokesSymmetrically(const CRleStroke* source, CRleStroke* destination, int distance, int lineCount)
{
    return transformBlock(source, destination, lineCount, [=](CLineWriter& writer, CRleStroke stroke, CRleStroke) {
        // A stroke of up to twice the distance disappears: with distance 2, 2-7 leaves 4-5 and 2-6
        // leaves nothing.
        writer.Add(stroke.Start + distance, stroke.End - distance);
    });
}

CRleStroke* ContractStrokesPreserveBlackSymmetrically(
    const CRleStroke* source, CRleStroke* destination, int distance, int lineCount)
{
    return transformBlock(source, destination, lineCount, [=](CLineWriter& writer, CRleStroke stroke, CRleStroke) {
        // A stroke too short to lose both margins shrinks to its middle pixel: 2-6 with distance 2
        // becomes 4-5.
        const int middle = stroke.Start + stroke.Length() / 2;
        if (stroke.Length() > 2 * distance)
            writer.Append(stroke.Start + distance, stroke.End - distance);
        else
            writer.Append(middle, middle + 1);
    });
}

void NumberOfVerticalStrokes(const CRleStroke* source, int* counts, int width, int lineCount)
{
    // The counts array must hold width + 1 entries, because a stroke reaching the right edge is
    // recorded at index width. That last entry is not a result.
    std::fill_n(counts, width + 1, 0);
    // Marks only the ends of a changed range; the running sum below spreads it over the columns
    // between them.
    const auto countChanges = [=](int start, int end) {
        ++counts[start];
        --counts[end];
    };
    // A lone sentinel serves as a white line above the block and again below it, so runs touching
    // the top or bottom edge also get both of their colour changes.
    const CRleStroke* above = &SENTINEL_STROKE;
    for (int line = 0; line < lineCount; ++line, source = NextLine(source)) {
        forEachDifference(above, source, countChanges);
        above = source;
    }
    forEachDifference(above, &SENTINEL_STROKE, countChanges);

    // A vertical run changes the colour twice, at its top and at its bottom.
    int changes = 0;
    for (int& count : std::span(counts, width)) {
        changes += count;
        count = changes / 2;
    }
}

const CRleStroke* ScanLineInfo(const CRleStroke* source, CLineInfo* info, int width, int lineCount)
{
    for (int line = 0; line < lineCount; ++line, ++source) {
        CLineInfo record{ width, source->IsSentinel() ? width : source->Start, 0, 0 };
        for (; !source->IsSentinel(); ++source) {
            // Overwritten at every stroke, so the distance from the last one remains. A line
            // without strokes keeps the full width.
            record.RightWhite = width - source->End;
            ++record.StrokeCount;
            record.BlackCount += source->Length();
        }
        info[line] = record;
    }
    // Zeros are assumed beyond both ends, so a single line with 4 strokes would be smoothed to 0.
    // Only StrokeCount is smoothed; BlackCount stays exact.
    if (lineCount >= 3)
        smoothStrokeCounts(std::span(info, lineCount));
    return source;
}

void ScanStripInfo(const CRleStroke* source, int left, int right, int& strokeCount, int& blackCount, int lineCount)
{
    int pieces = 0;
    int pixels = 0;
    for (int line = 0; line < lineCount; ++line) {
        for (; !source->IsSentinel() && source->Start < right; ++source) {
            // Zero or negative for a stroke that ends at or before left, which is then not
            // counted. With left 4 and right 10, stroke 2-6 adds one piece and two pixels.
            const int length = std::min<int>(source->End, right) - std::max<int>(source->Start, left);
            if (length > 0) {
                ++pieces;
                pixels += length;
            }
        }
        if (line + 1 < lineCount)
            source = NextLine(source);
    }
    strokeCount = pieces;
    blackCount = pixels;
}

// Here lineCount comes second, while ScanStripInfo takes it last; all of them are ints, so the
// compiler does not notice a mix-up.
int BlackInRect(const CRleStroke* source, int lineCount, int left, int right)
{
    int strokeCount = 0;
    int blackCount = 0;
    ScanStripInfo(source, left, right, strokeCount, blackCount, lineCount);
    return blackCount;
}

// Left and right are the outermost black coordinates, not margin widths. If every line is blank,
// top is lineCount, bottom 0, left INT_MAX and right 0.
void CalculateWhiteFields(const CRleStroke* source, int& top, int& bottom, int& left, int& right, int lineCount)
{
    top = bottom = right = 0;
    left = INT_MAX;
    for (int line = 0; line < lineCount; ++line) {
        const auto strokes = Strokes(source);
        source += strokes.size() + 1;
        if (strokes.empty()) {
            // Top equals the line number only while all lines so far were blank; later blanks
            // count towards bottom, which each black line resets. Blank, blank, black, blank gives
            // top 2 and bottom 1.
            ++(top == line ? top : bottom);
            continue;
        }
        bottom = 0;
        left = std::min<int>(left, strokes.front().Start);
        right = std::max<int>(right, strokes.back().End);
    }
}

// There is no end pointer, so the data must already be known to hold lineCount sentinels, as
// CalculateLinesNumber can establish.
bool Check(const CRleStroke* source, int width, int lineCount)
{
    if (width < 1 || width > Image::MaxRleCoordinate || lineCount < 0 || lineCount > Image::MaxRleCoordinate)
        return false;
    for (int line = 0; line < lineCount; ++line, ++source) {
        // Starting from -1 lets a stroke begin at 0 but not below. Touching strokes such as 1-3
        // and 3-5 are refused, since they should be one.
        for (int previousEnd = -1; !source->IsSentinel(); ++source) {
            if (source->Start <= previousEnd || source->Length() <= 0 || source->End > width)
                return false;
            previousEnd = source->End;
        }
    }
    return true;
}

} // namespace RLELine
