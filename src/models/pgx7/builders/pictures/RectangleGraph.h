// Groups rectangles that adjoin one another, so that the cells of a ruled table can be told from lone frames.
#pragma once

#include <paginax/platform/base/Containers.h>
#include <paginax/platform/base/Geometry.h>
#include <paginax/platform/base/Map.h>

namespace Pgx7 {

class CGraphNodeImageObject {
public:
    explicit CGraphNodeImageObject(const CSRect& rect)
        : rect(rect)
    {
    }

    const CSRect& Rect() const { return rect; }
    // The rectangles of the neighbours, each once.
    const CArray<CSRect>& Edges() const { return edges; }
    bool HasEdge(const CSRect& neighbour) const;
    void AddEdge(const CSRect& neighbour);

private:
    CSRect rect;
    CArray<CSRect> edges;
};

struct CGraphNodeWave : CGraphNodeImageObject {
    static constexpr int Unassigned = -1;

    using CGraphNodeImageObject::CGraphNodeImageObject;

    int Component = Unassigned;
    // The breadth-first distance from the component's first node.
    int Wave = Unassigned;
};

// The nodes of one component, wave after wave.
struct CConnectedNodes {
    CArray<const CGraphNodeWave*> Nodes;
    int LastWave = -1;
    int LastWaveStart = -1;

    void AddObject(const CGraphNodeWave* node);
};

struct CPair {
    CSRect First;
    CSRect Second;
};

class CGraph {
public:
    void Initialize(const CArray<CSRect>& rects);
    void FindConnectedComponents();
    // Appends the rectangles that stand alone or in groups of up to three to the first array, the rest to the second.
    void SplitRects(CArray<CSRect>& small, CArray<CSRect>& large) const;

private:
    // Those that have a neighbour.
    CArray<CSRect> objects;
    CArray<CSRect> isolatedObjects;
    CArray<CPair> pairs;
    CMap<CSRect, int> nodeNumbers;
    CArray<CGraphNodeWave> nodes;
    CArray<CConnectedNodes> components;

    void fillObjectsAndPairs(const CArray<CSRect>& rects);
    void removeDuplicateIsolatedObjectsAndSort(const CArray<CSRect>& rects);
    void createNodes();
    CGraphNodeWave& getNodeFromObject(const CSRect& rect);
    bool processNextGeneration(int component);
};

} // namespace Pgx7
