// The spatial index of one kind of object. T derives from CRectangularArea and may be const; the map borrows the
// objects.
//
// Results come in order of addition, each object once. Objects that only touch the query are not found. Every query
// either returns a new array or appends to the caller's, whose elements may be plain pointers or CPtr.
#pragma once

#include <paginax/platform/objects/RectangularAreasMapBody.h>

#include <memory>
#include <ranges>

namespace Paginax {

template<class T>
class CRectangularObjectsMap {
public:
    CRectangularObjectsMap() = default;
    // Indexes a range of pointers of any kind.
    template<std::ranges::range TRange>
    explicit CRectangularObjectsMap(const TRange& objects)
    {
        for (const auto& object : objects)
            AddObject(std::to_address(object));
    }

    void SetEstimatedObjectsCount(int count) { body.SetEstimatedObjectsCount(count); }
    void AddObject(T* object) { body.AddObject(object); }
    void DeleteObject(const T* object) { body.DeleteObject(object); }

    const CRectangularAreasMapBody& Body() const { return body; }
    CSRect GetObjectsRect() const { return body.GetObjectsRect(); }

    CArray<T*> GetRectObjects(const CSRect& rect) const { return objectsOf(body.FindRectObjects(rect)); }
    CArray<T*> GetHorzStripObjects(int top, int bottom) const
    {
        return objectsOf(body.FindHorzStripObjects(top, bottom));
    }
    CArray<T*> GetVertStripObjects(int left, int right) const
    {
        return objectsOf(body.FindVertStripObjects(left, right));
    }
    CArray<T*> GetPointObjects(const CSPoint& point) const { return objectsOf(body.FindPointObjects(point)); }
    // At least the objects that overlap one of the rectangles; the caller applies its own test.
    CArray<T*> GetNearbyRectsObjects(const CArray<CSRect>& rects) const
    {
        return objectsOf(body.FindNearbyRectsObjects(rects));
    }
    // Whether one of the objects that GetRectObjects would give passes the test. The objects are tried in no fixed
    // order and the first that passes ends the search, so the test must not depend on which it is given first.
    template<class Test>
    bool AnyRectObject(const CSRect& rect, Test passes) const
    {
        return body.AnyRectObject(rect, [&](int index) { return passes(objectAt(index)); });
    }

    template<class TEntry>
    void GetRectObjects(const CSRect& rect, CArray<TEntry>& result) const
    {
        append(body.FindRectObjects(rect), result);
    }
    template<class TEntry>
    void GetHorzStripObjects(int top, int bottom, CArray<TEntry>& result) const
    {
        append(body.FindHorzStripObjects(top, bottom), result);
    }
    template<class TEntry>
    void GetVertStripObjects(int left, int right, CArray<TEntry>& result) const
    {
        append(body.FindVertStripObjects(left, right), result);
    }
    template<class TEntry>
    void GetPointObjects(const CSPoint& point, CArray<TEntry>& result) const
    {
        append(body.FindPointObjects(point), result);
    }
    template<class TEntry>
    void GetNearbyRectsObjects(const CArray<CSRect>& rects, CArray<TEntry>& result) const
    {
        append(body.FindNearbyRectsObjects(rects), result);
    }

private:
    CRectangularAreasMapBody body;

    CArray<T*> objectsOf(const CArray<int>& indexes) const
    {
        CArray<T*> objects;
        append(indexes, objects);
        return objects;
    }

    template<class TEntry>
    void append(const CArray<int>& indexes, CArray<TEntry>& result) const
    {
        if (result.size() + indexes.size() > result.capacity())
            result.reserve(result.size() + std::max(result.size(), indexes.size()));
        for (const int index : indexes)
            result.emplace_back(objectAt(index));
    }

    // AddObject took a T*, so the cast gives back no more rights than the caller had.
    T* objectAt(int index) const { return const_cast<T*>(static_cast<const T*>(body.GetObjects().Object(index))); }
};

} // namespace Paginax
