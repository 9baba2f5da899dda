/*
 * Keeps a graph of neighbouring objects up to date while pairs of them are merged. Each object has
 * a list node with its links, an entry in a spatial map that finds objects by rectangle, and an
 * entry in an index from object to node; all three change together in appendObject and
 * deleteObject. DefineConnections searches the map around every object, and MergeObjects then
 * replaces two nodes by one, inheriting their links and searching again around the result.
 */
#include "toolset/merging/MapMergeableObjectsContainer.h"

#include "toolset/ranges/Selection.h"

namespace Paginax {

CMapMergeableObjectsContainerParams::CMapMergeableObjectsContainerParams(rational horzRatio, rational vertRatio,
    int maxHorzInflation, int maxVertInflation, int minHorzInflation, int minVertInflation)
    : horzRatio(horzRatio)
    , vertRatio(vertRatio)
    , maxHorzInflation(maxHorzInflation)
    , maxVertInflation(maxVertInflation)
    , minHorzInflation(minHorzInflation)
    , minVertInflation(minVertInflation)
{
    VEXO_ASSUME(horzRatio > 0);
    VEXO_ASSUME(vertRatio > 0);
    VEXO_ASSUME(0 <= minHorzInflation && minHorzInflation <= maxHorzInflation);
    VEXO_ASSUME(0 <= minVertInflation && minVertInflation <= maxVertInflation);
}

CSRect CMapMergeableObjectsContainerParams::GetInflatedRect(const CSRect& rect) const
{
    // The inflation applies to each side. A width of 40 with ratio 1/2 asks for 20 pixels, which
    // bounds of 5 and 15 cut to 15.
    const int dx = std::clamp(horzRatio.RoundedOf(rect.Width()), minHorzInflation, maxHorzInflation);
    const int dy = std::clamp(vertRatio.RoundedOf(rect.Height()), minVertInflation, maxVertInflation);
    CSRect inflated = rect.Inflated(dx, dy);
    // Should an edge end up before its opposite one, the rectangle collapses to zero extent there
    // instead of staying inverted.
    inflated.right = std::max(inflated.right, inflated.left);
    inflated.bottom = std::max(inflated.bottom, inflated.top);
    return inflated;
}

// The list node of one object; its links are plain pointers to other nodes, so a node must be
// unlinked from its neighbours before it goes.
struct CMapMergeableObjectsContainer::CConnectedMergeableObject : CListNode<CConnectedMergeableObject> {
    CPtr<CRectangularObject> Object;
    bool IsActive;
    // Always mutual, without repeats.
    CArray<CConnectedMergeableObject*> Connections;

    CConnectedMergeableObject(CRectangularObject* object, bool isActive)
        : Object(object)
        , IsActive(isActive)
    {
    }

