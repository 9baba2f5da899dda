#include "elements/division/graph/DivisionGraphCreator.h"

#include "elements/division/graph/DivisionGraphTools.h"
#include "toolset/runtime/AnalysisCancellation.h"

namespace Paginax {
namespace {

using DivisionGraphTools::CGraphCopy;
using TPoints = CArray<CSPoint>;

// The host is asked whether to go on once for so many nodes of the full graph: a node alone is too little work.
constexpr int nodesPerQuestion = 1024;

// Points on the two sides that run along the axis, without the corners; on the middle line of a thin rectangle.
void sampleRectSides(const CSRect& rect, TAxis axis, int step, TPoints& points)
{
    const TAxis across = CrossAxis(axis);
    const int stretchCount = CeilDiv(rect.Length(axis), step);
    for (int index = 1; index < stretchCount; ++index) {
        const int position = rect.Start(axis) + rect.Length(axis) * index / stretchCount;
        if (rect.Length(across) <= step) {
            points.push_back(CSPoint::FromAxis(axis, position, rect.Center(across)));
        } else {
            points.push_back(CSPoint::FromAxis(axis, position, rect.Start(across)));
            points.push_back(CSPoint::FromAxis(axis, position, rect.End(across) - 1));
        }
    }
}

// The ends of the row's segments. Runs closer than the step are one segment.
void sampleRow(std::span<const Image::CRleStroke> runs, int y, int step, TPoints& points)
{
    if (runs.empty())
        return;
    int segmentStart = runs.front().Start;
    int lastPixel = runs.front().End - 1;
    points.emplace_back(segmentStart, y);
    for (const Image::CRleStroke& run : runs.subspan(1)) {
        if (run.Start - lastPixel >= step) {
            if (lastPixel - segmentStart >= step)
                points.emplace_back(lastPixel, y);
            segmentStart = run.Start;
            points.emplace_back(segmentStart, y);
        }
        lastPixel = run.End - 1;
    }
    points.emplace_back(lastPixel, y);
}

TPoints getVoronoiAreaPointsOnVertBorders(const Image::IRegion& region, int step)
{
    const CSRect rect = region.Rect();
    const int stretchCount = rect.Height() / step;
    TPoints points;
    for (int index = 1; index < stretchCount; ++index) {
        const int y = rect.top + index * (rect.Height() / stretchCount);
        sampleRow(region.GetRuns(y), y, step, points);
    }
    return points;
}

CVoronoiArea createVoronoiArea(const CDivisionWord& word, int step)
{
    TPoints points;
    if (const Image::IRegion* shape = word.Shape()) {
        points = getVoronoiAreaPointsOnVertBorders(*shape, step);
        for (const CSPoint point : getVoronoiAreaPointsOnVertBorders(*shape->Transposed(), step))
            points.push_back(point.Transposed());
    } else {
        for (const TAxis axis : AllAxes)
            sampleRectSides(word.Rect(), axis, step, points);
    }
    if (points.empty())
        points.push_back(word.Rect().Center());
    return { std::move(points), &word };
}

// A mere bend in the borderline between two words, where a path has no choice.
bool isWasteNode(const CDivisionGraphNode* node)
{
    const CDivisionGraphEdge* first = node->OutcomingEdgeFirst();
    return node->OutcomingEdges().size() == 2 && first->SeparatesSameWords(*node->OutcomingEdgeNext(first));
}

// Follows the waste nodes that the edge leads into, and returns the edge that leaves the last of them.
const CDivisionGraphEdge* walkByWasteChain(const CDivisionGraphEdge* edge)
{
    while (isWasteNode(edge->Target())) {
        const CDivisionGraphNode* previous = edge->Source();
        const CDivisionGraphNode* node = edge->Target();
        edge = node->OutcomingEdgeFirst();
        if (edge->Target() == previous)
            edge = node->OutcomingEdgeNext(edge);
        VEXO_ASSUME(edge->Target() != previous);
    }
    return edge;
}

void joinBothWays(CDivisionGraph& graph, CDivisionGraphNode* from, CDivisionGraphNode* to,
    const CDivisionWord* firstWord, const CDivisionWord* secondWord)
{
    graph.CreateAndAddEdge(from, to, firstWord, secondWord);
    graph.CreateAndAddEdge(to, from, firstWord, secondWord);
}

// Returns the chain's last waste node, or null for a chain that leads back to its start and is dropped.
const CDivisionGraphNode* copyCompressedWasteChain(const CDivisionGraphEdge* entry, CGraphCopy& result)
{
    const CDivisionGraphEdge* exit = walkByWasteChain(entry);
    if (exit->Target() == entry->Source())
        return nullptr;

    CDivisionGraphNode* start = result.AddNodeCopyIfNeeded(entry->Source());
    CDivisionGraphNode* end = result.AddNodeCopyIfNeeded(exit->Target());
    // Edges are told apart by their ends, so a second route between two junctions keeps a node of its own.
    if (exit->Target()->GetEdge(entry->Source()) != nullptr || start->GetEdge(end) != nullptr) {
        CDivisionGraphNode* middle = result.AddNodeCopyIfNeeded(entry->Target());
        joinBothWays(result.Graph(), start, middle, entry->FirstWord(), entry->SecondWord());
        start = middle;
    }
    joinBothWays(result.Graph(), start, end, entry->FirstWord(), entry->SecondWord());
    return exit->Source();
}

void fillCompressedGraph(const CDivisionGraph& fullGraph, CGraphCopy& result)
{
    DivisionGraphTools::TNodeSet copiedChainEnds;
    int visited = 0;
    for (const CDivisionGraphNode* node : fullGraph.Nodes()) {
        if (++visited % nodesPerQuestion == 0)
            PollAnalysisCancellation();
        if (isWasteNode(node) || node->OutcomingEdges().empty())
            continue;
        CDivisionGraphNode* junction = result.AddNodeCopyIfNeeded(node);
        for (const CDivisionGraphEdge* edge : node->OutcomingEdges()) {
            if (!isWasteNode(edge->Target())) {
                if (!edge->IsForward()) {
                    joinBothWays(result.Graph(), junction, result.AddNodeCopyIfNeeded(edge->Target()),
                        edge->FirstWord(), edge->SecondWord());
                }
            } else if (!copiedChainEnds.contains(edge->Target())) {
                if (const CDivisionGraphNode* chainEnd = copyCompressedWasteChain(edge, result))
                    copiedChainEnds.insert(chainEnd);
            }
        }
    }
}

} // namespace

CDivisionGraphCreator::CDivisionGraphCreator(
    const TDivisionWords& words, int sampleStep, IMemoryManager* resultMemoryManager)
    : resultMemoryManager(resultMemoryManager)
{
    VEXO_ASSUME(sampleStep > 0);
    for (const CDivisionWord* word : words) {
        PollAnalysisCancellation();
        AddArea(createVoronoiArea(*word, sampleStep));
    }
}

CDivisionGraphCreator::~CDivisionGraphCreator()
{
    static_cast<void>(fullGraph.release());
    fullGraphMemory.FreeAll();
}

std::unique_ptr<CDivisionGraph> CDivisionGraphCreator::CreateGraph()
{
    fullGraph.reset();
    {
        const CMemoryManagerSwitcher switcher(&fullGraphMemory);
        fullGraph = std::make_unique<CDivisionGraph>(&fullGraphMemory);
    }
    Build();
    CGraphCopy result(resultMemoryManager);
    fillCompressedGraph(*fullGraph, result);
    return result.DetachGraph();
}

CSimpleGraphNodeBase* CDivisionGraphCreator::AddNode(CSPoint point)
{
    VEXO_ASSUME(fullGraph != nullptr);
    return fullGraph->CreateAndAddNode(point);
}

void CDivisionGraphCreator::AddEdges(CSimpleGraphNodeBase* from, CSimpleGraphNodeBase* to, const CVoronoiArea& area,
    int /*index*/, const CVoronoiArea& otherArea, int /*otherIndex*/)
{
    VEXO_ASSUME(fullGraph != nullptr);
    joinBothWays(*fullGraph, static_cast<CDivisionGraphNode*>(from), static_cast<CDivisionGraphNode*>(to),
        static_cast<const CDivisionWord*>(area.Object), static_cast<const CDivisionWord*>(otherArea.Object));
}

} // namespace Paginax
