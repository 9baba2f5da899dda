// The container for best-first merging in which objects are neighbours when they lie near each other: one overlaps
// the other's search rectangle, and at least one of them is active. A merged object is active, comes last, and
// inherits the neighbours of both its parts.
//
// Add the objects, call DefineConnections, hand the container to CBestFoundBuilder, and read it with First and Next.
#pragma once

#include "toolset/merging/Merging.h"

#include <paginax/platform/base/List.h>
#include <paginax/platform/objects/RectangularObjectsMap.h>

#include <unordered_map>

namespace Paginax {

// How far an object looks for partners: ratios of its own width and height, within bounds in pixels.
class CMapMergeableObjectsContainerParams {
public:
    // The ratios are positive, and 0 <= min <= max.
    CMapMergeableObjectsContainerParams(rational horzRatio, rational vertRatio, int maxHorzInflation,
        int maxVertInflation, int minHorzInflation, int minVertInflation);

    CSRect GetInflatedRect(const CSRect& rect) const;

private:
    rational horzRatio;
    rational vertRatio;
    int maxHorzInflation;
    int maxVertInflation;
    int minHorzInflation;
    int minVertInflation;
};

class CMapMergeableObjectsContainer : public IMergeableObjectsContainer {
public:
    // The creator is borrowed.
    CMapMergeableObjectsContainer(IMergedObjectCreator* creator, const CMapMergeableObjectsContainerParams& params);
    virtual ~CMapMergeableObjectsContainer() = default;

    // Takes a reference. Only before DefineConnections.
    void AddObject(CRectangularObject* object, bool isActive);
    void DefineConnections();

    const CRectangularObject* First() const override;
    const CRectangularObject* Next(const CRectangularObject* object) const override;
    void GetNeighbours(
        const CRectangularObject* object, CArray<CPtr<const CRectangularObject>>& neighbours) const override;
    const CRectangularObject* MergeObjects(const CRectangularObject* first, const CRectangularObject* second) override;

    virtual CSRect GetSearchRect(const CRectangularObject* object) const;
    // The objects that are present, at any moment of the merging.
    const CRectangularObjectsMap<CRectangularObject>& Map() const { return map; }

private:
    struct CConnectedMergeableObject;

    const CMapMergeableObjectsContainerParams params;
    IMergedObjectCreator* const creator;
    bool areConnectionsDefined = false;
    CList<CConnectedMergeableObject> objects;
    CRectangularObjectsMap<CRectangularObject> map;
    std::unordered_map<const CRectangularObject*, CConnectedMergeableObject*> connectedByObject;

    CConnectedMergeableObject& connectedOf(const CRectangularObject* object) const;
    CConnectedMergeableObject& appendObject(CRectangularObject* object, bool isActive);
    void deleteObject(CConnectedMergeableObject& connected);
    void fillConnectionsByMap(CConnectedMergeableObject& connected);
    static void copyConnections(const CConnectedMergeableObject& source, CConnectedMergeableObject& target);
    static void connectObjects(CConnectedMergeableObject& first, CConnectedMergeableObject& second);
};

} // namespace Paginax
