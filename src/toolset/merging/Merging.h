// The three roles that best-first merging (see BestFoundBuilder.h) leaves to its user.
#pragma once

#include <paginax/platform/base/Containers.h>
#include <paginax/platform/objects/Quality.h>
#include <paginax/platform/objects/RectangularArea.h>

namespace Paginax {

// Holds the objects, knows their neighbours and merges two of them.
class IMergeableObjectsContainer {
public:
    // Null at the end.
    virtual const CRectangularObject* First() const = 0;
    virtual const CRectangularObject* Next(const CRectangularObject* object) const = 0;
    // The builder always passes an empty array.
    virtual void GetNeighbours(
        const CRectangularObject* object, CArray<CPtr<const CRectangularObject>>& neighbours) const = 0;
    // Replaces the two by a new object, which the container holds.
    virtual const CRectangularObject* MergeObjects(
        const CRectangularObject* first, const CRectangularObject* second) = 0;

protected:
    ~IMergeableObjectsContainer() = default;
};

class IMergeQualityCalculator {
public:
    // The rating may stop as soon as it falls below minQuality.
    virtual CQuality CalculateMergeQuality(
        const CRectangularObject* first, const CRectangularObject* second, CQuality minQuality) const = 0;

protected:
    ~IMergeQualityCalculator() = default;
};

class IMergedObjectCreator {
public:
    virtual CPtr<CRectangularObject> CreateMergedObject(
        const CRectangularObject* first, const CRectangularObject* second) = 0;

protected:
    ~IMergedObjectCreator() = default;
};

} // namespace Paginax
