#include "elements/division/graph/DivisionGraph.h"

#include "toolset/voronoi/PointKeys.h"

namespace Paginax {

CDivisionGraphEdge::CDivisionGraphEdge(CDivisionGraphNode* source, CDivisionGraphNode* target,
    const CDivisionWord* firstWord, const CDivisionWord* secondWord)
    : CSimpleGraphEdge(source, target)
    , firstWord(firstWord)
    , secondWord(secondWord)
{
}

bool CDivisionGraphEdge::SeparatesSameWords(const CDivisionGraphEdge& other) const
{
    return (firstWord == other.firstWord && secondWord == other.secondWord)
        || (firstWord == other.secondWord && secondWord == other.firstWord);
}

bool CDivisionGraphEdge::IsForward() const
{
    return PrecedesByXThenY(Source()->Point(), Target()->Point());
}

void CDivisionGraphEdge::SetHorzVertRelativePenalties(int horzPenalty, int vertPenalty)
{
    horzRelativePenalty = horzPenalty;
    vertRelativePenalty = vertPenalty;
    refreshAbsolutePenalty();
}

// How many rows, or columns, the edge and both words have in common. Both end pixels belong to the edge.
int CDivisionGraphEdge::getEdgeLength(TAxis axis) const
{
    const int from = Source()->Point().Along(axis);
    const int to = Target()->Point().Along(axis);
    const CSInterval extent(std::min(from, to), std::max(from, to) + 1);
    return (extent & firstWord->Rect().Interval(axis) & secondWord->Rect().Interval(axis)).Length();
}

void CDivisionGraphEdge::refreshAbsolutePenalty()
{
    absolutePenalty = horzRelativePenalty == NoPenalty || vertRelativePenalty == NoPenalty
        ? NoPenalty
        : getEdgeLength(AX_Vertical) * horzRelativePenalty + getEdgeLength(AX_Horizontal) * vertRelativePenalty;
}

CDivisionGraphNode* CDivisionGraph::CreateAndAddNode(CSPoint point)
{
    const CMemoryManagerSwitcher switcher(creationManager());
    return AddNode(std::make_unique<CDivisionGraphNode>(point));
}

CDivisionGraphEdge* CDivisionGraph::CreateAndAddEdge(CDivisionGraphNode* source, CDivisionGraphNode* target,
    const CDivisionWord* firstWord, const CDivisionWord* secondWord)
{
    const CMemoryManagerSwitcher switcher(creationManager());
    return AddEdge(std::make_unique<CDivisionGraphEdge>(source, target, firstWord, secondWord));
}

TDivisionEdges CDivisionGraph::ForwardEdges() const
{
    TDivisionEdges edges;
    for (const CDivisionGraphNode* node : Nodes()) {
        for (const CDivisionGraphEdge* edge : node->OutcomingEdges()) {
            if (edge->IsForward())
                edges.push_back(edge);
        }
    }
    return edges;
}

} // namespace Paginax
