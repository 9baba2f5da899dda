// Splitters are cut where their lines lie far apart, joined where they continue each other, and grown through the lines
// that do not block them.
#include "elements/contents/TablesOfContentsExtractor.Types.h"

#include "toolset/ranges/ArrayExt.h"
#include "toolset/ranges/Statistics.h"

namespace Paginax {

using namespace Contents;

namespace {

// The space, in usual ones, by which a line belongs to a gap that other lines have shown.
constexpr rational splitterSpaceRatio{ 3 };
// The greatest steps between the indexes of two lines: within one splitter, and between two that may be joined.
constexpr int maxIndexStep = 4;
constexpr int maxMergeIndexStep = 8;
// In the sum of the two lines' kernel heights.
constexpr int maxLinesDistance = 4;
// More lines beside a gap than these are ordinary text.
constexpr int maxExpansionLines = 5;
// How far a line may lie, in typical interline distances: any line, and one that has its own space at the gap.
constexpr int maxExpansionDistance = 2;
constexpr int maxSpacedExpansionDistance = 4;
// A gap's core lies this share of its width in from its ends, no farther than a kernel height.
constexpr rational gapCoreMargin{ 1, 4 };

int distanceOf(const CLineDocumentModelObject& upper, const CLineDocumentModelObject& lower)
{
    return CLineDocumentModelObject::GetInterlineDistance(upper, lower);
}

bool areLinesApartVertically(const CLineDocumentModelObject& upper, const CLineDocumentModelObject& lower)
{
    return distanceOf(upper, lower) > maxLinesDistance * (upper.GetKernelHeight() + lower.GetKernelHeight());
}

// The part of the gap that the line must leave free.
CSInterval coreOf(CSInterval interval, const CLineDocumentModelObject& line)
{
    return interval.Inflated(-std::min(gapCoreMargin.TruncOf(interval.Length()), line.GetKernelHeight()));
}

bool canMergeThroughLine(const CLineDocumentModelObject& line, CSInterval interval)
{
    const CSInterval core = coreOf(interval, line);
    return !line.Rect().HorzInterval().Intersects(core) || isSpace(line, core);
}

bool canExpandThroughLine(const CLineDocumentModelObject& line, CSInterval interval, int distance, int typicalDistance)
{
    if (distance < maxExpansionDistance * typicalDistance)
        return !line.Rect().HorzInterval().Intersects(interval) || isSpace(line, coreOf(interval, line));
    return distance < maxSpacedExpansionDistance * typicalDistance && isSpace(line, interval);
}

int calculateTypicalDistance(const TLines& lines, int first, int last)
{
    const auto distanceBelow = [&](int i) {
        return std::min(
            distanceOf(*lines[i], *lines[i + 1]), lines[i]->GetKernelHeight() + lines[i + 1]->GetKernelHeight());
    };
    return *WeightedMedianOf(
        std::views::iota(first, last), distanceBelow, [&](int i) { return lines[i]->Width() + lines[i + 1]->Width(); });
}

} // namespace

// The whole region as one splitter, unless some line of it is the row of a table.
std::optional<CTablesOfContentsExtractor::CSplitter> CTablesOfContentsExtractor::createSplitter() const
{
    if (lines.empty() || !findProhibitedLineIndexes().IsEmpty())
        return std::nullopt;
    CSplitter splitter{ region->Rect().HorzInterval(), {} };
    splitter.AddLines(0, SizeOf(lines));
    return splitter;
}

CTablesOfContentsExtractor::TSplitters CTablesOfContentsExtractor::createSplitters() const
{
    CDynamicBitSet runEnds = findProhibitedLineIndexes();
    runEnds.Set(SizeOf(lines));
    TSplitters splitters;
    int first = 0;
    for (const int end : runEnds) {
        if (first < end)
            createSplitters(first, end, splitters);
        first = end + 1;
    }
    return splitters;
}

// Appends those of one run of lines. The splitters of earlier runs are merged and expanded along with them.
void CTablesOfContentsExtractor::createSplitters(int first, int end, TSplitters& splitters) const
{
    TSplitters coarse;
    createSplitters(first, end, createIntervals(first, end), coarse);
    splitSplitters(coarse);
    for (const CSplitter& splitter : coarse)
        createSplitters(splitter.FirstLine(), splitter.LastLine() + 1, splitter.Interval, splitters);
    mergeSplitters(splitters);
    expandSplitters(first, end, splitters);
}

// One for each interval, with the lines that have a wide space there.
void CTablesOfContentsExtractor::createSplitters(
    int first, int end, const TIntervals& intervals, TSplitters& splitters) const
{
    for (const CSInterval interval : intervals) {
        CSplitter splitter{ interval, {} };
        for (int i = first; i < end; ++i)
            splitter.Lines.Set(i, hasPossibleWideSpace(*lines[i], interval, splitterSpaceRatio));
        splitters.push_back(std::move(splitter));
    }
}

// One for each refined interval at the given one, with all the lines.
void CTablesOfContentsExtractor::createSplitters(int first, int end, CSInterval interval, TSplitters& splitters) const
{
    for (const CSInterval refined : createIntervals(first, end, interval)) {
        splitters.push_back({ refined, {} });
        splitters.back().AddLines(first, end);
    }
}

void CTablesOfContentsExtractor::splitSplitters(TSplitters& splitters) const
{
    TSplitters pieces;
    for (CSplitter& splitter : splitters)
        splitSplitter(splitter, pieces);
    AppendArray(pieces, splitters);
}

void CTablesOfContentsExtractor::splitSplitter(CSplitter& splitter, TSplitters& pieces) const
{
    while (splitSplitterByLines(splitter, pieces)) { }
}

// Cuts off the lines above the first break, if there is one.
bool CTablesOfContentsExtractor::splitSplitterByLines(CSplitter& splitter, TSplitters& pieces) const
{
    CDynamicBitSet run;
    int previous = splitter.FirstLine();
    for (const int next : splitter.Lines) {
        if (next != previous
            && (next - previous > maxIndexStep || areLinesApartVertically(*lines[previous], *lines[next]))) {
            splitter.Lines -= run;
            pieces.push_back({ splitter.Interval, std::move(run) });
            return true;
        }
        run.Set(next);
        previous = next;
    }
    return false;
}

void CTablesOfContentsExtractor::mergeSplitters(TSplitters& splitters) const
{
    for (int i = 0; i < SizeOf(splitters); ++i) {
        for (int j = SizeOf(splitters) - 1; j > i; --j) {
            if (tryToMerge(splitters[i], splitters[j]))
                splitters.erase(splitters.begin() + j);
        }
    }
}

bool CTablesOfContentsExtractor::tryToMerge(CSplitter& target, const CSplitter& other) const
{
    const CSInterval common = target.Interval & other.Interval;
    if (std::min(target.Interval.Length(), other.Interval.Length()) > 2 * common.Length())
        return false;

    const int upper = std::min(target.LastLine(), other.LastLine());
    const int lower = std::max(target.FirstLine(), other.FirstLine());
    if (upper >= lower || lower - upper > maxMergeIndexStep || areLinesApartVertically(*lines[upper], *lines[lower]))
        return false;
    for (int i = upper + 1; i < lower; ++i) {
        if (!canMergeThroughLine(*lines[i], common))
            return false;
    }
    target.Interval = common;
    target.Lines |= other.Lines;
    return true;
}

void CTablesOfContentsExtractor::expandSplitters(int first, int end, TSplitters& splitters) const
{
    for (CSplitter& splitter : splitters)
        expandSplitter(first, end, splitter);
}

void CTablesOfContentsExtractor::expandSplitter(int first, int end, CSplitter& splitter) const
{
    if (splitter.Lines.ElementsCount() < 2)
        return;
    const int top = splitter.FirstLine();
    const int bottom = splitter.LastLine();
    const int typicalDistance = calculateTypicalDistance(lines, top, bottom);
    // The distance is that from the upper line to the next; the line is one of the two.
    const auto canPass = [&](int line, int upper) {
        return canExpandThroughLine(
            *lines[line], splitter.Interval, distanceOf(*lines[upper], *lines[upper + 1]), typicalDistance);
    };

    int newTop = top;
    while (newTop > first && canPass(newTop - 1, newTop - 1))
        --newTop;
    if (top - newTop <= maxExpansionLines)
        splitter.AddLines(newTop, top);

    int newBottom = bottom;
    while (newBottom + 1 < end && canPass(newBottom + 1, newBottom))
        ++newBottom;
    if (newBottom - bottom <= maxExpansionLines)
        splitter.AddLines(bottom + 1, newBottom + 1);
}

void CTablesOfContentsExtractor::makeWhiteSeparatorsFromSplitters(
    const TSplitters& splitters, TWhiteSeparators& whiteSeparators) const
{
    for (const CSplitter& splitter : splitters) {
        const CInterval rows(lines[splitter.FirstLine()]->Top(), lines[splitter.LastLine()]->Bottom());
        whiteSeparators.emplace_back(
            MakeObject<CWhiteSeparator>(CSRect::FromIntervals(splitter.Interval, rows), true, BestQuality));
    }
}

} // namespace Paginax
