#include "models/pgx7/builders/pictures/RectangleGraph.h"

#include "toolset/geometry/RectComparers.h"
#include "toolset/ranges/Selection.h"

namespace Pgx7 {
namespace {

// Aligned rectangles adjoin when, each grown by this many pixels, they meet.
constexpr int alignedNeighbourMargin = 5;
// So many adjoining frames are the cells of a table.
constexpr int minLargeGroupSize = 4;

// One follows the other along the axis.
bool adjoinAlong(const CSRect& first, const CSRect& second, TAxis axis)
{
    const TAxis across = CrossAxis(axis);
    const bool touch = first.End(axis) == second.Start(axis) || first.Start(axis) == second.End(axis);
    const bool areAligned = first.Start(across) == second.Start(across) || first.End(across) == second.End(across);
    return (touch && first.Interval(across).Intersects(second.Interval(across)))
        || (areAligned && first.Interval(axis).Inflated(2 * alignedNeighbourMargin).Intersects(second.Interval(axis)));
}

bool areNeighbours(const CSRect& first, const CSRect& second)
{
    const CSRect common = first & second;
    return common != first && common != second
        && (adjoinAlong(first, second, AX_Horizontal) || adjoinAlong(first, second, AX_Vertical));
}

} // namespace

bool CGraphNodeImageObject::HasEdge(const CSRect& neighbour) const
{
    return Paginax::HasItem(edges, neighbour);
}

void CGraphNodeImageObject::AddEdge(const CSRect& neighbour)
{
    if (!HasEdge(neighbour))
        edges.push_back(neighbour);
}

void CConnectedNodes::AddObject(const CGraphNodeWave* node)
{
    VEXO_ASSUME(!Paginax::HasItem(Nodes, node) && node->Wave >= LastWave);
    if (node->Wave > LastWave) {
        VEXO_ASSUME(node->Wave == LastWave + 1);
        LastWave = node->Wave;
        LastWaveStart = SizeOf(Nodes);
    }
    Nodes.push_back(node);
}

void CGraph::Initialize(const CArray<CSRect>& rects)
{
    fillObjectsAndPairs(rects);
    removeDuplicateIsolatedObjectsAndSort(rects);
    createNodes();
}

void CGraph::FindConnectedComponents()
{
    for (CGraphNodeWave& node : nodes) {
        if (node.Component != CGraphNodeWave::Unassigned)
            continue;
        node.Component = SizeOf(components);
        node.Wave = 0;
        components.emplace_back().AddObject(&node);
        while (processNextGeneration(node.Component)) { }
    }
}

void CGraph::SplitRects(CArray<CSRect>& small, CArray<CSRect>& large) const
{
    small.insert(small.end(), isolatedObjects.begin(), isolatedObjects.end());
    for (const CConnectedNodes& component : components) {
        for (const CGraphNodeWave* node : component.Nodes)
            (SizeOf(component.Nodes) < minLargeGroupSize ? small : large).push_back(node->Rect());
    }
}

void CGraph::fillObjectsAndPairs(const CArray<CSRect>& rects)
{
    for (auto first = rects.begin(); first != rects.end(); ++first) {
        for (auto second = first + 1; second != rects.end(); ++second) {
            if (areNeighbours(*first, *second)) {
                objects.insert(objects.end(), { *first, *second });
                pairs.push_back({ *first, *second });
            }
        }
    }
}

void CGraph::removeDuplicateIsolatedObjectsAndSort(const CArray<CSRect>& rects)
{
    CHashTable<CSRect> distinct;
    for (const CSRect& object : objects)
        distinct.Add(object);
    objects.assign(distinct.begin(), distinct.end());
    Paginax::SortByTopLeft(objects);
    isolatedObjects = Paginax::Filtered(rects, [&](const CSRect& rect) { return !distinct.Has(rect); });
}

void CGraph::createNodes()
{
    VEXO_ASSUME(nodes.empty());
    for (const CSRect& object : objects) {
        nodeNumbers.Add(object, SizeOf(nodes));
        nodes.emplace_back(object);
    }
    for (const CPair& pair : pairs) {
        getNodeFromObject(pair.First).AddEdge(pair.Second);
        getNodeFromObject(pair.Second).AddEdge(pair.First);
    }
}

CGraphNodeWave& CGraph::getNodeFromObject(const CSRect& rect)
{
    return nodes[nodeNumbers.Get(rect)];
}

// Whether the component grew by another wave.
bool CGraph::processNextGeneration(int component)
{
    CConnectedNodes& reached = components.back();
    const int wave = reached.LastWave;
    const int waveEnd = SizeOf(reached.Nodes);
    for (int i = reached.LastWaveStart; i < waveEnd; ++i) {
        const CGraphNodeWave* node = reached.Nodes[i];
        VEXO_ASSUME(node->Component == component && node->Wave == wave);
        for (const CSRect& edge : node->Edges()) {
            CGraphNodeWave& neighbour = getNodeFromObject(edge);
            if (neighbour.Component == CGraphNodeWave::Unassigned) {
                neighbour.Component = component;
                neighbour.Wave = wave + 1;
                reached.AddObject(&neighbour);
            }
            VEXO_ASSUME(neighbour.Component == component && neighbour.Wave <= wave + 1);
        }
    }
    return SizeOf(reached.Nodes) > waveEnd;
}

} // namespace Pgx7
