#include "elements/separators/DistanceConstrainedBuilder.h"

#include "toolset/ranges/ArrayExt.h"
#include "toolset/ranges/Selection.h"
#include "toolset/runtime/AnalysisCancellation.h"

#include <algorithm>
#include <cstdint>
#include <ranges>
#include <utility>

namespace Paginax {
namespace {

// An end that meets more borders than this lies in clutter, and is linked to none.
constexpr int maxLinks = 4;

// A border in the role of one side of a box, with the borders that could be the next side clockwise.
struct CBorderWithLinks {
    const CSeparatorsBoxBorder* border;
    CArray<const CBorderWithLinks*> links = {};
};

// Both by side.
using CBordersWithLinks = std::array<CArray<CBorderWithLinks>, AllSides.size()>;
using CBoxHypothesis = std::array<const CBorderWithLinks*, AllSides.size()>;

TSide nextSide(TSide side)
{
    return AllSides[(side + 1) % AllSides.size()];
}

// Every border in both of its roles, not linked yet.
CBordersWithLinks createBordersWithLinks(
    const CArray<CSeparatorsBoxBorder>& horzBorders, const CArray<CSeparatorsBoxBorder>& vertBorders)
{
    CBordersWithLinks nodes;
    for (const TSide side : AllSides) {
        for (const CSeparatorsBoxBorder& border : AxisOf(side) == AX_Horizontal ? vertBorders : horzBorders)
            nodes[side].push_back({ &border });
    }
    return nodes;
}

// How far a border's end lies from the nearer edge of the border that it should meet.
int distanceOfEnd(const CSRect& border, TSide end, const CSRect& other)
{
    const CInterval edges = other.Interval(AxisOf(end));
    return std::min(std::abs(border.Side(end) - edges.start), std::abs(border.Side(end) - edges.end));
}

bool areBordersNear(const CSRect& border, TSide side, const CSRect& next, int maxDistance)
{
    const int firstOffset = distanceOfEnd(border, nextSide(side), next);
    const int secondOffset = distanceOfEnd(next, side, border);
    return firstOffset <= maxDistance && secondOffset <= maxDistance
        && Square(firstOffset) + Square(secondOffset) <= Square(maxDistance);
}

// One edge of every border of a role, ordered by position, each with the border's place in its list.
using CEdgeIndex = CArray<std::pair<int, int>>;

CEdgeIndex createEdgeIndex(const CArray<CBorderWithLinks>& nodes, TAxis axis, bool byEnd)
{
    CEdgeIndex index;
    index.reserve(nodes.size());
    for (int place = 0; place < SizeOf(nodes); ++place) {
        const CInterval edges = nodes[place].border->Rect().Interval(axis);
        index.emplace_back(byEnd ? edges.end : edges.start, place);
    }
    std::ranges::sort(index);
    return index;
}

// Adds the places of the borders whose indexed edge lies within the distance of the position.
void collectNearEdges(const CEdgeIndex& index, int64_t position, int maxDistance, CArray<int>& places)
{
    auto edge = std::ranges::lower_bound(
        index, position - maxDistance, {}, [](const std::pair<int, int>& item) { return int64_t{ item.first }; });
    for (; edge != index.end() && edge->first <= position + maxDistance; ++edge)
        places.push_back(edge->second);
}

// Links the borders of a side to those of the next. False when no two of them meet.
// A link needs the end of the border near one edge of the next one, so only the borders with such an edge are
// tested, in the order of their list.
bool initializeRelations(CBordersWithLinks& nodes, TSide side, int maxDistance)
{
    const TSide end = nextSide(side);
    const CArray<CBorderWithLinks>& nextNodes = nodes[end];
    const CEdgeIndex starts = createEdgeIndex(nextNodes, AxisOf(end), false);
    const CEdgeIndex ends = createEdgeIndex(nextNodes, AxisOf(end), true);
    bool hasLinks = false;
    CArray<int> candidates;
    for (CBorderWithLinks& node : nodes[side]) {
        PollAnalysisCancellation();
        const int position = node.border->Rect().Side(end);
        candidates.clear();
        collectNearEdges(starts, position, maxDistance, candidates);
        collectNearEdges(ends, position, maxDistance, candidates);
        std::ranges::sort(candidates);
        candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
        for (const int place : candidates) {
            const CBorderWithLinks& next = nextNodes[place];
            if (areBordersNear(node.border->Rect(), side, next.border->Rect(), maxDistance))
                node.links.push_back(&next);
        }
        if (SizeOf(node.links) > maxLinks)
            node.links.clear();
        hasLinks = hasLinks || !node.links.empty();
    }
    return hasLinks;
}

// Removes the links that lead to dead ends, against the direction of the walk.
void filterRelations(CBordersWithLinks& nodes)
{
    for (const TSide side : { SD_Right, SD_Top, SD_Left }) {
        for (CBorderWithLinks& node : nodes[side])
            std::erase_if(node.links, [](const CBorderWithLinks* next) { return next->links.empty(); });
    }
}

CArray<CBoxHypothesis> startFromLeftBorders(const CArray<CBorderWithLinks>& leftNodes)
{
    CArray<CBoxHypothesis> hypotheses;
    for (const CBorderWithLinks& node : leftNodes) {
        if (!node.links.empty())
            hypotheses.push_back({ &node });
    }
    return hypotheses;
}

// Gives every hypothesis the side after the given one. Its first link continues it; each further one makes a branch.
void stepToNextBorders(CArray<CBoxHypothesis>& hypotheses, TSide side)
{
    const TSide newSide = nextSide(side);
    CArray<CBoxHypothesis> branches;
    for (CBoxHypothesis& hypothesis : hypotheses | std::views::reverse) {
        // Among rules that cross in a grid, the hypotheses branch at every step.
        PollAnalysisCancellation();
        const CBorderWithLinks* opposite = hypothesis[OppositeSide(newSide)];
        for (const CBorderWithLinks* link : hypothesis[side]->links) {
            if (opposite != nullptr && link->border == opposite->border)
                continue;
            const bool isFirst = link == hypothesis[side]->links.front();
            (isFirst ? hypothesis : branches.emplace_back(hypothesis))[newSide] = link;
        }
    }
    std::erase_if(hypotheses, [&](const CBoxHypothesis& hypothesis) { return hypothesis[newSide] == nullptr; });
    AppendArray(branches, hypotheses);
}

void stepToLeftBorders(CArray<CBoxHypothesis>& hypotheses)
{
    std::erase_if(hypotheses,
        [](const CBoxHypothesis& hypothesis) { return !HasItem(hypothesis[SD_Bottom]->links, hypothesis[SD_Left]); });
}

CSeparatorsBox createBox(const CBoxHypothesis& hypothesis)
{
    VEXO_ASSUME(!HasItem(hypothesis, nullptr));
    CSeparatorsBox box;
    box.SetBorders(*hypothesis[SD_Left]->border, *hypothesis[SD_Top]->border, *hypothesis[SD_Right]->border,
        *hypothesis[SD_Bottom]->border);
    return box;
}

} // namespace

CSeparatorsBoxesBuilder::CDistanceConstrainedBuilder::CDistanceConstrainedBuilder(
    const CArray<CSeparatorsBoxBorder>& horzBorders, const CArray<CSeparatorsBoxBorder>& vertBorders, int maxDistance)
    : horzBorders(horzBorders)
    , vertBorders(vertBorders)
    , maxDistance(maxDistance)
{
}

CArray<CSeparatorsBox> CSeparatorsBoxesBuilder::CDistanceConstrainedBuilder::Build() const
{
    CBordersWithLinks nodes = createBordersWithLinks(horzBorders, vertBorders);
    for (const TSide side : AllSides) {
        if (!initializeRelations(nodes, side, maxDistance))
            return {};
    }
    filterRelations(nodes);

    CArray<CBoxHypothesis> hypotheses = startFromLeftBorders(nodes[SD_Left]);
    for (const TSide side : { SD_Left, SD_Top, SD_Right })
        stepToNextBorders(hypotheses, side);
    stepToLeftBorders(hypotheses);

    // Sides that have changed places make an empty rectangle.
    CArray<CSeparatorsBox> boxes = Mapped(hypotheses, createBox);
    std::erase_if(boxes, [](const CSeparatorsBox& box) { return box.Rect().IsEmpty(); });
    return boxes;
}

} // namespace Paginax
