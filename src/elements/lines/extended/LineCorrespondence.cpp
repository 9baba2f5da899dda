#include "elements/lines/extended/LineCorrespondence.h"

#include "elements/lines/extended/LineLikelihoodCalculator.h"
#include "toolset/geometry/Rects.h"
#include "toolset/ranges/ArrayExt.h"

#include <paginax/platform/base/BitSet.h>
#include <paginax/platform/base/Sort.h>

namespace Paginax::ExtendedLines {
namespace {

using TFragments = CArray<CPtr<const CWordFragment>>;

// Two lines can be a pair when they share this much of the lower kernel.
constexpr rational minPairKernelOverlap{ 1, 2 };
constexpr CQuality minPairLikelihood{ 512 };
// Rows belong to a line of the split when it holds more than this share of them.
constexpr rational minRowsInLine{ 9, 10 };
// A line without a partner may graze one of the other side by this share of the lower's height.
constexpr rational maxGrazing{ 1, 5 };

// A list number is one fragment, at least twice the area of the others and at most this many kernel squares.
constexpr int maxListNumberArea = 2;

// With so much evidence, a few single lines and bad pairs are put down to poor reading.
constexpr int ampleEvidence = 4;
constexpr rational excusedSingleShare{ 1, 10 };
constexpr rational excusedBadShare{ 1, 5 };

// The stretch goes on along the split while the channel keeps this share of its width.
constexpr rational minChannelShare{ 9, 10 };

struct CLinePair {
    const CLineDocumentModelObject* LeftLine;
    const CLineDocumentModelObject* RightLine;
    // The shared rows over the taller kernel.
    rational KernelConfidence;
};

CSInterval rowsOf(const CLineDocumentModelObject* line)
{
    return line->Rect().VertInterval();
}

// From the least confident.
CArray<CLinePair> findPairs(const TLines& leftLines, const TLines& rightLines)
{
    CArray<CLinePair> pairs;
    for (const auto& left : leftLines) {
        for (const auto& right : rightLines) {
            const CSInterval leftKernel = getKernelInterval(*left);
            const CSInterval rightKernel = getKernelInterval(*right);
            const int shared = leftKernel.Overlap(rightKernel);
            if (rational(shared, std::min(leftKernel.Length(), rightKernel.Length())) >= minPairKernelOverlap)
                pairs.push_back({ left, right, rational(shared, std::max(leftKernel.Length(), rightKernel.Length())) });
        }
    }
    SortBy(pairs, &CLinePair::KernelConfidence);
    return pairs;
}

// Whether the fragments are the list number of the line.
bool looksLikeListNumbering(const CLineDocumentModelObject& line, const TFragments& fragments)
{
    const std::int64_t minBigArea = MaxOf(fragments, AreaOf, 0) / 2;
    const TFragments big = Filtered(fragments, [&](const auto& fragment) { return AreaOf(fragment) >= minBigArea; });
    return big.size() == 1 && rowsOf(&line).Contains(big.front()->Rect().VertInterval())
        && AreaOf(big.front()) <= maxListNumberArea * Square(line.GetKernelHeight());
}

// The line runs into one of the others, or stands beside a gap between them that is too tight for a line.
bool collidesWith(const CLineDocumentModelObject& line, const TLines& others)
{
    const CLineDocumentModelObject* previous = nullptr;
    for (const auto& other : others) {
        if (getKernelInterval(line).Overlap(getKernelInterval(*other)) > 0
            || VerticalOverlap(line.Rect(), other->Rect()) > maxGrazing * std::min(line.Height(), other->Height()))
            return true;
        if (line.Top() < other->Top()) {
            return previous != nullptr
                && VerticalGap(previous->Rect(), other->Rect()) < std::min(previous->Height(), other->Height());
        }
        previous = other;
    }
    return false;
}

// -1 when no line of the split holds the rows.
int findSpaceIndex(const CLinesSplit& split, CSInterval rows)
{
    return IndexOfFirst(split.Spaces(),
        [&](const CLineSpace& space) { return rows.Overlap(rowsOf(space.Line)) > minRowsInLine * rows.Length(); });
}

// The last space that still keeps the channel open, going from `index` in steps of 1 or -1.
int followChannel(const CArray<CLineSpace>& spaces, CSInterval channel, int index, int step)
{
    const rational minWidth = minChannelShare * channel.Length();
    for (; 0 <= index + step && index + step < SizeOf(spaces); index += step) {
        channel &= spaces[index + step].Interval;
        if (channel.Length() < minWidth)
            break;
    }
    return index;
}

// The first run of lines that lie mostly in the bad rows, carried on along the channel.
CLineRange calcSplitBounds(const CLinesSplit& split, CSInterval badRows)
{
    VEXO_ASSUME(!badRows.IsEmpty());
    const CArray<CLineSpace>& spaces = split.Spaces();
    const auto isBad = [&](const CLineSpace& space) {
        return 2 * badRows.Overlap(rowsOf(space.Line)) > space.Line->Height();
    };
    const int first = IndexOfFirst(spaces, isBad);
    if (first == -1)
        return split.Lines();

    int last = first;
    CSInterval channel = spaces[first].Interval;
    while (last + 1 < SizeOf(spaces) && isBad(spaces[last + 1]))
        channel &= spaces[++last].Interval;
    VEXO_ASSUME(!channel.IsEmpty());
    return { spaces[followChannel(spaces, channel, first, -1)].LineIndex,
        spaces[followChannel(spaces, channel, last, 1)].LineIndex };
}

// Gathers the evidence. Each line of a side, and each space of the split, is accounted for once.
class CCorrespondenceTally {
public:
    explicit CCorrespondenceTally(const CLinesSplit& split)
        : split(split)
    {
    }

