/*
 * Groups rectangles that adjoin one another and separates large groups from small ones. Initialize
 * finds the neighbouring pairs with the help of a spatial index and makes a node for each distinct
 * rectangle that has a neighbour. FindConnectedComponents then spreads through the edges wave by
 * wave, and SplitRects sorts the groups by size. The three have to be called in this order, since
 * each works on what the one before has stored. Nodes are found by the value of their rectangle,
 * so equal rectangles share one node.
 */
#include "models/pgx7/builders/pictures/RectangleGraph.h"

#include "toolset/geometry/RectComparers.h"
#include "toolset/ranges/Selection.h"
#include "toolset/runtime/AnalysisCancellation.h"

#include <paginax/platform/objects/RectangularAreasMapBody.h>

#include <algorithm>
#include <iterator>
#include <numeric>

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
    // Touching edges have to coincide exactly, but the sides may then be shifted against each
    // other. With a common edge line across, a gap is allowed: if one ends at 100 and the other
    // starts at 108, they adjoin, as the first is stretched to 110.
    const bool touch = first.End(axis) == second.Start(axis) || first.Start(axis) == second.End(axis);
    const bool areAligned = first.Start(across) == second.Start(across) || first.End(across) == second.End(across);
    return (touch && first.Interval(across).Intersects(second.Interval(across)))
        || (areAligned && first.Interval(axis).Inflated(2 * alignedNeighbourMargin).Intersects(second.Interval(axis)));
}

bool areNeighbours(const CSRect& first, const CSRect& second)
{
    // If the common part equals one of the two, that one lies inside the other or is the same, and
    // nested or equal rectangles are not neighbours.
    const CSRect common = first & second;
    return common != first && common != second
        && (adjoinAlong(first, second, AX_Horizontal) || adjoinAlong(first, second, AX_Vertical));
}

// Neighbours lie closer than this on both axes; the tests above allow gaps under twice the margin.
constexpr int neighbourReach = 2 * alignedNeighbourMargin;

// A rectangle of positive size whose reach stays within 16 bits, so that whatever it adjoins overlaps its reach.
// Others are tried against every rectangle.
bool isReachable(const CSRect& rect)
{
    // The bound is 32767 - 10 = 32757, so growing a rectangle by the reach cannot overflow a
    // 16-bit coordinate.
    constexpr int limit = INT16_MAX - neighbourReach;
    return !rect.IsRectEmpty() && rect.left >= -limit && rect.top >= -limit && rect.right <= limit
        && rect.bottom <= limit;
}

// For each rectangle, in input order, the later ones that may adjoin it, ascending; each pair is then tested as the
// loop over all pairs would test it.
class CNeighbourCandidates {
public:
    explicit CNeighbourCandidates(const CArray<CSRect>& rects)
        : rects(rects)
    {
        areas.reserve(rects.size());
        for (int i = 0; i < SizeOf(rects); ++i) {
            if (isReachable(rects[i])) {
                indexedRects.push_back(i);
                areas.emplace_back(rects[i]);
            } else {
                others.push_back(i);
            }
        }
        index.SetEstimatedObjectsCount(SizeOf(areas));
        // The index is given the addresses of the areas, so it is filled only once the array is
        // complete, and the array must not change afterwards.
        for (const Paginax::CRectangularArea& area : areas)
            index.AddObject(&area);
    }

    CArray<int> After(int first) const
    {
        CArray<int> found;
        // Such a rectangle cannot be looked up in the index, so every later one is a candidate: of
        // five rectangles, number 1 gets 2, 3 and 4.
        if (!isReachable(rects[first])) {
            found.resize(rects.size() - first - 1);
            std::iota(found.begin(), found.end(), first + 1);
            return found;
        }
        CArray<int> near;
        for (const int number : index.FindRectObjects(rects[first].Inflated(neighbourReach))) {
            // Keeps only later numbers, so that a pair comes up once and a rectangle is never
            // paired with itself.
            if (indexedRects[number] > first)
                near.push_back(indexedRects[number]);
        }
        const auto later = std::ranges::upper_bound(others, first);
        found.reserve(near.size() + (others.end() - later));
        // Merging needs both inputs ascending: the others were collected in input order, and the
        // near ones follow the order in which the index answers.
        std::ranges::merge(near, std::ranges::subrange(later, others.end()), std::back_inserter(found));
        return found;
    }

private:
    const CArray<CSRect>& rects;
    // The numbers of the index, which are those of the areas, stand for these rectangles, in ascending order.
    CArray<int> indexedRects;
    CArray<Paginax::CRectangularArea> areas;
    Paginax::CRectangularAreasMapBody index;
    CArray<int> others;
};

} // namespace

bool CGraphNodeImageObject::HasEdge(const CSRect& neighbour) const
{
    return Paginax::HasItem(edges, neighbour);
}

void CGraphNodeImageObject::AddEdge(const CSRect& neighbour)
{
    // The same pair can be recorded more than once when the input repeats a rectangle; the edge is
    // still stored once.
    if (!HasEdge(neighbour))
        edges.push_back(neighbour);
}

void CConnectedNodes::AddObject(const CGraphNodeWave* node)
{
    // Nodes have to arrive wave by wave, without a gap and without repeats. That keeps the last
    // wave in one stretch at the end of the array, from LastWaveStart on.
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
        // The number is taken before the component is added, so it equals its index. The new
        // component stays the last one until it is complete, which processNextGeneration relies
        // on.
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
        // A group of three goes to the small ones and a group of four to the large ones. Both
        // arrays are appended to, not cleared.
        for (const CGraphNodeWave* node : component.Nodes)
            (SizeOf(component.Nodes) < minLargeGroupSize ? small : large).push_back(node->Rect());
    }
}

void CGraph::fillObjectsAndPairs(const CArray<CSRect>& rects)
{
    const CNeighbourCandidates candidates(rects);
    for (int first = 0; first < SizeOf(rects); ++first) {
        Paginax::PollAnalysisCancellation();
        for (const int second : candidates.After(first)) {
            if (areNeighbours(rects[first], rects[second])) {
                // A rectangle with several neighbours is entered several times here; the next step
                // removes the repeats.
                objects.insert(objects.end(), { rects[first], rects[second] });
                pairs.push_back({ rects[first], rects[second] });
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
    // A hash table gives no useful order, so sorting is what makes the numbering of nodes and
    // components predictable.
    Paginax::SortByTopLeft(objects);
    // Isolated are the input rectangles that no pair mentions; they keep their input order.
    isolatedObjects = Paginax::Filtered(rects, [&](const CSRect& rect) { return !distinct.Has(rect); });
}

void CGraph::createNodes()
{
    VEXO_ASSUME(nodes.empty());
    // All nodes are made before the first edge, as each edge looks up both ends by rectangle.
    // Components later hold pointers into this array, so it must not grow after that.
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
    // The end is fixed before the loop, so nodes added on the way wait for the next call. The loop
    // goes by index because adding may move the array's storage.
    const int waveEnd = SizeOf(reached.Nodes);
    for (int i = reached.LastWaveStart; i < waveEnd; ++i) {
        const CGraphNodeWave* node = reached.Nodes[i];
        VEXO_ASSUME(node->Component == component && node->Wave == wave);
        for (const CSRect& edge : node->Edges()) {
            CGraphNodeWave& neighbour = getNodeFromObject(edge);
            // A node is claimed by the first wave that reaches it. Meeting it again through
            // another edge changes nothing, which is why cycles come to an end.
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
