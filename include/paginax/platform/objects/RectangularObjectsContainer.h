// A collection of page objects: it holds them in order of addition and finds them by position.
// It is a range of plain pointers, with Count() and Object(i), and answers the queries of its map itself.
#pragma once

#include <paginax/platform/objects/RectangularObjectsMap.h>

namespace Paginax {

template<class T>
class CRectangularObjectsContainer : public CPagedObjectsContainer<T>, private CRectangularObjectsMap<T> {
    using CStorage = CPagedObjectsContainer<T>;
    using CIndex = CRectangularObjectsMap<T>;

public:
    void SetEstimatedObjectsCount(int count)
    {
        CStorage::SetEstimatedObjectsCount(count);
        CIndex::SetEstimatedObjectsCount(count);
    }
    // Takes a reference. The object's rectangle must be final.
    void AddObject(T* object)
    {
        VEXO_ASSUME(object != nullptr);
        CStorage::AddObject(object);
        CIndex::AddObject(object);
    }
    // Adds a range of pointers of any kind.
    template<class TRange>
    void AddObjects(const TRange& objects)
    {
        for (const auto& object : objects)
            AddObject(std::to_address(object));
    }

    const CRectangularObjectsMap<T>& Map() const { return *this; }

    using CIndex::AnyRectObject;
    using CIndex::GetHorzStripObjects;
    using CIndex::GetNearbyRectsObjects;
    using CIndex::GetObjectsRect;
    using CIndex::GetPointObjects;
    using CIndex::GetRectObjects;
    using CIndex::GetVertStripObjects;
};

} // namespace Paginax