    // Removes one side of the link, and does nothing when there is none.
    void DeleteConnectionWith(const CConnectedMergeableObject& other) { std::erase(Connections, &other); }
};

CMapMergeableObjectsContainer::CMapMergeableObjectsContainer(
    IMergedObjectCreator* creator, const CMapMergeableObjectsContainerParams& params)
    : params(params)
    , creator(creator)
{
    VEXO_ASSUME(creator != nullptr);
}

void CMapMergeableObjectsContainer::AddObject(CRectangularObject* object, bool isActive)
{
    // An object added later would miss the search that links the initial objects.
    VEXO_ASSUME(!areConnectionsDefined);
    appendObject(object, isActive);
}

void CMapMergeableObjectsContainer::DefineConnections()
{
    // Every object searches with its own rectangle, so a pair is linked when either one reaches
    // the other. A wide object can thus link to a small one that would not have found it.
    for (CConnectedMergeableObject& connected : objects)
        fillConnectionsByMap(connected);
    areConnectionsDefined = true;
}

const CRectangularObject* CMapMergeableObjectsContainer::First() const
{
    return objects.IsEmpty() ? nullptr : objects.First()->Object.Ptr();
}

const CRectangularObject* CMapMergeableObjectsContainer::Next(const CRectangularObject* object) const
{
    const CConnectedMergeableObject* next = connectedOf(object).Next();
    return next == nullptr ? nullptr : next->Object.Ptr();
}

void CMapMergeableObjectsContainer::GetNeighbours(
    const CRectangularObject* object, CArray<CPtr<const CRectangularObject>>& neighbours) const
{
    VEXO_ASSUME(areConnectionsDefined);
    neighbours.clear();
    // The caller receives counted references, which stay usable after a merge takes these objects
    // out of the container.
    for (const CConnectedMergeableObject* neighbour : connectedOf(object).Connections)
        neighbours.emplace_back(neighbour->Object);
}

const CRectangularObject* CMapMergeableObjectsContainer::MergeObjects(
    const CRectangularObject* first, const CRectangularObject* second)
{
    CConnectedMergeableObject& firstPart = connectedOf(first);
    CConnectedMergeableObject& secondPart = connectedOf(second);
    // Two inactive objects are never linked, so such a pair cannot come from the neighbour lists.
    VEXO_ASSUME(first != second && (firstPart.IsActive || secondPart.IsActive));
    // With the mutual link cut, the copying below does not tie the merged object to its own parts.
    firstPart.DeleteConnectionWith(secondPart);
    secondPart.DeleteConnectionWith(firstPart);

    // The parts must still be present here, since the creator works from both and their links are
    // copied next.
    CConnectedMergeableObject& merged = appendObject(creator->CreateMergedObject(first, second), true);
    // The links are inherited because the search below runs from the merged object's side alone. A
    // neighbour that had reached a part by its own wider search could otherwise be lost.
    copyConnections(firstPart, merged);
    copyConnections(secondPart, merged);
    deleteObject(firstPart);
    deleteObject(secondPart);
    // Runs after the parts have left the map, so the search cannot find them. It adds neighbours
    // that just the larger rectangle reaches.
    fillConnectionsByMap(merged);
    return merged.Object;
}

CSRect CMapMergeableObjectsContainer::GetSearchRect(const CRectangularObject* object) const
{
    // The search for links calls this virtual method, so an override changes which objects become
    // neighbours.
    return params.GetInflatedRect(object->Rect());
}

auto CMapMergeableObjectsContainer::connectedOf(const CRectangularObject* object) const -> CConnectedMergeableObject&
{
    const auto found = connectedByObject.find(object);
    VEXO_ASSUME(found != connectedByObject.end());
    return *found->second;
}

auto CMapMergeableObjectsContainer::appendObject(CRectangularObject* object, bool isActive)
    -> CConnectedMergeableObject&
{
    // An object may be present just once, as the index holds one node for each object.
    VEXO_ASSUME(object != nullptr && !connectedByObject.contains(object));
    CConnectedMergeableObject* connected = objects.EmplaceLast(object, isActive);
    map.AddObject(object);
    connectedByObject.emplace(object, connected);
    return *connected;
}

void CMapMergeableObjectsContainer::deleteObject(CConnectedMergeableObject& connected)
{
    // Without this, the neighbours would keep pointers to a deleted node.
    for (CConnectedMergeableObject* neighbour : connected.Connections) {
        VEXO_ASSUME(neighbour != &connected);
        neighbour->DeleteConnectionWith(connected);
    }
    // The map and the index are cleared first, because both need the object that the node holds.
    map.DeleteObject(connected.Object);
    connectedByObject.erase(connected.Object);
    connected.Delete();
}

void CMapMergeableObjectsContainer::fillConnectionsByMap(CConnectedMergeableObject& connected)
{
    for (const CRectangularObject* object : map.GetRectObjects(GetSearchRect(connected.Object))) {
        CConnectedMergeableObject& other = connectedOf(object);
        // The map also returns the searching object itself, which must not be linked to itself.
        if (&other != &connected && (connected.IsActive || other.IsActive))
            connectObjects(connected, other);
    }
}

void CMapMergeableObjectsContainer::copyConnections(
    const CConnectedMergeableObject& source, CConnectedMergeableObject& target)
{
    // Linking appends to the target's and the neighbour's lists but not to the source's, so this
    // walk is not disturbed.
    for (CConnectedMergeableObject* neighbour : source.Connections)
        connectObjects(target, *neighbour);
}

void CMapMergeableObjectsContainer::connectObjects(CConnectedMergeableObject& first, CConnectedMergeableObject& second)
{
    VEXO_ASSUME(&first != &second);
    // Repeats are normal: both objects of a pair may find each other, and a neighbour of both
    // merged parts is copied twice.
    if (HasItem(first.Connections, &second)) {
        VEXO_ASSUME(HasItem(second.Connections, &first));
        return;
    }
    first.Connections.push_back(&second);
    second.Connections.push_back(&first);
}

} // namespace Paginax
