/*
 * Rates how well two pieces of text share their lines, and measures the horizontal space between
 * them. Vertical fit runs from rectangles up to blocks: the rows by which two pieces differ are
 * held against a tolerated length in linePossibility, and the resulting factors are multiplied, so
 * one poor edge lowers the whole rating. Block correspondence first finds a starting pair of lines
 * and then walks both blocks in step. The space measures reduce two groups of fragments to their
 * facing edges within bands of rows, either by direct scan or by a sweep that has to give the same
 * answer.
 */
#include "elements/free_text/builder/LineMatching.h"

#include "elements/free_text/builder/Context.h"
#include "toolset/geometry/Rects.h"
#include "toolset/ranges/ArrayExt.h"
#include "toolset/ranges/Selection.h"

#include <climits>
#include <numeric>
#include <unordered_map>

namespace Paginax::FreeText {
namespace {

using CBlockLine = CTextBlock::CBlockLine;

// A fit that is acceptable but not perfect.
constexpr CQuality imperfectFit{ 921 };
// A fragment of middling quality is a whole line when it is this many times wider than high.
constexpr int minLineElongation = 5;
// In pixels, by which the bodies of corresponding lines may differ for nothing.
constexpr int kernelTolerance = 2;
// The least that one pair of lines leaves of the correspondence of their blocks.
constexpr CQuality linePairFloor{ 614 };
// With fewer pairs of a band and a fragment than this, each band looks at every fragment.
constexpr int64_t minPairsForSweep = 1024;
// Lies below any real edge, so std::max needs no special case for a band that has met nothing. It
// has to be tested for before any arithmetic, since negating INT_MIN overflows.
constexpr int noValue = INT_MIN;

// The shared rows serve as the tolerance for both edges. Rows 10 to 30 against 14 to 34 share 16
// and differ by 4 at top and bottom, so each factor stays near the best.
CQuality calcLineWithLineVertMatching(const CRectangularArea& first, const CRectangularArea& second)
{
    const int overlap = VerticalOverlap(first.Rect(), second.Rect());
    return linePossibility(overlap, std::abs(first.Bottom() - second.Bottom()))
        * linePossibility(overlap, std::abs(first.Top() - second.Top()));
}

// The order of the arguments matters: only what the part sticks out beyond the line counts against
// it. For a line at 10 to 30, a part at 18 to 34 deviates by 4 below and by nothing above, because
// a part may well be shorter than its line.
CQuality calcLineWithLinePartVertMatching(const CRectangularArea& line, const CRectangularArea& part)
{
    return linePossibility(line.Height(), std::max(part.Bottom() - line.Bottom(), 0))
        * linePossibility(line.Height(), std::max(line.Top() - part.Top(), 0));
}

CQuality calcLinePartWithLinePartVertMatching(const CRectangularArea& first, const CRectangularArea& second)
{
    const int overlap = VerticalOverlap(first.Rect(), second.Rect());
    const auto fitOf = [&](const CRectangularArea& part) {
        // The rows of the part that the other one does not cover weigh in at the imperfect fit,
        // the shared rows at the best. Neither height can be relied on as that of the line, so a
        // mismatch lowers the rating only mildly.
        return CQuality::CombineQualities(imperfectFit, part.Height() - overlap, BestQuality, overlap);
    };
    return fitOf(first) * fitOf(second);
}

// The rows that the line's ascenders and descenders may take.
CSInterval widenedKernel(const CBlockLine& line)
{
    const CSInterval kernel = line.GetVertKernel();
    // Clipping to the line's own rectangle keeps a line without ascenders or descenders from
    // claiming rows it does not reach.
    return kernel.Inflated(kernel.Length()) & line.Rect().VertInterval();
}

// The first line of the higher block that overlaps the given one; none when its lines pass it by.
std::optional<int> findLineBeside(const CTextBlock& higher, const CBlockLine& line)
{
    // Relies on the lines running from top to bottom, and on the caller having turned away blocks
    // that share too few rows; otherwise there might be no such line.
    const int index = IndexOfFirst(higher.Lines(), [&](const CBlockLine& own) { return own.Bottom() > line.Top(); });
    VEXO_ASSUME(index != -1);
    // The line found ends below the top of the given one but may also start below its bottom. The
    // given line then falls into a gap between two lines of the higher block.
    return higher.GetLine(index).OverlapsVertically(line.Rect()) ? std::optional(index) : std::nullopt;
}

// By how many lines all of the block's lines move in the merged block is the same, and not negative.
bool keepsItsLines(const CTextBlock& block, const std::unordered_map<const CLineFragment*, int>& mergedLineOf)
{
    std::optional<int> blockShift;
    for (int line = 0; line < block.GetLinesCount(); ++line) {
        for (const CLineFragment* fragment : block.GetLine(line).GetLineFragments()) {
            const auto merged = mergedLineOf.find(fragment);
            if (merged == mergedLineOf.end())
                continue;
            const int shift = merged->second - line;
            if (shift < 0 || shift != blockShift.value_or(shift))
                return false;
            blockShift = shift;
        }
    }
    return true;
}

// Gathers evidence over many pairs of lines. One flag alone means a clear left-to-right order;
// both together mean that the blocks interleave.
struct CGeometryRelation {
    bool FirstBeforeSecond = false;
    bool SecondBeforeFirst = false;
};

void calcGeometryRelation(
    const CArray<const CLineFragment*>& first, const CArray<const CLineFragment*>& second, CGeometryRelation& relation)
{
    for (const CLineFragment* own : first) {
        for (const CLineFragment* other : second) {
            const int height = std::min(own->Height(), other->Height());
            // Fragments that share less than a third of the smaller height are not taken to stand
            // on one line, so their order says nothing.
            if (3 * VerticalOverlap(own->Rect(), other->Rect()) < height)
                continue;
            // The left edges must differ by more than the smaller height to count. At height 20,
            // edges at 100 and 115 set neither flag, while 100 and 130 put the first before the
            // second. Flags are only ever added, so findings from earlier lines survive.
            relation.FirstBeforeSecond |= other->Left() - own->Left() > height;
            relation.SecondBeforeFirst |= own->Left() - other->Left() > height;
        }
    }
}

CSInterval columnsWithin(CSInterval rows, const CFragments& fragments)
{
    CSRect bounds;
    for (const CLineFragment* fragment : fragments) {
        if (fragment->Rect().VertInterval().Intersects(rows))
            bounds |= fragment->Rect();
    }
    return bounds.HorzInterval();
}

// For each band, the largest value of the fragments that meet it vertically as columnsWithin takes them (an empty
// rectangle counts for nothing), or noValue. A sweep up the bands from the lowest start, with the fragments that reach
// below it filed by their tops, answers each band in logarithmic time.
CArray<int> largestPerBand(const CArray<CSInterval>& bands, const CFragments& fragments, auto valueOf)
{
    struct CItem {
        int Top;
        int Bottom;
        int Value;
    };
    CArray<CItem> items;
    CArray<int> tops;
    for (const CLineFragment* fragment : fragments) {
        if (!fragment->Rect().IsEmpty()) {
            items.push_back({ fragment->Top(), fragment->Bottom(), valueOf(*fragment) });
            tops.push_back(fragment->Top());
        }
    }
    std::ranges::sort(tops);
    tops.erase(std::ranges::unique(tops).begin(), tops.end());
    // Items by falling bottom and bands by falling start let one pass serve all bands: a fragment
    // that reaches below one band's start also reaches below the start of every later band, so
    // nothing has to be taken out of the tree.
    std::ranges::sort(items, std::ranges::greater{}, &CItem::Bottom);
    CArray<int> order(bands.size());
    std::iota(order.begin(), order.end(), 0);
    std::ranges::sort(order, std::ranges::greater{}, [&](int band) { return bands[band].start; });

    // A tree of prefix maxima over the ranks of the tops.
    CArray<int> largest(tops.size() + 1, noValue);
    const auto rankOf = [&](int top) { return static_cast<int>(std::ranges::lower_bound(tops, top) - tops.begin()); };
    CArray<int> result(bands.size(), noValue);
    auto item = items.begin();
    for (const int band : order) {
        for (; item != items.end() && item->Bottom > bands[band].start; ++item) {
            // Adding the lowest set bit climbs to the next node whose range includes this rank.
            // Ranks are shifted by one because node 0 would never advance.
            for (int node = rankOf(item->Top) + 1; node < SizeOf(largest); node += node & -node)
                largest[node] = std::max(largest[node], item->Value);
        }
        // The rank of the band's end counts the tops strictly above it. With tops 10, 30 and 50, a
        // band ending at 50 gets rank 2 and leaves out the fragment that only starts there.
        for (int node = rankOf(bands[band].end); node > 0; node -= node & -node)
            result[band] = std::max(result[band], largest[node]);
    }
    return result;
}

int sweptLargestSpace(const CArray<CSInterval>& bands, const CFragments& left, const CFragments& right)
{
    // The sweep finds maxima only, so the leftmost edge of the right group is sought as the
    // largest negated left edge. Edges at 150 and 180 give -150; with the left group ending at
    // 120, the space is 30.
    const auto leftRights = largestPerBand(bands, left, [](const CLineFragment& fragment) { return fragment.Right(); });
    const auto rightLefts =
        largestPerBand(bands, right, [](const CLineFragment& fragment) { return -fragment.Left(); });
    int space = -1;
    for (int band = 0; band < SizeOf(bands); ++band) {
        // A band counts only when it meets both groups. Overlapping groups give 0, which keeps
        // them distinct from the -1 of no such band at all.
        if (leftRights[band] != noValue && rightLefts[band] != noValue)
            space = std::max(space, std::max(-rightLefts[band] - leftRights[band], 0));
    }
    return space;
}

// The rows from the highest top to the lowest bottom.
CSInterval rowsOf(const CFragments& fragments)
{
    CSInterval rows;
    for (const CLineFragment* fragment : fragments)
        rows |= fragment->Rect().VertInterval();
    return rows;
}

// Differs from FragmentsBeside in more than its first letter: it returns the list type that the
// space measures take, not bare pointers.
CFragments fragmentsBeside(const CTextBlock& block, CSInterval rows)
{
    return Mapped(block.FragmentPlacesBeside(rows), [&](int place) { return block.Fragments()[place]; });
}

} // namespace

int MinLineHeight(const CTextBlock& first, const CTextBlock& second)
{
    return std::min(first.GetAverageLineHeight(), second.GetAverageLineHeight());
}

int MaxLineHeight(const CTextBlock& first, const CTextBlock& second)
{
    return std::max(first.GetAverageLineHeight(), second.GetAverageLineHeight());
}

std::pair<int, int> LetterHeightsOf(const CTextBlock& first, const CTextBlock& second)
{
    // The braced list selects the form of std::minmax that returns values rather than references.
    return std::minmax({ first.GetAverageLetterHeight(), second.GetAverageLetterHeight() });
}

CArray<int> WordSpacesOf(const CTextBlock& first, const CTextBlock& second)
{
    CArray<int> spaces;
    // Merging takes linear time but needs both lists in ascending order already. Equal spaces are
    // all kept, so their frequency is not lost.
    std::ranges::merge(first.GetWordSpacesHisto(), second.GetWordSpacesHisto(), std::back_inserter(spaces));
    return spaces;
}

// The pointers are borrowed from the block's fragments and must not outlive them.
CArray<const CLineFragment*> FragmentsBeside(const CTextBlock& block, const CSRect& rect)
{
    return Mapped(
        block.FragmentPlacesBeside(rect.VertInterval()), [&](int place) { return block.Fragments()[place].get(); });
}

int NearestHorizontalGap(const CArray<const CLineFragment*>& fragments, const CSRect& rect)
{
    return MinOf(fragments, [&](const CLineFragment* fragment) { return HorizontalGap(fragment->Rect(), rect); });
}

bool IsWholeLine(const CRectangularArea& area, CQuality textQuality)
{
    // Bad text is refused however wide it is. Between the two thresholds the shape decides: at
    // height 20, a width of 100 makes a whole line and 99 does not.
    return textQuality >= badTextQuality
        && (textQuality >= wholeLineQuality || area.Width() >= minLineElongation * area.Height());
}

CQuality linePossibility(int length, int deviation)
{
    VEXO_ASSUME(deviation >= 0);
    if (deviation <= length)
        return CQuality::CombineQualities(BestQuality, length - deviation, imperfectFit, deviation);
    // Scaling by ten expresses the tenth in whole numbers. For a length of 20 the ramp runs from
    // 200 to 220, so a deviation of 21 lies halfway down and 22 is at its end.
    return imperfectFit * FallingRamp(10 * deviation, 10 * length, 11 * length);
}

CQuality calcTextLinesVertMatching(
    const CRectangularArea& first, CQuality firstQuality, const CRectangularArea& second, CQuality secondQuality)
{
    VEXO_ASSUME(!first.Rect().IsEmpty() && !second.Rect().IsEmpty());
    if (!first.OverlapsVertically(second.Rect()))
        return WorstQuality;
    const bool isFirstLine = IsWholeLine(first, firstQuality);
    const bool isSecondLine = IsWholeLine(second, secondQuality);
    if (isFirstLine && isSecondLine)
        return calcLineWithLineVertMatching(first, second);
    if (isFirstLine)
        return calcLineWithLinePartVertMatching(first, second);
    // The arguments are swapped here because the whole line has to come first.
    if (isSecondLine)
        return calcLineWithLinePartVertMatching(second, first);
    return calcLinePartWithLinePartVertMatching(first, second);
}

CQuality calcLineCorrespondenceQuality(const CTextBlock& first, int firstLine, const CTextBlock& second, int secondLine)
{
    const CBlockLine& own = first.GetLine(firstLine);
    const CBlockLine& other = second.GetLine(secondLine);
    // Without a common row of letter bodies there is no length to measure deviations against, so
    // the pair is rated worst at once.
    const CSInterval common = own.GetVertKernel() & other.GetVertKernel();
    if (common.IsEmpty())
        return WorstQuality;

    // Compares the full reach of both lines with their common body. Bodies at 10 to 20 and 12 to
    // 22 share 12 to 20; if the lines reach from 6 to 26 together, 6 rows stick out on each side,
    // and 4 are left after the tolerance.
    const CSInterval reach = widenedKernel(own) | widenedKernel(other);
    const int length = common.Length() + 1;
    return linePossibility(length, std::max(reach.end - common.end - kernelTolerance, 0))
        * linePossibility(length, std::max(common.start - kernelTolerance - reach.start, 0));
}

CQuality calcLineCorrespondenceQuality(const CTextBlock& first, const CTextBlock& second)
{
    // Less than a third of the larger average line height in common gives no basis for a
    // judgement, which is a different answer from a bad match.
    if (3 * VerticalOverlap(first.Rect(), second.Rect()) < MaxLineHeight(first, second))
        return UndefinedQuality;

    const bool isFirstHigher = first.GetLine(0).Top() < second.GetLine(0).Top();
    const std::optional<int> start =
        isFirstHigher ? findLineBeside(first, second.GetLine(0)) : findLineBeside(second, first.GetLine(0));
    if (!start)
        return WorstQuality;
    int i = isFirstHigher ? *start : 0;
    int j = isFirstHigher ? 0 : *start;

    // Lines that only graze each other are not the first pair.
    const CBlockLine& own = first.GetLine(i);
    const CBlockLine& other = second.GetLine(j);
    // The upper of two grazing lines is skipped. Rows 0 to 20 and 16 to 36 share only 4, less than
    // a third of 20, so the upper block moves on to its next line. If it has none, no pair is left
    // to rate.
    if (3 * VerticalOverlap(own.Rect(), other.Rect()) < std::min(own.Height(), other.Height()))
        ++(own.Top() < other.Top() ? i : j);
    if (i == first.GetLinesCount() || j == second.GetLinesCount())
        return UndefinedQuality;

    CQuality quality = BestQuality;
    // Lines are paired strictly in step, so a line missing from one block shifts all later pairs.
    // Softening keeps a single bad pair from settling the result, yet several together still wear
    // it down. Lines beyond the end of the shorter block are not rated.
    for (; i < first.GetLinesCount() && j < second.GetLinesCount() && quality > WorstQuality; ++i, ++j)
        quality *= calcLineCorrespondenceQuality(first, i, second, j).Softened(linePairFloor);
    return quality;
}

bool hasLineCorrespondence(const CTextBlock& first, const CTextBlock& second)
{
    // A trial merge shows where the lines would end up. Fragments are looked up by address, so the
    // merged block has to refer to the same fragment objects as its sources.
    const CTextBlock merged = first.MergedWith(second);
    std::unordered_map<const CLineFragment*, int> mergedLineOf;
    for (int line = 0; line < merged.GetLinesCount(); ++line) {
        for (const CLineFragment* fragment : merged.GetLine(line).GetLineFragments())
            VEXO_ASSUME(mergedLineOf.emplace(fragment, line).second);
    }
    return keepsItsLines(first, mergedLineOf) && keepsItsLines(second, mergedLineOf);
}

bool isGeometryConsistent(const CTextBlock& first, const CTextBlock& second)
{
    if (!first.Overlaps(second))
        return true;
    CGeometryRelation relation;
    for (const CBlockLine& own : first.Lines()) {
        for (const CBlockLine& other : second.Lines()) {
            if (own.OverlapsVertically(other.Rect()))
                calcGeometryRelation(own.GetLineFragments(), other.GetLineFragments(), relation);
            // The flags are shared by all pairs of lines, so blocks whose order is reversed from
            // one line to another are refused too, not just those that alternate within one line.
            if (relation.FirstBeforeSecond && relation.SecondBeforeFirst)
                return false;
        }
    }
    return true;
}

int calcLargestSpace(CSInterval rows, const CFragments& left, const CFragments& right)
{
    const CSInterval leftColumns = columnsWithin(rows, left);
    const CSInterval rightColumns = columnsWithin(rows, right);
    if (leftColumns.IsEmpty() || rightColumns.IsEmpty())
        return -1;
    // Only the facing outer edges count: a left group ending at 120 and a right one starting at
    // 150 leave 30.
    return std::max(rightColumns.start - leftColumns.end, 0);
}

int calcLargestSpace(CSInterval rows, const CTextBlock& left, const CTextBlock& right)
{
    // Asking the blocks for nearby fragments only saves work; the rows are tested again when the
    // columns are taken.
    return calcLargestSpace(rows, fragmentsBeside(left, rows), fragmentsBeside(right, rows));
}

int calcLargestSpace(const CArray<CSInterval>& bands, const CFragments& left, const CFragments& right)
{
    // The product is taken in a wider type so that large blocks cannot overflow it. 16 bands
    // against 64 fragments make 1024 pairs and already go to the sweep. A change to either way
    // must be matched in the other, or the result would depend on the size of the blocks.
    if (WideProduct(SizeOf(bands), SizeOf(left) + SizeOf(right)) >= minPairsForSweep)
        return sweptLargestSpace(bands, left, right);
    return MaxOf(
        bands, [&](CSInterval rows) { return calcLargestSpace(rows, left, right); }, -1);
}

// A band has a space only where it meets fragments of both blocks, and a fragment of the larger block can meet the
// smaller one only within the rows of the smaller one's fragments. So the bands of the larger block are taken from
// those rows, and its fragments from the rows of the bands: the answer is that of all bands over all fragments.
int calcLargestSpace(
    const CTextBlock& first, const CTextBlock& second, const std::function<bool(const CLineFragment*)>& makesBand)
{
    const bool isFirstSmaller = SizeOf(first.Fragments()) <= SizeOf(second.Fragments());
    const CTextBlock& smaller = isFirstSmaller ? first : second;
    const CTextBlock& larger = isFirstSmaller ? second : first;
    CArray<CSInterval> bands = IntervalsOf(Filtered(smaller.Fragments(), makesBand), AX_Vertical);
    AppendArray(
        IntervalsOf(Filtered(fragmentsBeside(larger, rowsOf(smaller.Fragments())), makesBand), AX_Vertical), bands);
    if (bands.empty())
        return -1;

    // The bands are joined into one interval, which may also take in fragments lying between two
    // bands. They do no harm, as each band picks its own fragments again.
    const CFragments nearBands =
        fragmentsBeside(larger, std::accumulate(bands.begin(), bands.end(), CSInterval(), std::bit_or{}));
    const CFragments& firstFragments = isFirstSmaller ? first.Fragments() : nearBands;
    const CFragments& secondFragments = isFirstSmaller ? nearBands : second.Fragments();
    // The roles of smaller and larger end here: left and right are decided by the left edges of
    // the blocks, as the space is measured from the left group to the right one.
    return first.Left() < second.Left() ? calcLargestSpace(bands, firstFragments, secondFragments)
                                        : calcLargestSpace(bands, secondFragments, firstFragments);
}

bool isVerticallyClose(const CRectangularArea& first, const CRectangularArea& second)
{
    // Multiplying out avoids rounding: with a smaller height of 30, a gap of 19 is close and 20 is
    // not.
    return first.OverlapsHorizontally(second.Rect())
        && 3 * VerticalGap(first.Rect(), second.Rect()) < 2 * std::min(first.Height(), second.Height());
}

bool isHorizontallyClose(const CRectangularArea& first, const CRectangularArea& second)
{
    // Far more is allowed sideways than between stacked pieces: with a smaller height of 30, any
    // gap under 60 is close.
    return first.OverlapsVertically(second.Rect())
        && HorizontalGap(first.Rect(), second.Rect()) < 2 * std::min(first.Height(), second.Height());
}

} // namespace Paginax::FreeText
