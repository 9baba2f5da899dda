#include "elements/division/structure/ColumnSideEdges.h"

#include "elements/division/graph/DivisionWord.h"

#include <algorithm>

namespace Paginax {

CColumnSideEdges::CColumnSideEdges(const CDivisionGraph& graph)
    : forwardEdges(graph.ForwardEdges())
{
    for (const TSide side : { SD_Left, SD_Right }) {
        CArray<CEntry>& entries = side == SD_Left ? byLeftReach : byRightReach;
        entries.reserve(forwardEdges.size());
        for (int index = 0; index < SizeOf(forwardEdges); ++index)
            entries.push_back({ ReachOf(*forwardEdges[index], side), index });
        std::ranges::sort(entries, {}, [](const CEntry& entry) { return std::pair(entry.Reach, entry.Index); });
    }
}

TDivisionEdges CColumnSideEdges::Within(TSide side, CInterval strip) const
{
    VEXO_ASSUME(side == SD_Left || side == SD_Right);
    const CArray<CEntry>& entries = side == SD_Left ? byLeftReach : byRightReach;
    const auto first = std::ranges::lower_bound(entries, strip.start, {}, &CEntry::Reach);
    const auto last = std::ranges::upper_bound(entries, strip.end, {}, &CEntry::Reach);
    CArray<int> indexes;
    for (auto entry = first; entry < last; ++entry)
        indexes.push_back(entry->Index);
    std::ranges::sort(indexes);
    TDivisionEdges edges;
    edges.reserve(indexes.size());
    for (const int index : indexes)
        edges.push_back(forwardEdges[index]);
    return edges;
}

int CColumnSideEdges::ReachOf(const CDivisionGraphEdge& edge, TSide side)
{
    const CDivisionWord& first = *edge.FirstWord();
    const CDivisionWord& second = *edge.SecondWord();
    return side == SD_Right ? std::min(first.Right(), second.Right()) : std::max(first.Left(), second.Left());
}

} // namespace Paginax
