/*
 * Builds white channels through the spaces of successive lines and weeds out lists of them. A
 * channel starts as one space and is narrowed with each space added below it, by that space's
 * columns and by whatever lies between the two lines. Every obstacle goes through
 * correctSplitInterval, which ignores it, cuts the channel or closes it. The filters at the end
 * drop channels that repeat a part of a longer one, were rejected before, or lie in given rows.
 */
#include "elements/lines/extended/LinesSplit.h"

#include "toolset/geometry/Rects.h"

#include <paginax/platform/base/Sort.h>
#include <paginax/platform/image/Region.h>

namespace Paginax::ExtendedLines {
namespace {

// An obstacle inside a channel of more than this many times its width does not close it.
constexpr int minChannelToSpeck = 5;

// Neighbouring lines may overlap, which leaves the strip between them reversed; an obstacle then has to span it.
template<class T>
CArray<T*> findObstacles(const CRectangularObjectsMap<T>& map, const CSRect& strip)
{
    return ItemsOverlapping(map.GetRectObjects(strip.Normalized().Inflated(0, 1)), strip);
}

// The columns of what lies in the strip between two lines: plain fragments, drop caps, and then shaped fragments.
CArray<CSInterval> findObstacleColumns(
    const CSRect& strip, const CWordFragmentsMap& wordFragmentsMap, const CDropCapsMap& dropCapsMap)
{
    auto fragments = findObstacles(wordFragmentsMap, strip);
    // An irregular shape may fill little of its bounding box, so only the columns of its part
    // within the strip count.
    const auto shaped = ExtractIf(fragments, &CWordFragment::HasIrregularShape);
    CArray<CSInterval> columns = IntervalsOf(fragments, AX_Horizontal);
    for (const CDropCapDocumentModelObject* dropCap : findObstacles(dropCapsMap, strip))
        columns.push_back(dropCap->Rect().HorzInterval());
    for (const CWordFragment* fragment : shaped)
        columns.push_back(fragment->Shape()->Intersected(strip)->Rect().HorzInterval());
    return columns;
}

CSInterval passObstacles(CSInterval channel, const CArray<CSInterval>& obstacles)
{
    // Each cut is final and the next obstacle meets the narrowed channel, so the order matters. An
    // obstacle at 30 to 40 is a speck in a channel from 0 to 100, but cuts one from 0 to 40 down
    // to 0 to 30.
    for (const CSInterval obstacle : obstacles) {
        if (channel.IsEmpty())
            break;
        channel = correctSplitInterval(obstacle, channel);
    }
    return channel;
}

bool isSubSplit(const CLinesSplit& outer, const CLinesSplit& inner)
{
    return outer.Rect().VertInterval().Contains(inner.Rect().VertInterval())
        && !std::ranges::search(outer.Spaces(), inner.Spaces()).empty();
}

// Tells a space from all others.
std::pair<int, int> keyOf(const CLineSpace& space)
{
    // The start is enough within a line, because its spaces do not overlap.
    return { space.LineIndex, space.Interval.start };
}

} // namespace

CLinesSplit::CLinesSplit(const CLineSpace& space)
    : rect(space.Line->Rect().WithInterval(AX_Horizontal, space.Interval))
    , spaces{ space }
{
    VEXO_ASSUME(!rect.IsEmpty());
}

int CLinesSplit::GetMaxSpace() const
{
    return MaxOf(spaces, [](const CLineSpace& space) { return space.Interval.Length(); });
}

rational CLinesSplit::GetMaxRelativeSpace() const
{
    return MaxOf(spaces, [](const CLineSpace& space) {
        VEXO_ASSUME(space.Line->GetKernelHeight() > 0);
        return rational(space.Interval.Length(), space.Line->GetKernelHeight());
    });
}

bool CLinesSplit::AddLineSpaceIfPossible(const CLineSpace& space, const TLines& lines,
    const CWordFragmentsMap& wordFragmentsMap, const CDropCapsMap& dropCapsMap)
{
    const CLineSpace& last = spaces.back();
    VEXO_ASSUME(At(lines, space.LineIndex) == space.Line && space.LineIndex > last.LineIndex);
    // Lines skipped by index have no space to offer, so their whole width is an obstacle. A short
    // line that ends before the channel leaves it open.
    const std::span linesBetween(lines.begin() + last.LineIndex + 1, lines.begin() + space.LineIndex);
    CSInterval channel = passObstacles(rect.HorzInterval() & space.Interval, IntervalsOf(linesBetween, AX_Horizontal));
    if (channel.IsEmpty())
        return false;
    const CSRect strip(channel.start, last.Line->Bottom(), channel.end, space.Line->Top());
    channel = passObstacles(channel, findObstacleColumns(strip, wordFragmentsMap, dropCapsMap));
    if (channel.IsEmpty())
        return false;

    // The split changes only here, after all checks, so a refused space leaves it as it was. A
    // channel from 100 to 140 joined by a space from 120 to 160 becomes 120 to 140.
    rect = { channel.start, rect.top, channel.end, space.Line->Bottom() };
    VEXO_ASSUME(!rect.IsEmpty());
    spaces.push_back(space);
    return true;
}

CSInterval correctSplitInterval(CSInterval obstacle, CSInterval split)
{
    VEXO_ASSUME(!split.IsEmpty());
    // The limit is strict: in a channel 100 wide an obstacle of 19 is ignored, while one of 20
    // cuts it.
    if (split.Overlap(obstacle) == 0
        || (split.Contains(obstacle) && split.Length() > minChannelToSpeck * obstacle.Length()))
        return split;
    if (obstacle.Contains(split))
        return {};
    const CSInterval left(split.start, obstacle.start);
    const CSInterval right(obstacle.end, split.end);
    // If the obstacle covers one end of the channel, the part on that end has no width and the
    // other wins. Equal parts give the right one.
    return left.Length() > right.Length() ? left : right;
}

bool CSplitsComparerByPriority::operator()(const CLinesSplit& first, const CLinesSplit& second) const
{
    return std::pair(first.GetSpacesCount(), first.Rect().Width())
        > std::pair(second.GetSpacesCount(), second.Rect().Width());
}

void filterSubSplits(CArray<CLinesSplit>& splits)
{
    SortDescendingBy(splits, &CLinesSplit::GetSpacesCount);
    // A run within a split begins at one of its spaces, so only splits that start there need the
    // full test. With spaces a, b, c, d in the outer split, b, c is found under b and removed, but
    // b, d is no run and stays.
    CMultiMap<std::pair<int, int>, int> splitsByFirstSpace;
    for (int i = 0; i < SizeOf(splits); ++i)
        splitsByFirstSpace.Add(keyOf(splits[i].Spaces().front()), i);

    CArray<bool> isRemoved(splits.size());
    // Longer splits come first, and a removed one can be skipped because its remover also contains
    // all its runs. Single spaces have no shorter run to remove.
    for (int outer = 0; outer < SizeOf(splits) && splits[outer].GetSpacesCount() > 1; ++outer) {
        if (isRemoved[outer])
            continue;
        for (const CLineSpace& space : splits[outer].Spaces()) {
            for (const int inner : splitsByFirstSpace.Values(keyOf(space))) {
                if (inner != outer && isSubSplit(splits[outer], splits[inner]))
                    isRemoved[inner] = true;
            }
        }
    }

    CArray<CLinesSplit> kept;
    for (int i = 0; i < SizeOf(splits); ++i) {
        if (!isRemoved[i])
            kept.push_back(std::move(splits[i]));
    }
    splits = std::move(kept);
}

void removeSelectedSplits(const CHashTable<CSRect>& rejected, CArray<CLinesSplit>& splits)
{
    std::erase_if(splits, [&](const CLinesSplit& split) { return rejected.Has(split.Rect()); });
}

void filterVerticallyIncluded(CSInterval rows, CArray<CLinesSplit>& splits)
{
    std::erase_if(splits, [&](const CLinesSplit& split) { return rows.Contains(split.Rect().VertInterval()); });
}

void removeIntersectedRects(CHashTable<CSRect>& rejected, CSInterval rows)
{
    // Sharing some rows is enough here, while filterVerticallyIncluded asks for full containment.
    for (const CSRect& rect :
        Filtered(rejected, [&](const CSRect& rect) { return rows.Overlap(rect.VertInterval()) > 0; }))
        rejected.Delete(rect);
}

} // namespace Paginax::ExtendedLines