    const CCorrespondenceCounts& Counts() const { return counts; }
    CSInterval BadRows() const { return badRows; }

    void AddPair(const CLinePair& pair, const CLineLikelihoodCalculator& likelihood)
    {
        if (usedLines.Has(pair.LeftLine) || usedLines.Has(pair.RightLine))
            return;
        usedLines.Add(pair.LeftLine);
        usedLines.Add(pair.RightLine);
        const CLineDocumentModelObject& left = *pair.LeftLine;
        const CLineDocumentModelObject& right = *pair.RightLine;
        const CSInterval rows = rowsOf(&left) | rowsOf(&right);
        const int space = findSpaceIndex(split, rows);
        if (space == -1 || !takeSpace(space))
            return countAgainst(counts.bad, rows);

        // A list number beside its item is no evidence either way.
        if (looksLikeListNumbering(right, left.GetWordFragments())
            || looksLikeListNumbering(left, right.GetWordFragments()))
            return;
        if (likelihood.CalcLineLikelihood(left, right, true) >= minPairLikelihood)
            ++counts.good;
        else if (likelihood.CalcLineLikelihood(left, right, false) >= minPairLikelihood)
            countAgainst(counts.weak, rows);
        else
            countAgainst(counts.bad, rows);
    }

    void AddUnpairedLines(const CLineExtractionResult& side, const CLineExtractionResult& otherSide)
    {
        for (const auto& line : side.Lines) {
            if (!usedLines.Has(line) && !isLegallySingleLine(*line, otherSide))
                countAgainst(counts.single, rowsOf(line));
        }
    }

private:
    const CLinesSplit& split;
    CHashTable<const CLineDocumentModelObject*> usedLines;
    CDynamicBitSet usedSpaces;
    CCorrespondenceCounts counts;
    CSInterval badRows;

    void countAgainst(int& counter, CSInterval rows)
    {
        ++counter;
        badRows |= rows;
    }

    bool takeSpace(int index)
    {
        const bool wasFree = !usedSpaces.Has(index);
        usedSpaces.Set(index);
        return wasFree;
    }

    // It has room for itself, and was either not cut by the split or cut only from its list number.
    bool isLegallySingleLine(const CLineDocumentModelObject& line, const CLineExtractionResult& otherSide)
    {
        if (collidesWith(line, otherSide.Lines))
            return false;
        const int space = findSpaceIndex(split, getConservativeVertInterval(line));
        if (space == -1)
            return true;
        const TFragments beside = Filtered(
            otherSide.WordFragments, [&](const auto& fragment) { return line.OverlapsVertically(fragment->Rect()); });
        return takeSpace(space) && looksLikeListNumbering(line, beside);
    }
};

} // namespace

bool isBadCorrespondingLines(const CCorrespondenceCounts& counts)
{
    const int against = counts.weak + counts.bad + counts.single;
    const int total = counts.good + against;
    if (total < ampleEvidence)
        return against > counts.good;
    const bool isExcused = counts.single < excusedSingleShare * total && counts.bad < excusedBadShare * total;
    return !isExcused && against >= counts.good;
}

std::optional<CLineRange> findBadCorrespondingLines(
    const CLinesSplit& split, const CLineExtractionResult& left, const CLineExtractionResult& right, int resolution)
{
    TLines allLines = left.Lines;
    AppendArray(right.Lines, allLines);
    const CLineLikelihoodCalculator likelihood(allLines, resolution);
    const CArray<CLinePair> pairs = findPairs(left.Lines, right.Lines);

    CCorrespondenceTally tally(split);
    for (const CLinePair& pair : pairs | std::views::reverse)
        tally.AddPair(pair, likelihood);
    tally.AddUnpairedLines(left, right);
    tally.AddUnpairedLines(right, left);
    if (!isBadCorrespondingLines(tally.Counts()))
        return std::nullopt;
    return calcSplitBounds(split, tally.BadRows());
}

} // namespace Paginax::ExtendedLines
