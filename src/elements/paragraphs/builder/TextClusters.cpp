/*
 * Starts from one cluster of all the lines and refines it in four passes: rules, failure
 * intervals, context and drop caps. Each pass gives every cluster's own lines to a finder, which
 * returns the indexes that begin new clusters, and then rebuilds the list. The clusters thus stay
 * in order, none is empty, and together they cover every line once. Cuts are not undone, and the
 * lines themselves are not changed. The drop caps come last, because those that straddle an
 * earlier cut must be gone before the rest make cuts of their own.
 */
#include "elements/paragraphs/builder/TextClusters.h"

#include "elements/lines/LineExtractionResult.h"
#include "elements/separators/UnderlineExpert.h"
#include "toolset/ranges/ArrayExt.h"
#include "toolset/ranges/Selection.h"

#include <paginax/platform/objects/ExtractedObjects.h>
#include <paginax/platform/objects/ObjectsExtractionParams.h>

#include <optional>
#include <set>

namespace Paginax::Paragraphs {
namespace {

// The lines of a cluster that begin new ones, counted from its first.
using CSplitIndexes = std::set<int>;

// Lines of one paragraph are no further apart than this many of the column's interline distances, scaled up for larger
// type, nor than this many of their own kernel heights.
constexpr rational maxInterlineRatio{ 5, 3 };
constexpr int maxInterlineHeights = 5;
// Heights differ when they do by more than this share of the smaller. The rectangles of a script with many detached
// marks vary far more.
constexpr rational maxHeightDifference{ 1, 4 };
constexpr rational maxDiacriticsHeightDifference{ 1 };
// An interval that takes more than this share of a kernel goes through the line, not past it.
constexpr rational maxKernelOverlap{ 1, 4 };

// `last` is exclusive. An empty run breaks the assumption, so a column without lines must not get
// here.
CTextCluster createTextCluster(int first, int last)
{
    VEXO_ASSUME(first < last);
    return { first, last - first };
}

// The first line below the rows, when there is one above them too and they cut through none.
std::optional<int> findSplitIndex(CLinesSpan lines, CSInterval rows)
{
    // Relies on the lines running from top to bottom. With kernels 100-120 and 140-160, rows
    // 124-128 give index 1, while rows 145-155 overlap the second kernel by 10, more than its
    // quarter of 5, and give none.
    for (int i = 0; i < SizeOf(lines); ++i) {
        const CSInterval kernel(lines[i]->GetUpperLine(), lines[i]->GetBaseLine());
        if (kernel.end < rows.start)
            continue;
        if (kernel.Overlap(rows) > maxKernelOverlap.TruncOf(kernel.Length()))
            break;
        // A kernel that dips slightly into the rows but ends within them counts as above, and the
        // search goes on.
        if (kernel.end > rows.end)
            return i > 0 ? std::optional(i) : std::nullopt;
    }
    return std::nullopt;
}

void divideClusterByIndexes(const CTextCluster& cluster, const CSplitIndexes& indexes, CTextClusters& pieces)
{
    int first = cluster.First;
    // Needs ascending indexes from 1 to Count - 1, relative to the cluster; the set supplies the
    // order and drops duplicates. A cluster of 6 lines from 10 with indexes 2 and 5 becomes 10-11,
    // 12-14 and 15.
    for (const int index : indexes)
        pieces.push_back(createTextCluster(std::exchange(first, cluster.First + index), cluster.First + index));
    pieces.push_back(createTextCluster(first, cluster.End()));
}

template<class FindIndexes>
void divideClusters(CLinesSpan lines, CTextClusters& clusters, FindIndexes findIndexes)
{
    // Collected apart, since the old clusters are still being walked. As a finder sees one cluster
    // at a time, it cannot compare lines across an earlier cut.
    CTextClusters pieces;
    for (const CTextCluster& cluster : clusters)
        divideClusterByIndexes(cluster, findIndexes(cluster.Of(lines)), pieces);
    clusters = std::move(pieces);
}

CSplitIndexes divideClusterBySeparators(
    const CArray<CSeparatorVariant>& separators, const CUnderlineExpert& underlineExpert, CLinesSpan lines)
{
    CSplitIndexes indexes;
    for (const CSeparatorVariant& separator : separators) {
        VEXO_ASSUME(!separator.IsVertical());
        const std::optional<int> index = findSplitIndex(lines, separator.Rect().VertInterval());
        if (!index)
            continue;
        const auto reaches = [&](const CLine& line) {
            return line.OverlapsHorizontally(separator.Rect(), line.GetSpaceWidth());
        };
        // The index is at least 1, as findSplitIndex demands a line above. A rule that reaches
        // neither neighbour, or that underlines or extends the upper line, makes no cut.
        const CLine& above = *lines[*index - 1];
        if ((reaches(above) || reaches(*lines[*index]))
            && !underlineExpert.IsUnderlineOrLineExtension(separator, above))
            indexes.insert(*index);
    }
    return indexes;
}

void divideClustersBySeparators(const IExtractedObjects& objects, CLinesSpan lines, CTextClusters& clusters)
{
    CArray<CSeparatorVariant> separators;
    AppendArray(objects.HorzBlackSeparators(), separators);
    AppendArray(objects.HorzDottedSeparators(), separators);
    const CUnderlineExpert underlineExpert(&objects);
    divideClusters(
        lines, clusters, [&](CLinesSpan own) { return divideClusterBySeparators(separators, underlineExpert, own); });
}

CSplitIndexes divideClusterByIntervals(const CArray<CSInterval>& intervals, CLinesSpan lines)
{
    CSplitIndexes indexes;
    for (const CSInterval interval : intervals) {
        if (const std::optional<int> index = findSplitIndex(lines, interval))
            indexes.insert(*index);
    }
    return indexes;
}

void divideClustersByIntervals(const CArray<CSInterval>& intervals, CLinesSpan lines, CTextClusters& clusters)
{
    divideClusters(lines, clusters, [&](CLinesSpan own) { return divideClusterByIntervals(intervals, own); });
}

bool differBy(int first, int second, rational share)
{
    // The share is taken of the smaller value, so the order of the two does not matter: at a
    // quarter, 20 and 25 still agree, 20 and 26 do not.
    return std::abs(first - second) > share * std::min(first, second);
}

bool areTooFarApart(const CLine& upper, const CLine& lower, const CLineParams& column, bool hasDiacritics)
{
    // With a column interline distance of 30 and line height of 20, the limit is 50. Kernels of 40
    // double it to 100; kernels of 8 do not shrink it in proportion, but the cap of five heights
    // brings it to 40.
    const int kernelHeight = std::max(upper.GetKernelHeight(), lower.GetKernelHeight());
    int maxGap = maxInterlineRatio.TruncOf(column.InterlineDistance);
    if (kernelHeight > column.LineHeight)
        maxGap = MulDivTrunc(maxGap, kernelHeight, column.LineHeight);
    maxGap = std::min(maxGap, maxInterlineHeights * kernelHeight);
    // Stacked marks can bridge the gap between two kernels.
    return CLine::GetInterlineDistance(upper, lower) > maxGap
        && !(hasDiacritics && upper.OverlapsVertically(lower.Rect(), maxGap / 3));
}

bool areOfDifferentSize(const CLine& upper, const CLine& lower, bool hasDiacritics)
{
    // Both measures must differ. Kernels of 20 and 26 do, but with full heights of 30 and 34 the
    // lines still count as one size.
    return differBy(upper.GetKernelHeight(), lower.GetKernelHeight(), maxHeightDifference)
        && differBy(
            upper.Height(), lower.Height(), hasDiacritics ? maxDiacriticsHeightDifference : maxHeightDifference);
}

CSplitIndexes divideClusterByContext(const CLineParams& column, bool hasDiacritics, CLinesSpan lines)
{
    CSplitIndexes indexes;
    for (int i = 1; i < SizeOf(lines); ++i) {
        const CLine& upper = *lines[i - 1];
        const CLine& lower = *lines[i];
        if (upper.IsInverted() != lower.IsInverted() || areTooFarApart(upper, lower, column, hasDiacritics)
            || areOfDifferentSize(upper, lower, hasDiacritics))
            indexes.insert(i);
    }
    return indexes;
}

void divideClustersByContext(const CLineParams& column, bool hasDiacritics, CLinesSpan lines, CTextClusters& clusters)
{
    divideClusters(lines, clusters, [&](CLinesSpan own) { return divideClusterByContext(column, hasDiacritics, own); });
}

bool shouldFilterDropCap(const CTextClusters& clusters, CLinesSpan lines, const CDropCaps& dropCaps, int index)
{
    // Every cluster but the first begins right after a cut, so the line before it exists. The cap
    // straddles the cut when it is the first one found beside both lines.
    return std::ranges::any_of(clusters | std::views::drop(1), [&](const CTextCluster& cluster) {
        return DropCapBeside(dropCaps, *lines[cluster.First - 1]) == dropCaps[index]
            && DropCapBeside(dropCaps, *lines[cluster.First]) == dropCaps[index];
    });
}

void filterDropCaps(const CTextClusters& clusters, CLinesSpan lines, CDropCaps& dropCaps, CDropCaps& removedDropCaps)
{
    // Runs backwards, so that erasing does not shift the indexes still to be visited.
    for (int i = SizeOf(dropCaps) - 1; i >= 0; --i) {
        if (shouldFilterDropCap(clusters, lines, dropCaps, i)) {
            removedDropCaps.push_back(dropCaps[i]);
            dropCaps.erase(dropCaps.begin() + i);
        }
    }
}

CSplitIndexes divideClusterByDropCaps(const CDropCaps& dropCaps, CLinesSpan lines)
{
    // So thin an interval rarely takes a quarter of a kernel. With a kernel at 100-120 and a cap's
    // top at 105, the overlap is 1 of an allowed 5, and the cut falls above that line.
    const auto rowAbove = [](const auto& dropCap) { return CSInterval(dropCap->Top() - 1, dropCap->Top()); };
    return divideClusterByIntervals(Mapped(dropCaps, rowAbove), lines);
}

void divideClustersByDropCaps(
    CLinesSpan lines, CDropCaps& dropCaps, CDropCaps& removedDropCaps, CTextClusters& clusters)
{
    // Filtered twice: first so that a cap already cut through makes no cuts, then again because a
    // cut above one cap may run through another. Cuts made by a cap that is removed the second
    // time remain.
    filterDropCaps(clusters, lines, dropCaps, removedDropCaps);
    divideClusters(lines, clusters, [&](CLinesSpan own) { return divideClusterByDropCaps(dropCaps, own); });
    filterDropCaps(clusters, lines, dropCaps, removedDropCaps);
}

} // namespace

bool StandsBeside(const CDropCapDocumentModelObject& dropCap, const CLine& line)
{
    // Strict on both sides: a cap at 100-160 does not stand beside a kernel that starts at 160.
    return dropCap.Top() < line.GetBaseLine() && line.GetUpperLine() < dropCap.Bottom();
}

const CDropCapDocumentModelObject* DropCapBeside(const CDropCaps& dropCaps, const CLine& line)
{
    return FirstThat(dropCaps, [&](const auto& dropCap) { return StandsBeside(*dropCap, line); });
}

CTextClusters findTextClusters(const IExtractedObjects& objects, const IObjectsExtractionParams& params,
    const CLineParams& lineParams, CLineExtractionResult& result, CDropCaps& removedDropCaps)
{
    const CLinesSpan lines = result.Lines;
    CTextClusters clusters{ createTextCluster(0, SizeOf(lines)) };
    divideClustersBySeparators(objects, lines, clusters);
    divideClustersByIntervals(result.FailureIntervals, lines, clusters);
    divideClustersByContext(lineParams, params.HasDiacritics(), lines, clusters);
    divideClustersByDropCaps(lines, result.DropCaps, removedDropCaps, clusters);
    return clusters;
}

} // namespace Paginax::Paragraphs
